// FInternationalization: the process-wide culture service. It owns the built-in cultures (the invariant
// culture "", en, en-US, en-GB, fr, fr-FR, de, de-DE, ja, ja-JP, zh, zh-Hans, zh-Hans-CN), knows which
// one is current (en-US until changed), keeps the translations of literal texts, and makes literal texts.
// Every member is thread-safe. Changing the culture or the translations changes what literal texts
// show from then on; texts already generated (formatted, numbers, dates) keep their display strings.
#pragma once

#include <atomic>

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"
#include "Strings/String.h"

class OSTRELLE_CORE_EXPORT FInternationalization
{
public:
	static FInternationalization& Get();

	FInternationalization(const FInternationalization&) = delete;
	FInternationalization& operator=(const FInternationalization&) = delete;

	FCultureRef GetCurrentCulture() const;

	// Makes the named built-in culture current. Names match without regard to ASCII case, with '_'
	// accepted for '-' ("EN_us" is en-US). False, with the current culture unchanged, for any other name.
	bool SetCurrentCulture(const FString& CultureName);

	// The named built-in culture (names as for SetCurrentCulture), or null.
	FCulturePtr GetCulture(const FString& CultureName) const;

	FCultureRef GetInvariantCulture() const;
	FCultureRef GetDefaultCulture() const;
	const TArray<FCultureRef>& GetAvailableCultures() const { return Cultures; }

	// Registers TranslatedText as what literal texts of (Namespace, Key) show while the current
	// culture, or a culture it falls back to (FCulture::GetPrioritizedParentCultureNames), is CultureName.
	// Replaces an earlier translation. CultureName need not be built in; it is matched as for
	// SetCurrentCulture. False, and nothing registered, for an empty culture name.
	// Each registration keeps its string for the life of the process (see the translation table).
	bool AddTranslation(const FString& CultureName, const FString& Namespace, const FString& Key, const FString& TranslatedText);

	// Removes a translation registered by AddTranslation; false when there was none.
	bool RemoveTranslation(const FString& CultureName, const FString& Namespace, const FString& Key);

	// Makes a literal text (see Text.h). Null arguments count as empty strings.
	static FText ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(const char16_t* SourceText, const char16_t* Namespace,
		const char16_t* Key);

private:
	FInternationalization();

	int32 FindCultureIndex(const FString& CultureName) const;

	TArray<FCultureRef> Cultures;
	int32 DefaultCultureIndex = 0;
	std::atomic<int32> CurrentCultureIndex{0};
};
