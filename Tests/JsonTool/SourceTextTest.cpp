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
		{"overlong form", "ab\xC0\xAF", u"ab\uFFFD\uFFFD", ESourceEncoding::Utf8, false, 2},
		{"above U+10FFFF", "x\xF4\x90\x80\x80", u"x\uFFFD\uFFFD\uFFFD\uFFFD", ESourceEncoding::Utf8, false, 1},
		{"truncated sequence that starts like U+FFFD", "a\xEF\xBFz", u"a\uFFFDz", ESourceEncoding::Utf8, false, 1},
		{"a real U+FFFD is no error", "\xEF\xBF\xBD", u"\uFFFD", ESourceEncoding::Utf8, false, -1},
		{"three-byte lone surrogate is kept", "\xED\xA0\x80", std::u16string(1, char16_t(0xD800)), ESourceEncoding::Utf8, false, -1},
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

TEST(SourceText, ReportsUnreadableFiles)
{
	std::string Bytes;
	std::string Error;
	EXPECT_FALSE(ReadSourceBytes("/nonexistent/file.json", Bytes, Error));
	EXPECT_EQ(Error, "cannot open '/nonexistent/file.json': No such file or directory");
	EXPECT_FALSE(ReadSourceBytes("/", Bytes, Error));
	EXPECT_EQ(Error, "cannot read '/': Is a directory");
}
