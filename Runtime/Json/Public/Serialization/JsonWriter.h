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
	// Texts are checked sixteen characters at a time, and the last sixteen or fewer whole, as two pieces
	// of fixed length that may overlap (the first and the last eight, or four): so a short text, as most
	// names and words are, needs no loop, and GCC turns each check into a few vector instructions. Only
	// a piece that holds an escape is looked at one character at a time.
	static int32 FindEscape(const char16_t* Text, int32 Length)
	{
		int32 Index = 0;
		while (Length - Index > 16 && !AnyNeedsEscape<8>(Text + Index, Text + Index + 8))
		{
			Index += 16;
		}
		const char16_t* Rest = Text + Index;
		const int32 RestLength = Length - Index;
		if ((RestLength >= 8 && RestLength <= 16 && !AnyNeedsEscape<8>(Rest, Rest + RestLength - 8))
			|| (RestLength >= 4 && RestLength < 8 && !AnyNeedsEscape<4>(Rest, Rest + RestLength - 4)))
		{
			return Length;
		}
		return FindEscapeInRest(Text, Index, Length);
	}

	static int32 FindEscape(const char* Text, int32 Length)
	{
		return FindEscapeInRest(Text, 0, Length);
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
	// Whether any of the Count characters at First or at Second needs an escape. Flag is NeedsEscape
	// spelled as whole 16-bit masks without short-circuits, so that the loop is a vector comparison
	// (written through NeedsEscape, GCC keeps it scalar); two pieces of four are packed into the eight
	// lanes of one vector first.
	template<int32 Count>
	static bool AnyNeedsEscape(const char16_t* First, const char16_t* Second)
	{
		auto Flag = [](uint16 Character)
		{ return uint16(uint16(-int32(Character < 0x20)) | uint16(-int32(Character == u'"')) | uint16(-int32(Character == u'\\'))); };
		uint16 Flags = 0;
		if constexpr (Count == 4)
		{
			uint16 Lanes[2 * Count];
			FMemory::Memcpy(Lanes, First, sizeof(char16_t) * Count);
			FMemory::Memcpy(Lanes + Count, Second, sizeof(char16_t) * Count);
			for (const uint16 Lane : Lanes)
			{
				Flags |= Flag(Lane);
			}
		}
		else
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Flags |= Flag(uint16(First[Index])) | Flag(uint16(Second[Index]));
			}
		}
		return Flags != 0;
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
		CharType* Out = Data + Length;
		if (Count > ShortTextLength)
		{
			FMemory::Memcpy(Out, Text, size_t(Count) * sizeof(CharType));
		}
		else
		{
			CopyShort(Out, Text, Count);
		}
		Length += Count;
	}

	// Text between quote marks; a short one with a single check for room.
	void PutQuoted(const CharType* Text, int32 Count)
	{
		if (Count > ShortTextLength)
		{
			Put(CharType(u'"'));
			Put(Text, Count);
			Put(CharType(u'"'));
			return;
		}
		if (Count + 2 > Capacity - Length && !StartBlock(Count + 2))
		{
			return;
		}
		CharType* Out = Data + Length;
		Out[0] = CharType(u'"');
		CopyShort(Out + 1, Text, Count);
		Out[Count + 1] = CharType(u'"');
		Length += Count + 2;
	}

	// The first Count characters of a run of at least RunLength characters. The run is moved whole when
	// the block has room for it, as one fixed-size move; the characters past Count are written over by the
	// next write.
	template<int32 RunLength>
	void PutFromRun(const CharType* Run, int32 Count)
	{
		if (RunLength > Capacity - Length)
		{
			Put(Run, Count);
			return;
		}
		FMemory::Memcpy(Data + Length, Run, RunLength * sizeof(CharType));
		Length += Count;
	}

	// Where the block being written has room for Count more characters, that room, which Commit then
	// takes in part or whole; null where it has not.
	CharType* FindRoom(int32 Count)
	{
		return Count <= Capacity - Length ? Data + Length : nullptr;
	}

	void Commit(int32 Count)
	{
		Length += Count;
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
	struct FBlock
	{
		CharType* Data;
		int32 Length;
	};

	static constexpr int32 ShortTextLength = 32;

	// Most texts are short (numbers, names, words): two fixed-size moves, which may overlap, beat a call
	// to memcpy. Count is at most ShortTextLength.
	static void CopyShort(CharType* Out, const CharType* Text, int32 Count)
	{
		if (Count >= 16)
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

	// Count characters, from Size to 2 * Size, as the first Size and the last Size.
	template<int32 Size>
	static void CopyFixed(CharType* Out, const CharType* Text, int32 Count)
	{
		FMemory::Memcpy(Out, Text, Size * sizeof(CharType));
		FMemory::Memcpy(Out + Count - Size, Text + Count - Size, Size * sizeof(CharType));
	}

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
// Everything else the writer composes from them. A policy may also offer fused forms, which the writer
// uses in their place when they are there; each must write exactly what its composition writes:
//   EmitQuoted(Output, Text, Count)                 '"', Text, '"' (Text needs no escape)
//   EmitNumber(Output, Value)                       the text of FJsonWriterFormat::FormatNumber
//   EmitLineBreakAndTabs(Output, bCommaFirst, Depth) ',' when bCommaFirst, EmitLineBreak, EmitTabs(Depth)
//   EmitColonAndSpace(Output)                       ':', EmitSpace
// The library's two policies are visible outside it because the serializer's writing functions are
// instantiated for them there.

// What both layouts write alike: characters and texts as they are, and the fused forms that do not
// depend on the layout.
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

	static void EmitQuoted(FOutput& Output, const CharType* Text, int32 Count)
	{
		Output.PutQuoted(Text, Count);
	}

	// The number's text made in place where there is room.
	static void EmitNumber(FOutput& Output, double Value)
	{
		constexpr int32 Room = FJsonWriterFormat::MaxNumberLength;
		if constexpr (std::is_same_v<CharType, char16_t>)
		{
			if (char16_t* Out = Output.FindRoom(Room))
			{
				Output.Commit(FJsonWriterFormat::FormatNumber(Value, Out));
				return;
			}
		}
		char16_t Text[Room];
		const int32 Length = FJsonWriterFormat::FormatNumber(Value, Text);
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Output.Put(CharType(Text[Index]));
		}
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

	// Common depths are copied in one piece from a run that holds the comma, the line break and the tabs.
	static void EmitLineBreakAndTabs(FOutput& Output, bool bCommaFirst, int32 Depth)
	{
		static constexpr int32 RunTabs = 30;
		// One tab more than RunTabs, so that the run from either of its first two characters holds
		// 2 + RunTabs of them.
		static constexpr struct FBreak
		{
			CharType Run[3 + RunTabs];
			constexpr FBreak()
				: Run{}
			{
				Run[0] = CharType(u',');
				Run[1] = CharType(u'\n');
				for (int32 Index = 2; Index < 3 + RunTabs; ++Index)
				{
					Run[Index] = CharType(u'\t');
				}
			}
		} Break;
		const int32 First = bCommaFirst ? 0 : 1;
		const int32 Tabs = Depth > 0 ? Depth : 0;
		if (Tabs <= RunTabs)
		{
			Output.template PutFromRun<2 + RunTabs>(Break.Run + First, 2 - First + Tabs);
		}
		else
		{
			Output.Put(Break.Run + First, 2 - First);
			EmitTabs(Output, Tabs);
		}
	}

	static void EmitColonAndSpace(FOutput& Output)
	{
		static constexpr CharType ColonAndSpace[] = {CharType(u':'), CharType(u' ')};
		Output.Put(ColonAndSpace, 2);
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
};

// The writer proper. Its state is the stack of open scopes, the last token written (which alone decides
// commas and spacing) and the indentation depth. It does not own its stream.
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
		if (LastToken != EJsonToken::None)
		{
			WriteLineBreak(NeedsComma());
		}
		PrintPolicy::EmitChar(Output(), CharType(u'{'));
		OpenScope(EJson::Object, EJsonToken::OpenCurly);
	}

	// A named object's brace stands on its own line under the name, at the name's depth.
	void BeginObject(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteIdentifier(Name);
		PrintPolicy::EmitChar(Output(), CharType(u':'));
		WriteLineBreak(false);
		PrintPolicy::EmitChar(Output(), CharType(u'{'));
		OpenScope(EJson::Object, EJsonToken::OpenCurly);
	}

	void EndObject()
	{
		CheckInnermostScope(EJson::Object);
		--IndentCount;
		WriteLineBreak(false);
		PrintPolicy::EmitChar(Output(), CharType(u'}'));
		CloseScope(EJsonToken::CloseCurly);
	}

	void BeginArray()
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		if (LastToken != EJsonToken::None)
		{
			WriteLineBreak(NeedsComma());
		}
		PrintPolicy::EmitChar(Output(), CharType(u'['));
		OpenScope(EJson::Array, EJsonToken::OpenSquare);
	}

	void BeginArray(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteIdentifier(Name);
		WriteColonAndSpace();
		PrintPolicy::EmitChar(Output(), CharType(u'['));
		OpenScope(EJson::Array, EJsonToken::OpenSquare);
	}

	// The bracket follows short values after a space, an empty array's "[" directly, and anything else on
	// a line of its own.
	void EndArray()
	{
		CheckInnermostScope(EJson::Array);
		--IndentCount;
		if (LastToken == EJsonToken::CloseCurly || LastToken == EJsonToken::CloseSquare || LastToken == EJsonToken::String)
		{
			WriteLineBreak(false);
		}
		else if (LastToken != EJsonToken::OpenSquare)
		{
			PrintPolicy::EmitSpace(Output());
		}
		PrintPolicy::EmitChar(Output(), CharType(u']'));
		CloseScope(EJsonToken::CloseSquare);
	}

	void PutNull()
	{
		BeginShortValue();
		WriteNull();
	}

	void PutBool(bool bValue)
	{
		BeginShortValue();
		WriteBool(bValue);
	}

	void PutNumber(double Value)
	{
		BeginShortValue();
		WriteNumber(Value);
	}

	// A string always starts a new line, also right after "[".
	void PutString(const FString& Value)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		WriteLineBreak(NeedsComma());
		WriteString(Value);
	}

	// Text written as it is, without quotes or escapes; afterwards it counts as a string.
	void PutRawJson(const FString& Value)
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		if (LastToken == EJsonToken::True || LastToken == EJsonToken::False || LastToken == EJsonToken::OpenSquare)
		{
			WriteCommaAndSpace();
		}
		else
		{
			WriteLineBreak(NeedsComma());
		}
		WriteRawJson(Value);
	}

	void PutNull(const FString& Name)
	{
		BeginNamedValue(Name);
		WriteNull();
	}

	void PutBool(const FString& Name, bool bValue)
	{
		BeginNamedValue(Name);
		WriteBool(bValue);
	}

	void PutNumber(const FString& Name, double Value)
	{
		BeginNamedValue(Name);
		WriteNumber(Value);
	}

	void PutString(const FString& Name, const FString& Value)
	{
		BeginNamedValue(Name);
		WriteString(Value);
	}

	void PutRawJson(const FString& Name, const FString& Value)
	{
		BeginNamedValue(Name);
		WriteRawJson(Value);
	}

protected:
	// The writer does not own its stream; a derived writer may pass one of its members not yet built.
	TJsonWriter(TJsonWriterBuffer<CharType>* InStream, int32 InitialIndent)
		: Stream(InStream)
		, IndentCount(ClampIndent(InitialIndent))
	{
	}

	// Unnamed values and opens are allowed at the top level and inside arrays. No operation records
	// Identifier or Colon; a derived writer that writes names itself could.
	bool CanWriteValueWithoutIdentifier() const
	{
		return Stack.IsEmpty() || Stack.Last() == EJson::Array || LastToken == EJsonToken::Identifier;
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
	// No text can hold an indentation deeper than the longest text, so a deeper one is cut to that,
	// which changes nothing that can be written and leaves the depth room to count up to the int32 limit.
	static int32 ClampIndent(int32 InitialIndent)
	{
		constexpr int32 MaxIndent = TJsonWriterBuffer<CharType>::MaxLength;
		return InitialIndent > MaxIndent ? MaxIndent : InitialIndent;
	}

	// A named operation needs an open scope of the given kind innermost; an empty stack fails the same way.
	void CheckInnermostScope(EJson Kind) const
	{
		if (Stack.IsEmpty() || Stack.Last() != Kind)
		{
			FAssertion::Fail(Kind == EJson::Object ? "Stack.Top() == EJson::Object" : "Stack.Top() == EJson::Array",
				__FILE__, __LINE__);
		}
	}

	void OpenScope(EJson Kind, EJsonToken Token)
	{
		Stack.Add(Kind);
		LastToken = Token;
		++IndentCount;
	}

	void CloseScope(EJsonToken Token)
	{
		Stack.Pop();
		LastToken = Token;
	}

	// A comma separates a value from the one before it in the same scope.
	bool NeedsComma() const
	{
		return LastToken != EJsonToken::OpenCurly && LastToken != EJsonToken::OpenSquare && LastToken != EJsonToken::Identifier;
	}

	// The comma where one is needed, then a space.
	void WriteCommaAndSpace()
	{
		if (NeedsComma())
		{
			PrintPolicy::EmitChar(Output(), CharType(u','));
		}
		PrintPolicy::EmitSpace(Output());
	}

	// The comma when asked for, then a line break and the indentation of the current depth.
	void WriteLineBreak(bool bCommaFirst)
	{
		if constexpr (requires(TJsonWriterBuffer<CharType>& Out) { PrintPolicy::EmitLineBreakAndTabs(Out, bCommaFirst, IndentCount); })
		{
			PrintPolicy::EmitLineBreakAndTabs(Output(), bCommaFirst, IndentCount);
		}
		else
		{
			if (bCommaFirst)
			{
				PrintPolicy::EmitChar(Output(), CharType(u','));
			}
			PrintPolicy::EmitLineBreak(Output());
			PrintPolicy::EmitTabs(Output(), IndentCount);
		}
	}

	// The colon after a member name, and the space before a value on the same line.
	void WriteColonAndSpace()
	{
		if constexpr (requires(TJsonWriterBuffer<CharType>& Out) { PrintPolicy::EmitColonAndSpace(Out); })
		{
			PrintPolicy::EmitColonAndSpace(Output());
		}
		else
		{
			PrintPolicy::EmitChar(Output(), CharType(u':'));
			PrintPolicy::EmitSpace(Output());
		}
	}

	// Runs of numbers, booleans and nulls stay on one line; anything else before them ends the line.
	void BeginShortValue()
	{
		OSTRELLE_CHECK(CanWriteValueWithoutIdentifier());
		if (LastToken == EJsonToken::OpenSquare || LastToken == EJsonToken::Number || LastToken == EJsonToken::True
			|| LastToken == EJsonToken::False || LastToken == EJsonToken::Null)
		{
			WriteCommaAndSpace();
		}
		else
		{
			WriteLineBreak(NeedsComma());
		}
	}

	void BeginNamedValue(const FString& Name)
	{
		CheckInnermostScope(EJson::Object);
		WriteIdentifier(Name);
		WriteColonAndSpace();
	}

	// The member name on a new line, quoted through the virtual 16-bit WriteQuoted; the caller writes the
	// colon and what follows it.
	void WriteIdentifier(const FString& Name)
	{
		WriteLineBreak(NeedsComma());
		WriteQuoted(Name.GetChars(), Name.Len());
	}

	template<int32 Length>
	void WriteAscii(const char (&Text)[Length])
	{
		CharType Wide[Length - 1];
		for (int32 Index = 0; Index < Length - 1; ++Index)
		{
			Wide[Index] = CharType(Text[Index]);
		}
		PrintPolicy::EmitText(Output(), Wide, Length - 1);
	}

	void WriteNull()
	{
		WriteAscii("null");
		LastToken = EJsonToken::Null;
	}

	void WriteBool(bool bValue)
	{
		if (bValue)
		{
			WriteAscii("true");
		}
		else
		{
			WriteAscii("false");
		}
		LastToken = bValue ? EJsonToken::True : EJsonToken::False;
	}

	// JSON has no NaN or infinity: such a number is written as null, with a Warning, so that the text
	// stays readable. Its spacing is the same as a number's.
	void WriteNumber(double Value)
	{
		if (!std::isfinite(Value)) [[unlikely]]
		{
			FJsonWriterFormat::ReportNonFiniteNumber(Value);
			WriteNull();
			return;
		}
		if constexpr (requires(TJsonWriterBuffer<CharType>& Out) { PrintPolicy::EmitNumber(Out, Value); })
		{
			PrintPolicy::EmitNumber(Output(), Value);
		}
		else
		{
			char16_t Text[FJsonWriterFormat::MaxNumberLength];
			WriteUnescaped(Text, FJsonWriterFormat::FormatNumber(Value, Text));
		}
		LastToken = EJsonToken::Number;
	}

	void WriteString(const FString& Value)
	{
		WriteQuoted(Value.GetChars(), Value.Len());
		LastToken = EJsonToken::String;
	}

	void WriteRawJson(const FString& Value)
	{
		PrintPolicy::EmitText(Output(), Value.GetChars(), Value.Len());
		LastToken = EJsonToken::String;
	}

	// Quotes Text. Most texts need no escape and are written in one piece.
	template<class SourceChar>
	void WriteQuotedText(const SourceChar* Text, int32 Length)
	{
		const int32 Run = FJsonWriterFormat::FindEscape(Text, Length);
		if constexpr (std::is_same_v<SourceChar, CharType>)
		{
			if (Run == Length)
			{
				if constexpr (requires(TJsonWriterBuffer<CharType>& Out) { PrintPolicy::EmitQuoted(Out, Text, Length); })
				{
					PrintPolicy::EmitQuoted(Output(), Text, Length);
				}
				else
				{
					PrintPolicy::EmitChar(Output(), CharType(u'"'));
					PrintPolicy::EmitText(Output(), Text, Length);
					PrintPolicy::EmitChar(Output(), CharType(u'"'));
				}
				return;
			}
		}
		WriteEscapedText(Text, Length, Run);
	}

	// Quotes Text whose first escape is at FirstEscape (or that is not in the writer's own characters),
	// writing each run of characters that need no escape in one piece and each escape in one. Kept out
	// of line, so that the common path of WriteQuotedText stays small enough to inline.
	template<class SourceChar>
	[[gnu::noinline]] void WriteEscapedText(const SourceChar* Text, int32 Length, int32 FirstEscape)
	{
		using FUnit = std::make_unsigned_t<SourceChar>;
		PrintPolicy::EmitChar(Output(), CharType(u'"'));
		for (int32 Index = 0, Run = FirstEscape;;)
		{
			WriteUnescaped(Text + Index, Run);
			Index += Run;
			if (Index == Length)
			{
				break;
			}
			char16_t Escape[FJsonWriterFormat::MaxEscapeLength];
			const int32 EscapeLength = FJsonWriterFormat::FormatEscape(FUnit(Text[Index++]), Escape);
			for (int32 EscapeIndex = 0; EscapeIndex < EscapeLength; ++EscapeIndex)
			{
				PrintPolicy::EmitChar(Output(), CharType(Escape[EscapeIndex]));
			}
			Run = FJsonWriterFormat::FindEscape(Text + Index, Length - Index);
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
		: TJsonWriter<char16_t, PrintPolicy>(&Buffer, InitialIndent)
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
