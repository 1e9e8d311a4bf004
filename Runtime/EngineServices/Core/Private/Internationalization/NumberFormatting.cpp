/*
 * Writes integers and floating-point values with a culture's separators. Each overload reduces its
 * value to a sign and plain ASCII digits, and AssembleNumber then adds padding, grouping and the
 * decimal separator. The options set the minimum digits and grouping for both kinds of number,
 * while the maximum of fractional digits affects only doubles. Digit limits are clamped, so
 * extreme options cannot outgrow the fixed buffers.
 */
#include "Internationalization/Culture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace
{
	// Limits zero padding only; a longer number keeps all its digits.
	constexpr int32 MaxIntegralDigits = 64;
	// The literal of zeros in FormatInteger has exactly this many characters and must grow if this
	// does.
	constexpr int32 MaxFractionalDigits = 20;

	// Stands in when a caller passes null options.
	const FNumberFormattingOptions DefaultNumberFormattingOptions;

	// Writes sign, grouped integral digits and fractional digits (both ASCII) in the culture's form.
	FString AssembleNumber(const FCulture& Culture, bool bNegative, std::string_view IntegralDigits, std::string_view FractionalDigits,
		const FNumberFormattingOptions& Options)
	{
		// With digits "42" and a minimum of 5, Count is 5 and Padding is 3, which gives "00,042"
		// when grouped with commas.
		const int32 Count = std::max(static_cast<int32>(IntegralDigits.size()), std::clamp(Options.MinimumIntegralDigits, 1, MaxIntegralDigits));
		const int32 Padding = Count - static_cast<int32>(IntegralDigits.size());
		const FString& GroupingSeparator = Culture.GetGroupingSeparator();
		FString Result;
		Result.Reserve(Count * 2 + static_cast<int32>(FractionalDigits.size()) + 2);
		if (bNegative)
		{
			Result.AppendChar(u'-');
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Result.AppendChar(Index < Padding ? u'0' : static_cast<char16_t>(IntegralDigits[Index - Padding]));
			const int32 DigitsAfter = Count - 1 - Index;
			// Grouping counts the digits still to come, so groups line up from the right, padding
			// included. The test for more than zero prevents a separator after the last digit.
			if (Options.bUseGrouping && DigitsAfter > 0 && DigitsAfter % 3 == 0)
			{
				Result.Append(GroupingSeparator);
			}
		}
		if (!FractionalDigits.empty())
		{
			Result.Append(Culture.GetDecimalSeparator());
			for (char Digit : FractionalDigits)
			{
				Result.AppendChar(static_cast<char16_t>(Digit));
			}
		}
		return Result;
	}

	FString FormatInteger(const FCulture& Culture, bool bNegative, uint64 Magnitude, const FNumberFormattingOptions* Options)
	{
		const FNumberFormattingOptions& Used = Options != nullptr ? *Options : DefaultNumberFormattingOptions;
		char Integral[24];
		// The largest 64-bit value has 20 digits, so the conversion fits.
		const char* IntegralEnd = std::to_chars(Integral, Integral + sizeof(Integral), Magnitude).ptr;
		// An integer has no fraction of its own, so the required fractional digits are all zeros:
		// 7 with a minimum of 2 gives "7.00" with a point as separator.
		const std::string_view Zeros("00000000000000000000", static_cast<size_t>(std::clamp(Used.MinimumFractionalDigits, 0, MaxFractionalDigits)));
		return AssembleNumber(Culture, bNegative, std::string_view(Integral, static_cast<size_t>(IntegralEnd - Integral)), Zeros, Used);
	}
}

FString FCulture::FormatNumber(int64 Value, const FNumberFormattingOptions* Options) const
{
	// The magnitude in unsigned arithmetic, so that the most negative value has one too.
	const uint64 Magnitude = Value < 0 ? 0 - static_cast<uint64>(Value) : static_cast<uint64>(Value);
	return FormatInteger(*this, Value < 0, Magnitude, Options);
}

FString FCulture::FormatNumber(uint64 Value, const FNumberFormattingOptions* Options) const
{
	return FormatInteger(*this, false, Value, Options);
}

FString FCulture::FormatNumber(double Value, const FNumberFormattingOptions* Options) const
{
	// NaN and the infinities have no digits to lay out, so they return before options and
	// separators apply.
	if (std::isnan(Value))
	{
		return FString(u"NaN");
	}
	if (std::isinf(Value))
	{
		return FString(Value < 0 ? u"-∞" : u"∞");
	}
	const FNumberFormattingOptions& Used = Options != nullptr ? *Options : DefaultNumberFormattingOptions;
	const int32 MinimumFractional = std::clamp(Used.MinimumFractionalDigits, 0, MaxFractionalDigits);
	// The minimum serves as the lower bound, so it wins over a smaller maximum: 4 and 2 give 4. It
	// also keeps the bounds in the order std::clamp requires.
	const int32 MaximumFractional = std::clamp(Used.MaximumFractionalDigits, MinimumFractional, MaxFractionalDigits);

	// Fixed notation rounds correctly to nearest and does not depend on the C locale. The largest
	// double has 309 integral digits.
	char Digits[312 + MaxFractionalDigits + 1];
	const char* End = std::to_chars(Digits, Digits + sizeof(Digits), std::fabs(Value), std::chars_format::fixed, MaximumFractional).ptr;
	const std::string_view Text(Digits, static_cast<size_t>(End - Digits));
	// With a maximum of 0 no point is written, and the whole text is the integral part.
	const size_t Point = Text.find('.');
	const std::string_view Integral = Text.substr(0, Point);
	std::string_view Fractional = Point == std::string_view::npos ? std::string_view() : Text.substr(Point + 1);
	// Drops zeros that only the maximum produced: 2.5 with limits 0 and 3 goes from "2.500" to
	// "2.5", and 2 loses its fraction and separator altogether.
	while (static_cast<int32>(Fractional.size()) > MinimumFractional && Fractional.back() == '0')
	{
		Fractional.remove_suffix(1);
	}
	// A value that rounds to zero is written without a sign.
	const bool bAllZero = Integral.find_first_not_of('0') == std::string_view::npos && Fractional.find_first_not_of('0') == std::string_view::npos;
	// Digits were made from the absolute value, so the sign is restored here: -0.001 rounded to
	// two places is "0", without a minus.
	return AssembleNumber(*this, std::signbit(Value) && !bAllZero, Integral, Fractional, Used);
}
