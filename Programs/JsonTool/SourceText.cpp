#include "SourceText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Strings/StringConversion.h"

namespace
{
	constexpr char16_t ReplacementCharacter = 0xFFFD;

	bool StartsWithBytes(std::string_view Bytes, std::string_view Prefix)
	{
		return Bytes.substr(0, Prefix.size()) == Prefix;
	}

	FString DecodeUtf16(std::string_view Bytes, bool bBigEndian)
	{
		FString Text;
		Text.Reserve(static_cast<int32>(Bytes.size() / 2 + 1));
		for (size_t Index = 0; Index + 1 < Bytes.size(); Index += 2)
		{
			const uint8 First = static_cast<uint8>(Bytes[Index]);
			const uint8 Second = static_cast<uint8>(Bytes[Index + 1]);
			Text.AppendChar(static_cast<char16_t>(bBigEndian ? (First << 8) | Second : (Second << 8) | First));
		}
		if (Bytes.size() % 2 != 0)
		{
			Text.AppendChar(ReplacementCharacter);
		}
		return Text;
	}

	// Offset of the first ill-formed sequence in Bytes, or -1. The decoder and the encoder agree byte for
	// byte on everything they accept (lone surrogates in their three-byte form included), so encoding the
	// decoded text again reproduces the input up to the first ill-formed sequence; the first difference
	// may lie inside the U+FFFD that replaced it (when the sequence began like EF BF BD), so the offset
	// is moved back to the start of that character.
	int64 FindFirstIllFormedByte(std::string_view Bytes, const FString& Decoded)
	{
		const std::string Encoded = StringConv::Utf16ToUtf8(Decoded.View());
		const size_t CommonLength = std::min(Bytes.size(), Encoded.size());
		const auto Mismatch = std::mismatch(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(CommonLength), Encoded.begin());
		size_t Offset = static_cast<size_t>(Mismatch.first - Bytes.begin());
		if (Offset == Bytes.size() && Encoded.size() == Bytes.size())
		{
			return -1;
		}
		while (Offset > 0 && Offset < Encoded.size() && (static_cast<uint8>(Encoded[Offset]) & 0xC0) == 0x80)
		{
			--Offset;
		}
		return static_cast<int64>(Offset);
	}
}

FSourceText DecodeSourceBytes(std::string_view Bytes)
{
	FSourceText Source;
	const bool bLittleEndian = StartsWithBytes(Bytes, "\xFF\xFE");
	if (bLittleEndian || StartsWithBytes(Bytes, "\xFE\xFF"))
	{
		Source.Encoding = bLittleEndian ? ESourceEncoding::Utf16LittleEndian : ESourceEncoding::Utf16BigEndian;
		Source.bHadByteOrderMark = true;
		Source.Text = DecodeUtf16(Bytes.substr(2), !bLittleEndian);
		if (Bytes.size() % 2 != 0)
		{
			Source.FirstInvalidByte = static_cast<int64>(Bytes.size() - 1);
		}
		return Source;
	}

	constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
	Source.bHadByteOrderMark = StartsWithBytes(Bytes, Utf8Mark);
	const size_t TextStart = Source.bHadByteOrderMark ? Utf8Mark.size() : 0;
	const std::string_view Body = Bytes.substr(TextStart);
	Source.Text = StringConv::Utf8ToUtf16(Body);
	const int64 InvalidInBody = FindFirstIllFormedByte(Body, Source.Text);
	Source.FirstInvalidByte = InvalidInBody < 0 ? -1 : InvalidInBody + static_cast<int64>(TextStart);
	return Source;
}

bool ReadSourceBytes(const std::string& Path, std::string& OutBytes, std::string& OutError)
{
	const bool bStandardInput = Path == "-";
	const std::string DisplayName = bStandardInput ? std::string("standard input") : "'" + Path + "'";
	std::FILE* File = bStandardInput ? stdin : std::fopen(Path.c_str(), "rb");
	if (File == nullptr)
	{
		OutError = "cannot open " + DisplayName + ": " + std::strerror(errno);
		return false;
	}
	OutBytes.clear();
	errno = 0;
	char Buffer[65536];
	size_t Count = 0;
	while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
	{
		OutBytes.append(Buffer, Count);
		if (OutBytes.size() > MaxSourceBytes)
		{
			if (!bStandardInput)
			{
				std::fclose(File);
			}
			OutError = "cannot read " + DisplayName + ": larger than " + std::to_string(MaxSourceBytes) + " bytes";
			return false;
		}
	}
	// fread on a directory fails with EISDIR; errno still holds the reason here.
	const int ReadErrorNumber = std::ferror(File) ? (errno != 0 ? errno : EIO) : 0;
	if (!bStandardInput)
	{
		std::fclose(File);
	}
	if (ReadErrorNumber != 0)
	{
		OutError = "cannot read " + DisplayName + ": " + std::strerror(ReadErrorNumber);
		return false;
	}
	return true;
}
