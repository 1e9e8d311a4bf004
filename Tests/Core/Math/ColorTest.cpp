/*
 * Checks FColor's byte layout and its hex text in both directions, then the conversion to
 * FLinearColor. FromHex and TryFromHex are fed the same text, so the returned color and the output
 * parameter cannot drift apart. Float results are compared exactly, so a change in rounding fails
 * too.
 */
#include "Math/Color.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "Strings/String.h"

namespace
{
	// Compared as text so that a failure prints the hex digits.
	std::string Describe(const FColor& Color)
	{
		return Color.ToHex().ToUtf8();
	}
}

TEST(Color, StoresChannelsInBgraOrder)
{
	const FColor Color(0x11, 0x22, 0x33, 0x44);
	uint8 Bytes[4];
	std::memcpy(Bytes, &Color, sizeof(Bytes));
	EXPECT_EQ(Bytes[0], 0x33);
	EXPECT_EQ(Bytes[1], 0x22);
	EXPECT_EQ(Bytes[2], 0x11);
	EXPECT_EQ(Bytes[3], 0x44);
	EXPECT_EQ(FColor(1, 2, 3).A, 255);
	EXPECT_EQ(FColor(), FColor(0, 0, 0, 0));
}

TEST(Color, ReadsEveryHexForm)
{
	struct FRow
	{
		const char16_t* Text;
		FColor Expected;
	};
	// Short forms double each digit, so F80 reads as FF, 88, 00; a form without alpha digits gets
	// 0xFF.
	const FRow Rows[] = {
		{u"FF8000", FColor(0xFF, 0x80, 0x00, 0xFF)},
		{u"#FF8000", FColor(0xFF, 0x80, 0x00, 0xFF)},
		{u"ff8000", FColor(0xFF, 0x80, 0x00, 0xFF)},
		{u"FF800080", FColor(0xFF, 0x80, 0x00, 0x80)},
		{u"#12345678", FColor(0x12, 0x34, 0x56, 0x78)},
		{u"F80", FColor(0xFF, 0x88, 0x00, 0xFF)},
		{u"#f80", FColor(0xFF, 0x88, 0x00, 0xFF)},
		{u"F808", FColor(0xFF, 0x88, 0x00, 0x88)},
		{u"000000", FColor(0, 0, 0, 0xFF)},
		{u"00000000", FColor(0, 0, 0, 0)},
		{u"aBcDeF", FColor(0xAB, 0xCD, 0xEF, 0xFF)},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Text).ToUtf8());
		EXPECT_EQ(Describe(FColor::FromHex(FString(Row.Text))), Describe(Row.Expected));
		FColor Parsed;
		EXPECT_TRUE(FColor::TryFromHex(FString(Row.Text), Parsed));
		EXPECT_EQ(Parsed, Row.Expected);
	}
}

TEST(Color, MalformedHexGivesTransparentBlackAndLeavesTryOutputAlone)
{
	// A fitting length is not enough: 0xFF8000 has eight characters and fails on its x, while
	// FF800 fails on having five digits.
	const char16_t* const Rejected[] = {
		u"", u"#", u"F", u"FF", u"FF800", u"FF80000", u"FF8000000", u"GG0000", u"FF80 0", u" FF8000", u"FF8000 ",
		u"##FF8000", u"0xFF8000", u"FF-800", u"#FF80-0", u"ＦＦ8000",
	};
	// Differs from the transparent black FromHex gives on failure, so a failed parse that wrote to
	// its output would show.
	const FColor Sentinel(1, 2, 3, 4);
	for (const char16_t* Text : Rejected)
	{
		SCOPED_TRACE(FString(Text).ToUtf8());
		EXPECT_EQ(FColor::FromHex(FString(Text)), FColor(0, 0, 0, 0));
		FColor Parsed = Sentinel;
		EXPECT_FALSE(FColor::TryFromHex(FString(Text), Parsed));
		EXPECT_EQ(Parsed, Sentinel);
	}
}

TEST(Color, HexRoundTrips)
{
	EXPECT_EQ(FColor(0xFF, 0x80, 0x00).ToHex().ToUtf8(), "FF8000FF");
	EXPECT_EQ(FColor(0x0A, 0xB0, 0x0C, 0x0D).ToHex().ToUtf8(), "0AB00C0D");
	for (int32 Value = 0; Value < 256; Value += 5)
	{
		const FColor Color(static_cast<uint8>(Value), static_cast<uint8>(255 - Value), static_cast<uint8>(Value / 2), static_cast<uint8>(Value ^ 0x5A));
		EXPECT_EQ(FColor::FromHex(Color.ToHex()), Color);
	}
}

TEST(LinearColor, TableFollowsTheSRGBTransferFunction)
{
	for (int32 Index = 0; Index < 256; ++Index)
	{
		const double Encoded = Index / 255.0;
		// Worked out in double and narrowed once at the end. Index 10 encodes to about 0.0392 and
		// takes the linear branch; 11 gives about 0.0431 and takes the power.
		const double Linear = Encoded <= 0.04045 ? Encoded / 12.92 : std::pow((Encoded + 0.055) / 1.055, 2.4);
		EXPECT_EQ(FLinearColor::sRGBToLinearTable[Index], static_cast<float>(Linear)) << Index;
		if (Index > 0)
		{
			EXPECT_GT(FLinearColor::sRGBToLinearTable[Index], FLinearColor::sRGBToLinearTable[Index - 1]);
		}
	}
	EXPECT_EQ(FLinearColor::sRGBToLinearTable[0], 0.0f);
	EXPECT_EQ(FLinearColor::sRGBToLinearTable[255], 1.0f);
}

TEST(LinearColor, FromSRGBColorUsesTheTableAndScalesAlpha)
{
	const FLinearColor Linear = FLinearColor::FromSRGBColor(FColor::FromHex(FString(u"FF800040")));
	EXPECT_EQ(Linear.R, 1.0f);
	EXPECT_EQ(Linear.G, FLinearColor::sRGBToLinearTable[0x80]);
	EXPECT_EQ(Linear.B, 0.0f);
	// Alpha times the float nearest to 1/255.
	EXPECT_EQ(std::bit_cast<uint32>(1.0f / 255.0f), 0x3B808081u);
	// 0x40 is a power of two, so the product adds no rounding of its own.
	EXPECT_EQ(Linear.A, 0x40 * std::bit_cast<float>(0x3B808081u));
}
