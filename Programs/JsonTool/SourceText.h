// Turns the bytes of an input file into the characters the JSON reader parses, and reads those bytes
// from a file or standard input. Decoding never fails: whatever cannot be decoded becomes U+FFFD, and
// the result says where the first such byte was so that the caller can report it once.
//
// The characters are kept one unit each, in 8-bit units (Latin-1) while every character is below U+0100
// and in 16-bit units (UTF-16) from the first one that is not: most documents take one byte per
// character, and an ASCII file is copied as it is. Bytes are decoded piece by piece as they are read,
// so no copy of the whole file is held next to its characters.
#pragma once

#include <string>
#include <string_view>

#include "Containers/Array.h"
#include "CoreTypes.h"

enum class ESourceEncoding : uint8
{
	Utf8,
	Utf16LittleEndian,
	Utf16BigEndian,
};

class FSourceText
{
public:
	// The empty text.
	FSourceText()
	{
		NarrowUnits.Add(0);
	}

	ESourceEncoding Encoding = ESourceEncoding::Utf8;
	bool bHadByteOrderMark = false;
	// Read as UTF-8, but the first bytes alternate between zero and non-zero as ASCII text in UTF-16
	// does: most likely UTF-16 written without its byte-order mark.
	bool bLooksLikeUtf16WithoutMark = false;
	// Offset in the file's bytes of the first byte that could not be decoded (a sequence that is not
	// UTF-8, or the odd last byte of a UTF-16 file); -1 when every byte decoded.
	int64 FirstInvalidByte = -1;

	int32 Len() const
	{
		return bWide ? WideUnits.Num() - 1 : NarrowUnits.Num() - 1;
	}

	bool IsEmpty() const
	{
		return Len() == 0;
	}

	char16_t operator[](int32 Index) const
	{
		return bWide ? WideUnits[Index] : char16_t(NarrowUnits[Index]);
	}

	// Calls Visit(Units, Length) with the characters in the form they are kept (const uint8* or const
	// char16_t*; Units[Length] is a NUL) and returns its result.
	template<class VisitorType>
	decltype(auto) VisitUnits(VisitorType&& Visit) const
	{
		if (bWide)
		{
			return Visit(WideUnits.GetData(), WideUnits.Num() - 1);
		}
		return Visit(NarrowUnits.GetData(), NarrowUnits.Num() - 1);
	}

private:
	friend class FSourceDecoder;

	// Exactly one of the two holds the characters, followed by a NUL.
	bool bWide = false;
	TArray<uint8> NarrowUnits;
	TArray<char16_t> WideUnits;
};

// Decodes bytes given in order, in pieces of any size. UTF-16 needs its byte-order mark (FF FE little
// endian, FE FF big endian); everything else is UTF-8, with an optional EF BB BF mark that is skipped.
// UTF-16 text is taken as it stands, lone surrogates included, since a JSON string may hold them. In
// UTF-8 each ill-formed sequence becomes one U+FFFD per maximal subpart (a lead byte with the
// continuation bytes that fit it so far), and a lone surrogate in its three-byte form is read as that
// surrogate, so that the tool's own output of such a string reads back unchanged.
class FSourceDecoder
{
public:
	// ExpectedBytes, when known, lets the characters be allocated once.
	explicit FSourceDecoder(size_t ExpectedBytes = 0);

	void Decode(std::string_view Bytes);

	// Ends the input (an unfinished sequence at the end becomes U+FFFD) and hands over the text.
	FSourceText Finish();

private:
	void DecodeUtf8(const uint8* Cursor, const uint8* End, bool bFinal);
	void DecodeUtf16(const uint8* Cursor, const uint8* End);
	// Decodes the sequence starting at Cursor; false, with Cursor unchanged, when the bytes end before
	// the sequence does and more may follow.
	bool DecodeUtf8Sequence(const uint8*& Cursor, const uint8* End, bool bFinal);
	void DecodePending(std::string_view& Bytes, bool bFinal);
	bool ReadByteOrderMark(bool bFinal);
	void NoteInvalidByte(int64 Offset);

	void AppendAscii(const uint8* Text, int32 Count);
	void AppendUnit(char16_t Unit);
	void SwitchToWideUnits();
	void NoteFirstBytes(const uint8* Bytes, size_t Count);
	bool LooksLikeUtf16WithoutMark() const;

	size_t ExpectedBytes;
	bool bEncodingKnown = false;
	FSourceText Source;
	// Offset in the file of the next byte to decode.
	int64 Offset = 0;
	// Bytes of an unfinished sequence (or of a byte-order mark not yet recognised), kept for the next piece.
	uint8 Pending[4] = {};
	int32 PendingCount = 0;
	// The first bytes of the file, to recognise UTF-16 without its mark.
	uint8 FirstBytes[16] = {};
	int32 FirstByteCount = 0;
};

// All the bytes at once.
FSourceText DecodeSourceBytes(std::string_view Bytes);

// The largest input read: a string, and the text the writer makes, hold fewer than 2^30 characters.
constexpr size_t MaxSourceBytes = 1u << 30;

// Reads and decodes the whole file at Path ("-" reads standard input), at most MaxSourceBytes; a file
// known to be larger is refused before anything is read. On failure returns false and sets OutError to
// a one-line reason naming the file; OutSource is then unspecified.
bool ReadSourceText(const std::string& Path, FSourceText& OutSource, std::string& OutError);
