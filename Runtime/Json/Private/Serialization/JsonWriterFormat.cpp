#include "Serialization/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "JsonLog.h"
#include "Serialization/JsonNumberText.h"

int32 FJsonWriterFormat::FormatEscape(uint32 Character, char16_t* OutText)
{
	OutText[0] = u'\\';
	switch (Character)
	{
	case u'"':
		OutText[1] = u'"';
		return 2;
	case u'\\':
		OutText[1] = u'\\';
		return 2;
	case 0x08:
		OutText[1] = u'b';
		return 2;
	case 0x09:
		OutText[1] = u't';
		return 2;
	case 0x0A:
		OutText[1] = u'n';
		return 2;
	case 0x0C:
		OutText[1] = u'f';
		return 2;
	case 0x0D:
		OutText[1] = u'r';
		return 2;
	default:
		break;
	}
	static constexpr char16_t HexDigits[] = u"0123456789abcdef";
	OutText[1] = u'u';
	for (int32 Index = 0; Index < 4; ++Index)
	{
		OutText[2 + Index] = HexDigits[(Character >> (12 - 4 * Index)) & 0xF];
	}
	return 6;
}

namespace
{
	// Every number but a small integer: out of line, so that the integers' path saves no registers.
	[[gnu::noinline]] int32 FormatOtherNumber(double Value, char16_t* OutText)
	{
		if (std::isfinite(Value) && Value != 0.0)
		{
			const int32 Length = JsonNumberText::FormatSeventeenDigits(Value, OutText);
			if (Length > 0)
			{
				return Length;
			}
		}
		// Zeros, NaNs, infinities and the rare values whose rounding the fast conversion cannot call.
		char Text[FJsonWriterFormat::MaxNumberLength];
		const int32 Length = int32(std::to_chars(Text, Text + FJsonWriterFormat::MaxNumberLength, Value, std::chars_format::general, 17).ptr - Text);
		for (int32 Index = 0; Index < Length; ++Index)
		{
			OutText[Index] = char16_t(Text[Index]);
		}
		return Length;
	}
}

int32 FJsonWriterFormat::FormatNumber(double Value, char16_t* OutText)
{
	static_assert(JsonNumberText::MaxLength <= MaxNumberLength);
	// An integer below 10^15 in magnitude has at most 15 digits, so "%.17g" prints exactly its digits.
	// Negative zero is left to the general conversion, which keeps its sign.
	constexpr double IntegerLimit = 1e15;
	if (std::fabs(Value) < IntegerLimit)
	{
		const int64 Integer = int64(Value);
		if (double(Integer) == Value && (Integer != 0 || !std::signbit(Value)))
		{
			return JsonNumberText::FormatInteger(Integer, OutText);
		}
	}
	return FormatOtherNumber(Value, OutText);
}

void FJsonWriterFormat::ReportNonFiniteNumber(double Value)
{
	const char16_t* const Text = std::isnan(Value) ? u"NaN" : (Value > 0 ? u"+infinity" : u"-infinity");
	OSTRELLE_LOG(LogJson, Warning, u"Json Writer: %s is not a JSON number; null was written in its place.", Text);
}

void FJsonWriterFormat::ReportTextTooLarge()
{
	OSTRELLE_LOG(LogJson, Error, u"Json Writer: the text would pass 2GB (%d characters), which a string writer does not support; writing stopped.",
		TJsonWriterBuffer<char16_t>::MaxLength);
}
