/*
 * Compares the UTF-16 number parsers of FGenericWidePlatformString with the C library's narrow
 * ones, both in the value and in where reading stops. The tables hold narrow texts, which Widen
 * turns into an FString for the parser under test. Cases the C functions cannot serve as a model
 * for, such as non-ASCII text and null pointers, have their results written out, as do the
 * case-insensitive comparisons.
 */
#include "Strings/PlatformString.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "Strings/String.h"

namespace
{
	// Gives one unit per byte for the ASCII texts used here, so end offsets in both strings can be
	// compared directly.
	FString Widen(const std::string& Text)
	{
		FString Result;
		Result.AppendAscii(Text);
		return Result;
	}

	// Several texts stop in different places depending on the base. \"08\" is 0 with one character
	// read in base 0, where the leading zero means octal, but 8 with both read in base 10.
	// \"1010102\" in base 2 stops before the final 2 and gives 42.
	const char* const IntegerTexts[] = {"", " ", "42", "  42", "-42", "+42", "+-1", "--1", "- 1", "0", "-0", "007", "08", "012",
		"0x1A", "0X1a", "-0x1f", "0x", "0xg", "0x0x1", "1 2", " \t\n\v\f\r-7z", "z", "Zz", "1010102", "777778",
		"2147483647", "2147483648", "-2147483648", "-2147483649", "4294967297", "9223372036854775807", "9223372036854775808",
		"-9223372036854775808", "-9223372036854775809", "18446744073709551615", "18446744073709551616", "-18446744073709551615",
		"99999999999999999999999", "-99999999999999999999999", "0xffffffffffffffff", "0x10000000000000000", "1e5", "12abc"};
	const int Bases[] = {0, 2, 8, 10, 16, 36};

	// Compares as long long before narrowing, so 2147483648 becomes 2147483647 for int32 instead
	// of wrapping.
	template<class T>
	T Clamp(long long Value)
	{
		return static_cast<T>(Value < std::numeric_limits<T>::min() ? std::numeric_limits<T>::min()
			: (Value > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : Value));
	}
}

TEST(PlatformString, IntegersMatchTheCLibrary)
{
	for (const char* Text : IntegerTexts)
	{
		const FString Wide = Widen(Text);
		for (int Base : Bases)
		{
			char* CEnd = nullptr;
			char16_t* End = nullptr;
			const long long CSigned = std::strtoll(Text, &CEnd, Base);
			EXPECT_EQ(FGenericWidePlatformString::Strtoi64(Wide.GetChars(), &End, Base), CSigned) << Text << " base " << Base;
			EXPECT_EQ(End - Wide.GetChars(), CEnd - Text) << Text << " base " << Base;

			// Strtoi saturates at 32 bits what the C library reads at 64.
			EXPECT_EQ(FGenericWidePlatformString::Strtoi(Wide.GetChars(), &End, Base), Clamp<int32>(CSigned)) << Text << " base " << Base;
			// Must come before strtoull sets CEnd again. Saturating does not shorten the read: the
			// digits are consumed to the end.
			EXPECT_EQ(End - Wide.GetChars(), CEnd - Text);

			// A minus sign is valid here too and negates in the unsigned type: \"-42\" gives 2^64
			// - 42.
			const unsigned long long CUnsigned = std::strtoull(Text, &CEnd, Base);
			EXPECT_EQ(FGenericWidePlatformString::Strtoui64(Wide.GetChars(), &End, Base), CUnsigned) << Text << " base " << Base;
			EXPECT_EQ(End - Wide.GetChars(), CEnd - Text) << Text << " base " << Base;
		}
	}
}

TEST(PlatformString, IntegerEdgesWithoutACounterpart)
{
	char16_t* End = nullptr;
	const char16_t* Text = u"12\u00e93";
	EXPECT_EQ(FGenericWidePlatformString::Strtoi(Text, &End, 10), 12);
	EXPECT_EQ(End, Text + 2);
	// Unicode digits and spaces are not digits and spaces here.
	const char16_t* Arabic = u"\u0661";
	EXPECT_EQ(FGenericWidePlatformString::Strtoi(Arabic, &End, 10), 0);
	EXPECT_EQ(End, Arabic);
	const char16_t* Ideographic = u"\u30005";
	EXPECT_EQ(FGenericWidePlatformString::Strtoi(Ideographic, &End, 10), 0);
	// Valid bases are 0 and 2 to 36. For others nothing is read and End is the start of the text.
	for (int32 Base : {-1, 1, 37})
	{
		const char16_t* Fifteen = u"15";
		EXPECT_EQ(FGenericWidePlatformString::Strtoi64(Fifteen, &End, Base), 0);
		EXPECT_EQ(End, Fifteen);
	}
	// End still points at the last text, so the next check shows that it really is set to null.
	EXPECT_EQ(FGenericWidePlatformString::Strtoi(nullptr, &End, 10), 0);
	EXPECT_EQ(End, nullptr);
	EXPECT_EQ(FGenericWidePlatformString::Strtoi64(u"77", nullptr, 8), 63);
	// The JSON value conversions rely on these.
	EXPECT_EQ(static_cast<uint32>(FGenericWidePlatformString::Strtoi64(u"4294967297", nullptr, 10)), 1u);
	EXPECT_EQ(FGenericWidePlatformString::Strtoui64(u"0x10", nullptr, 0), 16u);
	// 300 does not fit in int8 and keeps its low 8 bits: 300 - 256 = 44.
	EXPECT_EQ(static_cast<int8>(FGenericWidePlatformString::Strtoi(u"300", nullptr, 10)), 44);
}

TEST(PlatformString, FloatingMatchesTheCLibrary)
{
	// Both long texts are ordinary numbers once the exponent is applied, about 1e100 and 1e-21. A
	// parser that converted the digits before looking at the exponent would overflow or underflow.
	const std::string LongDigits = std::string(400, '9') + ".5e-300";
	const std::string LongZeros = "0." + std::string(350, '0') + "1e330";
	// Includes values at rounding edges: 9007199254740993 is 2^53 + 1, halfway between two
	// doubles, and 0x1p-1075 is half the smallest denormal.
	const std::string Texts[] = {"", " ", "1", "+1", "-1", " \t\n12abc", "1e", "1e+", "1e+5", "1.5e-3x", ".5", "5.", ".", "-.", "+-1",
		"-0", "--1", "-+1", "0x", "0x1p3", "0X1.8P1", "0x.8", "0x1p", "-0x1P-2", "0xg", "inf", "-INF", "infinity", "Infinit", "nan", "NaN(123)",
		"nan(", "-nan", "1e400", "-1e400", "1e-400", "-1e-400", "4.9e-324", "2.4e-324", "2.5e-324", "2.4703282292062328e-324",
		"1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "123456789012345678901234567890",
		"0.1", "0.30000000000000004", "9007199254740993", "1,5", "1_000", "0e0", "00012.50", "0x1.fffffffffffffp1023", "0x1p1024",
		"0x1p-1075", "0x1p-1074", LongDigits, LongZeros, "1e99999999999999999999", "1e-99999999999999999999"};
	for (const std::string& Text : Texts)
	{
		const FString Wide = Widen(Text);
		char* CEnd = nullptr;
		char16_t* End = nullptr;
		const double Expected = std::strtod(Text.c_str(), &CEnd);
		const double Actual = FGenericWidePlatformString::Strtod(Wide.GetChars(), &End);
		// A NaN never equals itself, so only its being NaN and its sign are compared.
		if (std::isnan(Expected))
		{
			EXPECT_TRUE(std::isnan(Actual)) << Text;
			EXPECT_EQ(std::signbit(Actual), std::signbit(Expected)) << Text;
		}
		else
		{
			// Comparing bytes tells -0 from 0, which == would not.
			EXPECT_EQ(std::memcmp(&Actual, &Expected, sizeof(double)), 0) << Text << ": " << Actual << " vs " << Expected;
		}
		EXPECT_EQ(End - Wide.GetChars(), CEnd - Text.c_str()) << Text;

		// Compared with strtof and not with the narrowed double, because rounding twice can change
		// the last bit.
		const float ExpectedFloat = std::strtof(Text.c_str(), &CEnd);
		const float ActualFloat = FGenericWidePlatformString::Strtof(Wide.GetChars(), &End);
		if (!std::isnan(ExpectedFloat))
		{
			EXPECT_EQ(std::memcmp(&ActualFloat, &ExpectedFloat, sizeof(float)), 0) << Text << ": " << ActualFloat << " vs " << ExpectedFloat;
		}
		EXPECT_EQ(End - Wide.GetChars(), CEnd - Text.c_str()) << Text;
		const float Atof = FGenericWidePlatformString::Atof(Wide.GetChars());
		EXPECT_EQ(std::memcmp(&Atof, &ActualFloat, sizeof(float)), 0) << Text;
	}
}

TEST(PlatformString, AtodWithoutText)
{
	EXPECT_EQ(FGenericWidePlatformString::Atod(nullptr), 0.0);
	EXPECT_EQ(FGenericWidePlatformString::Atod(u"abc"), 0.0);
	// The no-break space is not skipped as white space, so no number is found.
	EXPECT_EQ(FGenericWidePlatformString::Atod(u"\u00a01"), 0.0);
	EXPECT_EQ(FGenericWidePlatformString::Atod(u"2.5\u00e9"), 2.5);
}

TEST(PlatformString, Stricmp)
{
	// The underscore lies between Z and a, so its -1 against A shows that letters are compared in
	// lower case. Accented letters do not fold, and null counts as empty text.
	const struct { const char16_t* Left; const char16_t* Right; int Sign; } Rows[] = {
		{u"abc", u"ABC", 0}, {u"abc", u"abd", -1}, {u"ABD", u"abc", 1}, {u"ab", u"abc", -1}, {u"", u"", 0},
		{u"_", u"A", -1}, {u"\u00e9", u"\u00c9", 1}, {nullptr, u"", 0}, {u"a", nullptr, 1},
	};
	for (const auto& Row : Rows)
	{
		const int32 Result = FGenericPlatformStricmp::Stricmp(Row.Left, Row.Right);
		// Reduces the result to -1, 0 or 1, as only its sign matters.
		EXPECT_EQ((Result > 0) - (Result < 0), Row.Sign);
	}
	EXPECT_EQ(FGenericPlatformStricmp::Strnicmp(u"abcX", u"ABCy", 3), 0);
}
