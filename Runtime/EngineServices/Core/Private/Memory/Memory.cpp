#include "Memory/Memory.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <pthread.h>

#include "Diagnostics/Assertion.h"
#include "Memory/LargeBlockCache.h"
#include "Memory/SmallBlockPool.h"

// AddressSanitizer tracks only the blocks it hands out itself, so its builds bypass the pool.
#if defined(__SANITIZE_ADDRESS__)
#define OSTRELLE_MEMORY_USES_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTRELLE_MEMORY_USES_POOL 0
#endif
#endif
#ifndef OSTRELLE_MEMORY_USES_POOL
#define OSTRELLE_MEMORY_USES_POOL 1
#endif

namespace
{
	// glibc's malloc already aligns to 16 bytes on 64-bit Linux; only larger alignments need the
	// aligned entry point. Both kinds of block are released by free().
	void* AllocateAligned(size_t Count, uint32 Alignment)
	{
		void* Result = nullptr;
		if (Alignment <= FMemory::DefaultAlignment)
		{
			Result = std::malloc(Count);
		}
		else if (posix_memalign(&Result, Alignment, Count) != 0)
		{
			Result = nullptr;
		}
		if (Result == nullptr)
		{
			FAssertion::Fail("FMemory: out of memory", __FILE__, __LINE__);
		}
		return Result;
	}

	void* MoveBlock(void* Original, size_t OldCount, size_t Count, uint32 Alignment)
	{
		void* Result = FMemory::Malloc(Count, Alignment);
		std::memcpy(Result, Original, OldCount < Count ? OldCount : Count);
		FMemory::Free(Original);
		return Result;
	}

#if OSTRELLE_MEMORY_USES_POOL
	bool IsPoolRequest(size_t Count, uint32 Alignment)
	{
		return Count <= FSmallBlockPool::MaxBlockSize && Alignment <= FMemory::DefaultAlignment;
	}

	// Kept out of line so that the check in front of it stays small enough to inline everywhere.
	[[gnu::noinline]] FSmallBlockPool& CreateProcessPool();

	// The process pool is never destroyed: blocks are still freed during static destruction, after any
	// destructor of the pool would have run. Its first use may come before main, from any thread.
	std::atomic<FSmallBlockPool*> GProcessPool = nullptr;

	FSmallBlockPool& GetProcessPool()
	{
		FSmallBlockPool* Pool = GProcessPool.load(std::memory_order_acquire);
		return Pool != nullptr ? *Pool : CreateProcessPool();
	}

	// Never destroyed, like the pool: large blocks are freed during static destruction too.
	FLargeBlockCache& GetLargeBlockCache()
	{
		alignas(FLargeBlockCache) static unsigned char Storage[sizeof(FLargeBlockCache)];
		static FLargeBlockCache* const Cache =
			new (Storage) FLargeBlockCache(FLargeBlockCache::DefaultMaxKeptBytes, FSmallBlockPool::DefaultReturnDelayMilliseconds);
		return *Cache;
	}

	// A child of fork() must not inherit a mutex held by a thread that does not exist in it.
	void LockPoolForFork()
	{
		GetProcessPool().LockAll();
		GetLargeBlockCache().Lock();
	}

	void UnlockPoolAfterFork()
	{
		GetLargeBlockCache().Unlock();
		GetProcessPool().UnlockAll();
	}

	[[gnu::noinline]] FSmallBlockPool& CreateProcessPool()
	{
		alignas(FSmallBlockPool) static unsigned char Storage[sizeof(FSmallBlockPool)];
		static FSmallBlockPool* const Pool = []
		{
			FSmallBlockPool* Created = new (Storage) FSmallBlockPool();
			MemoryPrivate::GPoolRegion = Created->GetRegion();
			pthread_atfork(&LockPoolForFork, &UnlockPoolAfterFork, &UnlockPoolAfterFork);
			GProcessPool.store(Created, std::memory_order_release);
			return Created;
		}();
		return *Pool;
	}

	// Destroyed: the thread's cache went back to the pool at thread exit; calls made after that (from
	// later thread-local or static destructors) go to the pool directly. Arena: active, with an arena
	// scope open, so that the thread's pool blocks are cut from its arena pages. The states with a cache
	// come last, so that one comparison finds them.
	enum class EThreadCacheState : uint8
	{
		Unused,
		Destroyed,
		Active,
		Arena
	};

	// Plain data, so that reaching it needs no initialisation check and it outlives every destructor.
	struct FThreadCacheSlot
	{
		FSmallBlockCache Cache;
		EThreadCacheState State = EThreadCacheState::Unused;
		// Arena scopes open on the thread.
		uint32 ArenaDepth = 0;
	};

	// The initial-exec model reaches the slot at a fixed offset from the thread pointer instead of through
	// a lookup call on every allocation. It costs a few hundred bytes of the static thread-local space
	// that the C library keeps for libraries loaded at run time.
	constinit thread_local __attribute__((tls_model("initial-exec"))) FThreadCacheSlot GThreadCacheSlot;

	struct FThreadCacheReturn
	{
		bool bArmed = false;

		~FThreadCacheReturn()
		{
			MemoryPrivate::GThreadArenaCursors = nullptr;
			MemoryPrivate::GThreadArenaReleases = nullptr;
			GetProcessPool().FlushCache(GThreadCacheSlot.Cache);
			GThreadCacheSlot.State = EThreadCacheState::Destroyed;
		}
	};
	thread_local FThreadCacheReturn GThreadCacheReturn;

	FSmallBlockCache* GetThreadCache()
	{
		FThreadCacheSlot& Slot = GThreadCacheSlot;
		if (Slot.State >= EThreadCacheState::Active)
		{
			return &Slot.Cache;
		}
		if (Slot.State == EThreadCacheState::Destroyed)
		{
			return nullptr;
		}
		// The first touch constructs the returner, which registers its destructor for this thread's exit.
		GThreadCacheReturn.bArmed = true;
		Slot.State = EThreadCacheState::Active;
		// The pool's region is known before FreeBlock's inline path looks at it.
		GetProcessPool();
		MemoryPrivate::GThreadArenaReleases = Slot.Cache.ArenaReleases;
		return &Slot.Cache;
	}
#endif

	// Every allocation but one from the calling thread's cache: the first in a process or a thread, a
	// refill, a thread whose cache is gone, and blocks for the C library.
	[[gnu::noinline]] void* AllocateSlow(size_t Count, uint32 Alignment)
	{
#if OSTRELLE_MEMORY_USES_POOL
		FLargeBlockCache& LargeBlocks = GetLargeBlockCache();
		LargeBlocks.ReturnIfDue();
		// A full pool returns null: the C library serves the rest.
		if (GThreadCacheSlot.State == EThreadCacheState::Arena && Count <= FSmallBlockPool::MaxArenaSpanSize && Alignment <= FMemory::DefaultAlignment)
		{
			if (void* Block = GetProcessPool().AllocateArena(Count, GThreadCacheSlot.Cache, Alignment))
			{
				return Block;
			}
		}
		else if (IsPoolRequest(Count, Alignment))
		{
			if (void* Block = GetProcessPool().Allocate(Count, GetThreadCache(), Alignment))
			{
				return Block;
			}
		}
		if (Alignment <= FMemory::DefaultAlignment)
		{
			if (void* Block = LargeBlocks.TryTake(Count))
			{
				return Block;
			}
		}
#endif
		return AllocateAligned(Count == 0 ? 1 : Count, Alignment);
	}

	// Every release but one into the calling thread's cache: the first in a process or a thread, a thread
	// whose cache is gone, and blocks of the C library.
	[[gnu::noinline]] void FreeSlow(void* Original)
	{
#if OSTRELLE_MEMORY_USES_POOL
		FSmallBlockPool& Pool = GetProcessPool();
		if (Pool.Owns(Original))
		{
			Pool.Free(Original, GetThreadCache());
			return;
		}
		if (GetLargeBlockCache().TryKeep(Original, malloc_usable_size(Original)))
		{
			return;
		}
#endif
		std::free(Original);
	}
}

constinit thread_local __attribute__((tls_model("initial-exec"))) FMemoryArenaCursor* MemoryPrivate::GThreadArenaCursors = nullptr;
constinit thread_local __attribute__((tls_model("initial-exec"))) FMemoryArenaRelease* MemoryPrivate::GThreadArenaReleases = nullptr;
constinit MemoryPrivate::FPoolRegion MemoryPrivate::GPoolRegion;

void* FMemory::MallocOutOfLine(size_t Count, uint32 Alignment)
{
	OSTRELLE_CHECK((Alignment & (Alignment - 1)) == 0);
#if OSTRELLE_MEMORY_USES_POOL
	// The common case calls nothing, so it needs no stack frame: a block from this thread's cache, or cut
	// from its arena page while an arena scope is open. A cache is active only once its thread has
	// reached the pool.
	if (Alignment <= DefaultAlignment)
	{
		FThreadCacheSlot& Slot = GThreadCacheSlot;
		if (Count <= FSmallBlockPool::MaxBlockSize && Slot.State == EThreadCacheState::Active)
		{
			if (void* Block = FSmallBlockPool::TryAllocateCached(FSmallBlockPool::GetClassIndex(Count, Alignment), Slot.Cache))
			{
				return Block;
			}
		}
		else if (Count <= FSmallBlockPool::MaxArenaSpanSize && Slot.State == EThreadCacheState::Arena)
		{
			if (void* Block = FSmallBlockPool::TryCutArenaBlock(Count, Alignment, Slot.Cache))
			{
				return Block;
			}
		}
	}
#endif
	return AllocateSlow(Count, Alignment);
}

void* FMemory::Realloc(void* Original, size_t Count, uint32 Alignment)
{
	OSTRELLE_CHECK((Alignment & (Alignment - 1)) == 0);
	if (Original == nullptr)
	{
		return Malloc(Count, Alignment);
	}
	if (Count == 0)
	{
		Free(Original);
		return nullptr;
	}
#if OSTRELLE_MEMORY_USES_POOL
	FSmallBlockPool& Pool = GetProcessPool();
	if (Pool.Owns(Original))
	{
		const size_t OldCount = Pool.GetBlockSize(Original);
		// A block already of the class the new size would take stays where it is.
		if (IsPoolRequest(Count, Alignment) && FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(Count, Alignment)) == OldCount)
		{
			return Original;
		}
		return MoveBlock(Original, OldCount, Count, Alignment);
	}
	if (IsPoolRequest(Count, Alignment))
	{
		return MoveBlock(Original, malloc_usable_size(Original), Count, Alignment);
	}
#endif
	if (Alignment <= DefaultAlignment)
	{
		void* Result = std::realloc(Original, Count);
		if (Result == nullptr)
		{
			FAssertion::Fail("FMemory: out of memory", __FILE__, __LINE__);
		}
		return Result;
	}
	// realloc() does not keep a larger alignment: move by hand.
	return MoveBlock(Original, malloc_usable_size(Original), Count, Alignment);
}

void FMemory::FreeBlockOutOfLine(void* Original)
{
#if OSTRELLE_MEMORY_USES_POOL
	// As in Malloc, the common case needs no stack frame: a pool block into this thread's cache.
	FSmallBlockPool* Pool = GProcessPool.load(std::memory_order_acquire);
	if (Pool != nullptr && Pool->Owns(Original) && GThreadCacheSlot.State >= EThreadCacheState::Active)
	{
		Pool->Free(Original, &GThreadCacheSlot.Cache);
		return;
	}
#endif
	FreeSlow(Original);
}

FMemoryPoolStats FMemory::GetPoolStats()
{
	FMemoryPoolStats Stats;
#if OSTRELLE_MEMORY_USES_POOL
	const FSmallBlockPool& Pool = GetProcessPool();
	Stats.CommittedBytes = Pool.GetCommittedBytes();
	Stats.PageBytes = Pool.GetPageBytes();
	Stats.FreePageBytes = Pool.GetFreePageBytes();
	Stats.ReturnedBytes = Pool.GetReturnedBytes();
	Stats.KeptLargeBlockBytes = GetLargeBlockCache().GetKeptBytes();
#endif
	return Stats;
}

void FMemory::Trim()
{
#if OSTRELLE_MEMORY_USES_POOL
	FSmallBlockPool& Pool = GetProcessPool();
	if (GThreadCacheSlot.State >= EThreadCacheState::Active)
	{
		Pool.FlushCache(GThreadCacheSlot.Cache);
	}
	Pool.ReturnFreePages();
	GetLargeBlockCache().ReturnAll();
#endif
}

FMemoryArenaScope::FMemoryArenaScope()
{
#if OSTRELLE_MEMORY_USES_POOL
	FThreadCacheSlot& Slot = GThreadCacheSlot;
	if (Slot.ArenaDepth++ == 0 && GetThreadCache() != nullptr)
	{
		Slot.State = EThreadCacheState::Arena;
		MemoryPrivate::GThreadArenaCursors = Slot.Cache.ArenaCursors;
	}
#endif
}

FMemoryArenaScope::~FMemoryArenaScope()
{
#if OSTRELLE_MEMORY_USES_POOL
	FThreadCacheSlot& Slot = GThreadCacheSlot;
	if (--Slot.ArenaDepth == 0 && Slot.State == EThreadCacheState::Arena)
	{
		Slot.State = EThreadCacheState::Active;
		MemoryPrivate::GThreadArenaCursors = nullptr;
		// What the scope freed again lowers its pages' counts now; the pages it cut from stay the thread's,
		// so that the next scope goes on filling them.
		GetProcessPool().FlushArenaReleases(Slot.Cache);
	}
#endif
}
