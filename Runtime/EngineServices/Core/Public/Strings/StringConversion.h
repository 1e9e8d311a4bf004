// Conversions between the UTF-16 of FString and UTF-8 (files, the console, C strings).
//
// Decoding UTF-8 never fails: each ill-formed sequence becomes one U+FFFD per maximal ill-formed subpart
// (the Unicode recommendation: a truncated sequence is one replacement, a stray byte is one), so a
// decoder reading the same bytes always makes the same text. Overlong forms, code points above
// U+10FFFF and the bytes C0, C1, F5-FF are ill-formed.
//
// Lone surrogates: UTF-16 text may hold surrogate units without partner (JSON "\ud800" escapes make
// them). Encoding keeps each lone unit as the three-byte sequence ED A0 80 - ED BF BF that strict UTF-8
// forbids (the "generalized" UTF-8 some call WTF-8), and decoding reads such a sequence back as that
// unit, so UTF-16 -> UTF-8 -> UTF-16 restores every text exactly. A paired surrogate is always encoded
// as one four-byte sequence. ELoneSurrogates::Replace writes U+FFFD for lone units instead, for output
// that must be strict UTF-8 (terminals, other programs).
#pragma once

#include <string>
#include <string_view>

#include "CoreTypes.h"
#include "Strings/String.h"

namespace StringConv
{
	enum class ELoneSurrogates : uint8
	{
		Keep,
		Replace,
	};

	OSTRELLE_CORE_EXPORT void AppendUtf8ToUtf16(FString& Out, std::string_view Utf8);
	OSTRELLE_CORE_EXPORT FString Utf8ToUtf16(std::string_view Utf8);

	OSTRELLE_CORE_EXPORT void AppendUtf16ToUtf8(std::string& Out, std::u16string_view Utf16, ELoneSurrogates LoneSurrogates = ELoneSurrogates::Keep);
	OSTRELLE_CORE_EXPORT std::string Utf16ToUtf8(std::u16string_view Utf16, ELoneSurrogates LoneSurrogates = ELoneSurrogates::Keep);

	// Combines UTF-16 surrogate pairs into single characters in place, for platforms whose strings use
	// wider characters. Our strings are UTF-16 themselves, where a pair already is the character's
	// encoding, so the text is left exactly as it is (pairs and lone surrogates alike).
	inline void InlineCombineSurrogates(FString& Text)
	{
		static_cast<void>(Text);
	}
}
