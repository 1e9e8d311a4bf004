/*
 * Checks the text that FormatParseFailure builds for a JSON document that could not be read: the
 * file name and error message, then the line in question, then a caret under the reader's
 * position. Each table case turns UTF-16 units into a source text with MakeSource, pairs it with a
 * hand-made read error and compares the whole report. A second test covers a line too long to show
 * in full.
 */
#include "ParseFailureReport.h"

#include <gtest/gtest.h>

namespace
{
	// Source text holding exactly these code units, lone surrogates included: UTF-16 with its mark.
	FSourceText MakeSource(const std::u16string& Units)
	{
		// The mark FF FE makes the decoder read the following pairs as UTF-16 little endian, so
		// each unit goes in low byte first: U+65E5 becomes E5 65.
		std::string Bytes = "\xFF\xFE";
		for (const char16_t Unit : Units)
		{
			Bytes += char(Unit & 0xFF);
			Bytes += char(Unit >> 8);
		}
		return DecodeSourceBytes(Bytes);
	}

	struct FReportCase
	{
		const char* Description;
		std::u16string Text;
		std::u16string ErrorText;
		// Line and character count from 1, so {1, 4} in [1 2] is the 2, and its caret stands after
		// two indent spaces and three characters. {0, 0} stands for no position and leaves only
		// the message line.
		FReaderPosition Position;
		std::string Report;
	};
}

TEST(ParseFailureReport, PutsCaretUnderReaderPosition)
{
	const FReportCase Cases[] = {
		{"first line", u"[1 2]", u"Comma token expected, but not found. Line: 1 Ch: 4", {1, 4},
			"f.json: Comma token expected, but not found. Line: 1 Ch: 4\n  [1 2]\n     ^\n"},
		{"later line, tabs kept so the caret lines up", u"{\n\t\t\"a\" 1\n}", u"Colon token expected, but not found. Line: 2 Ch: 7", {2, 7},
			"f.json: Colon token expected, but not found. Line: 2 Ch: 7\n  \t\t\"a\" 1\n  \t\t    ^\n"},
		{"line feed inside a string does not start a reader line", u"{\"a\":\"x\ny\" 1}", u"E Line: 1 Ch: 12", {1, 12},
			"f.json: E Line: 1 Ch: 12\n  y\" 1}\n     ^\n"},
		{"escaped quote keeps the string open", u"[\"\\\"\n\", \n x]", u"E Line: 2 Ch: 2", {2, 2},
			"f.json: E Line: 2 Ch: 2\n   x]\n   ^\n"},
		{"carriage return before the line feed is not shown", u"{\r\n  \"a\" 1\r\n}", u"E Line: 2 Ch: 7", {2, 7},
			"f.json: E Line: 2 Ch: 7\n    \"a\" 1\n        ^\n"},
		{"position 0 of an empty text, with the hint", u"", u"Null Stream Line: 1 Ch: 0", {1, 0},
			"f.json: Null Stream Line: 1 Ch: 0 (the input is empty)\n  \n  ^\n"},
		{"position past the end", u"[\n1", u"E Line: 9 Ch: 4", {9, 4}, "f.json: E Line: 9 Ch: 4\n  1\n   ^\n"},
		{"surrogate pair is one column", u"[\"\U0001F600\" x]", u"E Line: 1 Ch: 7", {1, 7},
			"f.json: E Line: 1 Ch: 7\n  [\"\xF0\x9F\x98\x80\" x]\n       ^\n"},
		{"control characters show as spaces", u"[\"\x01\x1b\" x]", u"E Line: 1 Ch: 6", {1, 6}, "f.json: E Line: 1 Ch: 6\n  [\"  \" x]\n       ^\n"},
		{"no position", u"[", u"Something odd", {0, 0}, "f.json: Something odd\n"},
		{"the position is the reader's numbers, not the text's", u"[\n x]", u"E Line: 7 Ch: 7", {2, 2}, "f.json: E Line: 7 Ch: 7\n   x]\n   ^\n"},
		{"characters beyond Latin-1 are shown", u"[\"\u65E5\" x]", u"E Line: 1 Ch: 5", {1, 5}, "f.json: E Line: 1 Ch: 5\n  [\"\xE6\x97\xA5\" x]\n      ^\n"},
	};
	for (const FReportCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		EXPECT_EQ(FormatParseFailure("f.json", MakeSource(Case.Text), FReadError{FString(Case.ErrorText), Case.Position}), Case.Report);
	}
}

TEST(ParseFailureReport, CutsLongLinesAroundThePosition)
{
	const std::string Before(100, 'a');
	const std::string After(100, 'b');
	const FSourceText Text = DecodeSourceBytes("[\"" + Before + "\" x \"" + After + "\"]");
	// x is character 105 of the line: the report keeps 60 characters before it and 40 from it on.
	const std::string Report = FormatParseFailure("long.json", Text, FReadError{FString(u"E Line: 1 Ch: 105"), FReaderPosition{1, 105}});
	// Characters 45 to 104 are 58 a's, the quote and the space; 105 to 144 are x, a space, the
	// quote and 37 b's. The caret follows the indent, three dots and 60 characters, hence 2 + 63
	// spaces.
	const std::string Shown = std::string(58, 'a') + "\" x \"" + std::string(37, 'b');
	EXPECT_EQ(Report, "long.json: E Line: 1 Ch: 105\n  ..." + Shown + "...\n  " + std::string(63, ' ') + "^\n");
}
