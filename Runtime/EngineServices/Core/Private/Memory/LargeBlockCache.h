// FLargeBlockCache: large blocks of the C library that FMemory keeps after they are freed, to hand out
// again. The C library maps a large block on its own and unmaps it when it is freed, or gives the free
// top of its heap back to the system at once; a program that makes and drops large texts or arrays in a
// loop would then fault in fresh pages on every turn. Kept blocks are given back to the C library once
// no block has been kept for the return delay (checked on the next TryTake or ReturnIfDue), and at once
// on ReturnAll.
//
// Design: a short array of kept blocks with their usable sizes, under one mutex, taken only for blocks of
// at least MinBlockBytes. A request takes the smallest kept block that holds it, and only one less than
// twice its size, so a small request never pins a large block. A block that would push the kept bytes
// past MaxKeptBytes, or find every slot taken, makes room by giving back the oldest blocks; one larger
// than MaxKeptBytes is not kept.
//
// Thread-safe. Every block handed in must come from the C library's malloc (any alignment: free()
// releases them all); a block handed out is one of those.
#pragma once

#include <atomic>
#include <mutex>

#include "CoreTypes.h"

class OSTRELLE_CORE_EXPORT FLargeBlockCache
{
public:
	static constexpr size_t MinBlockBytes = size_t(128) << 10;
	static constexpr size_t DefaultMaxKeptBytes = size_t(64) << 20;
	static constexpr uint32 SlotCount = 32;

	FLargeBlockCache(size_t InMaxKeptBytes, uint32 InReturnDelayMilliseconds);
	// Gives every kept block back.
	~FLargeBlockCache();
	FLargeBlockCache(const FLargeBlockCache&) = delete;
	FLargeBlockCache& operator=(const FLargeBlockCache&) = delete;

	// A kept block of at least Count bytes (and less than twice that), no longer kept; null when there
	// is none or Count is below MinBlockBytes.
	void* TryTake(size_t Count);

	// Keeps Block, whose usable size is UsableBytes; false, with Block untouched, when it is not kept
	// (below MinBlockBytes or above the limit): the caller frees it.
	bool TryKeep(void* Block, size_t UsableBytes);

	// Gives every kept block back when the delay has passed since the last one was kept.
	void ReturnIfDue();

	// Gives every kept block back now.
	void ReturnAll();

	size_t GetKeptBytes() const { return KeptBytes.load(std::memory_order_relaxed); }

	// Around fork(): the child must not inherit the mutex held by a thread that does not exist in it.
	void Lock() { Mutex.lock(); }
	void Unlock() { Mutex.unlock(); }

private:
	struct FSlot
	{
		void* Block;
		size_t Bytes;
	};

	// Takes the Count oldest slots out, their blocks into OutBlocks; called with the mutex held.
	void RemoveOldest(uint32 Count, void** OutBlocks);

	mutable std::mutex Mutex;
	// Oldest first.
	FSlot Slots[SlotCount] = {};
	uint32 SlotsUsed = 0;
	std::atomic<size_t> KeptBytes = 0;
	// The time of the last kept block, in milliseconds.
	std::atomic<uint64> LastKept = 0;
	size_t MaxKeptBytes;
	uint32 ReturnDelayMilliseconds;
};
