#include "Serialization/JsonReader.h"

#include <bit>
#include <cstring>
#include <utility>

#include "Diagnostics/Assertion.h"
#include "Serialization/JsonNumberText.h"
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

	bool IsDigit(char16_t Character)
	{
		return Character >= u'0' && Character <= u'9';
	}

	bool IsNumberCharacter(char16_t Character)
	{
		return IsDigit(Character) || Character == u'+' || Character == u'-' || Character == u'.' || Character == u'E'
			|| Character == u'e';
	}

	bool IsAsciiLetter(char16_t Character)
	{
		return (Character >= u'a' && Character <= u'z') || (Character >= u'A' && Character <= u'Z');
	}

	// Compares a word with a lowercase keyword, ignoring the case of ASCII letters.
	bool WordMatches(const char16_t* Word, int32 Length, const char* Keyword)
	{
		int32 Index = 0;
		for (; Index < Length && Keyword[Index] != 0; ++Index)
		{
			const char16_t Lowered = Word[Index] >= u'A' && Word[Index] <= u'Z' ? char16_t(Word[Index] + (u'a' - u'A')) : Word[Index];
			if (Lowered != char16_t(Keyword[Index]))
			{
				return false;
			}
		}
		return Index == Length && Keyword[Index] == 0;
	}

	int32 HexDigitValue(char16_t Character)
	{
		if (IsDigit(Character))
		{
			return Character - u'0';
		}
		if (Character >= u'a' && Character <= u'f')
		{
			return Character - u'a' + 10;
		}
		if (Character >= u'A' && Character <= u'F')
		{
			return Character - u'A' + 10;
		}
		return -1;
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
		const bool bDigit = IsDigit(Character);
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

	// The double that the platform's Atod gives for a text of the number grammar: correctly rounded.
	double ConvertNumberText(const char16_t* Text, int32 Length)
	{
		return FGenericWidePlatformString::Atod(FString(Text, Length).GetChars());
	}

	// A number of the common form, read in one pass: the text of the number grammar, followed by a
	// character that cannot continue a number. Its digits give the value directly: up to 19 significant
	// digits scaled by a power of ten, computed exactly (both factors exact in a double, or through the
	// 128-bit power table), or else by the platform's conversion.
	struct FNumberScan
	{
		const char16_t* End = nullptr;
		double Value = 0.0;
	};

	// The text ends with a NUL, so the digit runs need no end test: the NUL is not a digit.
	FNumberScan ScanCommonNumber(const char16_t* Text, const char16_t* InputEnd)
	{
		auto DigitAt = [](const char16_t* Character) { return uint32(*Character) - u'0'; };
		const char16_t* Cursor = Text;
		const bool bNegative = *Cursor == u'-';
		Cursor += bNegative ? 1 : 0;
		uint64 Mantissa = 0;
		int32 SignificantDigits = 0;
		int32 Exponent = 0;
		if (DigitAt(Cursor) >= 10)
		{
			return {};
		}
		if (*Cursor == u'0')
		{
			++Cursor;
		}
		else
		{
			const char16_t* First = Cursor;
			for (; DigitAt(Cursor) < 10; ++Cursor)
			{
				Mantissa = Mantissa * 10 + DigitAt(Cursor);
			}
			SignificantDigits = int32(Cursor - First);
		}
		if (*Cursor == u'.')
		{
			++Cursor;
			const char16_t* First = Cursor;
			if (Mantissa == 0)
			{
				// Zeros after "0." only scale the digits that follow them.
				while (*Cursor == u'0')
				{
					++Cursor;
				}
			}
			const char16_t* FirstSignificant = Cursor;
			for (; DigitAt(Cursor) < 10; ++Cursor)
			{
				Mantissa = Mantissa * 10 + DigitAt(Cursor);
			}
			if (Cursor == First)
			{
				return {};
			}
			SignificantDigits += int32(Cursor - FirstSignificant);
			Exponent = -int32(Cursor - First);
		}
		if (*Cursor == u'e' || *Cursor == u'E')
		{
			++Cursor;
			const bool bNegativeExponent = *Cursor == u'-';
			Cursor += *Cursor == u'-' || *Cursor == u'+' ? 1 : 0;
			const char16_t* First = Cursor;
			int32 ExponentValue = 0;
			for (; DigitAt(Cursor) < 10; ++Cursor)
			{
				// Beyond this the value is zero or infinite anyway; the exact conversion decides.
				ExponentValue = ExponentValue < 100000 ? ExponentValue * 10 + int32(DigitAt(Cursor)) : ExponentValue;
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

		FNumberScan Scan;
		Scan.End = Cursor;
		static constexpr double ExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
			1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
		double Magnitude = 0.0;
		if (Mantissa == 0)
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
	Cursor = Text;
	End = Text != nullptr ? Text + Length : nullptr;
	LineStart = Text;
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
		TokenText = FString(NumberText, NumberLength);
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

// The accessors are virtual: what a derived reader answers is copied, the reader's own text is moved.
FString TJsonReader<char16_t>::TakeText(const FString& Text, FString& OwnText)
{
	if (&Text == &OwnText)
	{
		return std::move(OwnText);
	}
	return Text;
}

FString TJsonReader<char16_t>::TakeMemberName()
{
	return TakeText(GetMemberName(), MemberName);
}

FString TJsonReader<char16_t>::TakeStringValue()
{
	return TakeText(GetStringValue(), TokenText);
}

FString TJsonReader<char16_t>::TakeNumberText()
{
	return TakeText(GetNumberText(), TokenText);
}

void TJsonReader<char16_t>::SetError(const char16_t* Message)
{
	ErrorText = FString::Printf(u"%s Line: %u Ch: %u", Message, Line, uint32(Cursor - LineStart));
}

bool TJsonReader<char16_t>::Advance(EJsonReadEvent& OutEvent)
{
	if (!ErrorText.IsEmpty())
	{
		OutEvent = EJsonReadEvent::ReadError;
		return false;
	}
	if (Cursor == nullptr)
	{
		OutEvent = EJsonReadEvent::ReadError;
		SetError(u"Null Stream");
		return true;
	}
	if (IsAtEnd() != bRootDone)
	{
		OutEvent = EJsonReadEvent::ReadError;
		SetError(bRootDone ? u"Unexpected additional input found." : u"Improperly formatted.");
		return true;
	}
	if (bRootDone)
	{
		return false;
	}

	MemberName.Reset();
	bool bStepSucceeded = false;
	if (OpenContainers.IsEmpty())
	{
		bStepSucceeded = ReadRootStep();
	}
	else if (OpenContainers.Last() == EJson::Object)
	{
		bStepSucceeded = ReadObjectStep();
	}
	else
	{
		bStepSucceeded = ReadArrayStep();
	}

	const bool bClosing = CurrentToken == EJsonToken::CloseCurly || CurrentToken == EJsonToken::CloseSquare;
	if (bStepSucceeded && bClosing && bMismatchedCloser)
	{
		SetError(u"Mismatched closing token.");
		bStepSucceeded = false;
	}

	OutEvent = EventOfToken(CurrentToken);
	bRootDone = OpenContainers.IsEmpty();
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
	if (bRootDone && !IsAtEnd())
	{
		return SkipWhiteSpace();
	}
	return true;
}

bool TJsonReader<char16_t>::ReadRootStep()
{
	if (!SkipWhiteSpace())
	{
		return false;
	}
	CurrentToken = EJsonToken::None;
	if (!ReadToken())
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
bool TJsonReader<char16_t>::ReadArrayStep()
{
	const EJsonToken PreviousToken = CurrentToken;
	CurrentToken = EJsonToken::None;
	if (!ReadTokenExpecting(u',', EJsonToken::Comma))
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
	return ReadToken();
}

// "}", or (after a comma unless it is the first member) a quoted name, a colon and whatever token follows.
bool TJsonReader<char16_t>::ReadObjectStep()
{
	const EJsonToken PreviousToken = CurrentToken;
	CurrentToken = EJsonToken::None;
	if (!ReadTokenExpecting(u',', EJsonToken::Comma))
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
		if (!ReadToken())
		{
			return false;
		}
	}
	if (CurrentToken != EJsonToken::String)
	{
		SetError(u"String token expected, but not found.");
		return false;
	}
	// The name's text is not needed as token text any more: the next token replaces it.
	MemberName = std::move(TokenText);

	CurrentToken = EJsonToken::None;
	if (!ReadTokenExpecting(u':', EJsonToken::Colon))
	{
		return false;
	}
	if (CurrentToken != EJsonToken::Colon)
	{
		SetError(u"Colon token expected, but not found.");
		return false;
	}
	CurrentToken = EJsonToken::None;
	return ReadToken();
}

// A comma or colon usually follows its token at once: then it is read as ReadToken would read it.
bool TJsonReader<char16_t>::ReadTokenExpecting(char16_t Separator, EJsonToken Token)
{
	if (*Cursor != Separator)
	{
		return ReadToken();
	}
	++Cursor;
	CurrentToken = Token;
	return true;
}

bool TJsonReader<char16_t>::ReadToken()
{
	for (;;)
	{
		SkipSpaces();
		if (IsAtEnd())
		{
			SetError(u"Invalid Json Token.");
			return false;
		}
		const char16_t Character = *Cursor++;
		switch (Character)
		{
		case u'\n':
			++Line;
			LineStart = Cursor;
			continue;
		case u'\t':
		case u'\r':
		case u' ':
			continue;
		case u'0':
		case u'1':
		case u'2':
		case u'3':
		case u'4':
		case u'5':
		case u'6':
		case u'7':
		case u'8':
		case u'9':
		case u'+':
		case u'-':
		case u'.':
		case u'E':
		case u'e':
			return ReadNumber();
		case u'"':
			return ReadString();
		case u',':
			CurrentToken = EJsonToken::Comma;
			return true;
		case u':':
			CurrentToken = EJsonToken::Colon;
			return true;
		case u'{':
			OpenContainers.Add(EJson::Object);
			CurrentToken = EJsonToken::OpenCurly;
			return true;
		case u'[':
			OpenContainers.Add(EJson::Array);
			CurrentToken = EJsonToken::OpenSquare;
			return true;
		case u'}':
			return ReadCloser(EJsonToken::CloseCurly, EJson::Object);
		case u']':
			return ReadCloser(EJsonToken::CloseSquare, EJson::Array);
		case u't':
		case u'T':
		case u'f':
		case u'F':
		case u'n':
		case u'N':
			return ReadWord();
		default:
			SetError(u"Invalid Json Token.");
			return false;
		}
	}
}

// A closing bracket pops the innermost container, noting whether it was of the other kind.
bool TJsonReader<char16_t>::ReadCloser(EJsonToken Token, EJson Kind)
{
	if (OpenContainers.IsEmpty())
	{
		SetError(u"Unknown state reached while parsing Json token.");
		return false;
	}
	bMismatchedCloser = OpenContainers.Last() != Kind;
	OpenContainers.Pop();
	CurrentToken = Token;
	return true;
}

// The word runs over ASCII letters; the character after it stays unread.
bool TJsonReader<char16_t>::ReadWord()
{
	const char16_t* Word = Cursor - 1;
	while (!IsAtEnd() && IsAsciiLetter(*Cursor))
	{
		++Cursor;
	}
	const int32 Length = int32(Cursor - Word);
	if (WordMatches(Word, Length, "false"))
	{
		CurrentToken = EJsonToken::False;
		TokenBool = false;
	}
	else if (WordMatches(Word, Length, "true"))
	{
		CurrentToken = EJsonToken::True;
		TokenBool = true;
	}
	else if (WordMatches(Word, Length, "null"))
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
bool TJsonReader<char16_t>::ReadNumber()
{
	const char16_t* Text = Cursor - 1;
	const FNumberScan Scan = ScanCommonNumber(Text, End);
	if (Scan.End != nullptr)
	{
		Cursor = Scan.End;
		TokenNumber = Scan.Value;
	}
	else if (!ReadNumberByStates())
	{
		return false;
	}
	NumberText = Text;
	NumberLength = int32(Cursor - Text);
	bNumberTextPending = true;
	CurrentToken = EJsonToken::Number;
	return true;
}

// Every other number, character by character through the states of the grammar, which also tells where
// a broken one fails. The input may not end inside a number or right after it.
bool TJsonReader<char16_t>::ReadNumberByStates()
{
	const char16_t* Text = Cursor - 1;
	if (IsAtEnd())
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
		if (IsAtEnd())
		{
			SetError(u"Number Token Abruptly Ended.");
			return false;
		}
		const char16_t Character = *Cursor;
		if (!IsNumberCharacter(Character))
		{
			break;
		}
		++Cursor;
		State = NextNumberState(State, Character);
	}
	if (!IsCompleteNumber(State))
	{
		SetError(u"Poorly formed Json Number Token.");
		return false;
	}
	TokenNumber = ConvertNumberText(Text, int32(Cursor - Text));
	return true;
}

// A string without escapes becomes the token text in one copy; one with escapes is decoded first.
bool TJsonReader<char16_t>::ReadString()
{
	const char16_t* Text = Cursor;
	Cursor = FindQuoteOrBackslash(Cursor);
	if (IsAtEnd())
	{
		SetError(u"String Token Abruptly Ended.");
		return false;
	}
	// The token text was handed on or moved into the member name, so it usually has no buffer left and
	// the text gets one of its own size.
	TokenText.Reset();
	if (*Cursor++ == u'"')
	{
		TokenText.Append(Text, int32(Cursor - 1 - Text));
	}
	else
	{
		DecodeBuffer.Reset();
		DecodeBuffer.Append(Text, int32(Cursor - 1 - Text));
		if (!ReadEscapedString())
		{
			return false;
		}
		TokenText.Append(DecodeBuffer.GetData(), DecodeBuffer.Num());
	}
	StringConv::InlineCombineSurrogates(TokenText);
	CurrentToken = EJsonToken::String;
	return true;
}

// The rest of a string whose first escape's backslash was just read, into DecodeBuffer.
bool TJsonReader<char16_t>::ReadEscapedString()
{
	for (;;)
	{
		if (!ReadEscape())
		{
			return false;
		}
		const char16_t* Run = Cursor;
		Cursor = FindQuoteOrBackslash(Cursor);
		DecodeBuffer.Append(Run, int32(Cursor - Run));
		if (IsAtEnd())
		{
			SetError(u"String Token Abruptly Ended.");
			return false;
		}
		if (*Cursor++ == u'"')
		{
			return true;
		}
	}
}

// The first quote mark or backslash at or after From, or the end of the text. Any other character,
// control characters and NULs included, belongs to the string.
const char16_t* TJsonReader<char16_t>::FindQuoteOrBackslash(const char16_t* From) const
{
	// Four characters at a time while neither is among them (see FJsonWriterFormat::FindEscape for the
	// borrow tricks), then one by one.
	constexpr uint64 Ones = 0x0001000100010001u;
	constexpr uint64 HighBits = 0x8000800080008000u;
	auto HasZeroLane = [](uint64 Lanes) { return (Lanes - Ones) & ~Lanes & HighBits; };
	for (; End - From >= 4; From += 4)
	{
		uint64 Lanes = 0;
		std::memcpy(&Lanes, From, sizeof(Lanes));
		if (HasZeroLane(Lanes ^ (Ones * u'"')) | HasZeroLane(Lanes ^ (Ones * u'\\')))
		{
			break;
		}
	}
	for (;; ++From)
	{
		const char16_t Character = *From;
		if (Character == u'"' || Character == u'\\' || (Character == 0 && From == End))
		{
			return From;
		}
	}
}

// One escape after its backslash. A \u escape gives the code unit its four digits spell; surrogates are
// not paired up.
bool TJsonReader<char16_t>::ReadEscape()
{
	if (IsAtEnd())
	{
		SetError(u"String Token Abruptly Ended.");
		return false;
	}
	const char16_t Character = *Cursor++;
	switch (Character)
	{
	case u'u':
	{
		uint32 Unit = 0;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			if (IsAtEnd())
			{
				SetError(u"String Token Abruptly Ended.");
				return false;
			}
			const int32 DigitValue = HexDigitValue(*Cursor++);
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

// Indentation comes in runs of spaces, taken four at a time while they last; the NUL after the text ends
// a run at the end.
void TJsonReader<char16_t>::SkipSpaces()
{
	constexpr uint64 FourSpaces = 0x0020002000200020u;
	const char16_t* Next = Cursor;
	while (End - Next >= 4)
	{
		uint64 Lanes = 0;
		std::memcpy(&Lanes, Next, sizeof(Lanes));
		if (Lanes != FourSpaces)
		{
			// The first lane that is not a space ends the run.
			Next += std::countr_zero(Lanes ^ FourSpaces) / 16;
			Cursor = Next;
			return;
		}
		Next += 4;
	}
	while (*Next == u' ')
	{
		++Next;
	}
	Cursor = Next;
}

bool TJsonReader<char16_t>::SkipWhiteSpace()
{
	for (; !IsAtEnd(); ++Cursor)
	{
		const char16_t Character = *Cursor;
		if (Character == u'\n')
		{
			++Line;
			LineStart = Cursor + 1;
		}
		else if (Character != u' ' && Character != u'\t' && Character != u'\r')
		{
			break;
		}
	}
	return true;
}

FJsonStringReader::FJsonStringReader(const FString& JsonText)
	: SourceText(JsonText)
{
	if (!SourceText.IsEmpty())
	{
		SetSource(SourceText.GetChars(), SourceText.Len());
	}
}

FJsonStringReader::~FJsonStringReader() = default;
