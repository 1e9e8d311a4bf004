/*
 * Checks FParse::QuotedString, which decodes a quoted string at the very start of a text and
 * reports how much of the text it used. One table holds texts it accepts, another those it refuses
 * without touching its outputs, and the last test watches for reads past the terminator.
 */
#include "Parsing/Parse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Strings/String.h"

TEST(Parse, QuotedStringResolvesEscapesAndCountsBothQuotes)
{
	struct FRow
	{
		const char16_t* Text;
		const char16_t* ExpectedValue;
		// UTF-16 units used in the source, not in the value: \"a\\\"b\" takes 6 units and yields
		// the 3 units a\"b.
		int32 ExpectedCount;
	};
	const FRow Rows[] = {
		{u"\"abc\"", u"abc", 5},
		{u"\"\"", u"", 2},
		{u"\"a\\\"b\"", u"a\"b", 6},
		{u"\"\\\\\"", u"\\", 4},
		{u"\"\\n\\t\\r\\'\"", u"\n\t\r'", 10},
		// Unknown escapes keep their backslash.
		{u"\"a\\qb\\u00e9\"", u"a\\qb\\u00e9", 12},
		{u"\"{\\\"a\\\":1}\" trailing", u"{\"a\":1}", 11},
		{u"\"ab\"cd\"", u"ab", 4},
		{u"\"line\nbreak\"", u"line\nbreak", 12},
		{u"\"é✓\"", u"é✓", 4},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Text).ToUtf8());
		// Starts with text so that the check also shows the value being replaced, not appended to.
		FString Value(u"previous");
		int32 Count = -1;
		ASSERT_TRUE(FParse::QuotedString(Row.Text, Value, &Count));
		EXPECT_EQ(Value.ToUtf8(), FString(Row.ExpectedValue).ToUtf8());
		EXPECT_EQ(Count, Row.ExpectedCount);
		FString WithoutCount;
		EXPECT_TRUE(FParse::QuotedString(Row.Text, WithoutCount));
		EXPECT_EQ(WithoutCount, Value);
	}
}

TEST(Parse, QuotedStringRefusesTextWithoutAWellFormedQuote)
{
	const char16_t* const Rejected[] = {
		u"",
		u"abc",
		u" \"abc\"",
		u"\"",
		u"\"abc",
		u"\"abc\\",
		u"\"abc\\\"",
	};
	for (const char16_t* Text : Rejected)
	{
		SCOPED_TRACE(FString(Text).ToUtf8());
		// Both outputs start with recognisable values, which a refused text must leave as they
		// are.
		FString Value(u"previous");
		int32 Count = -1;
		EXPECT_FALSE(FParse::QuotedString(Text, Value, &Count));
		EXPECT_EQ(Value, u"previous");
		EXPECT_EQ(Count, -1);
	}
	FString Value;
	EXPECT_FALSE(FParse::QuotedString(nullptr, Value));
}

TEST(Parse, QuotedStringNeverReadsPastTheTerminator)
{
	// Heap blocks of exactly the text and its NUL: one unit further is caught by the address sanitizer.
	for (const std::u16string& Text : {std::u16string(u"\"unterminated"), std::u16string(u"\"ends in a backslash\\")})
	{
		const std::unique_ptr<char16_t[]> Block(new char16_t[Text.size() + 1]);
		// copy writes no terminator, so the NUL is stored separately.
		Text.copy(Block.get(), Text.size());
		Block[Text.size()] = 0;
		FString Value;
		EXPECT_FALSE(FParse::QuotedString(Block.get(), Value));
	}
}
