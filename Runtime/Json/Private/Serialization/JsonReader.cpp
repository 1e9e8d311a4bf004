#include "Serialization/JsonReader.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Diagnostics/Assertion.h"
#include "Serialization/JsonNumberText.h"
#include "Strings/Char.h"
#include "Strings/PlatformString.h"
#include "Strings/StringConversion.h"

namespace
{
	EJsonReadEvent EventOfToken(EJsonToken Token)
	{
		switch (Token)
		{
		case EJsonToken::OpenCurly:
			return EJsonReadEvent::ObjectOpened;
		case EJsonToken::CloseCurly:
			return EJsonReadEvent::ObjectClosed;
		case EJsonToken::OpenSquare:
			return EJsonReadEvent::ArrayOpened;
		case EJsonToken::CloseSquare:
			return EJsonReadEvent::ArrayClosed;
		case EJsonToken::String:
			return EJsonReadEvent::StringRead;
		case EJsonToken::Number:
			return EJsonReadEvent::NumberRead;
		case EJsonToken::True:
		case EJsonToken::False:
			return EJsonReadEvent::BooleanRead;
		case EJsonToken::Null:
			return EJsonReadEvent::NullRead;
		default:
			return EJsonReadEvent::ReadError;
		}
	}

	// What a token's first character starts: a number (a digit or one of "+-.Ee"), a string, a word that
	// can only be true, false or null (its initial in either case), a separator or a bracket, or nothing
	// that is a token.
	enum class ETokenStart : uint8
	{
		None,
		Number,
		String,
		True,
		False,
		Null,
		Comma,
		Colon,
		OpenCurly,
		OpenSquare,
		CloseCurly,
		CloseSquare,
	};

	constexpr std::array<ETokenStart, 128> MakeTokenStarts()
	{
		std::array<ETokenStart, 128> Starts{};
		for (const char Character : std::string_view("0123456789+-.Ee"))
		{
			Starts[size_t(Character)] = ETokenStart::Number;
		}
		Starts[size_t('t')] = Starts[size_t('T')] = ETokenStart::True;
		Starts[size_t('f')] = Starts[size_t('F')] = ETokenStart::False;
		Starts[size_t('n')] = Starts[size_t('N')] = ETokenStart::Null;
		Starts[size_t('"')] = ETokenStart::String;
		Starts[size_t(',')] = ETokenStart::Comma;
		Starts[size_t(':')] = ETokenStart::Colon;
		Starts[size_t('{')] = ETokenStart::OpenCurly;
		Starts[size_t('[')] = ETokenStart::OpenSquare;
		Starts[size_t('}')] = ETokenStart::CloseCurly;
		Starts[size_t(']')] = ETokenStart::CloseSquare;
		return Starts;
	}

	constexpr std::array<ETokenStart, 128> TokenStarts = MakeTokenStarts();

	ETokenStart TokenStartOf(char16_t Character)
	{
		return Character < TokenStarts.size() ? TokenStarts[Character] : ETokenStart::None;
	}

	// A digit or one of "+-.Ee": a character that a number token runs over.
	bool IsNumberCharacter(char16_t Character)
	{
		return TokenStartOf(Character) == ETokenStart::Number;
	}

	// Compares a word of ASCII letters with a lowercase keyword of KeywordLength letters, ignoring case
	// (setting bit 5 lowers an ASCII letter and changes no other letter).
	template<class UnitType>
	bool WordMatches(const UnitType* Word, int32 Length, const char* Keyword, int32 KeywordLength)
	{
		if (Length != KeywordLength)
		{
			return false;
		}
		for (int32 Index = 0; Index < Length; ++Index)
		{
			if ((char16_t(Word[Index]) | 0x20) != char16_t(Keyword[Index]))
			{
				return false;
			}
		}
		return true;
	}

	// Four units as one word, first unit lowest, each with bit 5 set: an ASCII capital becomes its small
	// letter, a small letter stays as it is.
	uint64 FourUnitsLowered(const uint8* Units)
	{
		uint32 Word = 0;
		std::memcpy(&Word, Units, sizeof(Word));
		return Word | 0x20202020u;
	}

	uint64 FourUnitsLowered(const char16_t* Units)
	{
		uint64 Word = 0;
		std::memcpy(&Word, Units, sizeof(Word));
		return Word | 0x0020002000200020u;
	}

	// Four small ASCII letters as FourUnitsLowered gives them.
	template<class UnitType>
	constexpr uint64 FourLetters(const char (&Letters)[5])
	{
		uint64 Word = 0;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Word |= uint64(uint8(Letters[Index])) << (8 * sizeof(UnitType) * Index);
		}
		return Word;
	}

	// The states of the number grammar: an optional minus, 0 or a digit run not starting with 0, then
	// optionally a point and digits, then optionally an exponent mark, a sign and digits.
	enum class ENumberState : int32
	{
		Start,
		AfterMinus,
		LoneZero,
		IntegerDigits,
		AfterPoint,
		AfterExponentMark,
		FractionDigits,
		AfterExponentSign,
		ExponentDigits,
		Invalid,
	};

	ENumberState NextNumberState(ENumberState State, char16_t Character)
	{
		const bool bDigit = FChar::IsDigit(Character);
		const bool bExponentMark = Character == u'e' || Character == u'E';
		switch (State)
		{
		case ENumberState::Start:
			if (Character == u'-')
			{
				return ENumberState::AfterMinus;
			}
			[[fallthrough]];
		case ENumberState::AfterMinus:
			return Character == u'0' ? ENumberState::LoneZero : bDigit ? ENumberState::IntegerDigits : ENumberState::Invalid;
		case ENumberState::LoneZero:
			return Character == u'.' ? ENumberState::AfterPoint : bExponentMark ? ENumberState::AfterExponentMark : ENumberState::Invalid;
		case ENumberState::IntegerDigits:
			return bDigit ? ENumberState::IntegerDigits
				: Character == u'.' ? ENumberState::AfterPoint
				: bExponentMark ? ENumberState::AfterExponentMark
				: ENumberState::Invalid;
		case ENumberState::AfterPoint:
			return bDigit ? ENumberState::FractionDigits : ENumberState::Invalid;
		case ENumberState::FractionDigits:
			return bDigit ? ENumberState::FractionDigits : bExponentMark ? ENumberState::AfterExponentMark : ENumberState::Invalid;
		case ENumberState::AfterExponentMark:
			if (Character == u'+' || Character == u'-')
			{
				return ENumberState::AfterExponentSign;
			}
			[[fallthrough]];
		case ENumberState::AfterExponentSign:
		case ENumberState::ExponentDigits:
			return bDigit ? ENumberState::ExponentDigits : ENumberState::Invalid;
		default:
			return ENumberState::Invalid;
		}
	}

	bool IsCompleteNumber(ENumberState State)
	{
		return State == ENumberState::LoneZero || State == ENumberState::IntegerDigits || State == ENumberState::FractionDigits
			|| State == ENumberState::ExponentDigits;
	}

	// Source units as characters: 16-bit units as they are, 8-bit units each as the character of its value.
	void AppendUnits(TArray<char16_t>& Out, const char16_t* Units, int32 Count)
	{
		Out.Append(Units, Count);
	}

	void AppendUnits(TArray<char16_t>& Out, const uint8* Units, int32 Count)
	{
		const int32 First = Out.AddUninitialized(Count);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out.GetData()[First + Index] = Units[Index];
		}
	}

	// Copies Count (at least 1) units in at most two overlapping moves of one size, or in blocks of 16
	// bytes and a last block that overlaps the one before: most names and texts are a few units long,
	// too short to pay for a call.
	[[gnu::always_inline]] inline void CopyUnits(char16_t* Out, const char16_t* Units, int32 Count)
	{
		auto Move = [&](auto Size, size_t From) { std::memcpy(reinterpret_cast<uint8*>(Out) + From, reinterpret_cast<const uint8*>(Units) + From, Size); };
		const size_t Bytes = size_t(Count) * sizeof(char16_t);
		if (Bytes >= 16)
		{
			for (size_t From = 0; From < Bytes - 16; From += 16)
			{
				Move(std::integral_constant<size_t, 16>(), From);
			}
			Move(std::integral_constant<size_t, 16>(), Bytes - 16);
		}
		else if (Bytes >= 8)
		{
			Move(std::integral_constant<size_t, 8>(), 0);
			Move(std::integral_constant<size_t, 8>(), Bytes - 8);
		}
		else if (Bytes >= 4)
		{
			Move(std::integral_constant<size_t, 4>(), 0);
			Move(std::integral_constant<size_t, 4>(), Bytes - 4);
		}
		else
		{
			Out[0] = Units[0];
		}
	}

	// Eight or four 8-bit units, and as many 16-bit ones.
	typedef uint8 FEightUnits __attribute__((vector_size(8)));
	typedef uint16 FEightWideUnits __attribute__((vector_size(16)));
	typedef uint8 FFourUnits __attribute__((vector_size(4)));
	typedef uint16 FFourWideUnits __attribute__((vector_size(8)));

	// The units of one Narrow vector widened to 16 bits.
	template<class NarrowType, class WideType>
	[[gnu::always_inline]] inline void WidenUnits(char16_t* Out, const uint8* Units)
	{
		NarrowType Narrow;
		std::memcpy(&Narrow, Units, sizeof(Narrow));
		const WideType Wide = __builtin_convertvector(Narrow, WideType);
		std::memcpy(Out, &Wide, sizeof(Wide));
	}

	// Widens Count (at least 1) units as CopyUnits copies them: eight or four at a time, the last group
	// overlapping the one before.
	[[gnu::always_inline]] inline void CopyUnits(char16_t* Out, const uint8* Units, int32 Count)
	{
		if (Count >= 8)
		{
			for (int32 From = 0; From < Count - 8; From += 8)
			{
				WidenUnits<FEightUnits, FEightWideUnits>(Out + From, Units + From);
			}
			WidenUnits<FEightUnits, FEightWideUnits>(Out + Count - 8, Units + Count - 8);
		}
		else if (Count >= 4)
		{
			WidenUnits<FFourUnits, FFourWideUnits>(Out, Units);
			WidenUnits<FFourUnits, FFourWideUnits>(Out + Count - 4, Units + Count - 4);
		}
		else
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Out[Index] = Units[Index];
			}
		}
	}

	// The units as a string of their own, in one allocation of exactly its size.
	template<class UnitType>
	[[gnu::always_inline]] inline FString TextOfUnits(const UnitType* Units, int32 Count)
	{
		return FString(Count, [Units, Count](char16_t* Out) { CopyUnits(Out, Units, Count); });
	}

	// Sixteen bytes of the source (sixteen 8-bit or eight 16-bit units) as one vector, for scanning runs a
	// block at a time: a comparison gives a lane of ones where it holds.
	template<class UnitType>
	struct TBlock
	{
		using FLane = std::conditional_t<sizeof(UnitType) == 1, uint8, uint16>;
		typedef FLane FVector __attribute__((vector_size(16)));
		using FMask = decltype(FVector() == FVector());
		static constexpr int32 Count = int32(16 / sizeof(UnitType));

		static FVector Load(const UnitType* Units)
		{
			FVector Block;
			std::memcpy(&Block, Units, sizeof(Block));
			return Block;
		}

		// The first lane that holds, or Count when none does (countr_zero of 0 is 64). Eight 16-bit lanes
		// are narrowed to the bytes of one word first.
		[[gnu::always_inline]] static int32 FirstLaneOf(FMask Mask)
		{
			if constexpr (sizeof(UnitType) == 2)
			{
				typedef int8 FByteMask __attribute__((vector_size(8)));
				const FByteMask Bytes = __builtin_convertvector(Mask, FByteMask);
				uint64 Word = 0;
				std::memcpy(&Word, &Bytes, sizeof(Word));
				return std::countr_zero(Word) / 8;
			}
			else
			{
				uint64 Halves[2];
				std::memcpy(Halves, &Mask, sizeof(Halves));
				const int32 FirstBit = Halves[0] != 0 ? std::countr_zero(Halves[0]) : 64 + std::countr_zero(Halves[1]);
				return FirstBit / 8;
			}
		}
	};

	// Eight units as the bytes of one 64-bit word, first unit lowest. A 16-bit unit above U+00FF becomes a
	// byte that is no digit.
	[[gnu::always_inline]] inline uint64 LoadEightUnits(const uint8* Units)
	{
		uint64 Word = 0;
		std::memcpy(&Word, Units, sizeof(Word));
		return Word;
	}

	[[gnu::always_inline]] inline uint64 LoadEightUnits(const char16_t* Units)
	{
		using FWide = TBlock<char16_t>;
		typedef uint8 FNarrow __attribute__((vector_size(8)));
		const FWide::FVector Block = FWide::Load(Units);
		// 0x80 in the lanes above U+00FF: no digit has that bit.
		const FWide::FVector Marked = Block | (FWide::FVector(Block > uint16(0xFF)) & uint16(0x80));
		const FNarrow Bytes = __builtin_convertvector(Marked, FNarrow);
		uint64 Word = 0;
		std::memcpy(&Word, &Bytes, sizeof(Word));
		return Word;
	}

	// The number of digits that the word's bytes start with, 0 to 8. A digit byte has 3 as its high nibble,
	// and still has after adding 6; only a byte that is no digit carries into the next, which then no
	// longer matters.
	[[gnu::always_inline]] inline int32 CountLeadingDigits(uint64 Word)
	{
		constexpr uint64 HighNibbles = 0xF0F0F0F0F0F0F0F0u;
		constexpr uint64 Threes = 0x3030303030303030u;
		const uint64 NotDigits = ((Word & HighNibbles) ^ Threes) | (((Word + 0x0606060606060606u) & HighNibbles) ^ Threes);
		return std::countr_zero(NotDigits) / 8;
	}

	// The value of the eight digit bytes of Word, first byte most significant.
	[[gnu::always_inline]] inline uint32 ValueOfEightDigits(uint64 Word)
	{
		Word -= 0x3030303030303030u;
		// Pairs in the even bytes, then the four pairs combined with two multiplications.
		Word = Word * 10 + (Word >> 8);
		constexpr uint64 Mask = 0x000000FF000000FFu;
		return uint32((((Word & Mask) * (100 + (uint64(1000000) << 32))) + (((Word >> 16) & Mask) * (1 + (uint64(10000) << 32)))) >> 32);
	}

	constexpr uint64 PowersOfTenToEight[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

	// Reads the digit run at Cursor into Mantissa (Mantissa * 10^count + the run; past 19 digits it wraps,
	// which the caller knows from the count) and returns the run's length. While eight units are left
	// before End, eight at a time, and the last part of the run (the first word that is not all digits)
	// at once; near the end, one at a time. The text ends with a NUL, which ends every run.
	template<class UnitType>
	[[gnu::always_inline]] inline int32 ReadDigitRun(const UnitType*& InOutCursor, const UnitType* End, uint64& InOutMantissa)
	{
		// Locals, since 8-bit units may alias anything the references point to.
		const UnitType* Cursor = InOutCursor;
		uint64 Mantissa = InOutMantissa;
		bool bRunEnded = false;
		while (End - Cursor >= 8)
		{
			const uint64 Word = LoadEightUnits(Cursor);
			const int32 Count = CountLeadingDigits(Word);
			if (Count < 8)
			{
				if (Count > 0)
				{
					// The run's digits moved to the top bytes, with zero digits below them.
					const uint64 Digits = (Word << (8 * (8 - Count))) | (0x3030303030303030u >> (8 * Count));
					Mantissa = Mantissa * PowersOfTenToEight[Count] + ValueOfEightDigits(Digits);
					Cursor += Count;
				}
				bRunEnded = true;
				break;
			}
			Mantissa = Mantissa * 100000000 + ValueOfEightDigits(Word);
			Cursor += 8;
		}
		if (!bRunEnded)
		{
			for (uint32 Digit = uint32(*Cursor) - u'0'; Digit < 10; Digit = uint32(*Cursor) - u'0')
			{
				Mantissa = Mantissa * 10 + Digit;
				++Cursor;
			}
		}
		const int32 Count = int32(Cursor - InOutCursor);
		InOutCursor = Cursor;
		InOutMantissa = Mantissa;
		return Count;
	}

	// The double that the platform's Atod gives for a text of the number grammar: correctly rounded.
	template<class UnitType>
	double ConvertNumberText(const UnitType* Text, int32 Length)
	{
		return FGenericWidePlatformString::Atod(TextOfUnits(Text, Length).GetChars());
	}

	// A number of the common form, read in one pass: the text of the number grammar, followed by a
	// character that cannot continue a number. Its digits give the value directly: up to 19 significant
	// digits scaled by a power of ten, computed exactly (both factors exact in a double, or through the
	// 128-bit power table), or else by the platform's conversion.
	template<class UnitType>
	struct TNumberScan
	{
		const UnitType* End = nullptr;
		double Value = 0.0;
	};

	// The text ends with a NUL, so the digit runs need no end test: the NUL is not a digit.
	template<class UnitType>
	TNumberScan<UnitType> ScanCommonNumber(const UnitType* Text, const UnitType* InputEnd)
	{
		auto IsDigit = [](const UnitType* Character) { return uint32(*Character) - u'0' < 10; };
		const UnitType* Cursor = Text;
		const bool bNegative = *Cursor == u'-';
		Cursor += bNegative ? 1 : 0;
		uint64 Mantissa = 0;
		int32 SignificantDigits = 0;
		int32 Exponent = 0;
		if (!IsDigit(Cursor))
		{
			return {};
		}
		if (*Cursor == u'0')
		{
			++Cursor;
		}
		else
		{
			SignificantDigits = ReadDigitRun(Cursor, InputEnd, Mantissa);
		}
		if (*Cursor == u'.')
		{
			++Cursor;
			const UnitType* First = Cursor;
			if (Mantissa == 0)
			{
				// Zeros after "0." only scale the digits that follow them.
				while (*Cursor == u'0')
				{
					++Cursor;
				}
			}
			const int32 FractionDigits = ReadDigitRun(Cursor, InputEnd, Mantissa);
			if (Cursor == First)
			{
				return {};
			}
			SignificantDigits += FractionDigits;
			Exponent = -int32(Cursor - First);
		}
		if (*Cursor == u'e' || *Cursor == u'E')
		{
			++Cursor;
			const bool bNegativeExponent = *Cursor == u'-';
			Cursor += *Cursor == u'-' || *Cursor == u'+' ? 1 : 0;
			const UnitType* First = Cursor;
			int32 ExponentValue = 0;
			for (; IsDigit(Cursor); ++Cursor)
			{
				// Beyond this the value is zero or infinite anyway; the exact conversion decides.
				ExponentValue = ExponentValue < 100000 ? ExponentValue * 10 + int32(*Cursor - u'0') : ExponentValue;
			}
			if (Cursor == First)
			{
				return {};
			}
			Exponent += bNegativeExponent ? -ExponentValue : ExponentValue;
		}
		if (Cursor == InputEnd || IsNumberCharacter(*Cursor))
		{
			return {};
		}

		TNumberScan<UnitType> Scan;
		Scan.End = Cursor;
		static constexpr double ExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
			1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
		double Magnitude = 0.0;
		// Past 19 digits the mantissa has wrapped (2^64 wraps to 0), so only the text tells the value.
		if (Mantissa == 0 && SignificantDigits <= 19)
		{
			Magnitude = 0.0;
		}
		else if (SignificantDigits <= 19 && Mantissa <= (uint64(1) << 53) && Exponent >= -22 && Exponent <= 22)
		{
			// Both factors are exact, so the one rounding of the product or quotient is the correct one.
			Magnitude = Exponent >= 0 ? double(Mantissa) * ExactPowers[Exponent] : double(Mantissa) / ExactPowers[-Exponent];
		}
		else if (SignificantDigits > 19 || !JsonNumberText::TryComposeDouble(Mantissa, Exponent, Magnitude))
		{
			Scan.Value = ConvertNumberText(Text, int32(Cursor - Text));
			return Scan;
		}
		Scan.Value = bNegative ? -Magnitude : Magnitude;
		return Scan;
	}
}

TJsonReader<char16_t>::TJsonReader() = default;

TJsonReader<char16_t>::~TJsonReader() = default;

void TJsonReader<char16_t>::SetSource(const char16_t* Text, int32 Length)
{
	Wide = {Text, Text + Length, Text, nullptr};
	bHasSource = true;
	bNarrowSource = false;
}

void TJsonReader<char16_t>::SetSource(const uint8* Text, int32 Length)
{
	Narrow = {Text, Text + Length, Text, nullptr};
	bHasSource = true;
	bNarrowSource = true;
}

const FString& TJsonReader<char16_t>::GetMemberName() const
{
	return MemberName;
}

const FString& TJsonReader<char16_t>::GetStringValue() const
{
	OSTRELLE_CHECK(CurrentToken == EJsonToken::String);
	return TokenText;
}

double TJsonReader<char16_t>::GetNumberValue() const
{
	OSTRELLE_CHECK(CurrentToken == EJsonToken::Number);
	return TokenNumber;
}

const FString& TJsonReader<char16_t>::GetNumberText() const
{
	OSTRELLE_CHECK(CurrentToken == EJsonToken::Number);
	if (bNumberTextPending)
	{
		TokenText = bNarrowSource ? TextOfUnits(Narrow.NumberText, NumberLength) : TextOfUnits(Wide.NumberText, NumberLength);
		bNumberTextPending = false;
	}
	return TokenText;
}

bool TJsonReader<char16_t>::GetBoolValue() const
{
	OSTRELLE_CHECK((CurrentToken == EJsonToken::True) || (CurrentToken == EJsonToken::False));
	return TokenBool;
}

const FString& TJsonReader<char16_t>::GetErrorText() const
{
	return ErrorText;
}

uint32 TJsonReader<char16_t>::GetErrorLine() const
{
	return ErrorLine;
}

uint32 TJsonReader<char16_t>::GetErrorCharInLine() const
{
	return ErrorCharInLine;
}

void TJsonReader<char16_t>::SetError(const char16_t* Message)
{
	ErrorLine = Line;
	ErrorCharInLine = bNarrowSource ? uint32(Narrow.Cursor - Narrow.LineStart) : uint32(Wide.Cursor - Wide.LineStart);
	ErrorText = FString::Printf(u"%s Line: %u Ch: %u", Message, ErrorLine, ErrorCharInLine);
}

bool TJsonReader<char16_t>::Advance(EJsonReadEvent& OutEvent)
{
	if (!ErrorText.IsEmpty())
	{
		OutEvent = EJsonReadEvent::ReadError;
		return false;
	}
	if (!bHasSource)
	{
		OutEvent = EJsonReadEvent::ReadError;
		SetError(u"Null Stream");
		return true;
	}
	return bNarrowSource ? AdvanceIn<uint8>(OutEvent) : AdvanceIn<char16_t>(OutEvent);
}

template<class UnitType>
bool TJsonReader<char16_t>::AdvanceIn(EJsonReadEvent& OutEvent)
{
	if (IsAtEnd<UnitType>() != bRootDone)
	{
		OutEvent = EJsonReadEvent::ReadError;
		SetError(bRootDone ? u"Unexpected additional input found." : u"Improperly formatted.");
		return true;
	}
	if (bRootDone)
	{
		return false;
	}

	// The deserializer takes the name over, so it is usually empty already.
	if (!MemberName.IsEmpty())
	{
		MemberName.Reset();
	}
	bool bStepSucceeded = false;
	if (Innermost == EJson::Object)
	{
		bStepSucceeded = ReadObjectStep<UnitType>();
	}
	else if (Innermost == EJson::Array)
	{
		bStepSucceeded = ReadArrayStep<UnitType>();
	}
	else
	{
		bStepSucceeded = ReadRootStep<UnitType>();
	}
	return FinishStep<UnitType>(bStepSucceeded, OutEvent);
}

// The event of a step that has read its tokens; Advance's result.
template<class UnitType>
bool TJsonReader<char16_t>::FinishStep(bool bStepSucceeded, EJsonReadEvent& OutEvent)
{
	// A step that read a closer of the other kind and still succeeded ends with that closer; one that
	// failed has set its own error, which ends the reading.
	if (bStepSucceeded && bMismatchedCloser)
	{
		SetError(u"Mismatched closing token.");
		bStepSucceeded = false;
	}

	OutEvent = EventOfToken(CurrentToken);
	bRootDone = Innermost == EJson::None;
	if (!bStepSucceeded || OutEvent == EJsonReadEvent::ReadError)
	{
		OutEvent = EJsonReadEvent::ReadError;
		if (ErrorText.IsEmpty())
		{
			SetError(u"Unknown Error Occurred");
		}
		return true;
	}
	// White space after the root is consumed now, so that the next call finds the end.
	if (bRootDone)
	{
		SkipWhiteSpace<UnitType>();
	}
	return true;
}

bool TJsonReader<char16_t>::ReadEventRun(FEventRecord* Run, int32 Capacity, int32& OutCount, bool bNumberTexts)
{
	OutCount = 0;
	if (!ErrorText.IsEmpty() || !bHasSource)
	{
		const bool bRead = Advance(Run[0].Event);
		OutCount = bRead ? 1 : 0;
		return bRead;
	}
	return bNarrowSource ? ReadEventRunIn<uint8>(Run, Capacity, OutCount, bNumberTexts)
						 : ReadEventRunIn<char16_t>(Run, Capacity, OutCount, bNumberTexts);
}

// Inside a container and away from the end of the text, Advance comes straight to the container's step:
// the root is not done, and the member name was taken. A step that read a scalar, an opening bracket,
// or a matching closing bracket of a container inside the root ends plainly: its event follows from the
// token, and nothing is left to check. Every other step ends as Advance ends it.
template<class UnitType>
bool TJsonReader<char16_t>::ReadEventRunIn(FEventRecord* Run, int32 Capacity, int32& OutCount, bool bNumberTexts)
{
	int32 Count = 0;
	for (; Count < Capacity; ++Count)
	{
		FEventRecord& Record = Run[Count];
		if (Innermost == EJson::None || IsAtEnd<UnitType>())
		{
			const bool bRead = AdvanceIn<UnitType>(Record.Event);
			OutCount = Count + (bRead ? 1 : 0);
			return bRead;
		}
		if (!MemberName.IsEmpty())
		{
			MemberName.Reset();
		}
		const bool bInObject = Innermost == EJson::Object;
		const bool bStepSucceeded = bInObject ? ReadObjectStep<UnitType>() : ReadArrayStep<UnitType>();
		switch (bStepSucceeded ? CurrentToken : EJsonToken::None)
		{
		case EJsonToken::Number:
			Record.Event = EJsonReadEvent::NumberRead;
			Record.Number = TokenNumber;
			if (bNumberTexts)
			{
				Record.Text = TakeNumberText();
			}
			break;
		case EJsonToken::String:
			Record.Event = EJsonReadEvent::StringRead;
			Record.Text = TakeStringValue();
			break;
		case EJsonToken::True:
		case EJsonToken::False:
			Record.Event = EJsonReadEvent::BooleanRead;
			Record.bValue = TokenBool;
			break;
		case EJsonToken::Null:
			Record.Event = EJsonReadEvent::NullRead;
			break;
		case EJsonToken::OpenCurly:
		case EJsonToken::OpenSquare:
			Record.Event = CurrentToken == EJsonToken::OpenCurly ? EJsonReadEvent::ObjectOpened : EJsonReadEvent::ArrayOpened;
			Record.Name = TakeMemberName();
			continue;
		case EJsonToken::CloseCurly:
		case EJsonToken::CloseSquare:
			if (!bMismatchedCloser && Innermost != EJson::None)
			{
				Record.Event = CurrentToken == EJsonToken::CloseCurly ? EJsonReadEvent::ObjectClosed : EJsonReadEvent::ArrayClosed;
				continue;
			}
			[[fallthrough]];
		default:
			FinishStep<UnitType>(bStepSucceeded, Record.Event);
			OutCount = Count + 1;
			return true;
		}
		if (bInObject)
		{
			Record.Name = TakeMemberName();
		}
	}
	OutCount = Count;
	return true;
}

template<class UnitType>
bool TJsonReader<char16_t>::ReadRootStep()
{
	CurrentToken = EJsonToken::None;
	if (!ReadToken<UnitType>())
	{
		return false;
	}
	if (CurrentToken != EJsonToken::OpenCurly && CurrentToken != EJsonToken::OpenSquare)
	{
		SetError(u"Open Curly or Square Brace token expected, but not found.");
		return false;
	}
	return true;
}

// The first element needs no comma, and the token that follows "[" or a comma is taken as it comes.
template<class UnitType>
bool TJsonReader<char16_t>::ReadArrayStep()
{
	const EJsonToken PreviousToken = CurrentToken;
	CurrentToken = EJsonToken::None;
	if (!ReadCommaOrCloser<UnitType>(EJson::Array))
	{
		return false;
	}
	if (CurrentToken == EJsonToken::CloseSquare || PreviousToken == EJsonToken::OpenSquare)
	{
		return true;
	}
	if (CurrentToken != EJsonToken::Comma)
	{
		SetError(u"Comma token expected, but not found.");
		return false;
	}
	CurrentToken = EJsonToken::None;
	return ReadToken<UnitType>();
}

// "}", or (after a comma unless it is the first member) a quoted name, a colon and whatever token follows.
template<class UnitType>
bool TJsonReader<char16_t>::ReadObjectStep()
{
	const EJsonToken PreviousToken = CurrentToken;
	CurrentToken = EJsonToken::None;
	if (!ReadCommaOrCloser<UnitType>(EJson::Object))
	{
		return false;
	}
	if (CurrentToken == EJsonToken::CloseCurly)
	{
		return true;
	}
	if (PreviousToken != EJsonToken::OpenCurly)
	{
		if (CurrentToken != EJsonToken::Comma)
		{
			SetError(u"Comma token expected, but not found.");
			return false;
		}
		CurrentToken = EJsonToken::None;
		if (!ReadNameToken<UnitType>())
		{
			return false;
		}
	}
	if (CurrentToken != EJsonToken::String)
	{
		SetError(u"String token expected, but not found.");
		return false;
	}
	if (PreviousToken == EJsonToken::OpenCurly)
	{
		// The first name was read as any token after "{", into the token text, which the next token
		// replaces.
		MemberName = std::move(TokenText);
	}

	CurrentToken = EJsonToken::None;
	if (!ReadTokenExpecting<UnitType>(u':', EJsonToken::Colon))
	{
		return false;
	}
	if (CurrentToken != EJsonToken::Colon)
	{
		SetError(u"Colon token expected, but not found.");
		return false;
	}
	CurrentToken = EJsonToken::None;
	return ReadToken<UnitType>();
}

// A comma or colon usually follows its token at once: then it is read as ReadToken would read it.
template<class UnitType>
bool TJsonReader<char16_t>::ReadTokenExpecting(char16_t Separator, EJsonToken Token)
{
	auto& At = Source<UnitType>();
	if (*At.Cursor != Separator)
	{
		return ReadToken<UnitType>();
	}
	++At.Cursor;
	CurrentToken = Token;
	return true;
}

// So do a comma and the closing bracket of the innermost container, Kind, after an element or member.
template<class UnitType>
bool TJsonReader<char16_t>::ReadCommaOrCloser(EJson Kind)
{
	auto& At = Source<UnitType>();
	if (*At.Cursor == (Kind == EJson::Object ? u'}' : u']'))
	{
		++At.Cursor;
		return ReadCloser(Kind == EJson::Object ? EJsonToken::CloseCurly : EJsonToken::CloseSquare, Kind);
	}
	return ReadTokenExpecting<UnitType>(u',', EJsonToken::Comma);
}

// White space first, then one dispatch on the token's first character.
template<class UnitType>
bool TJsonReader<char16_t>::ReadToken()
{
	SkipAnyWhiteSpace<UnitType>();
	auto& At = Source<UnitType>();
	if (IsAtEnd<UnitType>())
	{
		SetError(u"Invalid Json Token.");
		return false;
	}
	switch (TokenStartOf(*At.Cursor++))
	{
	case ETokenStart::Number:
		return ReadNumber<UnitType>();
	case ETokenStart::String:
		return ReadString<UnitType>(TokenText);
	case ETokenStart::Comma:
		CurrentToken = EJsonToken::Comma;
		return true;
	case ETokenStart::Colon:
		CurrentToken = EJsonToken::Colon;
		return true;
	case ETokenStart::OpenCurly:
		Open(EJson::Object);
		CurrentToken = EJsonToken::OpenCurly;
		return true;
	case ETokenStart::OpenSquare:
		Open(EJson::Array);
		CurrentToken = EJsonToken::OpenSquare;
		return true;
	case ETokenStart::CloseCurly:
		return ReadCloser(EJsonToken::CloseCurly, EJson::Object);
	case ETokenStart::CloseSquare:
		return ReadCloser(EJsonToken::CloseSquare, EJson::Array);
	case ETokenStart::True:
		return ReadWord<UnitType, EJsonToken::True>();
	case ETokenStart::False:
		return ReadWord<UnitType, EJsonToken::False>();
	case ETokenStart::Null:
		return ReadWord<UnitType, EJsonToken::Null>();
	case ETokenStart::None:
		break;
	default:
		// The table holds only the kinds above.
		__builtin_unreachable();
	}
	SetError(u"Invalid Json Token.");
	return false;
}

// A member name after a comma is a string token; it is read as such into the member name at once when
// its quote mark comes first.
template<class UnitType>
bool TJsonReader<char16_t>::ReadNameToken()
{
	SkipAnyWhiteSpace<UnitType>();
	auto& At = Source<UnitType>();
	// The NUL after the text is no quote mark, so the end takes the general way.
	if (*At.Cursor != u'"')
	{
		if (!ReadToken<UnitType>())
		{
			return false;
		}
		if (CurrentToken == EJsonToken::String)
		{
			MemberName = std::move(TokenText);
		}
		return true;
	}
	++At.Cursor;
	return ReadString<UnitType>(MemberName);
}

void TJsonReader<char16_t>::Open(EJson Kind)
{
	OpenContainers.Add(Kind);
	Innermost = Kind;
}

// A closing bracket pops the innermost container, noting whether it was of the other kind.
bool TJsonReader<char16_t>::ReadCloser(EJsonToken Token, EJson Kind)
{
	if (Innermost == EJson::None)
	{
		SetError(u"Unknown state reached while parsing Json token.");
		return false;
	}
	bMismatchedCloser = Innermost != Kind;
	OpenContainers.Pop();
	Innermost = OpenContainers.IsEmpty() ? EJson::None : OpenContainers.Last();
	CurrentToken = Token;
	return true;
}

// The word runs over ASCII letters; the character after it stays unread. Its initial tells which word,
// Keyword, it can be, so that word is tried first, four letters at once.
template<class UnitType, EJsonToken Keyword>
bool TJsonReader<char16_t>::ReadWord()
{
	auto& At = Source<UnitType>();
	const UnitType* Word = At.Cursor - 1;
	constexpr bool bFalse = Keyword == EJsonToken::False;
	constexpr int32 KeywordLength = bFalse ? 5 : 4;
	constexpr uint64 FirstFour = bFalse ? FourLetters<UnitType>("fals")
		: Keyword == EJsonToken::True ? FourLetters<UnitType>("true")
		: FourLetters<UnitType>("null");
	// The NUL after the text is no letter.
	if (At.End - Word >= KeywordLength && FourUnitsLowered(Word) == FirstFour && (!bFalse || char16_t(Word[4] | 0x20) == u'e')
		&& !FChar::IsAlpha(Word[KeywordLength]))
	{
		At.Cursor = Word + KeywordLength;
		CurrentToken = Keyword;
		if constexpr (Keyword != EJsonToken::Null)
		{
			TokenBool = Keyword == EJsonToken::True;
		}
		return true;
	}
	return ReadWordByLetters<UnitType>();
}

// Any other word, near the end of the text too, letter by letter.
template<class UnitType>
bool TJsonReader<char16_t>::ReadWordByLetters()
{
	auto& At = Source<UnitType>();
	const UnitType* Word = At.Cursor - 1;
	// The NUL after the text is no letter.
	while (FChar::IsAlpha(*At.Cursor))
	{
		++At.Cursor;
	}
	const int32 Length = int32(At.Cursor - Word);
	// The first letter (t, f or n in either case) tells which word it can be.
	const char16_t First = char16_t(*Word | 0x20);
	if (First == u'f' && WordMatches(Word, Length, "false", 5))
	{
		CurrentToken = EJsonToken::False;
		TokenBool = false;
	}
	else if (First == u't' && WordMatches(Word, Length, "true", 4))
	{
		CurrentToken = EJsonToken::True;
		TokenBool = true;
	}
	else if (First == u'n' && WordMatches(Word, Length, "null", 4))
	{
		CurrentToken = EJsonToken::Null;
	}
	else
	{
		SetError(u"Invalid Json Token. Check that your member names have quotes around them!");
		return false;
	}
	return true;
}

// The token runs over digits, signs, points and exponent marks, which must follow the number grammar.
// The input may not end inside a number or right after it.
template<class UnitType>
bool TJsonReader<char16_t>::ReadNumber()
{
	auto& At = Source<UnitType>();
	const UnitType* Text = At.Cursor - 1;
	const TNumberScan<UnitType> Scan = ScanCommonNumber(Text, At.End);
	if (Scan.End != nullptr)
	{
		At.Cursor = Scan.End;
		TokenNumber = Scan.Value;
	}
	else if (!ReadNumberByStates<UnitType>())
	{
		return false;
	}
	At.NumberText = Text;
	NumberLength = int32(At.Cursor - Text);
	bNumberTextPending = true;
	CurrentToken = EJsonToken::Number;
	return true;
}

// Every other number, character by character through the states of the grammar, which also tells where
// a broken one fails. The input may not end inside a number or right after it.
template<class UnitType>
bool TJsonReader<char16_t>::ReadNumberByStates()
{
	auto& At = Source<UnitType>();
	const UnitType* Text = At.Cursor - 1;
	if (IsAtEnd<UnitType>())
	{
		SetError(u"Number Token Abruptly Ended.");
		return false;
	}
	ENumberState State = NextNumberState(ENumberState::Start, *Text);
	for (;;)
	{
		if (State == ENumberState::Invalid)
		{
			SetError(u"Poorly formed Json Number Token.");
			return false;
		}
		if (IsAtEnd<UnitType>())
		{
			SetError(u"Number Token Abruptly Ended.");
			return false;
		}
		const char16_t Character = *At.Cursor;
		if (!IsNumberCharacter(Character))
		{
			break;
		}
		++At.Cursor;
		State = NextNumberState(State, Character);
	}
	if (!IsCompleteNumber(State))
	{
		SetError(u"Poorly formed Json Number Token.");
		return false;
	}
	TokenNumber = ConvertNumberText(Text, int32(At.Cursor - Text));
	return true;
}

// A string without escapes becomes Text in one copy; one with escapes is decoded first.
template<class UnitType>
bool TJsonReader<char16_t>::ReadString(FString& OutText)
{
	auto& At = Source<UnitType>();
	const UnitType* Text = At.Cursor;
	At.Cursor = FindQuoteOrBackslash<UnitType>(At.Cursor);
	if (IsAtEnd<UnitType>())
	{
		SetError(u"String Token Abruptly Ended.");
		return false;
	}
	// The text is replaced by one of exactly its size: the one it had was usually handed on already.
	if (*At.Cursor++ == u'"')
	{
		OutText = TextOfUnits(Text, int32(At.Cursor - 1 - Text));
	}
	else
	{
		DecodeBuffer.Reset();
		AppendUnits(DecodeBuffer, Text, int32(At.Cursor - 1 - Text));
		if (!ReadEscapedString<UnitType>())
		{
			return false;
		}
		OutText = TextOfUnits(DecodeBuffer.GetData(), DecodeBuffer.Num());
	}
	StringConv::InlineCombineSurrogates(OutText);
	CurrentToken = EJsonToken::String;
	return true;
}

// The rest of a string whose first escape's backslash was just read, into DecodeBuffer.
template<class UnitType>
bool TJsonReader<char16_t>::ReadEscapedString()
{
	auto& At = Source<UnitType>();
	for (;;)
	{
		if (!ReadEscape<UnitType>())
		{
			return false;
		}
		const UnitType* Run = At.Cursor;
		At.Cursor = FindQuoteOrBackslash<UnitType>(At.Cursor);
		AppendUnits(DecodeBuffer, Run, int32(At.Cursor - Run));
		if (IsAtEnd<UnitType>())
		{
			SetError(u"String Token Abruptly Ended.");
			return false;
		}
		if (*At.Cursor++ == u'"')
		{
			return true;
		}
	}
}

// The first quote mark or backslash at or after From, or the end of the text. Any other character,
// control characters and NULs included, belongs to the string.
template<class UnitType>
const UnitType* TJsonReader<char16_t>::FindQuoteOrBackslash(const UnitType* From) const
{
	using FBlock = TBlock<UnitType>;
	using FLane = typename FBlock::FLane;
	const auto& At = Source<UnitType>();
	for (; At.End - From >= FBlock::Count; From += FBlock::Count)
	{
		const auto Block = FBlock::Load(From);
		const int32 Lane = FBlock::FirstLaneOf((Block == FLane(u'"')) | (Block == FLane(u'\\')));
		if (Lane < FBlock::Count)
		{
			return From + Lane;
		}
	}
	for (;; ++From)
	{
		const char16_t Character = *From;
		if (Character == u'"' || Character == u'\\' || (Character == 0 && From == At.End))
		{
			return From;
		}
	}
}

// One escape after its backslash. A \u escape gives the code unit its four digits spell; surrogates are
// not paired up.
template<class UnitType>
bool TJsonReader<char16_t>::ReadEscape()
{
	auto& At = Source<UnitType>();
	if (IsAtEnd<UnitType>())
	{
		SetError(u"String Token Abruptly Ended.");
		return false;
	}
	const char16_t Character = *At.Cursor++;
	switch (Character)
	{
	case u'u':
	{
		uint32 Unit = 0;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			if (IsAtEnd<UnitType>())
			{
				SetError(u"String Token Abruptly Ended.");
				return false;
			}
			const int32 DigitValue = FChar::HexDigitValue(*At.Cursor++);
			if (DigitValue < 0)
			{
				SetError(u"Invalid Hexadecimal digit parsed.");
				return false;
			}
			Unit = Unit * 16 + uint32(DigitValue);
		}
		DecodeBuffer.Add(char16_t(Unit));
		return true;
	}
	case u'"':
	case u'/':
	case u'\\':
		DecodeBuffer.Add(Character);
		return true;
	case u'b':
		DecodeBuffer.Add(u'\b');
		return true;
	case u'f':
		DecodeBuffer.Add(u'\f');
		return true;
	case u'n':
		DecodeBuffer.Add(u'\n');
		return true;
	case u'r':
		DecodeBuffer.Add(u'\r');
		return true;
	case u't':
		DecodeBuffer.Add(u'\t');
		return true;
	default:
		SetError(u"Bad Json escaped char.");
		return false;
	}
}

// Spaces, tabs, carriage returns and line feeds; a line feed starts a line. Indentation comes in runs of
// spaces, taken sixteen bytes at a time while they last. The NUL after the text ends every run.
template<class UnitType>
void TJsonReader<char16_t>::SkipWhiteSpace()
{
	using FBlock = TBlock<UnitType>;
	using FLane = typename FBlock::FLane;
	auto& At = Source<UnitType>();
	const UnitType* Next = At.Cursor;
	for (;;)
	{
		char16_t Character = *Next;
		if (Character == u' ')
		{
			++Next;
			while (At.End - Next >= FBlock::Count)
			{
				// The first lane that is not a space ends the run.
				const int32 Lane = FBlock::FirstLaneOf(FBlock::Load(Next) != FLane(u' '));
				Next += Lane;
				if (Lane < FBlock::Count)
				{
					break;
				}
			}
			while (*Next == u' ')
			{
				++Next;
			}
			Character = *Next;
		}
		if (Character > u' ')
		{
			break;
		}
		if (Character == u'\n')
		{
			++Line;
			At.LineStart = ++Next;
		}
		else if (Character == u'\t' || Character == u'\r')
		{
			++Next;
		}
		else
		{
			break;
		}
	}
	At.Cursor = Next;
}

namespace
{
	// Narrows the characters in whole blocks of 16 while each is below U+0100, and returns how many it
	// narrowed: two vectors of eight, tested together and narrowed lane by lane.
	int32 NarrowBlocks(const char16_t* Characters, uint8* Narrowed, int32 Count)
	{
		using FWide = TBlock<char16_t>;
		typedef uint8 FNarrow __attribute__((vector_size(8)));
		constexpr int32 BlockLength = 2 * FWide::Count;
		int32 Index = 0;
		for (; Index + BlockLength <= Count; Index += BlockLength)
		{
			const FWide::FVector First = FWide::Load(Characters + Index);
			const FWide::FVector Second = FWide::Load(Characters + Index + FWide::Count);
			const FWide::FVector High = (First | Second) >> 8;
			uint64 Halves[2];
			std::memcpy(Halves, &High, sizeof(Halves));
			if ((Halves[0] | Halves[1]) != 0)
			{
				break;
			}
			const FNarrow Bytes[2] = {__builtin_convertvector(First, FNarrow), __builtin_convertvector(Second, FNarrow)};
			std::memcpy(Narrowed + Index, Bytes, sizeof(Bytes));
		}
		return Index;
	}
}

// Text whose characters are all below U+0100 is kept as one byte per character, half the memory of the
// 16-bit copy; the reader reads either form alike. A text with a wider character is copied as it is
// once that character is met.
FJsonStringReader::FJsonStringReader(const FString& JsonText)
{
	const int32 Length = JsonText.Len();
	if (Length == 0)
	{
		return;
	}
	const char16_t* Characters = JsonText.GetChars();
	NarrowSourceText.SetNumUninitialized(Length + 1);
	uint8* Narrowed = NarrowSourceText.GetData();
	int32 Index = NarrowBlocks(Characters, Narrowed, Length);
	for (; Index < Length && Characters[Index] < 0x100; ++Index)
	{
		Narrowed[Index] = uint8(Characters[Index]);
	}
	if (Index < Length)
	{
		NarrowSourceText.Empty();
		SourceText = JsonText;
		SetSource(SourceText.GetChars(), Length);
		return;
	}
	Narrowed[Length] = 0;
	SetSource(Narrowed, Length);
}

FJsonStringReader::~FJsonStringReader() = default;
