/*
 * Keeps translations in a map sorted by culture, namespace and key, and finds them by binary
 * search. Add and Remove change the map under the exclusive lock and then raise the revision; Find
 * tries its cultures in turn under one shared lock. Strings owns the text and the map only points
 * to it, so dropping an entry leaves pointers already handed out valid.
 */
#include "Internationalization/TranslationTable.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <tuple>

namespace
{
	using FIdView = std::tuple<std::u16string_view, std::u16string_view, std::u16string_view>;

	FIdView MakeIdView(const FString& CultureName, const FString& Namespace, const FString& Key)
	{
		return {CultureName.View(), Namespace.View(), Key.View()};
	}
}

FTranslationTable& FTranslationTable::Get()
{
	static FTranslationTable Table;
	return Table;
}

FTranslationTable::~FTranslationTable()
{
	for (FString* String : Strings)
	{
		delete String;
	}
}

bool FTranslationTable::FTranslationId::operator<(const FTranslationId& Other) const
{
	// FindLocked searches with this same order, so the two must change together.
	return MakeIdView(CultureName, Namespace, Key) < MakeIdView(Other.CultureName, Other.Namespace, Other.Key);
}

void FTranslationTable::Add(const FString& CultureName, const FString& Namespace, const FString& Key, const FString& TranslatedText)
{
	{
		std::unique_lock Lock(Mutex);
		FString* String = new FString(TranslatedText);
		Strings.Add(String);
		// On replacement the entry points to the new string, while the old one stays in Strings.
		Entries.Add(FTranslationId{CultureName, Namespace, Key}, static_cast<const FString*>(String));
	}
	// Comes after the change: raised earlier, the revision could let a reader cache the old string
	// as current.
	Invalidate();
}

bool FTranslationTable::Remove(const FString& CultureName, const FString& Namespace, const FString& Key)
{
	bool bRemoved = false;
	{
		std::unique_lock Lock(Mutex);
		bRemoved = Entries.Remove(FTranslationId{CultureName, Namespace, Key}) != 0;
	}
	if (bRemoved)
	{
		Invalidate();
	}
	return bRemoved;
}

const FString* FTranslationTable::Find(const TArray<FString>& CultureNames, const FString& Namespace, const FString& Key) const
{
	std::shared_lock Lock(Mutex);
	// The order of CultureNames is the order of preference: the first culture with an entry wins.
	for (const FString& CultureName : CultureNames)
	{
		if (const FString* Translation = FindLocked(CultureName, Namespace, Key))
		{
			return Translation;
		}
	}
	return nullptr;
}

const FString* FTranslationTable::FindLocked(const FString& CultureName, const FString& Namespace, const FString& Key) const
{
	// Compares views, so that a lookup copies no strings.
	const FIdView Wanted = MakeIdView(CultureName, Namespace, Key);
	const auto* Found = std::lower_bound(Entries.begin(), Entries.end(), Wanted,
		[](const auto& Entry, const FIdView& Id) { return MakeIdView(Entry.Key.CultureName, Entry.Key.Namespace, Entry.Key.Key) < Id; });
	if (Found == Entries.end() || MakeIdView(Found->Key.CultureName, Found->Key.Namespace, Found->Key.Key) != Wanted)
	{
		return nullptr;
	}
	return Found->Value;
}
