/*
 * Compares FString::Printf with the C library's snprintf over tables of formats and values, then
 * spells out the results where the two differ or C has no counterpart. ExpectSameAsC drives the
 * comparison: it formats each value both ways and adds the length modifier only on the C side,
 * because Printf takes the width from the argument's type. Later tests cover text, pointers, star
 * widths, mixed argument types and formats known only at run time.
 */
#include "Strings/StringFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Strings/Name.h"
#include "Strings/String.h"

namespace
{
	FString Widen(const std::string& Text)
	{
		FString Result;
		Result.AppendAscii(Text);
		return Result;
	}

	// The C library's text for Format (narrow, with the argument's length modifier) and Value.
	template<class T>
	std::string CFormat(const std::string& Format, T Value)
	{
		// Large enough for the longest result here, %.200f of the largest double, with 309 digits
		// before the point and 200 after it.
		char Buffer[2048];
		std::snprintf(Buffer, sizeof(Buffer), Format.c_str(), Value);
		return Buffer;
	}

	// Inserts a length modifier before the conversion character.
	std::string WithLength(const std::string& Format, const char* Modifier)
	{
		// Assumes the conversion is the last character: %08.3d with ll becomes %08.3lld. Formats
		// that end in other text, such as %-12g|, therefore need an empty modifier.
		return Format.substr(0, Format.size() - 1) + Modifier + Format.back();
	}

	template<class T>
	void ExpectSameAsC(const char* const* Formats, size_t FormatCount, std::initializer_list<T> Values, const char* Modifier)
	{
		for (size_t Index = 0; Index < FormatCount; ++Index)
		{
			const std::string Format = Formats[Index];
			for (T Value : Values)
			{
				const FString Ours = FString::Printf(FRuntimeFormat(Widen(Format).GetChars()), Value);
				EXPECT_EQ(Ours.ToUtf8(), CFormat(WithLength(Format, Modifier), Value)) << Format << " of " << Value;
			}
		}
	}
}

TEST(StringFormat, IntegersMatchTheCLibrary)
{
	// The first 13 formats are the signed ones and %u must stay at position 13, as the calls below
	// skip the others by that number.
	const char* const Formats[] = {"%d", "%i", "%5d", "%-5d", "%05d", "%+d", "% d", "%+ d", "%.3d", "%.0d", "%8.3d",
		"%-+8.3d", "%08.3d", "%u", "%x", "%#x", "%#X", "%#08x", "%-#8x", "%o", "%#o", "%#.0o", "%#5o", "%.0x", "%X"};
	ExpectSameAsC<int32>(Formats, std::size(Formats), {0, 1, -1, 42, -42, 255, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()}, "");
	ExpectSameAsC<int64>(Formats, std::size(Formats), {0, -1, 1234567890123, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max()}, "ll");
	// The signed formats are left out because Printf writes the largest uint64 as
	// 18446744073709551615 even for %d, where C would give -1.
	ExpectSameAsC<uint64>(Formats + 13, std::size(Formats) - 13, {0, 7, std::numeric_limits<uint64>::max()}, "ll");
	ExpectSameAsC<int16>(Formats + 13, 3, {-1, 300}, "h");
}

TEST(StringFormat, FloatingMatchesTheCLibrary)
{
	// The high precisions ask for more digits than a double can distinguish, so its exact decimal
	// value has to be written out.
	const char* const Formats[] = {"%f", "%.0f", "%#.0f", "%.3f", "%10.3f", "%-10.3f|", "%010.3f", "%+f", "% f", "%F",
		"%e", "%.3e", "%E", "%.0e", "%#.0e", "%g", "%G", "%.17g", "%.0g", "%#g", "%+g", "% g", "%12g", "%-12g|", "%012g",
		"%.17G", "%.30f", "%.100g", "%.200f", "%a", "%A", "%.2a", "%20a"};
	const double Infinity = std::numeric_limits<double>::infinity();
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	ExpectSameAsC<double>(Formats, std::size(Formats), {0.0, -0.0, 1.0, 0.1, 2.5, -2.5, 100.0, 1e16, 1e17, 1e21, 0.0001, 1e-5,
		-1.5e-300, 5e-324, 1.7976931348623157e308, 123456789.125, 0.5, 9.5, 1e100, Infinity, -Infinity, NaN, -NaN}, "");
}

TEST(StringFormat, JsonNumberExamples)
{
	// With 17 significant digits, %g changes to an exponent from 1e17 upwards and below 0.0001, so
	// 1e16 is still written in full.
	const struct { double Value; const char16_t* Expected; } Rows[] = {
		{1.0, u"1"}, {2.5, u"2.5"}, {0.1, u"0.10000000000000001"}, {1e16, u"10000000000000000"}, {1e17, u"1e+17"},
		{1e21, u"1e+21"}, {-0.0, u"-0"}, {0.0001, u"0.0001"}, {1e-5, u"1.0000000000000001e-05"}, {100.0, u"100"},
	};
	for (const auto& Row : Rows)
	{
		EXPECT_EQ(FString::Printf(u"%.17g", Row.Value), Row.Expected) << Row.Value;
	}
}

TEST(StringFormat, TextAndCharacters)
{
	const FString Name(u"hello");
	EXPECT_EQ(FString::Printf(u"[%s|%10s|%-10s|%.2s|%5.1s|%s]", Name, u"hello", "hello", u"hello", Name, FString()),
		u"[hello|     hello|hello     |he|    h|]");
	EXPECT_EQ(FString::Printf(u"%s and %s", std::u16string_view(u"view"), std::string_view("utf-8 \xc3\xa9")), u"view and utf-8 \u00e9");
	EXPECT_EQ(FString::Printf(u"%s", FName(EName::LinearColor)), u"LinearColor");
	const char16_t* Null = nullptr;
	// A precision too short for \"(null)\" writes nothing instead of cutting it, as the %.3s
	// shows.
	EXPECT_EQ(FString::Printf(u"%s|%.3s|%8s", Null, Null, Null), u"(null)||  (null)");
	EXPECT_EQ(FString::Printf(u"%c%c%-3c|%3c", u'a', 66, u'c', u'd'), u"aBc  |  d");
	// 0x1F600 becomes a surrogate pair, and -5, being no code point, becomes U+FFFD.
	EXPECT_EQ(FString::Printf(u"%c|%c", 0x1F600, -5), u"\U0001F600|\uFFFD");
	EXPECT_EQ(FString::Printf(u"100%% %5%|"), u"100% %|");
}

TEST(StringFormat, PointersAndStars)
{
	int Value = 0;
	EXPECT_EQ(FString::Printf(u"%p", static_cast<void*>(&Value)).ToUtf8(), CFormat("%p", static_cast<void*>(&Value)));
	EXPECT_EQ(FString::Printf(u"[%p|%8p|%-8p]", nullptr, nullptr, static_cast<void*>(nullptr)), u"[(nil)|   (nil)|(nil)   ]");
	// A negative star width aligns left, so -4 pads the 7 on its right. A negative precision
	// counts as none given, which leaves the default six decimals.
	EXPECT_EQ(FString::Printf(u"[%*d|%-*d|%*d|%.*f|%.*f]", 5, 42, 4, 7, -4, 7, 2, 3.14159, -1, 1.5), u"[   42|7   |7   |3.14|1.500000]");
}

TEST(StringFormat, ArgumentsOfAnyNumericType)
{
	enum class ESmall : uint8 { Seven = 7 };
	// The int8 of -1 prints as ff, from its own 8 bits, where C would promote it to int and print
	// ffffffff.
	EXPECT_EQ(FString::Printf(u"%d %d %u %x", ESmall::Seven, true, static_cast<uint8>(200), static_cast<int8>(-1)), u"7 1 200 ff");
	// Floating arguments are cut towards zero, and 1e300 saturates at the largest int64.
	EXPECT_EQ(FString::Printf(u"%d %d %d", 2.9, -2.9, 1e300), u"2 -2 9223372036854775807");
	EXPECT_EQ(FString::Printf(u"%.1f %g", 3, std::numeric_limits<uint64>::max()), u"3.0 1.84467e+19");
	EXPECT_EQ(FString::Printf(u"%d", std::numeric_limits<uint64>::max()), u"18446744073709551615");
	EXPECT_EQ(FString::Printf(u"%d", 3.0f), u"3");
}

TEST(StringFormat, RuntimeFormatsAreHandledSafely)
{
	// Mismatches fall back to the argument's own conversion; missing arguments write nothing.
	EXPECT_EQ(FString::Printf(FRuntimeFormat(u"%d|%s|%s|%f|%p"), u"text", 12, 2.5, u"more", u"last"), u"text|12|2.5|more|last");
	// %s has no argument left and writes nothing, while the text around it stays.
	EXPECT_EQ(FString::Printf(FRuntimeFormat(u"a%db%sc"), 1), u"a1bc");
	EXPECT_EQ(FString::Printf(FRuntimeFormat(u"%d"), 1, 2, 3), u"1");
	// Conversions it does not know are copied as they stand. That includes %n, which in C would
	// store through a pointer argument.
	EXPECT_EQ(FString::Printf(FRuntimeFormat(u"%y|%-5|%n"), 1), u"%y|%-5|%n");
	EXPECT_EQ(FString::Printf(FRuntimeFormat(nullptr), 1), u"");
	// Length modifiers are accepted and ignored.
	EXPECT_EQ(FString::Printf(u"%lld %hhd %zu %lf %Lg", int64(5), 6, size_t(7), 1.5, 2.5), u"5 6 7 1.500000 2.5");
}

TEST(StringFormat, AppendfAppends)
{
	FString Text(u"x=");
	Text.Appendf(u"%d, y=%s", 3, u"four");
	EXPECT_EQ(Text, u"x=3, y=four");
}
