/*
 * Checks how raw bytes become a source text: which encoding is chosen, which UTF-16 units come
 * out, and where the first invalid byte is reported. The same byte strings go through
 * DecodeSourceBytes whole and through FSourceDecoder in small pieces, and both ways must agree.
 * Further tests cover the hint for UTF-16 without a mark, and ReadSourceText on a large temporary
 * file, a missing file and a directory.
 */
#include "SourceText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace
{
	std::u16string ToUnits(const FSourceText& Source)
	{
		// Collected unit by unit, so that a lone surrogate is compared as it stands and is not
		// lost in a conversion to UTF-8.
		std::u16string Units;
		for (int32 Index = 0; Index < Source.Len(); ++Index)
		{
			Units += Source[Index];
		}
		return Units;
	}

	// The bytes decoded in pieces of PieceLength bytes, as a file is read.
	FSourceText DecodeInPieces(std::string_view Bytes, size_t PieceLength)
	{
		FSourceDecoder Decoder;
		for (size_t Start = 0; Start < Bytes.size(); Start += PieceLength)
		{
			// substr clips the last piece. Empty input never gets here, so Finish alone has to
			// yield the empty UTF-8 text; it also settles a sequence still open at the end, such
			// as the lone C3 after [1].
			Decoder.Decode(Bytes.substr(Start, PieceLength));
		}
		return Decoder.Finish();
	}

	struct FDecodeCase
	{
		const char* Description;
		std::string Bytes;
		std::u16string Text;
		ESourceEncoding Encoding;
		bool bHadByteOrderMark;
		// Offset of the first error in the raw bytes, mark included, or -1 if there is none. After
		// the mark EF BB BF a bad byte 80 is therefore at 3, not at 0.
		int64 FirstInvalidByte;
	};
}

TEST(SourceText, DecodesByByteOrderMark)
{
	using namespace std::string_literals;
	// The s suffix keeps NUL bytes that would otherwise end the text early. A cut sequence gives
	// one U+FFFD for the part that could still have become a character, so EF BF before z gives
	// one. C0 AF gives two and F4 90 80 80 gives four, because neither C0 nor F4 90 can begin a
	// valid character.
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
		{"Latin-1 text, then text beyond it", "[\"\xC3\xA9\",\"\xE6\x97\xA5\",1]", u"[\"\u00E9\",\"\u65E5\",1]", ESourceEncoding::Utf8, false, -1},
		{"invalid after text beyond Latin-1", "\xE6\x97\xA5\xFFx", u"\u65E5\uFFFDx", ESourceEncoding::Utf8, false, 3},
		{"only a mark", "\xFE\xFF", u"", ESourceEncoding::Utf16BigEndian, true, -1},
		{"the start of a mark only", "\xEF\xBB", u"\uFFFD", ESourceEncoding::Utf8, false, 0},
	};
	for (const FDecodeCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		// Whole, and in pieces of every length up to five bytes: sequences and marks cut by a piece's end
		// decode as they do whole.
		for (size_t PieceLength = 1; PieceLength <= 6; ++PieceLength)
		{
			SCOPED_TRACE(PieceLength);
			// Length 6 is not a piece length: it stands for the run that decodes the bytes in one
			// call.
			const FSourceText Source = PieceLength == 6 ? DecodeSourceBytes(Case.Bytes) : DecodeInPieces(Case.Bytes, PieceLength);
			EXPECT_EQ(ToUnits(Source), Case.Text);
			EXPECT_EQ(Source.Encoding, Case.Encoding);
			EXPECT_EQ(Source.bHadByteOrderMark, Case.bHadByteOrderMark);
			EXPECT_EQ(Source.FirstInvalidByte, Case.FirstInvalidByte);
		}
	}
}

TEST(SourceText, RecognisesUtf16WithoutItsMark)
{
	using namespace std::string_literals;
	// Four bytes, two characters, is the shortest input here that raises the hint. With a mark it
	// stays false, as the encoding is then known.
	const struct
	{
		const char* Description;
		std::string Bytes;
		bool bLooksLikeUtf16;
	} Cases[] = {
		{"little endian", "[\0\x31\0]\0"s, true},
		{"big endian", "\0{\0}"s, true},
		{"two characters", "[\0]\0"s, true},
		{"one character", "[\0"s, false},
		{"an odd number of bytes", "[\0]\0 "s, false},
		{"UTF-8", "[1]", false},
		{"a NUL in a UTF-8 string", "[\"\0\"]"s, false},
		{"with its mark", "\xFF\xFE[\0]\0"s, false},
		{"one byte", "\0"s, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		EXPECT_EQ(DecodeSourceBytes(Case.Bytes).bLooksLikeUtf16WithoutMark, Case.bLooksLikeUtf16);
	}
}

TEST(SourceText, ReadsFilesInPieces)
{
	// Longer than one piece read from the file, with a character cut by each piece's end somewhere.
	std::string Bytes = "[\"";
	std::u16string Expected = u"[\"";
	// Each round adds 8 bytes after the 2 opening ones, so the four-byte character covers offsets
	// 6 to 9, 14 to 17 and so on. A piece that ends at a multiple of 8 cuts it after its second
	// byte.
	while (Bytes.size() < 3 * 1000 * 1000)
	{
		Bytes += "ab\xC3\xA9\xF0\x9F\x98\x80";
		Expected += u"ab\u00E9\U0001F600";
	}
	Bytes += "\"]";
	Expected += u"\"]";
	// mkstemp replaces the six X's in place, so this must be a writable array; it then names the
	// file to read and to remove.
	char Path[] = "/tmp/ostrelle-source-test-XXXXXX";
	const int File = mkstemp(Path);
	ASSERT_GE(File, 0);
	ASSERT_EQ(write(File, Bytes.data(), Bytes.size()), ssize_t(Bytes.size()));
	close(File);
	FSourceText Source;
	std::string Error;
	const bool bRead = ReadSourceText(Path, Source, Error);
	// Removed before the result is asserted, so a failed read does not leave the file behind.
	std::remove(Path);
	ASSERT_TRUE(bRead) << Error;
	EXPECT_TRUE(ToUnits(Source) == Expected);
	EXPECT_EQ(Source.FirstInvalidByte, -1);
}

TEST(SourceText, ReportsUnreadableFiles)
{
	FSourceText Source;
	std::string Error;
	EXPECT_FALSE(ReadSourceText("/nonexistent/file.json", Source, Error));
	EXPECT_EQ(Error, "cannot open '/nonexistent/file.json': No such file or directory");
	// On Linux a directory can be opened for reading and only the read itself fails, so this
	// reaches the second kind of error message.
	EXPECT_FALSE(ReadSourceText("/", Source, Error));
	EXPECT_EQ(Error, "cannot read '/': Is a directory");
}
