// Turns the bytes of an input file into the 16-bit text the JSON reader parses, and reads those bytes
// from a file or standard input. Decoding never fails: whatever cannot be decoded becomes U+FFFD, and
// the result says where the first such byte was so that the caller can report it once.
#pragma once

#include <string>
#include <string_view>

#include "CoreTypes.h"
#include "Strings/String.h"

enum class ESourceEncoding : uint8
{
	Utf8,
	Utf16LittleEndian,
	Utf16BigEndian,
};

struct FSourceText
{
	FString Text;
	ESourceEncoding Encoding = ESourceEncoding::Utf8;
	bool bHadByteOrderMark = false;
	// Offset in the file's bytes of the first byte that could not be decoded (a sequence that is not
	// UTF-8, or the odd last byte of a UTF-16 file); -1 when every byte decoded.
	int64 FirstInvalidByte = -1;
};

// UTF-16 needs its byte-order mark (FF FE little endian, FE FF big endian); everything else is UTF-8,
// with an optional EF BB BF mark that is skipped. UTF-16 text is taken as it stands, lone surrogates
// included, since a JSON string may hold them. UTF-8 is decoded by Core's conversion: each ill-formed
// sequence becomes U+FFFD, and a lone surrogate in its three-byte form is read as that surrogate.
FSourceText DecodeSourceBytes(std::string_view Bytes);

// The largest input read: a string, and the text the writer makes, hold fewer than 2^30 characters.
constexpr size_t MaxSourceBytes = 1u << 30;

// Reads the whole file at Path ("-" reads standard input), at most MaxSourceBytes. On failure returns
// false and sets OutError to a one-line reason naming the file; OutBytes is then unspecified.
bool ReadSourceBytes(const std::string& Path, std::string& OutBytes, std::string& OutError);
