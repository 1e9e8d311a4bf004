// The JSON text writer: TJsonWriter, its two print policies (pretty: line breaks, tabs and spaces;
// condensed: no white space at all) and TJsonStringWriter, the writer whose text reaches a caller's
// FString.
//
// Text is made of 16-bit characters (char16_t, UTF-16 code units); the writer does not validate UTF-16.
// The caller writes in document order: unnamed values at the top level and inside arrays, named values
// inside objects. Breaking that order is a programming error reported by an assertion. Close() tells
// whether the document is complete (one object or array, all scopes closed).
//
// One writer is used by one thread at a time.
#pragma once

#include <cmath>
#include <concepts>
#include <type_traits>

#include "Containers/Array.h"
#include "Diagnostics/Assertion.h"
#include "JsonExport.h"
#include "Memory/Memory.h"
#include "Ownership/SharedPointer.h"
#include "Serialization/JsonToken.h"
#include "Strings/String.h"
#include "Values/JsonTypes.h"

// The text forms every writer shares: escapes and numbers.
struct OSTRELLE_JSON_EXPORT FJsonWriterFormat
{
	static constexpr int32 MaxNumberLength = 40;
	static constexpr int32 MaxEscapeLength = 6;

	// Control characters, the quote mark and the backslash are escaped; every other character, including
	// "/", U+007F, non-ASCII characters and lone surrogates, is written as it is.
	static bool NeedsEscape(uint32 Character)
	{
		return Character < 0x20 || Character == u'"' || Character == u'\\';
	}

	// The number of characters before the first one that needs an escape (Length when none does).
	static int32 FindEscape(const char16_t* Text, int32 Length)
	{
		int32 Index = 0;
		while (Length - Index >= LaneCount && !AnyNeedsEscape(LoadLanes(Text + Index)))
		{
			Index += LaneCount;
		}
		return FindEscapeInRest(Text, Index, Length);
	}

	static int32 FindEscape(const char* Text, int32 Length)
	{
		return FindEscapeInRest(Text, 0, Length);
	}

	// Copies Text to Out up to its first character that needs an escape and returns how many characters
	// precede it (Length when none does). Out has room for Length characters; past the returned count it
	// may hold more of Text, which the caller writes over. Texts are taken eight characters at a time, the
	// last eight (or the first and the last four) of a text as a piece that may overlap the one before, so
	// that a short text, as most names and words are, needs no loop and nothing is read or written past
	// either end.
	[[gnu::always_inline]] static int32 CopyUntilEscape(char16_t* Out, const char16_t* Text, int32 Length)
	{
		int32 Index = 0;
		for (; Length - Index >= LaneCount; Index += LaneCount)
		{
			const FLanes Units = LoadLanes(Text + Index);
			StoreLanes(Out + Index, Units);
			if (AnyNeedsEscape(Units))
			{
				return FindEscapeInRest(Text, Index, Length);
			}
		}
		if (Index == Length)
		{
			return Length;
		}
		constexpr int32 HalfCount = LaneCount / 2;
		if (Length >= LaneCount)
		{
			const FLanes Units = LoadLanes(Text + Length - LaneCount);
			StoreLanes(Out + Length - LaneCount, Units);
			return AnyNeedsEscape(Units) ? FindEscapeInRest(Text, Index, Length) : Length;
		}
		if (Length >= HalfCount)
		{
			// The first and the last four characters, which overlap when there are fewer than eight.
			char16_t Pieces[LaneCount];
			FMemory::Memcpy(Pieces, Text, sizeof(char16_t) * HalfCount);
			FMemory::Memcpy(Pieces + HalfCount, Text + Length - HalfCount, sizeof(char16_t) * HalfCount);
			FMemory::Memcpy(Out, Pieces, sizeof(char16_t) * HalfCount);
			FMemory::Memcpy(Out + Length - HalfCount, Pieces + HalfCount, sizeof(char16_t) * HalfCount);
			return AnyNeedsEscape(LoadLanes(Pieces)) ? FindEscapeInRest(Text, 0, Length) : Length;
		}
		for (; Index < Length && !NeedsEscape(Text[Index]); ++Index)
		{
			Out[Index] = Text[Index];
		}
		return Index;
	}

	// Writes the escape of a character that needs one into OutText and returns its length: \" \\ \b \t
	// \n \f \r, or \u and four lowercase hexadecimal digits for the other control characters.
	static int32 FormatEscape(uint32 Character, char16_t* OutText);

	// Writes the "%.17g" text of Value into OutText (room for MaxNumberLength; the text itself is at most
	// 24 characters long) and returns its length: 17 significant digits, plain notation unless the
	// decimal exponent is below -4 or at least 17, trailing zeros and a trailing point removed. NaN and
	// the infinities give what that conversion gives ("nan", "-nan", "inf", "-inf"), which is no JSON:
	// the writer puts null in their place.
	static int32 FormatNumber(double Value, char16_t* OutText);

	// The Warning line for a NaN or an infinity that a writer puts as null.
	static void ReportNonFiniteNumber(double Value);

	// The Error line for a text that writing would take past 2 GB.
	static void ReportTextTooLarge();

private:
	// Eight 16-bit characters as one vector.
	static constexpr int32 LaneCount = 8;
	using FLanes = uint16 __attribute__((vector_size(2 * LaneCount)));

	static FLanes LoadLanes(const char16_t* Text)
	{
		FLanes Units;
		FMemory::Memcpy(&Units, Text, sizeof(Units));
		return Units;
	}

	static void StoreLanes(char16_t* Out, FLanes Units)
	{
		FMemory::Memcpy(Out, &Units, sizeof(Units));
	}

	// NeedsEscape of every lane at once, without short-circuits, so that it is a few vector comparisons.
	static bool AnyNeedsEscape(FLanes Units)
	{
		const auto Flags = (Units < uint16(0x20)) | (Units == uint16(u'"')) | (Units == uint16(u'\\'));
		uint64 Halves[2];
		FMemory::Memcpy(Halves, &Flags, sizeof(Halves));
		return (Halves[0] | Halves[1]) != 0;
	}

	template<class SourceChar>
	static int32 FindEscapeInRest(const SourceChar* Text, int32 Index, int32 Length)
	{
		using FUnit = std::make_unsigned_t<SourceChar>;
		while (Index < Length && !NeedsEscape(FUnit(Text[Index])))
		{
			++Index;
		}
		return Index;
	}
};

// The text a writer produces, in blocks of characters from FMemory, in the order written: growing adds a
// block and never moves what is already written. It holds at most 2,147,483,646 bytes (MaxLength
// characters). A write that would reach 2^31 - 1 bytes is refused whole, with one Error line to LogJson,
// and so is every write after it: the text is then incomplete for good, which IsTooLarge() tells.
template<class CharType>
class TJsonWriterBuffer
{
public:
	static constexpr int32 MaxLength = int32(2147483646 / sizeof(CharType));

	TJsonWriterBuffer() = default;
	TJsonWriterBuffer(const TJsonWriterBuffer&) = delete;
	TJsonWriterBuffer& operator=(const TJsonWriterBuffer&) = delete;
	~TJsonWriterBuffer()
	{
		for (const FBlock& Block : FullBlocks)
		{
			FMemory::Free(Block.Data);
		}
		FMemory::Free(Data);
	}

	int32 Num() const
	{
		return FullLength + Length;
	}

	bool IsTooLarge() const
	{
		return bTooLarge;
	}

	// Calls Visit(Text, Count) for each block of the text, in order.
	template<class VisitorType>
	void VisitBlocks(VisitorType&& Visit) const
	{
		for (const FBlock& Block : FullBlocks)
		{
			Visit(static_cast<const CharType*>(Block.Data), Block.Length);
		}
		Visit(static_cast<const CharType*>(Data), Length);
	}

	void Put(CharType Character)
	{
		if (Length == Capacity && !StartBlock(1))
		{
			return;
		}
		Data[Length++] = Character;
	}

	void Put(const CharType* Text, int32 Count)
	{
		if (Count > Capacity - Length && !StartBlock(Count))
		{
			return;
		}
		CopyText(Data + Length, Text, Count);
		Length += Count;
	}

	// Room for Count more characters at the end of the text, for a writer to fill in place and then end
	// with CommitTo; a new block is started when the current one has too little. Null, with nothing
	// changed, when the text could not grow by Count: the caller then writes what it has through Put,
	// which finds the exact limit.
	CharType* Claim(int32 Count)
	{
		if (Count <= Capacity - Length)
		{
			return Data + Length;
		}
		return ClaimInNewBlock(Count);
	}

	// Ends the text at End, inside the room of the last Claim.
	void CommitTo(CharType* End)
	{
		Length = int32(End - Data);
	}

	// Count characters from Text to Out. Most texts are short (numbers, names, words): two fixed-size
	// moves, which may overlap, beat a call to memcpy.
	static void CopyText(CharType* Out, const CharType* Text, int32 Count)
	{
		if (Count > ShortTextLength)
		{
			FMemory::Memcpy(Out, Text, size_t(Count) * sizeof(CharType));
		}
		else if (Count >= 16)
		{
			CopyFixed<16>(Out, Text, Count);
		}
		else if (Count >= 8)
		{
			CopyFixed<8>(Out, Text, Count);
		}
		else if (Count >= 4)
		{
			CopyFixed<4>(Out, Text, Count);
		}
		else if (Count >= 2)
		{
			CopyFixed<2>(Out, Text, Count);
		}
		else if (Count == 1)
		{
			*Out = *Text;
		}
	}

	void PutRepeated(CharType Character, int32 Count)
	{
		if (Count <= 0)
		{
			return;
		}
		if (Count > Capacity - Length && !StartBlock(Count))
		{
			return;
		}
		CharType* Out = Data + Length;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out[Index] = Character;
		}
		Length += Count;
	}

private:
	static constexpr int32 ShortTextLength = 32;

	// Count characters, from Size to 2 * Size, as the first Size and the last Size.
	template<int32 Size>
	static void CopyFixed(CharType* Out, const CharType* Text, int32 Count)
	{
		FMemory::Memcpy(Out, Text, Size * sizeof(CharType));
		FMemory::Memcpy(Out + Count - Size, Text + Count - Size, Size * sizeof(CharType));
	}

	[[gnu::noinline]] CharType* ClaimInNewBlock(int32 Count)
	{
		if (bTooLarge || int64(Num()) + int64(Count) > int64(MaxLength))
		{
			return nullptr;
		}
		StartBlock(Count);
		return Data + Length;
	}

	struct FBlock
	{
		CharType* Data;
		int32 Length;
	};

	// A new block with room for at least Count characters; false, with nothing changed but the failure
	// recorded, when the text would pass MaxLength. Blocks double in size up to a limit, and never reach
	// past MaxLength, so that the write that would is the one that finds the limit. After a failure the
	// block has no room left, so every later write comes here and is refused too.
	bool StartBlock(int32 Count)
	{
		if (bTooLarge)
		{
			return false;
		}
		if (int64(Num()) + int64(Count) > int64(MaxLength))
		{
			bTooLarge = true;
			Capacity = Length;
			FJsonWriterFormat::ReportTextTooLarge();
			return false;
		}
		constexpr int64 FirstBlockLength = 1024;
		constexpr int64 LargestBlockLength = 1 << 20;
		int64 NewCapacity = Capacity == 0 ? FirstBlockLength : int64(Capacity) * 2;
		NewCapacity = NewCapacity > LargestBlockLength ? LargestBlockLength : NewCapacity;
		NewCapacity = NewCapacity < Count ? Count : NewCapacity;
		const int64 Remaining = int64(MaxLength) - int64(Num());
		NewCapacity = NewCapacity > Remaining ? Remaining : NewCapacity;
		if (Data != nullptr)
		{
			FullBlocks.Add(FBlock{Data, Length});
			FullLength += Length;
		}
		Data = static_cast<CharType*>(FMemory::Malloc(size_t(NewCapacity) * sizeof(CharType)));
		Length = 0;
		Capacity = int32(NewCapacity);
		return true;
	}

	// The block being written, and the blocks before it.
	CharType* Data = nullptr;
	int32 Length = 0;
	int32 Capacity = 0;
	TArray<FBlock> FullBlocks;
	int32 FullLength = 0;
	bool bTooLarge = false;
};

// Print policies. A policy is a struct of static functions that write into the writer's output, a
// TJsonWriterBuffer<CharType>, passed first. Five primitives make a layout, and every policy has them:
//   EmitChar(Output, Character)      one character
//   EmitText(Output, Text, Count)    Count characters
//   EmitLineBreak(Output)            what ends a line (pretty: one LF; condensed: nothing)
//   EmitTabs(Output, Count)          the indentation of depth Count, nothing when Count <= 0
//   EmitSpace(Output)                the space between short values and after a colon
// Everything else the writer composes from them. A policy may also lay out a token in place, in room the
// writer has claimed for the whole token at once (TJsonWriterBuffer::Claim); the writer then does so
// wherever it can, and falls back on the primitives elsewhere. Such a policy has all of these, each
// writing exactly what its primitives write:
//   PutLineBreakAndTabs(Out, Depth)  EmitLineBreak and EmitTabs(Depth), for Depth up to MaxClaimedDepth;
//                                    returns the end of what it wrote
//   PutSpace(Out)                    EmitSpace; returns the end
//   SeparatorRoom                    room either of the two may use (past the end it returns)
//   MaxClaimedDepth                  the deepest indentation PutLineBreakAndTabs writes
// The library's two policies are visible outside it because the serializer's writing functions are
// instantiated for them there.

// What both layouts write alike: characters and texts as they are.
template<class CharType>
struct OSTRELLE_JSON_EXPORT TJsonPrintPolicyBase
{
	using FOutput = TJsonWriterBuffer<CharType>;

	static void EmitChar(FOutput& Output, CharType Character)
	{
		Output.Put(Character);
	}

	static void EmitText(FOutput& Output, const CharType* Text, int32 Count)
	{
		Output.Put(Text, Count);
	}
};

// Line breaks (LF only), one tab per level of indentation, and spaces after colons and around short values.
template<class CharType>
struct OSTRELLE_JSON_EXPORT TPrettyJsonPrintPolicy : TJsonPrintPolicyBase<CharType>
{
	using typename TJsonPrintPolicyBase<CharType>::FOutput;

	static void EmitLineBreak(FOutput& Output)
	{
		Output.Put(CharType(u'\n'));
	}

	static void EmitTabs(FOutput& Output, int32 Count)
	{
		Output.PutRepeated(CharType(u'\t'), Count);
	}

	static void EmitSpace(FOutput& Output)
	{
		Output.Put(CharType(u' '));
	}

	// The line break and the tabs are copied in one fixed-size piece from a run that holds them, of
	// which the depth decides how much is kept.
	static constexpr int32 SeparatorRoom = 32;
	static constexpr int32 MaxClaimedDepth = SeparatorRoom - 1;

	static CharType* PutLineBreakAndTabs(CharType* Out, int32 Depth)
	{
		static constexpr struct FBreak
		{
			CharType Run[SeparatorRoom];
			constexpr FBreak()
				: Run{}
			{
				Run[0] = CharType(u'\n');
				for (int32 Index = 1; Index < SeparatorRoom; ++Index)
				{
					Run[Index] = CharType(u'\t');
				}
			}
		} Break;
		FMemory::Memcpy(Out, Break.Run, sizeof(Break.Run));
		return Out + 1 + (Depth > 0 ? Depth : 0);
	}

	static CharType* PutSpace(CharType* Out)
	{
		*Out = CharType(u' ');
		return Out + 1;
	}
};

// No white space at all.
template<class CharType>
struct OSTRELLE_JSON_EXPORT TCondensedJsonPrintPolicy : TJsonPrintPolicyBase<CharType>
{
	using typename TJsonPrintPolicyBase<CharType>::FOutput;

	static void EmitLineBreak(FOutput&)
	{
	}

	static void EmitTabs(FOutput&, int32)
	{
	}

	static void EmitSpace(FOutput&)
	{
	}

	static constexpr int32 SeparatorRoom = 0;
	static constexpr int32 MaxClaimedDepth = 2147483647;

	static CharType* PutLineBreakAndTabs(CharType* Out, int32)
	{
		return Out;
	}

	static CharType* PutSpace(CharType* Out)
	{
		return Out;
	}
};

// The writer proper. Its state is the stack of open scopes, the last token written (which alone decides
// commas and spacing) and the indentation depth. It does not own its stream.
//
// Every token (a value, a bracket, a member with its name) is laid out the same way: the comma rule's
// comma, then a line break and tabs or a space (or neither), for a member its quoted name and colon and
// again a separator, then the token's own text. Where the policy lays out in place, the whole token is
// written into room claimed once for its longest form; it goes through the primitives instead when it
// cannot be: a policy without in-place forms, an indentation deeper than they serve, a text longer than
// MaxClaimedTextLength, a name that needs an escape, a writer that quotes through its own WriteQuoted,
// or a text near its limit.
template<class CharType = char16_t, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
	virtual ~TJsonWriter() = default;

	// True when nothing was written or one complete object or array was. A top-level scalar, or a scope
	// left open, gives false.
	virtual bool Close()
	{
		const bool bCompleteToken = LastToken == EJsonToken::None || LastToken == EJsonToken::CloseCurly
			|| LastToken == EJsonToken::CloseSquare;
		return bCompleteToken && Stack.IsEmpty();
	}

	// 8-bit text as a quoted string: each byte becomes the character of the same value (bytes from 0x80
	// up are read as Latin-1), escaped as the 16-bit form escapes.
	virtual void WriteQuoted(const char* Text, int32 Length)
	{
		WriteQuotedText(Text, Length);
	}

	virtual void WriteQuoted(const CharType* Text, int32 Length)
	{
		WriteQuotedText(Text, Length);
	}

	virtual void WriteQuoted(const FString& Text)
	{
		WriteQuotedText(Text.GetChars(), Text.Len());
	}

	void BeginObject()
	{
		OSTRELLE_CHECK(CanWriteObjectWithoutIdentifier());
		WriteLiteral<EJsonToken::OpenCurly>(BeforeOpening());
		OpenScope(EJson::Object);
	}

	// A named object's brace stands on its own line under the name, at the name's depth.
	void BeginObject(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteLiteral<EJsonToken::OpenCurly>(FPlacement::Member(Name, ESeparator::LineBreak));
		OpenScope(EJson::Object);
	}

	void EndObject()
	{
		CheckInnermostScope(EJson::Object);
		--IndentCount;
		WriteLiteral<EJsonToken::CloseCurly>(FPlacement::Unnamed(false, ESeparator::LineBreak));
		CloseScope();
	}

	void BeginArray()
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteLiteral<EJsonToken::OpenSquare>(BeforeOpening());
		OpenScope(EJson::Array);
	}

	void BeginArray(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteLiteral<EJsonToken::OpenSquare>(FPlacement::Member(Name, ESeparator::Space));
		OpenScope(EJson::Array);
	}

	// The bracket follows short values after a space, an empty array's "[" directly, and anything else on
	// a line of its own.
	void EndArray()
	{
		CheckInnermostScope(EJson::Array);
		--IndentCount;
		ESeparator Separator = ESeparator::Space;
		if (LastToken == EJsonToken::CloseCurly || LastToken == EJsonToken::CloseSquare || LastToken == EJsonToken::String)
		{
			Separator = ESeparator::LineBreak;
		}
		else if (LastToken == EJsonToken::OpenSquare)
		{
			Separator = ESeparator::None;
		}
		WriteLiteral<EJsonToken::CloseSquare>(FPlacement::Unnamed(false, Separator));
		CloseScope();
	}

	void PutNull()
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteLiteral<EJsonToken::Null>(BeforeShortValue());
	}

	void PutBool(bool bValue)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteBool(BeforeShortValue(), bValue);
	}

	void PutNumber(double Value)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteNumber(BeforeShortValue(), Value);
	}

	// A string always starts a new line, also right after "[".
	void PutString(const FString& Value)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteString(FPlacement::Unnamed(NeedsComma(), ESeparator::LineBreak), Value);
	}

	// Text written as it is, without quotes or escapes; afterwards it counts as a string.
	void PutRawJson(const FString& Value)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		const bool bSameLine = LastToken == EJsonToken::True || LastToken == EJsonToken::False || LastToken == EJsonToken::OpenSquare;
		WriteRawJson(FPlacement::Unnamed(NeedsComma(), bSameLine ? ESeparator::Space : ESeparator::LineBreak), Value);
	}

	void PutNull(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteLiteral<EJsonToken::Null>(FPlacement::Member(Name, ESeparator::Space));
	}

	void PutBool(const FString& Name, bool bValue)
	{
		CheckInnermostScope(EJson::Object);
		WriteBool(FPlacement::Member(Name, ESeparator::Space), bValue);
	}

	void PutNumber(const FString& Name, double Value)
	{
		CheckInnermostScope(EJson::Object);
		WriteNumber(FPlacement::Member(Name, ESeparator::Space), Value);
	}

	void PutString(const FString& Name, const FString& Value)
	{
		CheckInnermostScope(EJson::Object);
		WriteString(FPlacement::Member(Name, ESeparator::Space), Value);
	}

	void PutRawJson(const FString& Name, const FString& Value)
	{
		CheckInnermostScope(EJson::Object);
		WriteRawJson(FPlacement::Member(Name, ESeparator::Space), Value);
	}

protected:
	// The writer does not own its stream; a derived writer may pass one of its members not yet built.
	// bInDefaultQuoting says that the most derived writer keeps the base's WriteQuoted, so that names and
	// strings may be quoted in place without the virtual call; a writer that does not say so has its
	// WriteQuoted called for every name and string.
	TJsonWriter(TJsonWriterBuffer<CharType>* InStream, int32 InitialIndent, bool bInDefaultQuoting = false)
		: Stream(InStream)
		, IndentCount(ClampIndent(InitialIndent))
		, bDefaultQuoting(bInDefaultQuoting)
	{
	}

	// Unnamed values and opens are allowed at the top level and inside arrays. No operation records
	// Identifier or Colon; a derived writer that writes names itself could.
	bool CanWriteValueWithoutIdentifier() const
	{
		const EJson Innermost = InnermostScope();
		return Innermost == EJson::None || Innermost == EJson::Array || LastToken == EJsonToken::Identifier;
	}

	bool CanWriteObjectWithoutIdentifier() const
	{
		return CanWriteValueWithoutIdentifier() || LastToken == EJsonToken::Colon;
	}

	TJsonWriterBuffer<CharType>* Stream;
	TArray<EJson> Stack;
	EJsonToken LastToken = EJsonToken::None;
	int32 IndentCount;

private:
	// What stands between the token before and the text of the next one.
	enum class ESeparator : uint8
	{
		None,
		Space,
		LineBreak,
	};

	// Where a token goes: an unnamed one after the comma when bComma and Before; a member after the comma
	// rule, a line break and tabs, then Name quoted with its colon, then AfterName.
	struct FPlacement
	{
		const FString* Name;
		bool bComma;
		ESeparator Separator;

		static FPlacement Unnamed(bool bInComma, ESeparator Before)
		{
			return FPlacement{nullptr, bInComma, Before};
		}

		static FPlacement Member(const FString& InName, ESeparator AfterName)
		{
			return FPlacement{&InName, false, AfterName};
		}
	};

	static constexpr bool bLaysOutInPlace = std::is_same_v<CharType, char16_t> && requires(CharType* Out) {
		{ PrintPolicy::PutLineBreakAndTabs(Out, 0) } -> std::same_as<CharType*>;
		{ PrintPolicy::PutSpace(Out) } -> std::same_as<CharType*>;
		{ PrintPolicy::SeparatorRoom } -> std::convertible_to<int32>;
		{ PrintPolicy::MaxClaimedDepth } -> std::convertible_to<int32>;
	};

	// Longer names, strings and raw texts go through the primitives, which write them in long pieces too.
	static constexpr int32 MaxClaimedTextLength = 4096;

	// No text can hold an indentation deeper than the longest text, so a deeper one is cut to that,
	// which changes nothing that can be written and leaves the depth room to count up to the int32 limit.
	static int32 ClampIndent(int32 InitialIndent)
	{
		constexpr int32 MaxIndent = TJsonWriterBuffer<CharType>::MaxLength;
		return InitialIndent > MaxIndent ? MaxIndent : InitialIndent;
	}

	// The kind of the innermost open scope, None at the top level.
	EJson InnermostScope() const
	{
		const int32 Depth = Stack.Num();
		return Depth > 0 ? Stack.GetData()[Depth - 1] : EJson::None;
	}

	// A named operation needs an open scope of the given kind innermost; an empty stack fails the same way.
	void CheckInnermostScope(EJson Kind) const
	{
		if (InnermostScope() != Kind)
		{
			FAssertion::Fail(Kind == EJson::Object ? "Stack.Top() == EJson::Object" : "Stack.Top() == EJson::Array",
				__FILE__, __LINE__);
		}
	}

	void OpenScope(EJson Kind)
	{
		Stack.Add(Kind);
		++IndentCount;
	}

	// Called after CheckInnermostScope, so a scope is open.
	void CloseScope()
	{
		Stack.SetNumUninitialized(Stack.Num() - 1);
	}

	// A comma separates a value from the one before it in the same scope.
	bool NeedsComma() const
	{
		return LastToken != EJsonToken::OpenCurly && LastToken != EJsonToken::OpenSquare && LastToken != EJsonToken::Identifier;
	}

	// An unnamed opening starts a new line, except as the first token.
	FPlacement BeforeOpening() const
	{
		return LastToken == EJsonToken::None ? FPlacement::Unnamed(false, ESeparator::None)
											 : FPlacement::Unnamed(NeedsComma(), ESeparator::LineBreak);
	}

	// Runs of numbers, booleans and nulls stay on one line; anything else before them ends the line.
	FPlacement BeforeShortValue() const
	{
		const bool bSameLine = LastToken == EJsonToken::OpenSquare || LastToken == EJsonToken::Number || LastToken == EJsonToken::True
			|| LastToken == EJsonToken::False || LastToken == EJsonToken::Null;
		return FPlacement::Unnamed(NeedsComma(), bSameLine ? ESeparator::Space : ESeparator::LineBreak);
	}

	static constexpr int32 SeparatorRoom()
	{
		if constexpr (bLaysOutInPlace)
		{
			return PrintPolicy::SeparatorRoom;
		}
		return 0;
	}

	CharType* PutSeparator(CharType* Out, ESeparator Separator) const
	{
		if constexpr (bLaysOutInPlace)
		{
			if (Separator == ESeparator::LineBreak)
			{
				return PrintPolicy::PutLineBreakAndTabs(Out, IndentCount);
			}
			if (Separator == ESeparator::Space)
			{
				return PrintPolicy::PutSpace(Out);
			}
		}
		return Out;
	}

	// Room for a whole token, claimed at once and laid out up to the token's own text: where that text
	// goes, with room for Room characters; null where the token is to go through the primitives.
	[[gnu::always_inline]] CharType* ClaimToken(const FPlacement& Placement, int32 Room)
	{
		if constexpr (bLaysOutInPlace)
		{
			// Every token but the first starts with a line break or is on the line of the one before.
			if (IndentCount > PrintPolicy::MaxClaimedDepth)
			{
				return nullptr;
			}
			const FString* Name = Placement.Name;
			int32 NameLength = 0;
			if (Name != nullptr)
			{
				NameLength = Name->Len();
				if (!bDefaultQuoting || NameLength > MaxClaimedTextLength)
				{
					return nullptr;
				}
				Room += NameLength + 3 + SeparatorRoom();
			}
			CharType* Out = Output().Claim(1 + SeparatorRoom() + Room);
			if (Out == nullptr)
			{
				return nullptr;
			}
			if (Name == nullptr)
			{
				*Out = CharType(u',');
				Out += Placement.bComma ? 1 : 0;
				return PutSeparator(Out, Placement.Separator);
			}
			*Out = CharType(u',');
			Out += NeedsComma() ? 1 : 0;
			Out = PutSeparator(Out, ESeparator::LineBreak);
			*Out++ = CharType(u'"');
			if (FJsonWriterFormat::CopyUntilEscape(Out, Name->GetChars(), NameLength) != NameLength)
			{
				return nullptr;
			}
			Out += NameLength;
			Out[0] = CharType(u'"');
			Out[1] = CharType(u':');
			return PutSeparator(Out + 2, Placement.Separator);
		}
		return nullptr;
	}

	// What ClaimToken lays out in place, through the primitives.
	void EmitPlacement(const FPlacement& Placement)
	{
		if (Placement.Name == nullptr)
		{
			EmitSeparator(Placement.bComma, Placement.Separator);
			return;
		}
		EmitSeparator(NeedsComma(), ESeparator::LineBreak);
		WriteQuoted(Placement.Name->GetChars(), Placement.Name->Len());
		PrintPolicy::EmitChar(Output(), CharType(u':'));
		EmitSeparator(false, Placement.Separator);
	}

	void EmitSeparator(bool bComma, ESeparator Separator)
	{
		if (bComma)
		{
			PrintPolicy::EmitChar(Output(), CharType(u','));
		}
		if (Separator == ESeparator::LineBreak)
		{
			PrintPolicy::EmitLineBreak(Output());
			PrintPolicy::EmitTabs(Output(), IndentCount);
		}
		else if (Separator == ESeparator::Space)
		{
			PrintPolicy::EmitSpace(Output());
		}
	}

	// One token whose text is Text (Length characters, no escapes), in place where it can be.
	void WriteToken(const FPlacement& Placement, const CharType* Text, int32 Length, EJsonToken Token)
	{
		if (Length <= MaxClaimedTextLength)
		{
			if (CharType* Out = ClaimToken(Placement, Length))
			{
				TJsonWriterBuffer<CharType>::CopyText(Out, Text, Length);
				Output().CommitTo(Out + Length);
				LastToken = Token;
				return;
			}
		}
		EmitToken(Placement, Text, Length);
		LastToken = Token;
	}

	// A token through the primitives: its placement, then Length characters of Text. Out of line, as
	// all the writing through the primitives, so that the in-place paths stay small.
	[[gnu::noinline]] void EmitToken(const FPlacement& Placement, const CharType* Text, int32 Length)
	{
		EmitPlacement(Placement);
		PrintPolicy::EmitText(Output(), Text, Length);
	}

	// The text of a bracket, null, true or false, padded to a fixed size that is copied whole.
	struct FLiteral
	{
		static constexpr int32 Room = 8;
		CharType Characters[Room];
		int32 Length;
	};

	static constexpr FLiteral MakeLiteral(const char16_t* Text)
	{
		FLiteral Literal{};
		while (Text[Literal.Length] != 0)
		{
			Literal.Characters[Literal.Length] = CharType(Text[Literal.Length]);
			++Literal.Length;
		}
		return Literal;
	}

	static constexpr FLiteral LiteralOf(EJsonToken Token)
	{
		const char16_t* Text = u"]";
		switch (Token)
		{
		case EJsonToken::Null:
			Text = u"null";
			break;
		case EJsonToken::True:
			Text = u"true";
			break;
		case EJsonToken::False:
			Text = u"false";
			break;
		case EJsonToken::OpenCurly:
			Text = u"{";
			break;
		case EJsonToken::CloseCurly:
			Text = u"}";
			break;
		case EJsonToken::OpenSquare:
			Text = u"[";
			break;
		default:
			break;
		}
		return MakeLiteral(Text);
	}

	template<EJsonToken Token>
	[[gnu::always_inline]] void WriteLiteral(const FPlacement& Placement)
	{
		static constexpr FLiteral Literal = LiteralOf(Token);
		if (CharType* Out = ClaimToken(Placement, FLiteral::Room))
		{
			FMemory::Memcpy(Out, Literal.Characters, sizeof(Literal.Characters));
			Output().CommitTo(Out + Literal.Length);
		}
		else
		{
			EmitToken(Placement, Literal.Characters, Literal.Length);
		}
		LastToken = Token;
	}

	// BeginArray and EndArray of an array without elements, named when Name is set: the same text, the
	// opening's placement and then "[]", as one token, without opening a scope. The serializer writes
	// most of the empty arrays of a document this way.
	friend class FJsonSerializer;

	void WriteEmptyArray(const FString* Name)
	{
		if (Name != nullptr)
		{
			CheckInnermostScope(EJson::Object);
		}
		else
		{
			OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		}
		static constexpr FLiteral Literal = MakeLiteral(u"[]");
		CharType* const Out = ClaimToken(Name != nullptr ? FPlacement::Member(*Name, ESeparator::Space) : BeforeOpening(), FLiteral::Room);
		if (Out == nullptr)
		{
			Name != nullptr ? BeginArray(*Name) : BeginArray();
			EndArray();
			return;
		}
		FMemory::Memcpy(Out, Literal.Characters, sizeof(Literal.Characters));
		Output().CommitTo(Out + Literal.Length);
		LastToken = EJsonToken::CloseSquare;
	}

	void WriteBool(const FPlacement& Placement, bool bValue)
	{
		bValue ? WriteLiteral<EJsonToken::True>(Placement) : WriteLiteral<EJsonToken::False>(Placement);
	}

	// JSON has no NaN or infinity: such a number is written as null, with a Warning, so that the text
	// stays readable. Its spacing is the same as a number's.
	void WriteNumber(const FPlacement& Placement, double Value)
	{
		if (!std::isfinite(Value)) [[unlikely]]
		{
			FJsonWriterFormat::ReportNonFiniteNumber(Value);
			WriteLiteral<EJsonToken::Null>(Placement);
			return;
		}
		if (CharType* Out = ClaimToken(Placement, FJsonWriterFormat::MaxNumberLength))
		{
			Output().CommitTo(Out + FJsonWriterFormat::FormatNumber(Value, Out));
		}
		else
		{
			EmitNumber(Placement, Value);
		}
		LastToken = EJsonToken::Number;
	}

	[[gnu::noinline]] void EmitNumber(const FPlacement& Placement, double Value)
	{
		EmitPlacement(Placement);
		char16_t Text[FJsonWriterFormat::MaxNumberLength];
		WriteUnescaped(Text, FJsonWriterFormat::FormatNumber(Value, Text));
	}

	void WriteString(const FPlacement& Placement, const FString& Value)
	{
		const int32 Length = Value.Len();
		CharType* Out = nullptr;
		if (bDefaultQuoting && Length <= MaxClaimedTextLength)
		{
			Out = ClaimToken(Placement, Length + 2);
		}
		if (Out != nullptr)
		{
			PutQuoted(Out, Value.GetChars(), Length);
		}
		else
		{
			EmitString(Placement, Value);
		}
		LastToken = EJsonToken::String;
	}

	[[gnu::noinline]] void EmitString(const FPlacement& Placement, const FString& Value)
	{
		EmitPlacement(Placement);
		WriteQuoted(Value.GetChars(), Value.Len());
	}

	void WriteRawJson(const FPlacement& Placement, const FString& Value)
	{
		WriteToken(Placement, Value.GetChars(), Value.Len(), EJsonToken::String);
	}

	// Quotes Text in place at Out, in claimed room for Length + 2 characters. A text that needs an escape
	// is written in place up to it and through the primitives from there.
	template<class SourceChar>
	void PutQuoted(CharType* Out, const SourceChar* Text, int32 Length)
	{
		*Out++ = CharType(u'"');
		const int32 Run = FJsonWriterFormat::CopyUntilEscape(Out, Text, Length);
		if (Run == Length)
		{
			Out[Length] = CharType(u'"');
			Output().CommitTo(Out + Length + 1);
			return;
		}
		Output().CommitTo(Out + Run);
		WriteEscapedText(Text, Length, Run);
	}

	// Quotes Text, in place where it can be.
	template<class SourceChar>
	void WriteQuotedText(const SourceChar* Text, int32 Length)
	{
		if constexpr (std::is_same_v<SourceChar, CharType>)
		{
			if (Length <= MaxClaimedTextLength)
			{
				if (CharType* Out = ClaimToken(FPlacement::Unnamed(false, ESeparator::None), Length + 2))
				{
					PutQuoted(Out, Text, Length);
					return;
				}
			}
		}
		PrintPolicy::EmitChar(Output(), CharType(u'"'));
		WriteEscapedText(Text, Length, 0);
	}

	// The rest of a quoted text from Index and its closing quote, through the primitives: each run of
	// characters that need no escape in one piece and each escape in one. Kept out of line, so that the
	// common paths stay small enough to inline.
	template<class SourceChar>
	[[gnu::noinline]] void WriteEscapedText(const SourceChar* Text, int32 Length, int32 Index)
	{
		using FUnit = std::make_unsigned_t<SourceChar>;
		while (Index < Length)
		{
			const int32 Run = FJsonWriterFormat::FindEscape(Text + Index, Length - Index);
			if (Run > 0)
			{
				WriteUnescaped(Text + Index, Run);
				Index += Run;
			}
			if (Index < Length)
			{
				char16_t Escape[FJsonWriterFormat::MaxEscapeLength];
				const int32 EscapeLength = FJsonWriterFormat::FormatEscape(FUnit(Text[Index++]), Escape);
				for (int32 EscapeIndex = 0; EscapeIndex < EscapeLength; ++EscapeIndex)
				{
					PrintPolicy::EmitChar(Output(), CharType(Escape[EscapeIndex]));
				}
			}
		}
		PrintPolicy::EmitChar(Output(), CharType(u'"'));
	}

	TJsonWriterBuffer<CharType>& Output()
	{
		return *Stream;
	}

	template<class SourceChar>
	void WriteUnescaped(const SourceChar* Text, int32 Length)
	{
		if constexpr (std::is_same_v<SourceChar, CharType>)
		{
			PrintPolicy::EmitText(Output(), Text, Length);
		}
		else
		{
			using FUnit = std::make_unsigned_t<SourceChar>;
			for (int32 Index = 0; Index < Length; ++Index)
			{
				PrintPolicy::EmitChar(Output(), CharType(FUnit(Text[Index])));
			}
		}
	}

	const bool bDefaultQuoting;
};

// The writer whose text reaches a caller's string. Text is collected in the writer's own buffer and
// delivered to Target only by Close(), which rebuilds Target from everything written so far, so it may be
// called any number of times. Target must outlive the writer's last Close(). A text that would pass 2 GB
// (TJsonWriterBuffer::MaxLength characters) is never delivered: writing stops before it would, with one
// Error line to LogJson, and every Close() from then on returns false and leaves Target as it was.
template<class PrintPolicy = TPrettyJsonPrintPolicy<char16_t>>
class TJsonStringWriter : public TJsonWriter<char16_t, PrintPolicy>
{
	struct FPrivateToken
	{
		explicit FPrivateToken() = default;
	};

public:
	// Every line after the first is indented by InitialIndent more tabs (pretty layout).
	static TSharedRef<TJsonStringWriter> Open(FString* Target, int32 InitialIndent = 0)
	{
		OSTRELLE_CHECK(Target != nullptr);
		return MakeShared<TJsonStringWriter>(FPrivateToken(), Target, InitialIndent);
	}

	// Open() is the way to create one.
	TJsonStringWriter(FPrivateToken, FString* InTarget, int32 InitialIndent)
		: TJsonWriter<char16_t, PrintPolicy>(&Buffer, InitialIndent, true)
		, Target(InTarget)
	{
	}

	bool Close() override
	{
		if (Buffer.IsTooLarge())
		{
			return false;
		}
		Target->Reset(Buffer.Num());
		Buffer.VisitBlocks([this](const char16_t* Text, int32 Count) { Target->Append(Text, Count); });
		return TJsonWriter<char16_t, PrintPolicy>::Close();
	}

	// Whether writing stopped because the text would have passed 2 GB.
	bool IsTextTooLarge() const
	{
		return Buffer.IsTooLarge();
	}

private:
	TJsonWriterBuffer<char16_t> Buffer;
	FString* Target;
};
