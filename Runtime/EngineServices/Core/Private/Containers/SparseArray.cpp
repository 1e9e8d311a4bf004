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

	// The allocation words for Slots slots, padded so that the slots after them keep their alignment.
	size_t FlagBytes(int32 Slots, const FScriptSparseArrayLayout& Layout)
	{
		const size_t Alignment = static_cast<size_t>(Layout.Alignment);
		return (static_cast<size_t>(WordCount(Slots)) * sizeof(uint32) + Alignment - 1) / Alignment * Alignment;
	}
}

int32 FScriptSparseArray::AddUninitializedSlow(const FScriptSparseArrayLayout& Layout)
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

int32 FScriptSparseArray::AddUninitializedAtEnd(int32 Count, const FScriptSparseArrayLayout& Layout)
{
	OSTRELLE_CHECK(Count >= 0 && NumFreeSlots == 0 && Count <= std::numeric_limits<int32>::max() - NumSlots);
	const int32 First = NumSlots;
	const int32 End = First + Count;
	Reserve(End, Layout);
	// Whole words of bits at once: the bits at or past NumSlots are clear.
	for (int32 Index = First; Index < End; Index = (Index | 31) + 1)
	{
		const int32 Bit = Index & 31;
		const int32 Bits = End - Index < 32 - Bit ? End - Index : 32 - Bit;
		AllocationFlags[Index >> 5] |= (Bits == 32 ? ~0u : ((1u << Bits) - 1u)) << Bit;
	}
	NumSlots = End;
	return First;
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
		FMemory::Free(AllocationFlags);
		Data = nullptr;
		AllocationFlags = nullptr;
		MaxSlots = 0;
		return;
	}
	// The slots handed out move with the start of the slots when the words before them change in size;
	// the words stay at the start of the block. Realloc relocates by memcpy; element types are
	// relocatable by contract.
	const size_t OldFlagBytes = FlagBytes(MaxSlots, Layout);
	const size_t NewFlagBytes = FlagBytes(NewMaxSlots, Layout);
	const size_t UsedSlotBytes = SlotBytes(NumSlots, Layout);
	const size_t NewBytes = NewFlagBytes + SlotBytes(NewMaxSlots, Layout);
	uint8* Block = reinterpret_cast<uint8*>(AllocationFlags);
	if (NewFlagBytes < OldFlagBytes)
	{
		// Move the slots down before the block shrinks under them.
		FMemory::Memmove(Block + NewFlagBytes, Block + OldFlagBytes, UsedSlotBytes);
		Block = static_cast<uint8*>(FMemory::Realloc(Block, NewBytes, static_cast<uint32>(Layout.Alignment)));
	}
	else
	{
		Block = static_cast<uint8*>(FMemory::Realloc(Block, NewBytes, static_cast<uint32>(Layout.Alignment)));
		if (NewFlagBytes > OldFlagBytes && UsedSlotBytes > 0)
		{
			FMemory::Memmove(Block + NewFlagBytes, Block + OldFlagBytes, UsedSlotBytes);
		}
	}
	const size_t OldWordBytes = static_cast<size_t>(WordCount(MaxSlots)) * sizeof(uint32);
	const size_t NewWordBytes = static_cast<size_t>(WordCount(NewMaxSlots)) * sizeof(uint32);
	if (NewWordBytes > OldWordBytes)
	{
		FMemory::Memzero(Block + OldWordBytes, NewWordBytes - OldWordBytes);
	}
	AllocationFlags = reinterpret_cast<uint32*>(Block);
	Data = Block + NewFlagBytes;
	MaxSlots = NewMaxSlots;
}
