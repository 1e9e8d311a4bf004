/*
 * Keeps freed large blocks in an array ordered by age and hands them out again. TryKeep appends at
 * the end and evicts from the front, while TryTake may remove from the middle and closes the gap.
 * Slots change only under the mutex; the atomic byte count lets callers skip an empty cache
 * without locking.
 */
#include "Memory/LargeBlockCache.h"

#include <cstdlib>
#include <cstring>

#include "Memory/CoarseClock.h"

namespace
{
	void FreeBlocks(void* const* Blocks, uint32 Count)
	{
		for (uint32 Index = 0; Index < Count; ++Index)
		{
			std::free(Blocks[Index]);
		}
	}
}

FLargeBlockCache::FLargeBlockCache(size_t InMaxKeptBytes, uint32 InReturnDelayMilliseconds)
	: MaxKeptBytes(InMaxKeptBytes)
	, ReturnDelayMilliseconds(InReturnDelayMilliseconds)
{
}

FLargeBlockCache::~FLargeBlockCache()
{
	ReturnAll();
}

void* FLargeBlockCache::TryTake(size_t Count)
{
	// Read without the lock, so it may be out of date; a miss only costs the caller an ordinary
	// allocation.
	if (Count < MinBlockBytes || KeptBytes.load(std::memory_order_relaxed) == 0)
	{
		return nullptr;
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	uint32 Best = SlotCount;
	for (uint32 Index = 0; Index < SlotsUsed; ++Index)
	{
		const size_t Bytes = Slots[Index].Bytes;
		// For a request of 200 KiB, a block of 399 KiB qualifies and one of 400 KiB does not.
		if (Bytes >= Count && Bytes / 2 < Count && (Best == SlotCount || Bytes < Slots[Best].Bytes))
		{
			Best = Index;
		}
	}
	if (Best == SlotCount)
	{
		return nullptr;
	}
	void* const Block = Slots[Best].Block;
	// A separate load and store suffice, because KeptBytes is written only with the mutex held.
	KeptBytes.store(KeptBytes.load(std::memory_order_relaxed) - Slots[Best].Bytes, std::memory_order_relaxed);
	// Shifts rather than swaps in the last slot, to keep the oldest first.
	std::memmove(&Slots[Best], &Slots[Best + 1], (SlotsUsed - Best - 1) * sizeof(FSlot));
	--SlotsUsed;
	return Block;
}

bool FLargeBlockCache::TryKeep(void* Block, size_t UsableBytes)
{
	if (UsableBytes < MinBlockBytes || UsableBytes > MaxKeptBytes)
	{
		return false;
	}
	void* Dropped[SlotCount];
	uint32 DroppedCount = 0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		size_t Bytes = KeptBytes.load(std::memory_order_relaxed);
		// Ends at the latest with every slot dropped: Bytes is then 0, and UsableBytes alone fits
		// the limit.
		while (SlotsUsed - DroppedCount == SlotCount || Bytes + UsableBytes > MaxKeptBytes)
		{
			Bytes -= Slots[DroppedCount++].Bytes;
		}
		RemoveOldest(DroppedCount, Dropped);
		Slots[SlotsUsed++] = FSlot{Block, UsableBytes};
		KeptBytes.store(Bytes + UsableBytes, std::memory_order_relaxed);
		LastKept.store(CoarseNowMilliseconds(), std::memory_order_relaxed);
	}
	// Freed after unlocking, so that returning memory to the system holds up no other thread.
	FreeBlocks(Dropped, DroppedCount);
	return true;
}

void FLargeBlockCache::ReturnIfDue()
{
	if (KeptBytes.load(std::memory_order_relaxed) == 0)
	{
		return;
	}
	const uint64 Last = LastKept.load(std::memory_order_relaxed);
	if (CoarseNowMilliseconds() >= Last + ReturnDelayMilliseconds)
	{
		ReturnAll();
	}
}

void FLargeBlockCache::ReturnAll()
{
	void* Dropped[SlotCount];
	uint32 DroppedCount = 0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		DroppedCount = SlotsUsed;
		RemoveOldest(DroppedCount, Dropped);
		KeptBytes.store(0, std::memory_order_relaxed);
	}
	FreeBlocks(Dropped, DroppedCount);
}

void FLargeBlockCache::RemoveOldest(uint32 Count, void** OutBlocks)
{
	for (uint32 Index = 0; Index < Count; ++Index)
	{
		OutBlocks[Index] = Slots[Index].Block;
	}
	// With five slots used and a Count of 2, slots 2 to 4 move to 0 to 2.
	std::memmove(&Slots[0], &Slots[Count], (SlotsUsed - Count) * sizeof(FSlot));
	SlotsUsed -= Count;
}
