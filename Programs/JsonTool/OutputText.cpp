#include "OutputText.h"

#include "Containers/Array.h"
#include "Utf16Units.h"

namespace
{
	// Index of the first surrogate at or after Start that is not part of a high-low pair, or INDEX_NONE.
	int32 FindLoneSurrogate(const FString& Text, int32 Start)
	{
		const int32 Length = Text.Len();
		for (int32 Index = Start; Index < Length; ++Index)
		{
			const char16_t Unit = Text[Index];
			if (IsHighSurrogate(Unit) && Index + 1 < Length && IsLowSurrogate(Text[Index + 1]))
			{
				++Index;
			}
			else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
}

FString ReplaceTabIndentation(const FString& PrettyText, int32 SpacesPerLevel)
{
	FString Result;
	Result.Reserve(PrettyText.Len());
	bool bAtLineStart = true;
	for (const char16_t Unit : PrettyText)
	{
		if (bAtLineStart && Unit == u'\t')
		{
			for (int32 Space = 0; Space < SpacesPerLevel; ++Space)
			{
				Result.AppendChar(u' ');
			}
			continue;
		}
		bAtLineStart = Unit == u'\n';
		Result.AppendChar(Unit);
	}
	return Result;
}

std::string EncodeOutputUtf8(const FString& Text)
{
	int32 LoneSurrogate = FindLoneSurrogate(Text, 0);
	if (LoneSurrogate == INDEX_NONE)
	{
		return Text.ToUtf8();
	}

	// Only text with a lone surrogate pays for the copy.
	FString Escaped;
	Escaped.Reserve(Text.Len() + 8);
	int32 CopyStart = 0;
	while (LoneSurrogate != INDEX_NONE)
	{
		Escaped.Append(Text.GetChars() + CopyStart, LoneSurrogate - CopyStart);
		Escaped += FString::Printf(u"\\u%04x", static_cast<uint32>(Text[LoneSurrogate]));
		CopyStart = LoneSurrogate + 1;
		LoneSurrogate = FindLoneSurrogate(Text, CopyStart);
	}
	Escaped.Append(Text.GetChars() + CopyStart, Text.Len() - CopyStart);
	return Escaped.ToUtf8();
}
