#include "SourceText.h"

#include <gtest/gtest.h>

namespace
{
	struct FDecodeCase
	{
		const char* Description;
		std::string Bytes;
		std::u16string Text;
		ESourceEncoding Encoding;
		bool bHadByteOrderMark;
		int64 FirstInvalidByte;
	};
}

TEST(SourceText, DecodesByByteOrderMark)
{
	using namespace std::string_literals;
	const FDecodeCase Cases[] = {
		{"plain UTF-8", "{\"\xC3\xA9\":1}", u"{\"\u00E9\":1}", ESourceEncoding::Utf8, false, -1},
		{"UTF-8 mark skipped", "\xEF\xBB\xBF[1]", u"[1]", ESourceEncoding::Utf8, true, -1},
		{"four-byte UTF-8", "[\"\xF0\x9F\x98\x80\"]", u"[\"\U0001F600\"]", ESourceEncoding::Utf8, false, -1},
		{"empty input", "", u"", ESourceEncoding::Utf8, false, -1},
		{"UTF-16 little endian", "\xFF\xFE[\0\xE9\0]\0"s, u"[\u00E9]", ESourceEncoding::Utf16LittleEndian, true, -1},
		{"UTF-16 big endian", "\xFE\xFF\0[\xD8\x3D\xDE\0\0]"s, u"[\U0001F600]", ESourceEncoding::Utf16BigEndian, true, -1},
		{"UTF-16 keeps a lone surrogate", "\xFF\xFE\x00\xD8"s, std::u16string(1, char16_t(0xD800)), ESourceEncoding::Utf16LittleEndian, true, -1},
		{"UTF-16 odd last byte", "\xFF\xFE[\0]"s, u"[\uFFFD", ESourceEncoding::Utf16LittleEndian, true, 4},
		{"invalid lead byte", "[\xFF]", u"[\uFFFD]", ESourceEncoding::Utf8, false, 1},
		{"truncated sequence at the end", "[1]\xC3", u"[1]\uFFFD", ESourceEncoding::Utf8, false, 3},
		{"offset counts the mark", "\xEF\xBB\xBF\x80", u"\uFFFD", ESourceEncoding::Utf8, true, 3},
	};
	for (const FDecodeCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		const FSourceText Source = DecodeSourceBytes(Case.Bytes);
		EXPECT_EQ(Source.Text, FString(Case.Text));
		EXPECT_EQ(Source.Encoding, Case.Encoding);
		EXPECT_EQ(Source.bHadByteOrderMark, Case.bHadByteOrderMark);
		EXPECT_EQ(Source.FirstInvalidByte, Case.FirstInvalidByte);
	}
}

TEST(SourceText, FindsFirstInvalidUtf8Sequence)
{
	const struct
	{
		const char* Description;
		std::string Bytes;
		int64 Expected;
	} Cases[] = {
		{"ASCII", "abc", -1},
		{"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1},
		{"lone continuation byte", "a\x80", 1},
		{"overlong two-byte form", "ab\xC0\xAF", 2},
		{"overlong three-byte form", "\xE0\x80\xAF", 0},
		{"above U+10FFFF", "x\xF4\x90\x80\x80", 1},
		{"truncated four-byte form", "\xF0\x9F\x98", 0},
		{"continuation missing in the middle", "\xE2\x82x", 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		EXPECT_EQ(FindInvalidUtf8(Case.Bytes), Case.Expected);
	}
}

TEST(SourceText, ReportsUnreadableFiles)
{
	std::string Bytes;
	std::string Error;
	EXPECT_FALSE(ReadSourceBytes("/nonexistent/file.json", Bytes, Error));
	EXPECT_EQ(Error, "cannot open '/nonexistent/file.json': No such file or directory");
	EXPECT_FALSE(ReadSourceBytes("/", Bytes, Error));
	EXPECT_EQ(Error, "cannot read '/': Is a directory");
}
