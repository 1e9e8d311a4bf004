// FSmallBlockPool: the size-class pool behind FMemory for blocks of at most 512 bytes with alignment 16
// or less, and FSmallBlockCache, the per-thread free lists in front of it. FMemory owns one pool for the
// whole process; tests create their own and drive them directly. Thread-safe, except that a cache
// belongs to one thread at a time.
//
// Design.
// - Region: one range of address space reserved at construction (PROT_NONE, no swap reservation) and
//   made accessible in 2 MiB steps as it fills, so "is this a pool block?" is one range check. The
//   region asks for huge pages (a hint the system may ignore).
// - Pages: the region is cut into 64 KiB pages. A page serves one size class at a time; a byte per page
//   in a side table records the class, which gives a block's size from its address alone. Blocks inside
//   a page lie at multiples of the class size from the page start: aligned to 16 in the classes whose
//   size is a multiple of 16, to 8 in the others (24 and 40 bytes), which serve only requests for an
//   alignment of 8 or less. A page's blocks are cut in address order as they are first needed.
// - Free blocks: a free block's first word links to the next free block of its list; a block in a
//   a cache's list is fetched while its predecessor is in use: taking a block starts loading the next
//   one. Every class is 16 bytes or more.
// - Pool side, per class under its own mutex: each page keeps its own list of the free blocks given
//   back to the pool and counts them; the pages that have free or uncut blocks form the class's
//   available list. A cache whose list runs dry takes the whole free list of an available page (or of
//   several, up to a batch), or a batch cut fresh; it gives a batch back when its list grows past two
//   batches, so the mutex is taken once per batch or page, not once per block. A cache holds at most a
//   page's blocks plus two batches of a class. The runs of a given-back batch that share a page join
//   its list in one step.
// - A block may be freed by any thread: it joins the freeing thread's cache. FlushCache hands a whole
//   cache back (at thread exit). Calls without a cache go to the pool under the mutex, one block at a
//   time (a thread whose cache has already been destroyed).
// - Wholly free pages: a page all of whose cut blocks are back in the pool leaves its class for the
//   empty list (under the region mutex), from which any class takes a page before the region grows;
//   a page that returns to its own class keeps its list.
//   A page that stays there for the return delay goes back to the system (its memory is discarded,
//   its address space kept): checked on the pool's next trip to a mutex after the delay, and at once
//   on ReturnFreePages. Blocks held in a cache keep their page in its class.
// - Arena pages: while a thread allocates through AllocateArena, each class cuts its blocks in address
//   order from an arena page of its own (marked in the side table, so sizes and Realloc work as for
//   any block), and a freed arena block is never reused by itself: it only lowers its page's count of
//   live blocks. A thread's cache holds the page each class cuts from, and the frees it has made on
//   one page per class not yet subtracted from that page's count. A page's count carries a bias while
//   a thread cuts from it, so the page dies only once it is no longer anyone's current page and all
//   its blocks are dead; it then joins the empty list like any wholly free page. A live arena block
//   therefore keeps its whole page in use. Only the classes up to MaxArenaClassSize have arena pages
//   of their own; larger blocks, up to MaxArenaSpanSize, share arena "span" pages, cut in address order
//   each after a 16-byte header that holds its size (at most 16 bytes more than their class would take,
//   often less), so that a thread cuts from few pages at a time and leaves few partly used.
// - Destroying a pool releases its region at once, so every block must be dead by then.
// - When the region is full, Allocate returns null and the caller falls back to another allocator.
// - No allocation from inside: the pool's own bookkeeping lives in memory it maps itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CoreTypes.h"
#include "Memory/Memory.h"
#include "Memory/MemorySizeClasses.h"

// A thread's free lists, one per size class. Plain data: a zeroed cache is an empty one, so it can live
// in thread-local storage without a constructor. Give it back with FSmallBlockPool::FlushCache before it
// goes away, or its blocks stay unused.
struct FSmallBlockCache
{
	static constexpr uint32 ClassCount = MemoryPrivate::ClassCount;

	// Count is a lower bound of the list's length, at most one batch below it: blocks that a refill
	// brings are not counted, so that a refill need not walk its chain. It never goes below zero.
	struct FList
	{
		void* Head = nullptr;
		uint32 Count = 0;
	};
	FList Lists[ClassCount];

	// The arena page a class cuts from: its next block, and the end of its last one. Both null until the
	// class first cuts.
	using FArenaCursor = FMemoryArenaCursor;
	// The classes up to 128 bytes (MemoryPrivate::MaxArenaClassSize) have arena pages of their own.
	static constexpr uint32 ArenaClassCount = MemoryPrivate::ArenaClassCount;
	FArenaCursor ArenaCursors[ArenaClassCount];
	// The span page larger arena blocks are cut from (Next: its next header), and how many were.
	FArenaCursor ArenaSpanCursor;
	uint32 ArenaSpanCount = 0;

	// Frees of arena blocks of a class (the last entry: of spans) not yet taken off their page's count:
	// Count blocks of page Page.
	using FArenaRelease = FMemoryArenaRelease;
	FArenaRelease ArenaReleases[ArenaClassCount + 1];
};

// The size classes. Kept outside the exported class, so that the library reaches them directly rather
// than through its symbol table.
namespace MemoryPrivate
{
	// A batch is about this many bytes of blocks: small classes move many blocks per trip to the pool,
	// large ones few, so that a cache holds a bounded amount of memory per class.
	inline constexpr size_t BatchBytes = size_t(8) << 10;

	// A cache gives a batch back to the pool once its list of a class holds this many blocks.
	struct FReleaseCounts
	{
		uint32 Counts[FSmallBlockCache::ClassCount] = {};
	};

	constexpr FReleaseCounts MakeReleaseCounts()
	{
		FReleaseCounts Result;
		for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ClassCount; ++ClassIndex)
		{
			Result.Counts[ClassIndex] = uint32(2 * BatchBytes / ClassSizes[ClassIndex]);
		}
		return Result;
	}
	inline constexpr FReleaseCounts ReleaseCounts = MakeReleaseCounts();
}

class OSTRELLE_CORE_EXPORT FSmallBlockPool
{
public:
	static constexpr size_t MaxBlockSize = 512;
	// The largest block with arena pages of its class, and the largest block of a span page: an
	// object's field storage, a long text.
	static constexpr size_t MaxArenaClassSize = MemoryPrivate::MaxArenaClassSize;
	static constexpr size_t MaxArenaSpanSize = size_t(8) << 10;
	static constexpr size_t BlockAlignment = 16;
	static constexpr size_t PageSize = MemoryPrivate::PageSize;
	static constexpr size_t DefaultReserveBytes = size_t(64) << 30;
	static constexpr size_t MinReserveBytes = size_t(1) << 30;
	// How long a wholly free page waits for reuse before it goes back to the system: long enough that a
	// program that builds and drops large documents in a loop keeps its pages, short enough that memory
	// comes back soon after a large document dies.
	static constexpr uint32 DefaultReturnDelayMilliseconds = 1000;
	static_assert(MemoryPrivate::LargestClassSize == MaxBlockSize, "the largest class holds the largest block");

	// Reserves ReserveBytes of address space (rounded down to whole pages). Where the system refuses
	// that much (a limit on address space), it tries half as much, down to MinReserveBytes or the
	// request if that is smaller; if even that fails, the pool holds no pages and every Allocate returns
	// null. Wholly free pages go back to the system
	// once they have stayed free for ReturnDelayMilliseconds.
	explicit FSmallBlockPool(size_t ReserveBytes = DefaultReserveBytes, uint32 ReturnDelayMilliseconds = DefaultReturnDelayMilliseconds);
	~FSmallBlockPool();
	FSmallBlockPool(const FSmallBlockPool&) = delete;
	FSmallBlockPool& operator=(const FSmallBlockPool&) = delete;

	// Class of a request of Count bytes aligned to Alignment, Count <= MaxBlockSize, Alignment <= 16 (0
	// takes the smallest class).
	static uint32 GetClassIndex(size_t Count, uint32 Alignment = BlockAlignment) { return MemoryPrivate::GetClassIndex(Count, Alignment); }
	static size_t GetClassSize(uint32 ClassIndex) { return MemoryPrivate::ClassSizes[ClassIndex]; }

	// Where the region lies and its pages' class bytes.
	MemoryPrivate::FPoolRegion GetRegion() const { return {RegionBase, ReservedBytes, PageClasses}; }

	// True when Pointer lies in this pool's region (any block it handed out does).
	bool Owns(const void* Pointer) const
	{
		return reinterpret_cast<uintptr_t>(Pointer) - reinterpret_cast<uintptr_t>(RegionBase) < ReservedBytes;
	}

	// Usable size of a block this pool handed out: its class size (or, above the classes, the size its
	// header records), at least the requested count.
	size_t GetBlockSize(const void* Block) const
	{
		const uint32 PageClass = PageClasses[GetPageIndex(Block)];
		if (PageClass == ArenaSpanPageClass)
		{
			return GetSpanHeader(Block);
		}
		return GetClassSize(PageClass & ~ArenaPageFlag);
	}

	// A block of at least Count bytes (Count <= MaxBlockSize) aligned to Alignment (at most 16), and to 8
	// at least; null when the region is full. Takes from Cache when given, otherwise from the pool under
	// its mutex.
	void* Allocate(size_t Count, FSmallBlockCache* Cache, uint32 Alignment = BlockAlignment)
	{
		const uint32 ClassIndex = GetClassIndex(Count, Alignment);
		if (Cache != nullptr)
		{
			if (void* Block = TryAllocateCached(ClassIndex, *Cache))
			{
				return Block;
			}
			return RefillAndAllocate(Cache->Lists[ClassIndex], ClassIndex);
		}
		return AllocateUncached(ClassIndex);
	}

	// A block of class ClassIndex from Cache's list, or null when that list is empty. Needs no pool: what
	// a cache holds came from one.
	static void* TryAllocateCached(uint32 ClassIndex, FSmallBlockCache& Cache)
	{
		FSmallBlockCache::FList& List = Cache.Lists[ClassIndex];
		void* Block = List.Head;
		if (Block == nullptr)
		{
			return nullptr;
		}
		List.Head = NextInChain(Block);
		List.Count -= List.Count != 0;
		// Freed blocks lie scattered after a few rounds of building and freeing: fetching the next one
		// now hides its cache miss behind the caller's work with this one.
		__builtin_prefetch(List.Head, 1);
		return Block;
	}

	// A block of at least Count bytes (as Allocate) cut from Cache's arena page of its class, or from a
	// new arena page once that one is used up; null when the region is full.
	// Count at most MaxArenaSpanSize: a block of at least Count bytes aligned as Allocate's, cut after
	// the previous one of its kind from Cache's arena page of its class (a span page above
	// MaxArenaClassSize, aligned to 16), or from a new one; null when the region is full.
	void* AllocateArena(size_t Count, FSmallBlockCache& Cache, uint32 Alignment = BlockAlignment)
	{
		if (void* Block = TryCutArenaBlock(Count, Alignment, Cache))
		{
			return Block;
		}
		return Count <= MaxArenaClassSize ? CutFromNewArenaPage(GetClassIndex(Count, Alignment), Cache) : CutSpanFromNewArenaPage(Count, Cache);
	}

	// As AllocateArena, but null when Cache's page of the block's kind has no room left (or there is none
	// yet). Needs no pool, as TryAllocateCached.
	static void* TryCutArenaBlock(size_t Count, uint32 Alignment, FSmallBlockCache& Cache)
	{
		if (Count <= MaxArenaClassSize)
		{
			const uint32 ClassIndex = GetClassIndex(Count, Alignment);
			return Cache.ArenaCursors[ClassIndex].TryCut(GetClassSize(ClassIndex));
		}
		const size_t Size = (Count + BlockAlignment - 1) & ~(BlockAlignment - 1);
		FSmallBlockCache::FArenaCursor& Cursor = Cache.ArenaSpanCursor;
		if (size_t(Cursor.End - Cursor.Next) < SpanHeaderSize + Size)
		{
			return nullptr;
		}
		char* const Block = Cursor.Next + SpanHeaderSize;
		GetSpanHeader(Block) = Size;
		Cursor.Next = Block + Size;
		++Cache.ArenaSpanCount;
		return Block;
	}

	// Releases a block this pool handed out (any thread may release it). Joins Cache when given; an
	// arena block is counted off its page instead (through Cache's pending count when given).
	void Free(void* Block, FSmallBlockCache* Cache)
	{
		const uint32 Page = GetPageIndex(Block);
		const uint32 PageClass = PageClasses[Page];
		if ((PageClass & ArenaPageFlag) != 0)
		{
			// Spans count in the release slot after the classes'.
			FreeArenaBlock(Page, PageClass & ~ArenaPageFlag, Cache);
			return;
		}
		const uint32 ClassIndex = PageClass;
		if (Cache != nullptr)
		{
			FSmallBlockCache::FList& List = Cache->Lists[ClassIndex];
			NextInChain(Block) = List.Head;
			List.Head = Block;
			if (++List.Count >= MemoryPrivate::ReleaseCounts.Counts[ClassIndex])
			{
				ReleaseBatch(List, ClassIndex);
			}
			return;
		}
		FreeUncached(Block, ClassIndex);
	}

	// Hands every block of Cache back to the pool, subtracts its pending arena frees and lets go of its
	// arena pages (each dies once its blocks are dead); Cache is empty afterwards.
	void FlushCache(FSmallBlockCache& Cache);

	// Subtracts Cache's pending arena frees from their pages' counts; its arena pages stay its own.
	void FlushArenaReleases(FSmallBlockCache& Cache);

	// Gives every wholly free page back to the system now, whatever the delay; returns its bytes. Blocks
	// held in caches keep their pages: flush a cache first to include its blocks.
	size_t ReturnFreePages();

	// Bytes of the region made accessible so far; of the pages taken from it and not given back to the
	// system (blocks in use, free blocks kept for reuse and wholly free pages still waiting); of the
	// wholly free pages waiting; and of the pages given back, which the region reuses first.
	size_t GetCommittedBytes() const;
	size_t GetPageBytes() const;
	size_t GetFreePageBytes() const;
	size_t GetReturnedBytes() const;

	// The pool's mutexes, for fork handlers: a child must not inherit one held by another thread.
	void LockAll();
	void UnlockAll();

private:
	static constexpr uint32 ArenaPageFlag = MemoryPrivate::ArenaPageFlag;
	// Added to an arena page's live count while a thread cuts from it, so that the count cannot reach
	// zero before the page is let go of; far above any page's number of blocks.
	static constexpr uint32 ArenaCutBias = uint32(1) << 31;
	// The class byte of a span page.
	static constexpr uint32 ArenaSpanPageClass = ArenaPageFlag | FSmallBlockCache::ArenaClassCount;
	static constexpr size_t SpanHeaderSize = 16;

	static size_t& GetSpanHeader(const void* Block)
	{
		return *reinterpret_cast<size_t*>(const_cast<char*>(static_cast<const char*>(Block)) - SpanHeaderSize);
	}

	static constexpr uint32 GetBatchCount(uint32 ClassIndex) { return MemoryPrivate::ReleaseCounts.Counts[ClassIndex] / 2; }
	static constexpr uint32 NoPage = ~uint32(0);

	// Which list a page is on. A page of a class with no free and no uncut block is on none.
	enum class EPageList : uint8
	{
		None,
		Available,
		Empty,
		Returned
	};

	// A page's bookkeeping, kept beside the region. The fields of a class's page change under the class
	// mutex, those of an empty or returned page under the region mutex. Free blocks are named by their
	// offset in the page in 8-byte granules.
	struct FPageState
	{
		static constexpr uint16 NoBlock = 0xFFFF;
		uint16 FreeHead = NoBlock;
		uint16 FreeTail = NoBlock;
		// Blocks on the page's free list, and blocks cut from the page so far (the rest are untouched).
		uint16 FreeCount = 0;
		uint16 CutCount = 0;
		uint32 Next = NoPage;
		uint32 Previous = NoPage;
		// On the empty list: when the page got there, in milliseconds of the coarse monotonic clock.
		uint32 EmptySince = 0;
		EPageList List = EPageList::None;
	};

	// A doubly linked list of pages through their Next and Previous fields.
	struct FPageList
	{
		uint32 Head = NoPage;
		uint32 Tail = NoPage;
	};

	struct alignas(64) FClassState
	{
		std::mutex Mutex;
		FPageList Available;
	};

	static void*& NextInChain(void* Block) { return *static_cast<void**>(Block); }

	uint32 GetPageIndex(const void* Block) const { return uint32(size_t(static_cast<const char*>(Block) - RegionBase) / PageSize); }
	char* GetPageStart(uint32 Page) const { return RegionBase + size_t(Page) * PageSize; }

	// Maps the region and its page tables for Pages pages; false, with nothing mapped, when the system
	// refuses.
	bool TryReserve(size_t Pages);
	void* RefillAndAllocate(FSmallBlockCache::FList& List, uint32 ClassIndex);
	void ReleaseBatch(FSmallBlockCache::FList& List, uint32 ClassIndex);
	void* AllocateUncached(uint32 ClassIndex);
	void FreeUncached(void* Block, uint32 ClassIndex);
	// Gives the first MaxCount blocks of the list at Head (fewer if it is shorter) back to their pages;
	// returns the rest of the list.
	void* PushLeadingBlocks(uint32 ClassIndex, void* Head, uint32 MaxCount);

	void FreeArenaBlock(uint32 Page, uint32 ClassIndex, FSmallBlockCache* Cache)
	{
		if (Cache != nullptr)
		{
			FSmallBlockCache::FArenaRelease& Release = Cache->ArenaReleases[ClassIndex];
			if (Release.Page == Page)
			{
				++Release.Count;
				return;
			}
			SwitchArenaRelease(Release, Page);
			return;
		}
		DropArenaBlocks(Page, 1);
	}
	// Subtracts Release's pending count from its page, then starts counting one free on Page.
	void SwitchArenaRelease(FSmallBlockCache::FArenaRelease& Release, uint32 Page);
	// Takes Count off an arena page's live count; the page goes to the empty list when that reaches zero.
	void DropArenaBlocks(uint32 Page, uint32 Count);
	// Lets go of Cursor's page: takes its bias off, less the blocks cut from it.
	void RetireArenaPage(FSmallBlockCache::FArenaCursor& Cursor, uint32 ClassIndex);
	void RetireArenaSpanPage(FSmallBlockCache& Cache);
	// A page taken for an arena, its count set to the bias; NoPage when the region is full.
	uint32 TakeArenaPage(uint32 PageClass);
	void* CutFromNewArenaPage(uint32 ClassIndex, FSmallBlockCache& Cache);
	void* CutSpanFromNewArenaPage(size_t Count, FSmallBlockCache& Cache);
	// Gives Length blocks of one page, linked from Head to Tail, back to the page; a page that becomes
	// wholly free goes to the empty list. Called with the class mutex held.
	void PushRun(FClassState& State, uint32 Page, void* Head, void* Tail, uint32 Length);
	// Takes blocks of the class from its available pages (taking a new page when there is none), linked
	// as a chain ending in null: MaxCount or fewer, except that with a MaxCount above 1 a page's free list
	// is taken whole. Returns its head, or null when the region is full. Called with the class mutex held.
	void* GatherBlocks(FClassState& State, uint32 ClassIndex, uint32 MaxCount);
	// A page for the class byte PageClass (a class, with the arena flag for an arena page): a wholly free
	// one, a returned one, or the next one of the region; NoPage when the region is full. Called with the
	// class mutex held, or for an arena page with none.
	uint32 TakePage(uint32 PageClass);
	void MakePageEmpty(uint32 Page);
	// Gives back the pages that have waited on the empty list for the delay, when some have; checked
	// after each trip to a class mutex, outside it.
	void ReturnDuePages();
	size_t ReturnPages(bool bOnlyDue);

	// When the oldest empty page is due; called with the region mutex held.
	uint64 GetOldestDueTime(uint64 Now) const;

	void LinkFront(FPageList& List, uint32 Page, EPageList Kind);
	void Unlink(FPageList& List, uint32 Page);

	char* ReservationBase = nullptr;
	char* RegionBase = nullptr;
	size_t ReservedBytes = 0;
	uint8* PageClasses = nullptr;
	FPageState* PageStates = nullptr;
	// Per arena page, its blocks not yet freed (plus the bias while it is cut from); changed atomically
	// by any thread.
	uint32* ArenaLiveCounts = nullptr;
	size_t PageCount = 0;
	uint32 ReturnDelayMilliseconds = 0;

	mutable std::mutex RegionMutex;
	size_t NextPage = 0;
	size_t CommittedBytes = 0;
	// Newest first; pages are reused from the head and returned from the tail.
	FPageList EmptyPages;
	size_t EmptyPageCount = 0;
	// Returned pages are linked through Next only.
	uint32 ReturnedPages = NoPage;
	size_t ReturnedPageCount = 0;
	// When the oldest empty page is due to go back, in milliseconds of the coarse clock; the largest
	// value while there is none, so that the check after each trip reads the clock only when needed.
	std::atomic<uint64> ReturnDueTime = ~uint64(0);

	FClassState Classes[FSmallBlockCache::ClassCount];
};
