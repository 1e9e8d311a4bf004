#include "OutputText.h"

#include <gtest/gtest.h>

TEST(OutputText, ReplacesOnlyLeadingTabs)
{
	const FString Pretty(u"{\n\t\"a\": [ 1,\n\t\t\"x\\t\"\n\t]\n}");
	EXPECT_EQ(ReplaceTabIndentation(Pretty, 2), FString(u"{\n  \"a\": [ 1,\n    \"x\\t\"\n  ]\n}"));
	EXPECT_EQ(ReplaceTabIndentation(Pretty, 0), FString(u"{\n\"a\": [ 1,\n\"x\\t\"\n]\n}"));
	EXPECT_EQ(ReplaceTabIndentation(FString(u"\t{ \t}"), 3), FString(u"   { \t}"));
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
		{"reversed pair", std::u16string(u"\"") + char16_t(0xDE00) + char16_t(0xD83D) + u"\"", "\"\\ude00\\ud83d\""},
		{"high surrogate before a pair", std::u16string(u"\"") + char16_t(0xD83D) + u"\U0001F600\"", "\"\\ud83d\xF0\x9F\x98\x80\""},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		EXPECT_EQ(EncodeOutputUtf8(FString(Case.Text)), Case.Utf8);
	}
}
