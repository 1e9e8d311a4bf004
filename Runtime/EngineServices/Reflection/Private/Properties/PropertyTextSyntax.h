// The lexical rules shared by text export and import (the syntax itself is documented in
// "Properties/Property.h"): which characters an unquoted word may hold, and how text is quoted.
#pragma once

#include <string_view>

#include "Strings/Char.h"
#include "Strings/String.h"

namespace PropertyTextSyntax
{
	constexpr const char16_t* NoneWord = u"None";

	// Characters that end an unquoted word (besides white space and the end of the text).
	constexpr bool IsDelimiter(char16_t Char)
	{
		return Char == u',' || Char == u'(' || Char == u')' || Char == u'=' || Char == u'"';
	}

	// Characters that export may leave unquoted.
	constexpr bool IsPlainWordChar(char16_t Char)
	{
		return FChar::IsAlpha(Char) || FChar::IsDigit(Char) || Char == u'_' || Char == u'-'
			|| Char == u'.' || Char == u'/' || Char == u':';
	}

	inline bool CanStayUnquoted(std::u16string_view Text)
	{
		if (Text.empty())
		{
			return false;
		}
		for (const char16_t Char : Text)
		{
			if (!IsPlainWordChar(Char))
			{
				return false;
			}
		}
		return true;
	}

	// The two-character escapes of quoted text: the character and the letter after the backslash.
	struct FEscape
	{
		char16_t Char;
		char16_t Letter;
	};
	inline constexpr FEscape Escapes[] = {{u'"', u'"'}, {u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'}};

	// Appends Text in quotes, escaping quote, backslash and control characters.
	void AppendQuoted(FString& Out, std::u16string_view Text);

	// Appends Text unquoted when it can stay so, else quoted.
	inline void AppendWord(FString& Out, std::u16string_view Text)
	{
		if (CanStayUnquoted(Text))
		{
			Out.Append(Text);
		}
		else
		{
			AppendQuoted(Out, Text);
		}
	}
}
