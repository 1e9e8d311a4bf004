// The "%.17g" text of a double, computed without the general-purpose formatting machinery.
#pragma once

#include "CoreTypes.h"

namespace JsonNumberFormat
{
	// Room that FormatSeventeenDigits needs in OutText; its texts are at most 24 characters long.
	constexpr int32 MaxLength = 40;

	// Writes the "%.17g" text of a finite, non-zero Value into OutText and returns its length, or returns
	// 0 (writing nothing) in the rare case where the fast computation cannot decide the rounding; the
	// caller then uses an exact conversion.
	int32 FormatSeventeenDigits(double Value, char16_t* OutText);
}
