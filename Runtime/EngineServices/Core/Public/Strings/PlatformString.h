// The C library's string-to-number conversions and case-insensitive comparison, on NUL-terminated
// UTF-16 text. They behave as strtod, strtof, strtol and strtoull of the "C" locale do on the same
// characters; any unit above U+007F simply ends a number. Thread-safe; nothing is allocated for text of
// ordinary length. A null Start gives 0 (and a null End).
#pragma once

#include "CoreTypes.h"

struct OSTRELLE_CORE_EXPORT FGenericWidePlatformString
{
	// strtod: leading white space (FChar::IsWhitespace), an optional sign, then a decimal number with
	// optional fraction and exponent, a hexadecimal float ("0x1.8p3"), "inf", "infinity", "nan" or
	// "nan(chars)" in any letter case. Correctly rounded. Out of range: +-HUGE_VAL (infinity) on
	// overflow, +-0 on underflow. *End (when End is not null) is set after the last character used, or
	// to Start when nothing was converted (the result is then 0).
	static double Strtod(const char16_t* Start, char16_t** End);
	static float Strtof(const char16_t* Start, char16_t** End);

	// Strtod and Strtof without the end position.
	static double Atod(const char16_t* String) { return Strtod(String, nullptr); }
	static float Atof(const char16_t* String) { return Strtof(String, nullptr); }

	// strtol: leading white space, an optional sign, then digits of Base (2 to 36; letters in either
	// case stand for 10 to 35). Base 0 chooses by prefix: "0x"/"0X" followed by a hexadecimal digit is
	// hexadecimal, a leading "0" octal, anything else decimal; Base 16 also skips a "0x" prefix. Parsing
	// stops at the first character that is not a digit of the base; *End is set there, or to Start when no
	// digit was read (result 0). Any other Base gives 0 with *End = Start.
	// Overflow saturates, as the C library does: values beyond the range give its maximum (minimum for
	// negative text), e.g. Strtoi("3000000000") is 2147483647 and Strtoi("-3000000000") -2147483648.
	static int32 Strtoi(const char16_t* Start, char16_t** End, int32 Base);
	static int64 Strtoi64(const char16_t* Start, char16_t** End, int32 Base);
	// strtoull: as above, and a "-" negates the value in unsigned arithmetic ("-1" gives 2^64 - 1);
	// a magnitude beyond 2^64 - 1 gives 2^64 - 1 whatever the sign.
	static uint64 Strtoui64(const char16_t* Start, char16_t** End, int32 Base);
};

struct OSTRELLE_CORE_EXPORT FGenericPlatformStricmp
{
	// Compares unit by unit with ASCII letters folded to lowercase (as strcasecmp): <0, 0 or >0.
	// Null is treated as the empty text.
	static int32 Stricmp(const char16_t* Left, const char16_t* Right);
	// The same over at most Count units.
	static int32 Strnicmp(const char16_t* Left, const char16_t* Right, int32 Count);
};
