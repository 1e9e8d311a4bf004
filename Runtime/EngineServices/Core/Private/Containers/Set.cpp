#include "Containers/Set.h"

#include <bit>

namespace
{
	// Up to this many elements a set keeps no buckets and compares stored hashes slot by slot.
	constexpr int32 SmallSetLimit = 8;
	constexpr int32 MinimumBucketCountLog2 = 4;

	// The bucket count for Count elements: the least power of two at or above Count (at least 16).
	int32 BucketCountLog2For(int32 Count)
	{
		const int32 Log2 = static_cast<int32>(std::bit_width(static_cast<uint32>(Count > 1 ? Count - 1 : 1)));
		return Log2 > MinimumBucketCountLog2 ? Log2 : MinimumBucketCountLog2;
	}
}

int32 FScriptSet::AddUninitialized(const FScriptSetLayout& Layout)
{
	const int32 Index = Elements.AddUninitialized(Layout.SlotLayout);
	HashAt(Index, Layout) = 0;
	NextAt(Index, Layout) = INDEX_NONE;
	return Index;
}

void FScriptSet::LinkElement(int32 Index, uint32 Hash, const FScriptSetLayout& Layout)
{
	OSTRELLE_CHECK(IsValidIndex(Index));
	HashAt(Index, Layout) = Hash;
	if (Buckets == nullptr)
	{
		if (Num() > SmallSetLimit)
		{
			RebuildBuckets(BucketCountLog2For(Num()), Layout);
		}
		return;
	}
	if (Num() > (1 << BucketCountLog2))
	{
		RebuildBuckets(BucketCountLog2 + 1, Layout);
		return;
	}
	int32& Head = Buckets[BucketOf(Hash)];
	NextAt(Index, Layout) = Head;
	Head = Index;
}

void FScriptSet::Rehash(const FScriptSetLayout& Layout, TFunctionRef<uint32(const void*)> GetHash)
{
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
		FMemory::Memset(Buckets, 0xFF, sizeof(int32) << BucketCountLog2);
	}
}

void FScriptSet::Empty(int32 Slack, const FScriptSetLayout& Layout)
{
	Elements.Empty(Slack, Layout.SlotLayout);
	FMemory::Free(Buckets);
	Buckets = nullptr;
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
	for (int32 Index = FindNextAllocatedIndex(0); Index < GetMaxIndex(); Index = FindNextAllocatedIndex(Index + 1))
	{
		int32& Head = Buckets[BucketOf(HashAt(Index, Layout))];
		NextAt(Index, Layout) = Head;
		Head = Index;
	}
}
