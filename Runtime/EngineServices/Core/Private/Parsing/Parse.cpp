#include "Parsing/Parse.h"

#include <utility>

#include "Strings/String.h"

namespace
{
	// The character an escape sequence \<Escaped> stands for, or 0 when it is not a known escape.
	char16_t ResolveEscape(char16_t Escaped)
	{
		switch (Escaped)
		{
		case u'"': return u'"';
		case u'\\': return u'\\';
		case u'\'': return u'\'';
		case u'n': return u'\n';
		case u't': return u'\t';
		case u'r': return u'\r';
		default: return 0;
		}
	}
}

bool FParse::QuotedString(const char16_t* Buffer, FString& Value, int32* OutNumCharsRead)
{
	if (Buffer == nullptr || Buffer[0] != u'"')
	{
		return false;
	}
	// First find the closing quote, so that a malformed text costs no allocation and leaves Value alone.
	const char16_t* Cursor = Buffer + 1;
	while (*Cursor != u'"')
	{
		if (*Cursor == 0 || (*Cursor == u'\\' && Cursor[1] == 0))
		{
			return false;
		}
		Cursor += *Cursor == u'\\' ? 2 : 1;
	}
	const char16_t* const ClosingQuote = Cursor;

	FString Content;
	Content.Reserve(static_cast<int32>(ClosingQuote - Buffer - 1));
	for (Cursor = Buffer + 1; Cursor < ClosingQuote; ++Cursor)
	{
		if (*Cursor != u'\\')
		{
			Content.AppendChar(*Cursor);
			continue;
		}
		++Cursor;
		if (const char16_t Resolved = ResolveEscape(*Cursor))
		{
			Content.AppendChar(Resolved);
		}
		else
		{
			Content.AppendChar(u'\\');
			Content.AppendChar(*Cursor);
		}
	}
	Value = std::move(Content);
	if (OutNumCharsRead != nullptr)
	{
		*OutNumCharsRead = static_cast<int32>(ClosingQuote - Buffer + 1);
	}
	return true;
}
