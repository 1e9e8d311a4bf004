// FTranslationTable: the translations registered for literal texts, by culture, namespace and key, and
// the revision number that tells cached literal displays when to look again. Thread-safe: lookups take
// a shared lock, changes an exclusive one.
//
// A registered translation string is never freed while the process runs, even when it is replaced or
// removed, because literal texts may still show it through a reference. Memory therefore grows with
// every registration; translations are meant to be registered once, at start-up or in tests.
#pragma once

#include <atomic>
#include <shared_mutex>

#include "Containers/Array.h"
#include "Containers/SortedMap.h"
#include "Strings/String.h"

class FTranslationTable
{
public:
	static FTranslationTable& Get();

	FTranslationTable() = default;
	FTranslationTable(const FTranslationTable&) = delete;
	FTranslationTable& operator=(const FTranslationTable&) = delete;
	~FTranslationTable();

	// Changes whenever a translation or the current culture changes; starts at 1.
	uint64 GetRevision() const { return Revision.load(std::memory_order_acquire); }

	// Makes every literal look its display string up again.
	void Invalidate() { Revision.fetch_add(1, std::memory_order_acq_rel); }

	// Registers (or replaces) the translation of (Namespace, Key) for the culture. CultureName must be
	// in canonical form.
	void Add(const FString& CultureName, const FString& Namespace, const FString& Key, const FString& TranslatedText);

	// Removes the translation; false when there was none.
	bool Remove(const FString& CultureName, const FString& Namespace, const FString& Key);

	// The translation for the first of CultureNames that has one, or null.
	const FString* Find(const TArray<FString>& CultureNames, const FString& Namespace, const FString& Key) const;

private:
	struct FTranslationId
	{
		FString CultureName;
		FString Namespace;
		FString Key;

		bool operator<(const FTranslationId& Other) const;
	};

	const FString* FindLocked(const FString& CultureName, const FString& Namespace, const FString& Key) const;

	mutable std::shared_mutex Mutex;
	TSortedMap<FTranslationId, const FString*> Entries;
	// Owns every translation string ever registered.
	TArray<FString*> Strings;
	std::atomic<uint64> Revision{1};
};
