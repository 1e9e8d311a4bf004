// Conversions between doubles and decimal text, computed without the general-purpose machinery: the
// "%.17g" text of a double, and the double nearest to a decimal mantissa and exponent. Each declines, for
// an exact conversion to take over, in the rare cases its fast computation cannot decide.
#pragma once

#include "CoreTypes.h"

namespace JsonNumberText
{
	// Room that FormatSeventeenDigits needs in OutText; its texts are at most 24 characters long.
	constexpr int32 MaxLength = 40;

	// Writes the decimal digits of Value, with a minus sign when negative, and returns their count.
	int32 FormatInteger(int64 Value, char16_t* OutText);

	// Writes the "%.17g" text of a finite, non-zero Value into OutText and returns its length, or returns
	// 0 when the rounding is too close to call.
	int32 FormatSeventeenDigits(double Value, char16_t* OutText);

	// The double nearest to Mantissa * 10^Exponent (Mantissa not zero), rounded to even on a tie, into
	// OutValue; false, with OutValue unchanged, when the result is subnormal, infinite or too close to
	// a rounding boundary to decide.
	bool TryComposeDouble(uint64 Mantissa, int32 Exponent, double& OutValue);
}
