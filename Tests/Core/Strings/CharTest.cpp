/*
 * Runs FChar's classification functions over a table of UTF-16 units and compares each answer with
 * the row. Hex digits, letters and surrogates share the table, so each unit is also checked
 * against the classes it does not belong to.
 */
#include "Strings/Char.h"

#include <gtest/gtest.h>

// Each class is checked at both sides of every edge of its ranges.
TEST(Char, ClassesAtTheEdgesOfTheirRanges)
{
	struct FRow
	{
		char16_t Char;
		// -1 marks a unit that is no hex digit, and the expected IsHexDigit follows from it. F
		// gives 15, while G gives -1 although it is still a letter.
		int32 HexValue;
		bool bAlpha;
		bool bHighSurrogate;
		bool bLowSurrogate;
	};
	const FRow Rows[] = {
		{u'/', -1, false, false, false},
		{u'0', 0, false, false, false},
		{u'9', 9, false, false, false},
		{u':', -1, false, false, false},
		{u'@', -1, false, false, false},
		{u'A', 10, true, false, false},
		{u'F', 15, true, false, false},
		{u'G', -1, true, false, false},
		{u'Z', -1, true, false, false},
		{u'[', -1, false, false, false},
		{u'`', -1, false, false, false},
		{u'a', 10, true, false, false},
		{u'f', 15, true, false, false},
		{u'g', -1, true, false, false},
		{u'z', -1, true, false, false},
		{u'{', -1, false, false, false},
		{u'\uFF21', -1, false, false, false},
		{char16_t(0xD7FF), -1, false, false, false},
		{char16_t(0xD800), -1, false, true, false},
		{char16_t(0xDBFF), -1, false, true, false},
		{char16_t(0xDC00), -1, false, false, true},
		{char16_t(0xDFFF), -1, false, false, true},
		{char16_t(0xE000), -1, false, false, false},
	};
	for (const FRow& Row : Rows)
	{
		// Traced as a number, since a lone surrogate has no printable form.
		SCOPED_TRACE(int32(Row.Char));
		EXPECT_EQ(FChar::HexDigitValue(Row.Char), Row.HexValue);
		EXPECT_EQ(FChar::IsHexDigit(Row.Char), Row.HexValue >= 0);
		EXPECT_EQ(FChar::IsAlpha(Row.Char), Row.bAlpha);
		EXPECT_EQ(FChar::IsHighSurrogate(Row.Char), Row.bHighSurrogate);
		EXPECT_EQ(FChar::IsLowSurrogate(Row.Char), Row.bLowSurrogate);
		EXPECT_EQ(FChar::IsSurrogate(Row.Char), Row.bHighSurrogate || Row.bLowSurrogate);
	}
	// Code points beyond the 16-bit units are never surrogates.
	EXPECT_FALSE(FChar::IsSurrogate(0x1D800));
}
