/*
 * Owns the list of cultures, tracks which one is current and forwards translation changes to the
 * translation table. The list is filled once from the built-in table during construction, and the
 * other methods here only read it, so a culture can be identified by its index. The current
 * culture is an atomic index into that list. Names from callers are brought to one canonical
 * spelling before any lookup or table change.
 */
#include "Internationalization/Internationalization.h"

#include <string_view>

#include "Diagnostics/Assertion.h"
#include "Internationalization/CultureData.h"
#include "Internationalization/TextData.h"
#include "Internationalization/TranslationTable.h"
#include "Strings/Char.h"

namespace
{
	// The canonical spelling of a culture name: subtags joined by '-', the language and variants in
	// lower case, a four-letter script capitalized ("Hans"), a two-letter region in upper case.
	FString CanonicalizeCultureName(const FString& CultureName)
	{
		FString Result;
		Result.Reserve(CultureName.Len());
		const std::u16string_view Name = CultureName.View();
		size_t SubtagStart = 0;
		// Runs one step past the last character so that the final subtag is handled like the
		// others: "ZH_hans_cn" becomes "zh-Hans-CN". An empty name stays empty, which matches the
		// invariant culture.
		for (size_t Index = 0; Index <= Name.size(); ++Index)
		{
			if (Index < Name.size() && Name[Index] != u'-' && Name[Index] != u'_')
			{
				continue;
			}
			const std::u16string_view Subtag = Name.substr(SubtagStart, Index - SubtagStart);
			const bool bFirst = SubtagStart == 0;
			if (!bFirst)
			{
				Result.AppendChar(u'-');
			}
			for (size_t Position = 0; Position < Subtag.size(); ++Position)
			{
				// Length alone decides, and the first subtag is exempt so that the language stays
				// in lower case.
				const bool bUpper = !bFirst && ((Subtag.size() == 2) || (Subtag.size() == 4 && Position == 0));
				Result.AppendChar(bUpper ? FChar::ToUpper(Subtag[Position]) : FChar::ToLower(Subtag[Position]));
			}
			SubtagStart = Index + 1;
		}
		return Result;
	}
}

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

// The cultures must be added before the default is looked up, since the search runs over that
// list.
FInternationalization::FInternationalization()
{
	for (const FCultureData& Data : GetBuiltInCultureData())
	{
		Cultures.Add(MakeShared<const FCulture>(Data));
	}
	DefaultCultureIndex = FindCultureIndex(FString(DefaultCultureName));
	OSTRELLE_CHECK(DefaultCultureIndex != INDEX_NONE);
	CurrentCultureIndex.store(DefaultCultureIndex, std::memory_order_relaxed);
}

// Needs a match of the whole name and does not fall back to a parent: "fr-CA" gives INDEX_NONE
// although "fr" exists.
int32 FInternationalization::FindCultureIndex(const FString& CultureName) const
{
	const FString Canonical = CanonicalizeCultureName(CultureName);
	for (int32 Index = 0; Index < Cultures.Num(); ++Index)
	{
		if (Cultures[Index]->GetName() == Canonical)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FCultureRef FInternationalization::GetCurrentCulture() const
{
	return Cultures[CurrentCultureIndex.load(std::memory_order_acquire)];
}

// An unknown name returns false and leaves the current culture as it was. Choosing the culture
// already in use succeeds without invalidating the table.
bool FInternationalization::SetCurrentCulture(const FString& CultureName)
{
	const int32 Index = FindCultureIndex(CultureName);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// The new index is stored before the table is invalidated, so a text that looks itself up
	// again afterwards finds the new culture.
	if (CurrentCultureIndex.exchange(Index, std::memory_order_acq_rel) != Index)
	{
		FTranslationTable::Get().Invalidate();
	}
	return true;
}

// Returns a null pointer for an unknown name.
FCulturePtr FInternationalization::GetCulture(const FString& CultureName) const
{
	const int32 Index = FindCultureIndex(CultureName);
	return Index == INDEX_NONE ? FCulturePtr() : FCulturePtr(Cultures[Index]);
}

FCultureRef FInternationalization::GetInvariantCulture() const
{
	// The table's first row.
	return Cultures[0];
}

FCultureRef FInternationalization::GetDefaultCulture() const
{
	return Cultures[DefaultCultureIndex];
}

// An empty culture name is refused. The name need not belong to a built-in culture, since it is
// canonicalized but not looked up.
bool FInternationalization::AddTranslation(const FString& CultureName, const FString& Namespace, const FString& Key, const FString& TranslatedText)
{
	if (CultureName.IsEmpty())
	{
		return false;
	}
	FTranslationTable::Get().Add(CanonicalizeCultureName(CultureName), Namespace, Key, TranslatedText);
	return true;
}

bool FInternationalization::RemoveTranslation(const FString& CultureName, const FString& Namespace, const FString& Key)
{
	return FTranslationTable::Get().Remove(CanonicalizeCultureName(CultureName), Namespace, Key);
}

FText FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(const char16_t* SourceText, const char16_t* Namespace,
	const char16_t* Key)
{
	// Null pointers become empty strings.
	auto StringOf = [](const char16_t* Text) { return Text != nullptr ? FString(Text) : FString(); };
	return FText(new FLiteralTextData(StringOf(SourceText), StringOf(Namespace), StringOf(Key)));
}
