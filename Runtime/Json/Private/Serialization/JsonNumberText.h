// Conversions between doubles and decimal text, computed without the general-purpose machinery: the
// "%.17g" text of a double, and the double nearest to a decimal mantissa and exponent. Each declines, for
// an exact conversion to take over, in the rare cases its fast computation cannot decide.
#pragma once

#include <bit>
#include <cstring>

#include "CoreTypes.h"

namespace JsonNumberText
{
	// Room that FormatSeventeenDigits needs in OutText; its texts are at most 24 characters long.
	constexpr int32 MaxLength = 40;

	inline constexpr char16_t DigitPairs[] = u"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
											 u"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
											 u"8081828384858687888990919293949596979899";

	inline void WriteTwoDigits(uint32 Pair, char16_t* OutDigits)
	{
		std::memcpy(OutDigits, DigitPairs + 2 * Pair, 2 * sizeof(char16_t));
	}

	// Eight digits of Number (below 10^8), as four independent pairs.
	[[gnu::always_inline]] inline void WriteEightDigits(uint32 Number, char16_t* OutDigits)
	{
		const uint32 High = Number / 10000;
		const uint32 Low = Number - High * 10000;
		const uint32 HighPair = High / 100;
		const uint32 LowPair = Low / 100;
		WriteTwoDigits(HighPair, OutDigits);
		WriteTwoDigits(High - HighPair * 100, OutDigits + 2);
		WriteTwoDigits(LowPair, OutDigits + 4);
		WriteTwoDigits(Low - LowPair * 100, OutDigits + 6);
	}

	// Writes the decimal digits of Value, with a minus sign when negative, and returns their count. Inline,
	// as integers are most of the numbers written and the call would cost a good part of the work.
	[[gnu::always_inline]] inline int32 FormatInteger(int64 Value, char16_t* OutText)
	{
		char16_t* Out = OutText;
		uint64 Magnitude = uint64(Value);
		if (Value < 0)
		{
			*Out++ = u'-';
			Magnitude = ~Magnitude + 1;
		}
		// The digits are counted first, so that they can be written in place from the last, two at a time.
		// 1233 / 4096 is just above log10(2): the bit length gives the count or one less, and one comparison
		// with a power of ten decides.
		static constexpr uint64 PowersOfTenFromOne[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u,
			100000000u, 1000000000u, 10000000000u, 100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
			1000000000000000u, 10000000000000000u, 100000000000000000u, 1000000000000000000u, 10000000000000000000u};
		// Zero counts as one, which has its one digit too.
		const uint64 Counted = Magnitude | 1;
		const int32 Estimate = (int32(std::bit_width(Counted)) * 1233) >> 12;
		const int32 Count = Estimate + (Counted >= PowersOfTenFromOne[Estimate] ? 1 : 0);
		char16_t* Last = Out + Count;
		// Blocks of eight digits from the last, as four independent pairs each; then pairs.
		while (Magnitude >= 100000000)
		{
			const uint64 Quotient = Magnitude / 100000000;
			Last -= 8;
			WriteEightDigits(uint32(Magnitude - Quotient * 100000000), Last);
			Magnitude = Quotient;
		}
		while (Magnitude >= 100)
		{
			const uint64 Quotient = Magnitude / 100;
			Last -= 2;
			WriteTwoDigits(uint32(Magnitude - Quotient * 100), Last);
			Magnitude = Quotient;
		}
		if (Magnitude >= 10)
		{
			WriteTwoDigits(uint32(Magnitude), Last - 2);
		}
		else
		{
			Last[-1] = char16_t(u'0' + Magnitude);
		}
		return int32(Out - OutText) + Count;
	}

	// Writes the "%.17g" text of a finite, non-zero Value into OutText and returns its length, or returns
	// 0 when the rounding is too close to call.
	int32 FormatSeventeenDigits(double Value, char16_t* OutText);

	// The double nearest to Mantissa * 10^Exponent (Mantissa not zero), rounded to even on a tie, into
	// OutValue; false, with OutValue unchanged, when the result is subnormal, infinite or too close to
	// a rounding boundary to decide.
	bool TryComposeDouble(uint64 Mantissa, int32 Exponent, double& OutValue);
}
