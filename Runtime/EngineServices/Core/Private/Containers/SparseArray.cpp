#include "Containers/SparseArray.h"

#include <limits>

namespace
{
	constexpr int32 MinimumSlots = 4;

	int32 WordCount(int32 Slots)
	{
		return (Slots + 31) / 32;
	}

	size_t SlotBytes(int32 Slots, const FScriptSparseArrayLayout& Layout)
	{
		return static_cast<size_t>(Slots) * static_cast<size_t>(Layout.Size);
	}
}

int32 FScriptSparseArray::AddUninitialized(const FScriptSparseArrayLayout& Layout)
{
	int32 Index;
	if (NumFreeSlots > 0)
	{
		Index = FirstFreeIndex;
		FMemory::Memcpy(&FirstFreeIndex, GetData(Index, Layout), sizeof(int32));
		--NumFreeSlots;
	}
	else
	{
		if (NumSlots == MaxSlots)
		{
			OSTRELLE_CHECK(NumSlots < std::numeric_limits<int32>::max());
			// Doubling, as arrays do, so that a run of additions is amortised O(1).
			const int64 Geometric = static_cast<int64>(MaxSlots) * 2;
			int64 NewMax = Geometric > MinimumSlots ? Geometric : MinimumSlots;
			NewMax = NewMax > NumSlots ? NewMax : NumSlots + 1;
			NewMax = NewMax > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max() : NewMax;
			ResizeTo(static_cast<int32>(NewMax), Layout);
		}
		Index = NumSlots++;
	}
	AllocationFlags[Index >> 5] |= 1u << (Index & 31);
	return Index;
}

void FScriptSparseArray::RemoveAtUninitialized(int32 Index, const FScriptSparseArrayLayout& Layout)
{
	OSTRELLE_CHECK(IsValidIndex(Index));
	AllocationFlags[Index >> 5] &= ~(1u << (Index & 31));
	FMemory::Memcpy(GetData(Index, Layout), &FirstFreeIndex, sizeof(int32));
	FirstFreeIndex = Index;
	++NumFreeSlots;
}

void FScriptSparseArray::Reset()
{
	if (NumSlots > 0)
	{
		FMemory::Memzero(AllocationFlags, static_cast<size_t>(WordCount(NumSlots)) * sizeof(uint32));
	}
	NumSlots = 0;
	FirstFreeIndex = INDEX_NONE;
	NumFreeSlots = 0;
}

void FScriptSparseArray::Empty(int32 Slack, const FScriptSparseArrayLayout& Layout)
{
	OSTRELLE_CHECK(Slack >= 0);
	Reset();
	ResizeTo(Slack, Layout);
}

void FScriptSparseArray::Reserve(int32 Count, const FScriptSparseArrayLayout& Layout)
{
	// Free slots are reused first, so Count elements fit once the block holds Count slots.
	if (Count > MaxSlots)
	{
		ResizeTo(Count, Layout);
	}
}

void FScriptSparseArray::CopyStructureFrom(const FScriptSparseArray& Other, const FScriptSparseArrayLayout& Layout)
{
	Reset();
	if (Other.NumSlots > MaxSlots)
	{
		ResizeTo(Other.NumSlots, Layout);
	}
	if (Other.NumSlots > 0)
	{
		FMemory::Memcpy(Data, Other.Data, SlotBytes(Other.NumSlots, Layout));
		FMemory::Memcpy(AllocationFlags, Other.AllocationFlags, static_cast<size_t>(WordCount(Other.NumSlots)) * sizeof(uint32));
	}
	NumSlots = Other.NumSlots;
	FirstFreeIndex = Other.FirstFreeIndex;
	NumFreeSlots = Other.NumFreeSlots;
}

void FScriptSparseArray::ResizeTo(int32 NewMaxSlots, const FScriptSparseArrayLayout& Layout)
{
	OSTRELLE_CHECK(NewMaxSlots >= NumSlots);
	if (NewMaxSlots == MaxSlots)
	{
		return;
	}
	if (NewMaxSlots == 0)
	{
		FMemory::Free(Data);
		Data = nullptr;
		AllocationFlags = nullptr;
		MaxSlots = 0;
		return;
	}
	const int32 OldWords = WordCount(MaxSlots);
	const int32 NewWords = WordCount(NewMaxSlots);
	const size_t NewBytes = SlotBytes(NewMaxSlots, Layout) + static_cast<size_t>(NewWords) * sizeof(uint32);
	if (NewMaxSlots < MaxSlots)
	{
		// Move the words down before the block shrinks under them.
		FMemory::Memmove(Data + SlotBytes(NewMaxSlots, Layout), AllocationFlags, static_cast<size_t>(NewWords) * sizeof(uint32));
		Data = static_cast<uint8*>(FMemory::Realloc(Data, NewBytes, static_cast<uint32>(Layout.Alignment)));
	}
	else
	{
		// Realloc relocates the slots by memcpy; element types are relocatable by contract.
		Data = static_cast<uint8*>(FMemory::Realloc(Data, NewBytes, static_cast<uint32>(Layout.Alignment)));
		uint8* OldWordsAddress = Data + SlotBytes(MaxSlots, Layout);
		uint8* NewWordsAddress = Data + SlotBytes(NewMaxSlots, Layout);
		if (OldWords > 0)
		{
			FMemory::Memmove(NewWordsAddress, OldWordsAddress, static_cast<size_t>(OldWords) * sizeof(uint32));
		}
		FMemory::Memzero(NewWordsAddress + static_cast<size_t>(OldWords) * sizeof(uint32), static_cast<size_t>(NewWords - OldWords) * sizeof(uint32));
	}
	AllocationFlags = reinterpret_cast<uint32*>(Data + SlotBytes(NewMaxSlots, Layout));
	MaxSlots = NewMaxSlots;
}
