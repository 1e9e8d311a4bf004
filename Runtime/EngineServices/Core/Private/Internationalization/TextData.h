// The shared data behind FText. FText holds one pointer to an FTextData (null for the empty text) and
// counts its references intrusively: relaxed increments, acquire-release decrements, and a check that
// a count never rises again from zero. The data never changes after construction, apart from the
// display cache of a literal, which is atomic.
#pragma once

#include <atomic>
#include <utility>

#include "Diagnostics/Assertion.h"
#include "Strings/String.h"

class FTextData
{
public:
	FTextData() = default;
	FTextData(const FTextData&) = delete;
	FTextData& operator=(const FTextData&) = delete;
	virtual ~FTextData() = default;

	// The display string in the current culture; valid while this data lives.
	virtual const FString& GetDisplayString() const = 0;

	void AddReference() const
	{
		const int32 Previous = ReferenceCount.fetch_add(1, std::memory_order_relaxed);
		OSTRELLE_CHECK(Previous > 0);
	}

	// Deletes the data with its last reference.
	void ReleaseReference() const
	{
		if (ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
		{
			delete this;
		}
	}

private:
	mutable std::atomic<int32> ReferenceCount{1};
};

// Text that shows the same string in every culture: unlocalized and generated texts.
class FPlainTextData final : public FTextData
{
public:
	explicit FPlainTextData(FString&& InDisplayString)
		: DisplayString(std::move(InDisplayString))
	{
	}

	const FString& GetDisplayString() const override { return DisplayString; }

private:
	FString DisplayString;
};

// A literal: namespace, key and source text. Its display string is looked up when the translations or
// the current culture have changed since the last look (see FTranslationTable's revision), and cached.
class FLiteralTextData final : public FTextData
{
public:
	FLiteralTextData(FString&& InSourceText, FString&& InNamespace, FString&& InKey)
		: SourceText(std::move(InSourceText))
		, Namespace(std::move(InNamespace))
		, Key(std::move(InKey))
	{
	}

	const FString& GetDisplayString() const override;

private:
	FString SourceText;
	FString Namespace;
	FString Key;
	// The display string found at CachedRevision: a translation (which the table keeps alive for the
	// rest of the process) or SourceText. Revision 0 means not looked up yet.
	mutable std::atomic<const FString*> CachedDisplayString{nullptr};
	mutable std::atomic<uint64> CachedRevision{0};
};
