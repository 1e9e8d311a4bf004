/*
 * Converts UTF-16 text to numbers and compares it without regard to case, in the style of the C
 * library. The integer functions share one scan that yields sign, magnitude and overflow, and each
 * then fits that result to its own return type. The floating-point functions copy the candidate
 * characters to a narrow buffer for from_chars. In both paths End is first set to Start and moves
 * only once a number has been read, so an unchanged End tells a failed parse from a real zero.
 */
#include "Strings/PlatformString.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Strings/Char.h"

namespace
{
	// Sign and magnitude stay apart so that one scan serves signed and unsigned results. Once
	// bOverflow is set, Magnitude has wrapped and must not be used.
	struct FParsedInteger
	{
		uint64 Magnitude = 0;
		bool bNegative = false;
		bool bOverflow = false;
	};

	const char16_t* SkipWhitespace(const char16_t* Cursor)
	{
		while (FChar::IsWhitespace(*Cursor))
		{
			++Cursor;
		}
		return Cursor;
	}

	void SetEnd(char16_t** End, const char16_t* Position)
	{
		if (End != nullptr)
		{
			// The C signature hands back a non-const pointer into the caller's text.
			*End = const_cast<char16_t*>(Position);
		}
	}

	// Digits too large for Base give -1, which ends the caller's scan: "08" in base 8 reads as 0
	// and stops at the 8.
	int32 DigitIn(char16_t Char, int32 Base)
	{
		const int32 Value = FChar::DigitValue(Char);
		return Value < Base ? Value : -1;
	}

	FParsedInteger ParseInteger(const char16_t* Start, char16_t** End, int32 Base)
	{
		FParsedInteger Result;
		SetEnd(End, Start);
		if (Start == nullptr || Base < 0 || Base == 1 || Base > 36)
		{
			return Result;
		}
		const char16_t* Cursor = SkipWhitespace(Start);
		if (*Cursor == u'+' || *Cursor == u'-')
		{
			Result.bNegative = *Cursor++ == u'-';
		}
		// A hexadecimal digit must follow the "x"; otherwise "0xg" reads as the single digit 0 and
		// End points at the "x".
		const bool bHexPrefix = Cursor[0] == u'0' && (Cursor[1] == u'x' || Cursor[1] == u'X') && FChar::IsHexDigit(Cursor[2]);
		if ((Base == 0 || Base == 16) && bHexPrefix)
		{
			Cursor += 2;
			Base = 16;
		}
		else if (Base == 0)
		{
			Base = Cursor[0] == u'0' ? 8 : 10;
		}
		const char16_t* const FirstDigit = Cursor;
		for (int32 Digit; (Digit = DigitIn(*Cursor, Base)) >= 0; ++Cursor)
		{
			// Tests before multiplying, since the product could wrap unnoticed. In base 10 the
			// limit for a last digit of 5 is 1844674407370955161, so 18446744073709551615 fits,
			// while the same text ending in 6 overflows. The loop carries on after an overflow so
			// that End still passes all the digits.
			const uint64 Limit = (std::numeric_limits<uint64>::max() - static_cast<uint64>(Digit)) / static_cast<uint64>(Base);
			if (Result.Magnitude > Limit)
			{
				Result.bOverflow = true;
			}
			Result.Magnitude = Result.Magnitude * static_cast<uint64>(Base) + static_cast<uint64>(Digit);
		}
		if (Cursor != FirstDigit)
		{
			SetEnd(End, Cursor);
		}
		else
		{
			// Drops a sign that had no digits after it; End still points at Start, before any
			// skipped whitespace.
			Result = FParsedInteger();
		}
		return Result;
	}

	template<class SignedType>
	SignedType SaturateSigned(const FParsedInteger& Parsed)
	{
		using Limits = std::numeric_limits<SignedType>;
		const uint64 MaxMagnitude = static_cast<uint64>(Limits::max());
		if (Parsed.bNegative)
		{
			// The negative range reaches one further than the positive. Subtracting 1 before the
			// cast and again afterwards reaches the minimum without negating an unrepresentable
			// value: for int32, magnitude 2147483648 becomes 0 - 2147483647 - 1. Magnitude 0 wraps
			// to -1 in the cast and comes out as 0.
			return (Parsed.bOverflow || Parsed.Magnitude > MaxMagnitude + 1) ? Limits::min()
				: static_cast<SignedType>(0 - static_cast<int64>(Parsed.Magnitude - 1) - 1);
		}
		return (Parsed.bOverflow || Parsed.Magnitude > MaxMagnitude) ? Limits::max() : static_cast<SignedType>(Parsed.Magnitude);
	}

	// The characters a number can be made of; the first one outside ends the narrow copy.
	bool IsNumberCharacter(char16_t Char)
	{
		// Letters cover exponents, hexadecimal digits, "inf" and "nan"; brackets and the
		// underscore cover the "nan(...)" form.
		return FChar::IsDigit(Char) || FChar::IsAlpha(Char) || Char == u'.' || Char == u'+' || Char == u'-' || Char == u'(' || Char == u')' || Char == u'_';
	}

	// The position of a number's leading digit relative to the point, in powers of the digit base,
	// plus its exponent: positive means the value is at least one (so out of range is overflow).
	bool IsOverflow(std::string_view Text, bool bHex)
	{
		// Order counts integer digits from the first non-zero one, or goes down by one for each
		// zero right after the point. "0.001e400" gives -2 + 400, an overflow; "0.001e-400" gives
		// -402, an underflow.
		int64 Order = 0;
		bool bSeenNonZero = false;
		size_t Index = 0;
		for (; Index < Text.size() && (bHex ? std::isxdigit(static_cast<unsigned char>(Text[Index])) : std::isdigit(static_cast<unsigned char>(Text[Index]))); ++Index)
		{
			bSeenNonZero = bSeenNonZero || Text[Index] != '0';
			Order += bSeenNonZero ? 1 : 0;
		}
		if (Index < Text.size() && Text[Index] == '.')
		{
			for (++Index; !bSeenNonZero && Index < Text.size() && Text[Index] == '0'; ++Index)
			{
				--Order;
			}
			while (Index < Text.size() && (bHex ? std::isxdigit(static_cast<unsigned char>(Text[Index])) : std::isdigit(static_cast<unsigned char>(Text[Index]))))
			{
				++Index;
			}
		}
		int64 Exponent = 0;
		if (Index < Text.size() && (Text[Index] == (bHex ? 'p' : 'e') || Text[Index] == (bHex ? 'P' : 'E')))
		{
			++Index;
			const bool bNegativeExponent = Index < Text.size() && Text[Index] == '-';
			Index += (Index < Text.size() && (Text[Index] == '-' || Text[Index] == '+')) ? 1 : 0;
			for (; Index < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Index])); ++Index)
			{
				// Stops accumulating once the exponent is huge, so a long run of digits can't
				// overflow it.
				Exponent = Exponent < 100000000 ? Exponent * 10 + (Text[Index] - '0') : Exponent;
			}
			Exponent = bNegativeExponent ? -Exponent : Exponent;
		}
		// A hexadecimal digit is worth four powers of two, the unit in which a "p" exponent
		// counts.
		return (bHex ? Order * 4 : Order) + Exponent > 0;
	}

	template<class FloatType>
	FloatType ParseFloating(const char16_t* Start, char16_t** End)
	{
		SetEnd(End, Start);
		if (Start == nullptr)
		{
			return 0;
		}
		const char16_t* Cursor = SkipWhitespace(Start);
		bool bNegative = false;
		if (*Cursor == u'+' || *Cursor == u'-')
		{
			bNegative = *Cursor++ == u'-';
		}
		if (*Cursor == u'+' || *Cursor == u'-')
		{
			// One sign only; from_chars would take a second "-".
			return 0;
		}
		// from_chars takes neither a sign nor the "0x" of hexadecimal floats: both are handled here. A
		// "0x" without hexadecimal digits after it reads as the decimal zero before the "x".
		const bool bHex = Cursor[0] == u'0' && (Cursor[1] == u'x' || Cursor[1] == u'X')
			&& (FChar::IsHexDigit(Cursor[2]) || (Cursor[2] == u'.' && FChar::IsHexDigit(Cursor[3])));
		const char16_t* const Body = bHex ? Cursor + 2 : Cursor;
		const char16_t* BodyEnd = Body;
		while (IsNumberCharacter(*BodyEnd))
		{
			++BodyEnd;
		}
		char Small[128];
		std::string Large;
		const size_t Count = static_cast<size_t>(BodyEnd - Body);
		char* Narrow = Small;
		// Text of up to 128 characters stays on the stack. No terminator is needed because
		// from_chars takes an end pointer.
		if (Count > sizeof(Small))
		{
			Large.resize(Count);
			Narrow = Large.data();
		}
		for (size_t Index = 0; Index < Count; ++Index)
		{
			Narrow[Index] = static_cast<char>(Body[Index]);
		}
		FloatType Value = 0;
		const std::from_chars_result Parsed = std::from_chars(Narrow, Narrow + Count, Value, bHex ? std::chars_format::hex : std::chars_format::general);
		if (Parsed.ec == std::errc::invalid_argument)
		{
			return 0;
		}
		if (Parsed.ec == std::errc::result_out_of_range)
		{
			// from_chars leaves Value untouched when out of range and doesn't say which way, so
			// the matched text decides between infinity and zero.
			Value = IsOverflow(std::string_view(Narrow, static_cast<size_t>(Parsed.ptr - Narrow)), bHex) ? std::numeric_limits<FloatType>::infinity() : FloatType(0);
		}
		// Each UTF-16 unit became one char, so the narrow offset is also the offset in the source
		// text.
		SetEnd(End, Body + (Parsed.ptr - Narrow));
		// Applying the sign last also gives -infinity for "-1e999" and a negative zero for "-0".
		return bNegative ? -Value : Value;
	}

	// Null compares as empty text. Stopping at a shared terminator keeps the loop inside both
	// strings even when Count is larger, which Stricmp relies on when it passes the largest int32.
	int32 CompareFolded(const char16_t* Left, const char16_t* Right, int32 Count)
	{
		Left = Left != nullptr ? Left : u"";
		Right = Right != nullptr ? Right : u"";
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const int32 LeftUnit = FChar::ToLower(Left[Index]);
			const int32 RightUnit = FChar::ToLower(Right[Index]);
			if (LeftUnit != RightUnit || LeftUnit == 0)
			{
				return LeftUnit - RightUnit;
			}
		}
		return 0;
	}
}

double FGenericWidePlatformString::Strtod(const char16_t* Start, char16_t** End)
{
	return ParseFloating<double>(Start, End);
}

float FGenericWidePlatformString::Strtof(const char16_t* Start, char16_t** End)
{
	return ParseFloating<float>(Start, End);
}

int32 FGenericWidePlatformString::Strtoi(const char16_t* Start, char16_t** End, int32 Base)
{
	return SaturateSigned<int32>(ParseInteger(Start, End, Base));
}

int64 FGenericWidePlatformString::Strtoi64(const char16_t* Start, char16_t** End, int32 Base)
{
	return SaturateSigned<int64>(ParseInteger(Start, End, Base));
}

uint64 FGenericWidePlatformString::Strtoui64(const char16_t* Start, char16_t** End, int32 Base)
{
	const FParsedInteger Parsed = ParseInteger(Start, End, Base);
	if (Parsed.bOverflow)
	{
		return std::numeric_limits<uint64>::max();
	}
	// A minus sign wraps modulo 2^64, as in C, so "-1" gives the largest uint64.
	return Parsed.bNegative ? 0 - Parsed.Magnitude : Parsed.Magnitude;
}

int32 FGenericPlatformStricmp::Stricmp(const char16_t* Left, const char16_t* Right)
{
	return CompareFolded(Left, Right, std::numeric_limits<int32>::max());
}

int32 FGenericPlatformStricmp::Strnicmp(const char16_t* Left, const char16_t* Right, int32 Count)
{
	return CompareFolded(Left, Right, Count);
}
