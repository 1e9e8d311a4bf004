/*
 * Converts between UTF-8 and UTF-16 by decoding one code point at a time and appending it in the
 * other encoding. Malformed UTF-8 does not stop the work: a broken sequence becomes one U+FFFD and
 * decoding goes on behind it. A surrogate without a partner can be stored as three UTF-8 bytes and
 * read back, unless the caller asks for it to be replaced.
 */
#include "Strings/StringConversion.h"

#include "Strings/Char.h"

namespace
{
	constexpr char16_t ReplacementCharacter = u'\uFFFD';

	void AppendCodePoint(FString& Out, uint32 CodePoint)
	{
		if (CodePoint < 0x10000)
		{
			Out.AppendChar(static_cast<char16_t>(CodePoint));
			return;
		}
		// U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200
		// give 0xDE00.
		CodePoint -= 0x10000;
		Out.AppendChar(static_cast<char16_t>(0xD800 + (CodePoint >> 10)));
		Out.AppendChar(static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF)));
	}
}

void StringConv::AppendUtf8ToUtf16(FString& Out, std::string_view Utf8)
{
	// A sequence never yields more units than it has bytes (four bytes give two units), so this
	// covers the whole text.
	Out.Reserve(Out.Len() + static_cast<int32>(Utf8.size()));
	const auto* Cursor = reinterpret_cast<const uint8*>(Utf8.data());
	const auto* const End = Cursor + Utf8.size();
	while (Cursor < End)
	{
		const uint8 Lead = *Cursor++;
		if (Lead < 0x80)
		{
			Out.AppendChar(Lead);
			continue;
		}
		// Number of continuation bytes, the valid range of the first of them, and the lead's bits.
		int32 Continuations = 0;
		uint8 Low = 0x80;
		uint8 High = 0xBF;
		uint32 CodePoint = 0;
		// C0 and C1 could only start overlong forms, and F5 and above lie beyond U+10FFFF; with
		// stray continuation bytes they fall to the last branch.
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			Continuations = 1;
			CodePoint = Lead & 0x1F;
		}
		else if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			// ED A0-BF (surrogates) is accepted: it is how lone surrogate units are stored.
			Continuations = 2;
			// After E0, a byte below A0 would spell a code point that fits in two bytes.
			Low = Lead == 0xE0 ? 0xA0 : 0x80;
			CodePoint = Lead & 0x0F;
		}
		else if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			Continuations = 3;
			// After F0, 90 is the lowest byte that really needs four bytes; after F4, 8F is the
			// highest that stays within U+10FFFF.
			Low = Lead == 0xF0 ? 0x90 : 0x80;
			High = Lead == 0xF4 ? 0x8F : 0xBF;
			CodePoint = Lead & 0x07;
		}
		else
		{
			Out.AppendChar(ReplacementCharacter);
			continue;
		}
		bool bComplete = true;
		for (int32 Index = 0; Index < Continuations; ++Index)
		{
			if (Cursor == End || *Cursor < Low || *Cursor > High)
			{
				// The bytes read so far are one maximal subpart; the offending byte starts afresh.
				bComplete = false;
				break;
			}
			// E2 82 AC builds 0x2, 0x82 and then 0x20AC. The narrowed range applies to the first
			// continuation byte only, so it is widened again here.
			CodePoint = (CodePoint << 6) | (*Cursor++ & 0x3F);
			Low = 0x80;
			High = 0xBF;
		}
		if (bComplete)
		{
			AppendCodePoint(Out, CodePoint);
		}
		else
		{
			Out.AppendChar(ReplacementCharacter);
		}
	}
}

FString StringConv::Utf8ToUtf16(std::string_view Utf8)
{
	FString Result;
	AppendUtf8ToUtf16(Result, Utf8);
	return Result;
}

void StringConv::AppendUtf16ToUtf8(std::string& Out, std::u16string_view Utf16, ELoneSurrogates LoneSurrogates)
{
	// A lower bound, since a unit can take up to three bytes.
	Out.reserve(Out.size() + Utf16.size());
	for (size_t Index = 0; Index < Utf16.size(); ++Index)
	{
		uint32 CodePoint = Utf16[Index];
		if (FChar::IsHighSurrogate(CodePoint) && Index + 1 < Utf16.size() && FChar::IsLowSurrogate(Utf16[Index + 1]))
		{
			// The increment consumes the low surrogate. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
			// 0x1F600.
			CodePoint = 0x10000 + ((CodePoint - 0xD800) << 10) + (Utf16[++Index] - 0xDC00u);
		}
		else if (LoneSurrogates == ELoneSurrogates::Replace && (FChar::IsHighSurrogate(CodePoint) || FChar::IsLowSurrogate(CodePoint)))
		{
			CodePoint = ReplacementCharacter;
		}
		if (CodePoint < 0x80)
		{
			Out.push_back(static_cast<char>(CodePoint));
		}
		else if (CodePoint < 0x800)
		{
			Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
		else if (CodePoint < 0x10000)
		{
			Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
		else
		{
			Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
	}
}

std::string StringConv::Utf16ToUtf8(std::u16string_view Utf16, ELoneSurrogates LoneSurrogates)
{
	std::string Result;
	AppendUtf16ToUtf8(Result, Utf16, LoneSurrogates);
	return Result;
}
