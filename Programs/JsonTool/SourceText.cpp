#include "SourceText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

	// Length of the well-formed sequence at the start of Bytes, or 0 when it is not one. The ranges of
	// the second byte are those that exclude overlong forms, surrogates and values above U+10FFFF.
	size_t MeasureUtf8Sequence(std::string_view Bytes)
	{
		const auto Byte = [&Bytes](size_t Index) { return static_cast<uint8>(Bytes[Index]); };
		const uint8 Lead = Byte(0);
		if (Lead < 0x80)
		{
			return 1;
		}
		size_t Length = 0;
		uint8 SecondMin = 0x80;
		uint8 SecondMax = 0xBF;
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			Length = 2;
		}
		else if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			Length = 3;
			SecondMin = Lead == 0xE0 ? 0xA0 : 0x80;
			SecondMax = Lead == 0xED ? 0x9F : 0xBF;
		}
		else if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			Length = 4;
			SecondMin = Lead == 0xF0 ? 0x90 : 0x80;
			SecondMax = Lead == 0xF4 ? 0x8F : 0xBF;
		}
		else
		{
			return 0;
		}
		if (Bytes.size() < Length || Byte(1) < SecondMin || Byte(1) > SecondMax)
		{
			return 0;
		}
		for (size_t Index = 2; Index < Length; ++Index)
		{
			if (Byte(Index) < 0x80 || Byte(Index) > 0xBF)
			{
				return 0;
			}
		}
		return Length;
	}
}

int64 FindInvalidUtf8(std::string_view Bytes)
{
	size_t Offset = 0;
	while (Offset < Bytes.size())
	{
		const size_t Length = MeasureUtf8Sequence(Bytes.substr(Offset));
		if (Length == 0)
		{
			return static_cast<int64>(Offset);
		}
		Offset += Length;
	}
	return -1;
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
	const int64 InvalidInBody = FindInvalidUtf8(Body);
	Source.FirstInvalidByte = InvalidInBody < 0 ? -1 : InvalidInBody + static_cast<int64>(TextStart);
	Source.Text = FString::FromUtf8(Body);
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
