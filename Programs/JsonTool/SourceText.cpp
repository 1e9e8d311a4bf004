#include "SourceText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "Memory/Memory.h"

namespace
{
	constexpr char16_t ReplacementCharacter = 0xFFFD;

	// Bytes read from the file at a time: small enough to stay in the cache while they are decoded.
	constexpr size_t ReadPieceBytes = size_t(1) << 18;

	bool StartsWithBytes(const uint8* Bytes, int32 Count, std::string_view Prefix)
	{
		return size_t(Count) >= Prefix.size() && std::memcmp(Bytes, Prefix.data(), Prefix.size()) == 0;
	}

	// The end of the run of ASCII bytes that starts at Cursor, checked eight bytes at a time.
	const uint8* SkipAscii(const uint8* Cursor, const uint8* End)
	{
		constexpr uint64 HighBits = 0x8080808080808080u;
		while (End - Cursor >= 8)
		{
			uint64 Word;
			FMemory::Memcpy(&Word, Cursor, sizeof(Word));
			if ((Word & HighBits) != 0)
			{
				break;
			}
			Cursor += 8;
		}
		while (Cursor < End && *Cursor < 0x80)
		{
			++Cursor;
		}
		return Cursor;
	}

	// What a UTF-8 lead byte from 0x80 up starts: the number of continuation bytes and the range the
	// first of them must lie in (the later ones lie in 80-BF). Ranges that would allow an overlong form
	// or a code point above U+10FFFF are narrowed; ED A0-BF (the surrogates) is allowed, since it is how
	// lone surrogate units are stored. A byte that starts nothing has no continuations.
	struct FLeadByte
	{
		int32 Continuations = 0;
		uint8 Low = 0x80;
		uint8 High = 0xBF;
		uint32 Bits = 0;
	};

	FLeadByte DescribeLeadByte(uint8 Lead)
	{
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			return {1, 0x80, 0xBF, uint32(Lead & 0x1F)};
		}
		if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			return {2, uint8(Lead == 0xE0 ? 0xA0 : 0x80), 0xBF, uint32(Lead & 0x0F)};
		}
		if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			return {3, uint8(Lead == 0xF0 ? 0x90 : 0x80), uint8(Lead == 0xF4 ? 0x8F : 0xBF), uint32(Lead & 0x07)};
		}
		return {};
	}

	void WidenUnits(const uint8* Text, int32 Count, char16_t* Out)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out[Index] = Text[Index];
		}
	}

	// Reads File to its end, decoding each piece as it arrives. A regular file tells its size: one over
	// the limit is refused unread, and one within it has its characters allocated once. Pipes and
	// terminals are read until they end or pass the limit.
	bool DecodeFile(int File, const std::string& DisplayName, FSourceText& OutSource, std::string& OutError)
	{
		const std::string TooLarge = "cannot read " + DisplayName + ": larger than " + std::to_string(MaxSourceBytes) + " bytes";
		struct stat Status;
		const bool bRegularFile = fstat(File, &Status) == 0 && S_ISREG(Status.st_mode);
		if (bRegularFile && size_t(Status.st_size) > MaxSourceBytes)
		{
			OutError = TooLarge;
			return false;
		}
		FSourceDecoder Decoder(bRegularFile ? size_t(Status.st_size) : 0);
		const std::unique_ptr<char[]> Piece(new char[ReadPieceBytes]);
		size_t TotalBytes = 0;
		for (;;)
		{
			const ssize_t Count = read(File, Piece.get(), ReadPieceBytes);
			if (Count == 0)
			{
				break;
			}
			if (Count < 0 && errno == EINTR)
			{
				continue;
			}
			if (Count < 0)
			{
				OutError = "cannot read " + DisplayName + ": " + std::strerror(errno);
				return false;
			}
			TotalBytes += size_t(Count);
			if (TotalBytes > MaxSourceBytes)
			{
				OutError = TooLarge;
				return false;
			}
			Decoder.Decode(std::string_view(Piece.get(), size_t(Count)));
		}
		OutSource = Decoder.Finish();
		return true;
	}
}

FSourceDecoder::FSourceDecoder(size_t InExpectedBytes)
	: ExpectedBytes(std::min(InExpectedBytes, MaxSourceBytes))
{
	Source.NarrowUnits.Reset(int32(ExpectedBytes + 1));
}

void FSourceDecoder::Decode(std::string_view Bytes)
{
	if (Bytes.empty())
	{
		return;
	}
	NoteFirstBytes(reinterpret_cast<const uint8*>(Bytes.data()), Bytes.size());
	DecodePending(Bytes, false);
	const auto* Cursor = reinterpret_cast<const uint8*>(Bytes.data());
	if (Source.Encoding == ESourceEncoding::Utf8)
	{
		DecodeUtf8(Cursor, Cursor + Bytes.size(), false);
	}
	else
	{
		DecodeUtf16(Cursor, Cursor + Bytes.size());
	}
}

FSourceText FSourceDecoder::Finish()
{
	// Not a default view: its data would be null, which no copy may be given, even of nothing.
	std::string_view Nothing("", 0);
	DecodePending(Nothing, true);
	if (PendingCount > 0)
	{
		// Only the odd last byte of UTF-16 text is left over.
		NoteInvalidByte(Offset);
		AppendUnit(ReplacementCharacter);
		PendingCount = 0;
	}
	Source.bLooksLikeUtf16WithoutMark = LooksLikeUtf16WithoutMark();
	if (Source.bWide)
	{
		Source.WideUnits.Add(0);
	}
	else
	{
		Source.NarrowUnits.Add(0);
	}
	return std::move(Source);
}

bool FSourceDecoder::LooksLikeUtf16WithoutMark() const
{
	// UTF-16 text is an even number of bytes, and ASCII characters in it (as JSON text starts with) have
	// a zero byte beside each non-zero one. Two characters at least, so that a stray NUL is not taken for it.
	if (Source.Encoding != ESourceEncoding::Utf8 || Source.bHadByteOrderMark || Offset % 2 != 0 || FirstByteCount < 4)
	{
		return false;
	}
	bool bLittleEndianPattern = true;
	bool bBigEndianPattern = true;
	for (int32 Index = 0; Index + 1 < FirstByteCount; Index += 2)
	{
		bLittleEndianPattern &= FirstBytes[Index] != 0 && FirstBytes[Index + 1] == 0;
		bBigEndianPattern &= FirstBytes[Index] == 0 && FirstBytes[Index + 1] != 0;
	}
	return bLittleEndianPattern || bBigEndianPattern;
}

void FSourceDecoder::NoteFirstBytes(const uint8* Bytes, size_t Count)
{
	const size_t Taken = std::min(Count, sizeof(FirstBytes) - size_t(FirstByteCount));
	FMemory::Memcpy(FirstBytes + FirstByteCount, Bytes, Taken);
	FirstByteCount += int32(Taken);
}

bool FSourceDecoder::ReadByteOrderMark(bool bFinal)
{
	// Three bytes tell every mark apart, as does the end of the input.
	if (PendingCount < 3 && !bFinal)
	{
		return false;
	}
	int32 MarkLength = 0;
	if (StartsWithBytes(Pending, PendingCount, "\xFF\xFE") || StartsWithBytes(Pending, PendingCount, "\xFE\xFF"))
	{
		Source.Encoding = Pending[0] == 0xFF ? ESourceEncoding::Utf16LittleEndian : ESourceEncoding::Utf16BigEndian;
		MarkLength = 2;
	}
	else if (StartsWithBytes(Pending, PendingCount, "\xEF\xBB\xBF"))
	{
		MarkLength = 3;
	}
	Source.bHadByteOrderMark = MarkLength > 0;
	PendingCount -= MarkLength;
	FMemory::Memmove(Pending, Pending + MarkLength, size_t(PendingCount));
	Offset += MarkLength;
	bEncodingKnown = true;
	return true;
}

void FSourceDecoder::DecodePending(std::string_view& Bytes, bool bFinal)
{
	if (!bEncodingKnown)
	{
		while (PendingCount < 3 && !Bytes.empty())
		{
			Pending[PendingCount++] = uint8(Bytes.front());
			Bytes.remove_prefix(1);
		}
		if (!ReadByteOrderMark(bFinal && Bytes.empty()))
		{
			return;
		}
	}
	if (Source.Encoding != ESourceEncoding::Utf8)
	{
		if (PendingCount == 1 && !Bytes.empty())
		{
			Pending[PendingCount++] = uint8(Bytes.front());
			Bytes.remove_prefix(1);
		}
		if (PendingCount == 2)
		{
			DecodeUtf16(Pending, Pending + 2);
			PendingCount = 0;
		}
		return;
	}
	// A sequence cut by the end of the last piece: complete it with the first bytes of this one. What
	// was pending is decoded first, sequence by sequence, until it is used up.
	while (PendingCount > 0)
	{
		uint8 Joined[8];
		const size_t Taken = std::min(Bytes.size(), size_t(4 - std::min(PendingCount, 4)));
		FMemory::Memcpy(Joined, Pending, size_t(PendingCount));
		FMemory::Memcpy(Joined + PendingCount, Bytes.data(), Taken);
		const uint8* Cursor = Joined;
		const uint8* const JoinedEnd = Joined + PendingCount + Taken;
		if (!DecodeUtf8Sequence(Cursor, JoinedEnd, bFinal && Taken == Bytes.size()))
		{
			// Fewer than four bytes in all, and no more in this piece.
			FMemory::Memcpy(Pending + PendingCount, Bytes.data(), Taken);
			PendingCount += int32(Taken);
			Bytes.remove_prefix(Taken);
			return;
		}
		const int32 Consumed = int32(Cursor - Joined);
		if (Consumed >= PendingCount)
		{
			Bytes.remove_prefix(size_t(Consumed - PendingCount));
			PendingCount = 0;
		}
		else
		{
			PendingCount -= Consumed;
			FMemory::Memmove(Pending, Pending + Consumed, size_t(PendingCount));
		}
	}
}

void FSourceDecoder::DecodeUtf8(const uint8* Cursor, const uint8* End, bool bFinal)
{
	while (Cursor < End)
	{
		const uint8* const RunEnd = SkipAscii(Cursor, End);
		AppendAscii(Cursor, int32(RunEnd - Cursor));
		Offset += RunEnd - Cursor;
		Cursor = RunEnd;
		if (Cursor < End && !DecodeUtf8Sequence(Cursor, End, bFinal))
		{
			PendingCount = int32(End - Cursor);
			FMemory::Memcpy(Pending, Cursor, size_t(PendingCount));
			return;
		}
	}
}

bool FSourceDecoder::DecodeUtf8Sequence(const uint8*& Cursor, const uint8* End, bool bFinal)
{
	const uint8 Lead = *Cursor;
	if (Lead < 0x80)
	{
		AppendUnit(Lead);
		++Cursor;
		++Offset;
		return true;
	}
	FLeadByte Expected = DescribeLeadByte(Lead);
	uint32 CodePoint = Expected.Bits;
	const uint8* Next = Cursor + 1;
	bool bComplete = Expected.Continuations > 0;
	for (int32 Index = 0; Index < Expected.Continuations; ++Index)
	{
		if (Next == End && !bFinal)
		{
			return false;
		}
		if (Next == End || *Next < Expected.Low || *Next > Expected.High)
		{
			// The bytes read so far are one maximal subpart; the offending byte starts afresh.
			bComplete = false;
			break;
		}
		CodePoint = (CodePoint << 6) | (*Next++ & 0x3Fu);
		Expected.Low = 0x80;
		Expected.High = 0xBF;
	}
	if (!bComplete)
	{
		NoteInvalidByte(Offset);
		AppendUnit(ReplacementCharacter);
	}
	else if (CodePoint < 0x10000)
	{
		AppendUnit(char16_t(CodePoint));
	}
	else
	{
		CodePoint -= 0x10000;
		AppendUnit(char16_t(0xD800 + (CodePoint >> 10)));
		AppendUnit(char16_t(0xDC00 + (CodePoint & 0x3FF)));
	}
	Offset += Next - Cursor;
	Cursor = Next;
	return true;
}

void FSourceDecoder::DecodeUtf16(const uint8* Cursor, const uint8* End)
{
	const bool bBigEndian = Source.Encoding == ESourceEncoding::Utf16BigEndian;
	for (; End - Cursor >= 2; Cursor += 2)
	{
		const uint32 First = Cursor[0];
		const uint32 Second = Cursor[1];
		AppendUnit(char16_t(bBigEndian ? (First << 8) | Second : (Second << 8) | First));
		Offset += 2;
	}
	if (Cursor < End)
	{
		Pending[0] = *Cursor;
		PendingCount = 1;
	}
}

void FSourceDecoder::NoteInvalidByte(int64 ByteOffset)
{
	if (Source.FirstInvalidByte < 0)
	{
		Source.FirstInvalidByte = ByteOffset;
	}
}

void FSourceDecoder::AppendAscii(const uint8* Text, int32 Count)
{
	if (!Source.bWide)
	{
		Source.NarrowUnits.Append(Text, Count);
		return;
	}
	const int32 Start = Source.WideUnits.AddUninitialized(Count);
	WidenUnits(Text, Count, Source.WideUnits.GetData() + Start);
}

void FSourceDecoder::AppendUnit(char16_t Unit)
{
	if (!Source.bWide)
	{
		if (Unit < 0x100)
		{
			Source.NarrowUnits.Add(uint8(Unit));
			return;
		}
		SwitchToWideUnits();
	}
	Source.WideUnits.Add(Unit);
}

void FSourceDecoder::SwitchToWideUnits()
{
	// UTF-8 never takes fewer bytes than UTF-16 units, and UTF-16 two bytes per unit: the bytes still to
	// come bound the units still to come.
	const size_t RemainingBytes = ExpectedBytes > size_t(Offset) ? ExpectedBytes - size_t(Offset) : 0;
	const size_t RemainingUnits = Source.Encoding == ESourceEncoding::Utf8 ? RemainingBytes : RemainingBytes / 2;
	const int32 Count = Source.NarrowUnits.Num();
	Source.WideUnits.Reserve(int32(std::min(size_t(Count) + RemainingUnits + 4, MaxSourceBytes + 4)));
	Source.WideUnits.AddUninitialized(Count);
	WidenUnits(Source.NarrowUnits.GetData(), Count, Source.WideUnits.GetData());
	Source.NarrowUnits.Empty();
	Source.bWide = true;
}

FSourceText DecodeSourceBytes(std::string_view Bytes)
{
	FSourceDecoder Decoder(Bytes.size());
	Decoder.Decode(Bytes);
	return Decoder.Finish();
}

bool ReadSourceText(const std::string& Path, FSourceText& OutSource, std::string& OutError)
{
	const bool bStandardInput = Path == "-";
	const std::string DisplayName = bStandardInput ? std::string("standard input") : "'" + Path + "'";
	const int File = bStandardInput ? STDIN_FILENO : open(Path.c_str(), O_RDONLY | O_CLOEXEC);
	if (File < 0)
	{
		OutError = "cannot open " + DisplayName + ": " + std::strerror(errno);
		return false;
	}
	const bool bDecoded = DecodeFile(File, DisplayName, OutSource, OutError);
	if (!bStandardInput)
	{
		close(File);
	}
	return bDecoded;
}
