/*
 * Checks the conversions between UTF-8 and UTF-16 in StringConv, above all for malformed input.
 * Bad bytes turn into U+FFFD, whereas lone surrogates are carried through as three-byte sequences
 * so that text survives a round trip. Fixed tables cover the known edges and a seeded random test
 * covers the rest.
 */
#include "Strings/StringConversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

TEST(StringConversion, InvalidUtf8BecomesOneReplacementPerMaximalSubpart)
{
	// A sequence that starts validly and breaks off is replaced as a whole: E2 82 before z gives
	// one U+FFFD. In E0 80 AF the second byte may not follow E0, so each of the three bytes gets
	// its own. The row with a NUL passes its length, as a plain literal would end there.
	const struct { const char* Description; std::string Utf8; std::u16string Expected; } Rows[] = {
		{"ascii", "plain", u"plain"},
		{"two to four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"\u00e9\u20ac\U0001F600"},
		{"stray continuation", "a\x80z", u"a\uFFFDz"},
		{"two stray continuations", "\x80\xbf", u"\uFFFD\uFFFD"},
		{"truncated three-byte sequence", "\xe2\x82z", u"\uFFFDz"},
		{"truncated at the end", "a\xf0\x9f\x98", u"a\uFFFD"},
		{"overlong two bytes", "\xc0\xaf", u"\uFFFD\uFFFD"},
		{"overlong three bytes", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
		{"overlong four bytes", "\xf0\x8f\xbf\xbf", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
		{"above U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
		{"invalid lead bytes", "\xf5\xff\xfe", u"\uFFFD\uFFFD\uFFFD"},
		{"lead followed by lead", "\xe2\xc3\xa9", u"\uFFFD\u00e9"},
		{"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
		{"encoded lone high surrogate", "\xed\xa0\x80", u"\xD800"},
		{"encoded lone low surrogate", "x\xed\xbf\xbfy", u"x\xDFFFy"},
		{"largest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
	};
	for (const auto& Row : Rows)
	{
		EXPECT_EQ(StringConv::Utf8ToUtf16(Row.Utf8).View(), Row.Expected) << Row.Description;
	}
}

TEST(StringConversion, LoneSurrogatesSurviveARoundTrip)
{
	// In D83D D83D DE00 the first unit is alone and the other two form a pair.
	const std::u16string Texts[] = {u"\xD800", u"\xDC00", u"a\xDBFFz", u"\xDC00\xD800", u"\xD83D\xDE00", u"\xD83D\xD83D\xDE00", u"\xDE00\xDE00"};
	for (const std::u16string& Text : Texts)
	{
		const std::string Utf8 = StringConv::Utf16ToUtf8(Text);
		EXPECT_EQ(StringConv::Utf8ToUtf16(Utf8).View(), Text);
	}
	EXPECT_EQ(StringConv::Utf16ToUtf8(u"\xD83D\xDE00"), "\xf0\x9f\x98\x80");
	EXPECT_EQ(StringConv::Utf16ToUtf8(u"a\xD800z"), "a\xed\xa0\x80z");
	// Replace writes U+FFFD, the bytes EF BF BD, where the default keeps the surrogate.
	EXPECT_EQ(StringConv::Utf16ToUtf8(u"a\xD800z", StringConv::ELoneSurrogates::Replace), "a\xef\xbf\xbdz");
}

TEST(StringConversion, RandomUnitsRoundTripAndRandomBytesNeverFail)
{
	// The fixed seed makes a failure repeatable.
	std::mt19937 Random(7);
	for (int32 Round = 0; Round < 500; ++Round)
	{
		std::u16string Units(Random() % 40, u'\0');
		for (char16_t& Unit : Units)
		{
			// Bias towards surrogates so that pairs and lone units both occur.
			Unit = static_cast<char16_t>(Random() % 3 == 0 ? 0xD800 + Random() % 0x800 : Random() % 0x10000);
		}
		ASSERT_EQ(StringConv::Utf8ToUtf16(StringConv::Utf16ToUtf8(Units)).View(), Units);

		std::string Bytes(Random() % 40, '\0');
		for (char& Byte : Bytes)
		{
			Byte = static_cast<char>(Random());
		}
		const FString Decoded = StringConv::Utf8ToUtf16(Bytes);
		// No byte yields more than one unit: a bad byte gives one U+FFFD, and a four-byte sequence
		// gives two units.
		ASSERT_LE(Decoded.Len(), static_cast<int32>(Bytes.size()));
	}
}

TEST(StringConversion, InlineCombineSurrogatesKeepsUtf16Text)
{
	FString Text(u"pair \xD83D\xDE00 lone \xD800 end");
	const FString Before = Text;
	// The text is UTF-16 already, so the pair and the lone unit both have to stay as they are.
	StringConv::InlineCombineSurrogates(Text);
	EXPECT_EQ(Text, Before);
}

TEST(StringConversion, AppendsToExistingText)
{
	FString Text(u"x");
	StringConv::AppendUtf8ToUtf16(Text, "\xc3\xa9");
	EXPECT_EQ(Text, u"x\u00e9");
	std::string Bytes = "y";
	StringConv::AppendUtf16ToUtf8(Bytes, u"\u00e9");
	EXPECT_EQ(Bytes, "y\xc3\xa9");
}
