/*
 * Feeds UTF-16 text to FUtf8Output and compares the UTF-8 bytes that reach the stream. All pieces
 * of a case go through one output object, so what it must remember between writes, such as half a
 * surrogate pair or being at the start of a line, affects the result. Short texts are tried at
 * every cut; long ones are written whole.
 */
#include "OutputText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedOutput.h"

namespace
{
	// What FUtf8Output writes of Pieces, given one after the other.
	std::string WriteThrough(const std::vector<std::u16string>& Pieces, int32 SpacesPerTab = FUtf8Output::KeepTabs)
	{
		return CaptureOutput(
			[&Pieces](FUtf8Output& Output)
			{
				for (const std::u16string& Piece : Pieces)
				{
					Output.Write(Piece.data(), int32(Piece.size()));
				}
			},
			SpacesPerTab);
	}

	// Text cut into pieces at every position: each split must write what the whole text writes.
	void ExpectSameInEverySplit(const std::u16string& Text, const std::string& Expected, int32 SpacesPerTab)
	{
		EXPECT_EQ(WriteThrough({Text}, SpacesPerTab), Expected);
		// The cuts at 0 and at the end make one piece empty, which must not disturb the state
		// either.
		for (size_t Cut = 0; Cut <= Text.size(); ++Cut)
		{
			SCOPED_TRACE(Cut);
			EXPECT_EQ(WriteThrough({Text.substr(0, Cut), Text.substr(Cut)}, SpacesPerTab), Expected);
		}
	}
}

TEST(OutputText, ReplacesOnlyLeadingTabs)
{
	// The \\t inside the string is a backslash and a letter, not a tab, so it stays at every
	// indent width.
	const std::u16string Pretty = u"{\n\t\"a\": [ 1,\n\t\t\"x\\t\"\n\t]\n}";
	ExpectSameInEverySplit(Pretty, "{\n  \"a\": [ 1,\n    \"x\\t\"\n  ]\n}", 2);
	ExpectSameInEverySplit(Pretty, "{\n\"a\": [ 1,\n\"x\\t\"\n]\n}", 0);
	ExpectSameInEverySplit(u"\t{ \t}", "   { \t}", 3);
	ExpectSameInEverySplit(Pretty, "{\n\t\"a\": [ 1,\n\t\t\"x\\t\"\n\t]\n}", FUtf8Output::KeepTabs);
}

TEST(OutputText, EscapesLoneSurrogatesOnly)
{
	const struct
	{
		const char* Description;
		std::u16string Text;
		std::string Utf8;
	} Cases[] = {
		{"plain text", u"[\"\u00E9\"]", "[\"\xC3\xA9\"]"},
		{"a pair is one character", u"\"\U0001F600\"", "\"\xF0\x9F\x98\x80\""},
		{"lone high surrogate", std::u16string(u"\"") + char16_t(0xD83D) + u"x\"", "\"\\ud83dx\""},
		{"lone low surrogate at the end", std::u16string(u"\"a") + char16_t(0xDE00), "\"a\\ude00"},
		{"lone high surrogate at the end", std::u16string(u"\"a") + char16_t(0xD83D), "\"a\\ud83d"},
		{"reversed pair", std::u16string(u"\"") + char16_t(0xDE00) + char16_t(0xD83D) + u"\"", "\"\\ude00\\ud83d\""},
		{"high surrogate before a pair", std::u16string(u"\"") + char16_t(0xD83D) + u"\U0001F600\"", "\"\\ud83d\xF0\x9F\x98\x80\""},
		{"every width", u"a\u00E9\u65E5\U0001F600\u007F\u0080\u07FF\u0800\uFFFF",
			"a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		ExpectSameInEverySplit(Case.Text, Case.Utf8, FUtf8Output::KeepTabs);
	}
}

TEST(OutputText, LongTextPassesThroughTheBuffer)
{
	// Longer than the buffer, with characters of every width at every offset against its end.
	std::u16string Text;
	std::string Expected;
	// Each round adds 6 UTF-16 units and 11 bytes, so the loop ends at 200,004 units and 366,674
	// bytes.
	while (Text.size() < 200000)
	{
		Text += u"ab\u00E9\U0001F600\u65E5";
		Expected += "ab\xC3\xA9\xF0\x9F\x98\x80\xE6\x97\xA5";
	}
	EXPECT_TRUE(WriteThrough({Text}) == Expected);
	std::u16string Indented;
	std::string Spaces;
	for (int32 Line = 0; Line < 20000; ++Line)
	{
		Indented += u"\t\t\"x\",\n";
		Spaces += "    \"x\",\n";
	}
	// Here the text grows while it is written: each line goes from 7 units to 9 bytes as two tabs
	// become four spaces.
	EXPECT_TRUE(WriteThrough({Indented}, 2) == Spaces);
}
