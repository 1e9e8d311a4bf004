/*
 * Collects UTF-8 bytes in a fixed buffer and passes them to the stream whenever the next bytes
 * might not fit. Write replaces leading tabs if asked and hands the rest to Encode, while the
 * ASCII calls copy straight into the buffer. Line start and a waiting high surrogate are
 * remembered between calls, so pieces must come in order. Finish must be called last, since
 * nothing else sends out the remaining bytes or reports a failed write.
 */
#include "OutputText.h"

#include <algorithm>

#include "Memory/Memory.h"
#include "Strings/Char.h"

FUtf8Output::FUtf8Output(std::FILE* InStream, int32 InSpacesPerTab)
	: Stream(InStream)
	, SpacesPerTab(InSpacesPerTab)
{
}

void FUtf8Output::Write(const char16_t* Text, int32 Count)
{
	const char16_t* const End = Text + Count;
	if (SpacesPerTab == KeepTabs)
	{
		Encode(Text, End);
		return;
	}
	while (Text < End)
	{
		if (bAtLineStart)
		{
			// With 4 spaces per tab, two leading tabs become 8 spaces. If the piece ends among the
			// tabs, bAtLineStart stays set and the next piece goes on with the indentation.
			for (; Text < End && *Text == u'\t'; ++Text)
			{
				WriteRepeated(' ', SpacesPerTab);
			}
			if (Text == End)
			{
				return;
			}
			bAtLineStart = false;
		}
		const char16_t* LineEnd = std::find(Text, End, u'\n');
		if (LineEnd < End)
		{
			++LineEnd;
			bAtLineStart = true;
		}
		Encode(Text, LineEnd);
		Text = LineEnd;
	}
}

// Does not look at PendingHighSurrogate or bAtLineStart, so use it between complete pieces of
// text.
void FUtf8Output::WriteAscii(std::string_view Text)
{
	while (!Text.empty())
	{
		MakeRoom(1);
		const size_t Taken = std::min(Text.size(), sizeof(Buffer) - size_t(Used));
		FMemory::Memcpy(Buffer + Used, Text.data(), Taken);
		Used += int32(Taken);
		Text.remove_prefix(Taken);
	}
}

void FUtf8Output::WriteRepeated(char Character, int64 Count)
{
	while (Count > 0)
	{
		MakeRoom(1);
		const int64 Taken = std::min<int64>(Count, int64(sizeof(Buffer)) - Used);
		FMemory::Memset(Buffer + Used, uint8(Character), size_t(Taken));
		Used += int32(Taken);
		Count -= Taken;
	}
}

bool FUtf8Output::Finish()
{
	if (PendingHighSurrogate != 0)
	{
		EncodeEscape(PendingHighSurrogate);
		PendingHighSurrogate = 0;
	}
	Flush();
	return !bFailed && std::fflush(Stream) == 0;
}

void FUtf8Output::Encode(const char16_t* Text, const char16_t* End)
{
	constexpr int32 LongestCharacter = 6;
	if (PendingHighSurrogate != 0 && Text < End)
	{
		MakeRoom(LongestCharacter);
		if (FChar::IsLowSurrogate(*Text))
		{
			// D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98
			// 80.
			const uint32 CodePoint = 0x10000 + ((uint32(PendingHighSurrogate) - 0xD800) << 10) + (uint32(*Text++) - 0xDC00);
			char* Out = Buffer + Used;
			Out[0] = char(0xF0 | (CodePoint >> 18));
			Out[1] = char(0x80 | ((CodePoint >> 12) & 0x3F));
			Out[2] = char(0x80 | ((CodePoint >> 6) & 0x3F));
			Out[3] = char(0x80 | (CodePoint & 0x3F));
			Used += 4;
		}
		else
		{
			EncodeEscape(PendingHighSurrogate);
		}
		PendingHighSurrogate = 0;
	}
	while (Text < End)
	{
		MakeRoom(LongestCharacter);
		// ASCII, which most of the text is, goes four units at a time while there is room.
		char* Out = Buffer + Used;
		// Rounded down to a multiple of four, and short enough that the longest character still
		// fits after the run.
		const char16_t* const FastEnd = Text + (std::min<int64>(End - Text, int64(sizeof(Buffer)) - Used - LongestCharacter) & ~int64(3));
		while (Text < FastEnd)
		{
			uint64 Units;
			FMemory::Memcpy(&Units, Text, sizeof(Units));
			// The mask covers all but the low seven bits of each unit, so one unit of 0x80 or more
			// sends the group to the slower path below.
			if ((Units & 0xFF80FF80FF80FF80u) != 0)
			{
				break;
			}
			Out[0] = char(Text[0]);
			Out[1] = char(Text[1]);
			Out[2] = char(Text[2]);
			Out[3] = char(Text[3]);
			Out += 4;
			Text += 4;
		}
		Used = int32(Out - Buffer);
		if (Text == End)
		{
			return;
		}
		MakeRoom(LongestCharacter);
		Out = Buffer + Used;
		const uint32 Unit = *Text++;
		if (Unit < 0x80)
		{
			*Out++ = char(Unit);
		}
		else if (Unit < 0x800)
		{
			*Out++ = char(0xC0 | (Unit >> 6));
			*Out++ = char(0x80 | (Unit & 0x3F));
		}
		else if (FChar::IsHighSurrogate(char16_t(Unit)) && Text == End)
		{
			// Tested before the pair case, which reads *Text and needs a unit to be there.
			PendingHighSurrogate = char16_t(Unit);
		}
		else if (FChar::IsHighSurrogate(char16_t(Unit)) && FChar::IsLowSurrogate(*Text))
		{
			const uint32 CodePoint = 0x10000 + ((Unit - 0xD800) << 10) + (uint32(*Text++) - 0xDC00);
			*Out++ = char(0xF0 | (CodePoint >> 18));
			*Out++ = char(0x80 | ((CodePoint >> 12) & 0x3F));
			*Out++ = char(0x80 | ((CodePoint >> 6) & 0x3F));
			*Out++ = char(0x80 | (CodePoint & 0x3F));
		}
		else if (FChar::IsHighSurrogate(char16_t(Unit)) || FChar::IsLowSurrogate(char16_t(Unit)))
		{
			// EncodeEscape writes at Used and may flush, so Used is stored before the call and Out
			// is taken anew after it.
			Used = int32(Out - Buffer);
			EncodeEscape(char16_t(Unit));
			Out = Buffer + Used;
		}
		else
		{
			*Out++ = char(0xE0 | (Unit >> 12));
			*Out++ = char(0x80 | ((Unit >> 6) & 0x3F));
			*Out++ = char(0x80 | (Unit & 0x3F));
		}
		Used = int32(Out - Buffer);
	}
}

void FUtf8Output::EncodeEscape(char16_t Unit)
{
	constexpr char HexDigits[] = "0123456789abcdef";
	MakeRoom(6);
	char* Out = Buffer + Used;
	Out[0] = '\\';
	Out[1] = 'u';
	for (int32 Digit = 0; Digit < 4; ++Digit)
	{
		Out[2 + Digit] = HexDigits[(Unit >> (12 - 4 * Digit)) & 0xF];
	}
	Used += 6;
}

void FUtf8Output::MakeRoom(int32 Count)
{
	if (int32(sizeof(Buffer)) - Used < Count)
	{
		Flush();
	}
}

void FUtf8Output::Flush()
{
	// A failure is only noted and the buffer emptied all the same, so writing goes on and Finish
	// gives the verdict.
	if (Used > 0 && std::fwrite(Buffer, 1, size_t(Used), Stream) != size_t(Used))
	{
		bFailed = true;
	}
	Used = 0;
}
