// FChar: classification and ASCII case mapping of single UTF-16 code units, the one home of these
// character rules. Everything here is constexpr and allocation-free; no function looks at neighbouring
// units (a surrogate is told by its own value, whether or not it has a partner).
#pragma once

#include "CoreTypes.h"

struct FChar
{
	// The white space of the C library's iswspace in the default "C" locale, which a program has until
	// it calls setlocale: tab, line feed, vertical tab, form feed, carriage return and space. Unicode
	// spaces such as U+00A0 or U+3000 are not white space here.
	static constexpr bool IsWhitespace(char16_t Char) { return Char == u' ' || (Char >= u'\t' && Char <= u'\r'); }

	static constexpr bool IsDigit(char16_t Char) { return Char >= u'0' && Char <= u'9'; }

	static constexpr bool IsHexDigit(char16_t Char)
	{
		return IsDigit(Char) || (Char >= u'a' && Char <= u'f') || (Char >= u'A' && Char <= u'F');
	}

	static constexpr bool IsUpper(char16_t Char) { return Char >= u'A' && Char <= u'Z'; }
	static constexpr bool IsLower(char16_t Char) { return Char >= u'a' && Char <= u'z'; }

	// ASCII letters only.
	static constexpr bool IsAlpha(char16_t Char) { return IsUpper(Char) || IsLower(Char); }

	// ASCII letters are mapped; every other unit is returned unchanged.
	static constexpr char16_t ToUpper(char16_t Char) { return IsLower(Char) ? static_cast<char16_t>(Char - 32) : Char; }
	static constexpr char16_t ToLower(char16_t Char) { return IsUpper(Char) ? static_cast<char16_t>(Char + 32) : Char; }

	// The value of a digit in bases up to 36 ("0"-"9", then "a"/"A" = 10 ... "z"/"Z" = 35), or -1.
	static constexpr int32 DigitValue(char16_t Char)
	{
		if (IsDigit(Char))
		{
			return Char - u'0';
		}
		if (IsAlpha(Char))
		{
			return ToLower(Char) - u'a' + 10;
		}
		return -1;
	}

	// The value of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"), or -1.
	static constexpr int32 HexDigitValue(char16_t Char) { return IsHexDigit(Char) ? DigitValue(Char) : -1; }

	// The halves of a surrogate pair: a high unit (U+D800 to U+DBFF) comes first, a low one (U+DC00 to
	// U+DFFF) second. Wider arguments are accepted so that code points can be tested as they are.
	static constexpr bool IsHighSurrogate(uint32 Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
	static constexpr bool IsLowSurrogate(uint32 Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
	static constexpr bool IsSurrogate(uint32 Unit) { return Unit >= 0xD800 && Unit <= 0xDFFF; }
};
