// FParse: readers of small text forms embedded in larger texts (struct text, command lines). Each takes
// a pointer into NUL-terminated UTF-16 text, never reads past the NUL, and reports how much it read.
#pragma once

#include "CoreTypes.h"

class FString;

struct OSTRELLE_CORE_EXPORT FParse
{
	// Reads the double-quoted string that starts at Buffer (Buffer[0] must be '"').
	// Escapes: \" \\ \' \n \t \r give their character; a backslash before any other
	// character keeps both characters unchanged, so unknown escapes survive a round trip.
	// Line breaks may appear unescaped inside the quotes.
	// On success Value holds the content without the quotes, escapes resolved, OutNumCharsRead (when
	// not null) the number of characters spanned, both quote marks included, and the result is true.
	// False, with Value and OutNumCharsRead unchanged, when Buffer is null, does not start with '"',
	// or the text ends before the closing quote.
	static bool QuotedString(const char16_t* Buffer, FString& Value, int32* OutNumCharsRead = nullptr);
};
