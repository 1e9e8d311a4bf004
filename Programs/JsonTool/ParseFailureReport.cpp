#include "ParseFailureReport.h"

#include <algorithm>

#include "Containers/Array.h"
#include "Strings/Char.h"

namespace
{
	// Characters of the quoted line shown on each side of the position when the line is too long.
	constexpr int32 ContextBefore = 60;
	constexpr int32 ContextAfter = 40;
	constexpr const char16_t* CutMark = u"...";
	constexpr size_t CutMarkWidth = 3;

	// Index just past the reader's line Line - 1, i.e. where the reader's line Line starts; Text.Len()
	// when the text has fewer lines. Tracks strings as the reader does: a quote opens or closes one, and
	// inside one a backslash takes the next character with it.
	template<class UnitType>
	int32 FindReaderLineStart(const UnitType* Text, int32 Length, uint32 Line)
	{
		uint32 CurrentLine = 1;
		bool bInString = false;
		for (int32 Index = 0; Index < Length && CurrentLine < Line; ++Index)
		{
			const char16_t Unit = Text[Index];
			if (bInString)
			{
				if (Unit == u'\\')
				{
					++Index;
				}
				else if (Unit == u'"')
				{
					bInString = false;
				}
			}
			else if (Unit == u'"')
			{
				bInString = true;
			}
			else if (Unit == u'\n')
			{
				++CurrentLine;
				if (CurrentLine == Line)
				{
					return Index + 1;
				}
			}
		}
		return CurrentLine == Line ? 0 : Length;
	}

	// Appends the characters [Start, End) of Text for display on one terminal line.
	void AppendShownText(const FSourceText& Text, int32 Start, int32 End, FString& OutShown)
	{
		for (int32 Index = Start; Index < End; ++Index)
		{
			const char16_t Unit = Text[Index];
			const bool bPairedHigh = FChar::IsHighSurrogate(Unit) && Index + 1 < End && FChar::IsLowSurrogate(Text[Index + 1]);
			if (bPairedHigh)
			{
				OutShown.AppendChar(Unit);
				OutShown.AppendChar(Text[++Index]);
			}
			else if (FChar::IsHighSurrogate(Unit) || FChar::IsLowSurrogate(Unit))
			{
				OutShown.AppendChar(0xFFFD);
			}
			else
			{
				OutShown.AppendChar((Unit < 0x20 && Unit != u'\t') || Unit == 0x7F ? u' ' : Unit);
			}
		}
	}

	// The caret line: a tab under each tab so the caret lines up in any terminal, one space under
	// anything else; the low half of a surrogate pair adds no width.
	std::string MakeCaretLine(const FSourceText& Text, int32 Start, int32 CaretIndex, bool bCutBefore)
	{
		std::string Line = bCutBefore ? std::string(CutMarkWidth, ' ') : std::string();
		for (int32 Index = Start; Index < CaretIndex; ++Index)
		{
			const bool bSecondHalf = FChar::IsLowSurrogate(Text[Index]) && Index > Start && FChar::IsHighSurrogate(Text[Index - 1]);
			if (!bSecondHalf)
			{
				Line += Text[Index] == u'\t' ? '\t' : ' ';
			}
		}
		return Line + "^";
	}
}

int32 FindReaderPositionIndex(const FSourceText& Text, const FReaderPosition& Position)
{
	const int64 LineStart = Text.VisitUnits([&Position](const auto* Units, int32 Length) { return FindReaderLineStart(Units, Length, Position.Line); });
	const int64 Index = LineStart + std::max<int64>(static_cast<int64>(Position.CharInLine) - 1, 0);
	return static_cast<int32>(std::min<int64>(Index, Text.Len()));
}

std::string FormatParseFailure(const std::string& FileName, const FSourceText& Text, const FReadError& Error)
{
	std::string Report = FileName + ": " + Error.Text.ToUtf8();
	if (Text.IsEmpty())
	{
		Report += " (the input is empty)";
	}
	else if (Text.bLooksLikeUtf16WithoutMark)
	{
		Report += " (the input looks like UTF-16 without a byte-order mark, and was read as UTF-8)";
	}
	Report += "\n";
	if (Error.Position.Line == 0)
	{
		return Report;
	}
	const int32 CaretIndex = FindReaderPositionIndex(Text, Error.Position);

	int32 LineStart = CaretIndex;
	while (LineStart > 0 && Text[LineStart - 1] != u'\n')
	{
		--LineStart;
	}
	int32 LineEnd = CaretIndex;
	while (LineEnd < Text.Len() && Text[LineEnd] != u'\n')
	{
		++LineEnd;
	}
	if (LineEnd > LineStart && Text[LineEnd - 1] == u'\r')
	{
		--LineEnd;
	}

	const int32 ShownStart = std::max(LineStart, CaretIndex - ContextBefore);
	const int32 ShownEnd = std::min(LineEnd, std::max(CaretIndex + ContextAfter, ShownStart));
	const bool bCutBefore = ShownStart > LineStart;
	FString Shown(bCutBefore ? CutMark : u"");
	AppendShownText(Text, ShownStart, ShownEnd, Shown);
	if (ShownEnd < LineEnd)
	{
		Shown += CutMark;
	}
	Report += "  " + Shown.ToUtf8() + "\n";
	Report += "  " + MakeCaretLine(Text, ShownStart, CaretIndex, bCutBefore) + "\n";
	return Report;
}
