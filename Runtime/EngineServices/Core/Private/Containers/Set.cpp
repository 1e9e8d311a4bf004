/*
 * Maintains the hash index of a set whose elements live in a sparse array. Each slot stores its
 * hash and the index of the next slot in its chain, and Buckets holds the chain heads; while
 * Buckets is null the set is small enough to be compared slot by slot. Stored hashes must be
 * current before RebuildBuckets links the chains, and a slot must leave its chain before it is
 * freed.
 */
#include "Containers/Set.h"

#include <bit>

namespace
{
	constexpr int32 MinimumBucketCountLog2 = 4;

	// The bucket count for Count elements: the least power of two at or above Count (at least 16).
	int32 BucketCountLog2For(int32 Count)
	{
		// Subtracting 1 keeps exact powers of two from doubling: 32 gives bit_width(31) = 5, so 32
		// buckets, while 33 gives 6, so 64.
		const int32 Log2 = static_cast<int32>(std::bit_width(static_cast<uint32>(Count > 1 ? Count - 1 : 1)));
		return Log2 > MinimumBucketCountLog2 ? Log2 : MinimumBucketCountLog2;
	}
}

void FScriptSet::GrowBuckets(const FScriptSetLayout& Layout)
{
	// The first index is sized from the element count; later growth doubles it.
	RebuildBuckets(Buckets == nullptr ? BucketCountLog2For(Num()) : BucketCountLog2 + 1, Layout);
}

// Takes over a block of slots by copying their bytes, on condition that no two elements match. The
// slots must already carry their hashes. On a repeat the set is left empty and the result is
// false; no element is destroyed here.
bool FScriptSet::TryAdoptDistinctSlots(const void* Slots, int32 Count, const FScriptSetLayout& Layout,
	TFunctionRef<bool(const void*, const void*)> Matches)
{
	OSTRELLE_CHECK(GetMaxIndex() == 0);
	if (Count > SmallSetLimit)
	{
		// Builds the buckets while the set is still empty, so the loop below can link each slot as
		// it checks it.
		Reserve(Count, Layout);
	}
	Elements.AddUninitializedAtEnd(Count, Layout.SlotLayout);
	if (Count > 0)
	{
		FMemory::Memcpy(GetData(0, Layout), Slots, static_cast<size_t>(Count) * static_cast<size_t>(Layout.SlotLayout.Size));
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const uint32 Hash = HashAt(Index, Layout);
		const void* Element = GetData(Index, Layout);
		// Comparing the stored hashes first spares most calls to Matches.
		auto SameAsEarlier = [&](int32 Earlier) { return HashAt(Earlier, Layout) == Hash && Matches(GetData(Earlier, Layout), Element); };
		bool bRepeated = false;
		if (Buckets == nullptr)
		{
			for (int32 Earlier = 0; Earlier < Index && !bRepeated; ++Earlier)
			{
				bRepeated = SameAsEarlier(Earlier);
			}
		}
		else
		{
			int32& Head = Buckets[BucketOf(Hash)];
			for (int32 Earlier = Head; Earlier != INDEX_NONE && !bRepeated; Earlier = NextAt(Earlier, Layout))
			{
				bRepeated = SameAsEarlier(Earlier);
			}
			// Linked only after the walk, so an element is never compared with itself. A repeated
			// one is linked too, but Reset then clears every head.
			NextAt(Index, Layout) = Head;
			Head = Index;
		}
		if (bRepeated)
		{
			Reset();
			return false;
		}
	}
	return true;
}

void FScriptSet::Rehash(const FScriptSetLayout& Layout, TFunctionRef<uint32(const void*)> GetHash)
{
	// All hashes are refreshed first, because the rebuild picks buckets from the stored values.
	for (int32 Index = FindNextAllocatedIndex(0); Index < GetMaxIndex(); Index = FindNextAllocatedIndex(Index + 1))
	{
		HashAt(Index, Layout) = GetHash(GetData(Index, Layout));
	}
	if (Buckets != nullptr || Num() > SmallSetLimit)
	{
		RebuildBuckets(BucketCountLog2For(Num()), Layout);
	}
}

void FScriptSet::RemoveAt(int32 Index, const FScriptSetLayout& Layout)
{
	OSTRELLE_CHECK(IsValidIndex(Index));
	if (Buckets != nullptr)
	{
		// Link addresses either the bucket head or a slot's next field, so removing the first of a
		// chain needs no special case. This has to precede the removal below, which writes a
		// free-list link into the slot.
		for (int32* Link = &Buckets[BucketOf(HashAt(Index, Layout))]; *Link != INDEX_NONE; Link = &NextAt(*Link, Layout))
		{
			if (*Link == Index)
			{
				*Link = NextAt(Index, Layout);
				break;
			}
		}
	}
	Elements.RemoveAtUninitialized(Index, Layout.SlotLayout);
}

void FScriptSet::Reset()
{
	Elements.Reset();
	if (Buckets != nullptr)
	{
		// The bucket block is kept at its size for refilling.
		FMemory::Memset(Buckets, 0xFF, sizeof(int32) << BucketCountLog2);
	}
}

void FScriptSet::Empty(int32 Slack, const FScriptSetLayout& Layout)
{
	Elements.Empty(Slack, Layout.SlotLayout);
	FMemory::Free(Buckets);
	Buckets = nullptr;
	// Zero lets the Reserve below see any needed bucket count as larger, since the smallest is
	// 2^4.
	BucketCountLog2 = 0;
	Reserve(Slack, Layout);
}

void FScriptSet::Reserve(int32 Count, const FScriptSetLayout& Layout)
{
	Elements.Reserve(Count, Layout.SlotLayout);
	if (Count > SmallSetLimit && BucketCountLog2For(Count) > BucketCountLog2)
	{
		RebuildBuckets(BucketCountLog2For(Count), Layout);
	}
}

// Slots keep their indices in the copy, so the heads and the next links copied with the slots stay
// valid without rehashing. Elements are copied only as bytes.
void FScriptSet::CopyStructureFrom(const FScriptSet& Other, const FScriptSetLayout& Layout)
{
	Elements.CopyStructureFrom(Other.Elements, Layout.SlotLayout);
	if (Other.Buckets == nullptr)
	{
		FMemory::Free(Buckets);
		Buckets = nullptr;
	}
	else
	{
		const size_t BucketBytes = sizeof(int32) << Other.BucketCountLog2;
		if (Buckets == nullptr || BucketCountLog2 != Other.BucketCountLog2)
		{
			FMemory::Free(Buckets);
			Buckets = static_cast<int32*>(FMemory::Malloc(BucketBytes));
		}
		FMemory::Memcpy(Buckets, Other.Buckets, BucketBytes);
	}
	BucketCountLog2 = Other.BucketCountLog2;
}

void FScriptSet::RebuildBuckets(int32 NewBucketCountLog2, const FScriptSetLayout& Layout)
{
	const size_t BucketBytes = sizeof(int32) << NewBucketCountLog2;
	if (Buckets == nullptr || NewBucketCountLog2 != BucketCountLog2)
	{
		FMemory::Free(Buckets);
		Buckets = static_cast<int32*>(FMemory::Malloc(BucketBytes));
	}
	BucketCountLog2 = NewBucketCountLog2;
	// Every byte 0xFF makes every head INDEX_NONE.
	FMemory::Memset(Buckets, 0xFF, BucketBytes);
	// Each slot is pushed at the front, so a chain runs from the highest index down.
	for (int32 Index = FindNextAllocatedIndex(0); Index < GetMaxIndex(); Index = FindNextAllocatedIndex(Index + 1))
	{
		int32& Head = Buckets[BucketOf(HashAt(Index, Layout))];
		NextAt(Index, Layout) = Head;
		Head = Index;
	}
}
