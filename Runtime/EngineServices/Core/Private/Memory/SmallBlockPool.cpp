#include "Memory/SmallBlockPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>

#include "Memory/CoarseClock.h"

namespace
{
	// Address space is made accessible in steps of this many bytes, so that few system calls are made.
	// A step is one huge page of the platform, and the region starts on a step boundary, so that each
	// step can be backed by a huge page.
	constexpr size_t CommitStep = size_t(2) << 20;

	// How many pages one round of returning takes off the empty list before it lets go of the region
	// mutex for the system calls.
	constexpr size_t ReturnRoundPages = 256;

	// How far down the empty list a class looks for one of its own pages.
	constexpr uint32 SameClassSearchPages = 16;

	void* MapMemory(size_t Bytes, int Protection)
	{
		void* Result = mmap(nullptr, Bytes, Protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		return Result == MAP_FAILED ? nullptr : Result;
	}

	uint16 GetBlocksPerPage(uint32 ClassIndex)
	{
		return uint16(FSmallBlockPool::PageSize / FSmallBlockPool::GetClassSize(ClassIndex));
	}
}

FSmallBlockPool::FSmallBlockPool(size_t ReserveBytes, uint32 InReturnDelayMilliseconds)
	: ReturnDelayMilliseconds(InReturnDelayMilliseconds)
{
	const size_t MinPages = std::min(ReserveBytes, MinReserveBytes) / PageSize;
	for (size_t Pages = ReserveBytes / PageSize; Pages != 0 && Pages >= MinPages; Pages /= 2)
	{
		if (TryReserve(Pages))
		{
			return;
		}
	}
}

bool FSmallBlockPool::TryReserve(size_t Pages)
{
	// The page tables are mapped readable and writable at once: the kernel backs only the parts written.
	void* ClassTable = MapMemory(Pages, PROT_READ | PROT_WRITE);
	void* StateTable = MapMemory(Pages * sizeof(FPageState), PROT_READ | PROT_WRITE);
	void* CountTable = MapMemory(Pages * sizeof(uint32), PROT_READ | PROT_WRITE);
	// One step of slack lets the region start on a step boundary, so also on a page boundary, which
	// block offsets rely on.
	void* Reserved = MapMemory(Pages * PageSize + CommitStep, PROT_NONE);
	if (ClassTable == nullptr || StateTable == nullptr || CountTable == nullptr || Reserved == nullptr)
	{
		if (ClassTable != nullptr)
		{
			munmap(ClassTable, Pages);
		}
		if (StateTable != nullptr)
		{
			munmap(StateTable, Pages * sizeof(FPageState));
		}
		if (CountTable != nullptr)
		{
			munmap(CountTable, Pages * sizeof(uint32));
		}
		if (Reserved != nullptr)
		{
			munmap(Reserved, Pages * PageSize + CommitStep);
		}
		return false;
	}
	ReservationBase = static_cast<char*>(Reserved);
	const uintptr_t Aligned = (reinterpret_cast<uintptr_t>(Reserved) + CommitStep - 1) & ~(CommitStep - 1);
	RegionBase = reinterpret_cast<char*>(Aligned);
	ReservedBytes = Pages * PageSize;
	// A document's values are many small blocks spread over megabytes, and a walk over them on 4 KiB
	// pages spends much of its time translating addresses once other programs crowd the caches. Huge
	// pages are a hint: where the system refuses them, the region keeps small pages.
	madvise(RegionBase, ReservedBytes, MADV_HUGEPAGE);
	PageClasses = static_cast<uint8*>(ClassTable);
	PageStates = static_cast<FPageState*>(StateTable);
	ArenaLiveCounts = static_cast<uint32*>(CountTable);
	PageCount = Pages;
	return true;
}

FSmallBlockPool::~FSmallBlockPool()
{
	if (ReservationBase != nullptr)
	{
		munmap(ReservationBase, ReservedBytes + CommitStep);
		munmap(PageClasses, PageCount);
		munmap(PageStates, PageCount * sizeof(FPageState));
		munmap(ArenaLiveCounts, PageCount * sizeof(uint32));
	}
}

void* FSmallBlockPool::RefillAndAllocate(FSmallBlockCache::FList& List, uint32 ClassIndex)
{
	FClassState& State = Classes[ClassIndex];
	void* Chain = nullptr;
	{
		std::lock_guard<std::mutex> Lock(State.Mutex);
		Chain = GatherBlocks(State, ClassIndex, GetBatchCount(ClassIndex));
	}
	ReturnDuePages();
	if (Chain == nullptr)
	{
		return nullptr;
	}
	List.Head = NextInChain(Chain);
	List.Count = 0;
	return Chain;
}

void FSmallBlockPool::ReleaseBatch(FSmallBlockCache::FList& List, uint32 ClassIndex)
{
	List.Head = PushLeadingBlocks(ClassIndex, List.Head, GetBatchCount(ClassIndex));
	List.Count -= GetBatchCount(ClassIndex);
	ReturnDuePages();
}

void* FSmallBlockPool::PushLeadingBlocks(uint32 ClassIndex, void* Head, uint32 MaxCount)
{
	FClassState& State = Classes[ClassIndex];
	std::lock_guard<std::mutex> Lock(State.Mutex);
	uint32 Left = MaxCount;
	while (Left != 0 && Head != nullptr)
	{
		// A cache's list holds its blocks mostly in the order they were freed, and neighbours in that
		// order mostly share a page: such a run is already linked as the page's list needs it. The end
		// of the list fails the page test too, since no page starts at the bottom of the address space.
		const uint32 Page = GetPageIndex(Head);
		const char* const PageStart = GetPageStart(Page);
		void* Tail = Head;
		void* Next = NextInChain(Head);
		uint32 Length = 1;
		while (Length < Left && size_t(static_cast<const char*>(Next) - PageStart) < PageSize)
		{
			Tail = Next;
			Next = NextInChain(Next);
			++Length;
		}
		PushRun(State, Page, Head, Tail, Length);
		Left -= Length;
		Head = Next;
	}
	return Head;
}

void* FSmallBlockPool::AllocateUncached(uint32 ClassIndex)
{
	FClassState& State = Classes[ClassIndex];
	void* Block = nullptr;
	{
		std::lock_guard<std::mutex> Lock(State.Mutex);
		Block = GatherBlocks(State, ClassIndex, 1);
	}
	ReturnDuePages();
	return Block;
}

void FSmallBlockPool::FreeUncached(void* Block, uint32 ClassIndex)
{
	{
		FClassState& State = Classes[ClassIndex];
		std::lock_guard<std::mutex> Lock(State.Mutex);
		PushRun(State, GetPageIndex(Block), Block, Block, 1);
	}
	ReturnDuePages();
}

uint32 FSmallBlockPool::TakeArenaPage(uint32 PageClass)
{
	const uint32 Page = TakePage(PageClass);
	ReturnDuePages();
	if (Page != NoPage)
	{
		// No other thread reaches the count before this one hands out a block of the page.
		std::atomic_ref<uint32>(ArenaLiveCounts[Page]).store(ArenaCutBias, std::memory_order_relaxed);
	}
	return Page;
}

void* FSmallBlockPool::CutFromNewArenaPage(uint32 ClassIndex, FSmallBlockCache& Cache)
{
	FSmallBlockCache::FArenaCursor& Cursor = Cache.ArenaCursors[ClassIndex];
	RetireArenaPage(Cursor, ClassIndex);
	const uint32 Page = TakeArenaPage(ClassIndex | ArenaPageFlag);
	if (Page == NoPage)
	{
		return nullptr;
	}
	char* const PageStart = GetPageStart(Page);
	Cursor.Next = PageStart + GetClassSize(ClassIndex);
	Cursor.End = PageStart + size_t(GetBlocksPerPage(ClassIndex)) * GetClassSize(ClassIndex);
	return PageStart;
}

void FSmallBlockPool::RetireArenaPage(FSmallBlockCache::FArenaCursor& Cursor, uint32 ClassIndex)
{
	if (Cursor.End == nullptr)
	{
		return;
	}
	const uint32 Page = GetPageIndex(Cursor.End - 1);
	const uint32 Cut = uint32(size_t(Cursor.Next - GetPageStart(Page)) / GetClassSize(ClassIndex));
	Cursor = FSmallBlockCache::FArenaCursor();
	DropArenaBlocks(Page, ArenaCutBias - Cut);
}

void* FSmallBlockPool::CutSpanFromNewArenaPage(size_t Count, FSmallBlockCache& Cache)
{
	RetireArenaSpanPage(Cache);
	const uint32 Page = TakeArenaPage(ArenaSpanPageClass);
	if (Page == NoPage)
	{
		return nullptr;
	}
	FSmallBlockCache::FArenaCursor& Cursor = Cache.ArenaSpanCursor;
	Cursor.Next = GetPageStart(Page);
	Cursor.End = Cursor.Next + PageSize;
	return TryCutArenaBlock(Count, BlockAlignment, Cache);
}

void FSmallBlockPool::RetireArenaSpanPage(FSmallBlockCache& Cache)
{
	FSmallBlockCache::FArenaCursor& Cursor = Cache.ArenaSpanCursor;
	if (Cursor.End == nullptr)
	{
		return;
	}
	const uint32 Page = GetPageIndex(Cursor.End - 1);
	const uint32 Cut = Cache.ArenaSpanCount;
	Cursor = FSmallBlockCache::FArenaCursor();
	Cache.ArenaSpanCount = 0;
	DropArenaBlocks(Page, ArenaCutBias - Cut);
}

void FSmallBlockPool::SwitchArenaRelease(FSmallBlockCache::FArenaRelease& Release, uint32 Page)
{
	if (Release.Count != 0)
	{
		DropArenaBlocks(Release.Page, Release.Count);
	}
	Release.Page = Page;
	Release.Count = 1;
}

void FSmallBlockPool::DropArenaBlocks(uint32 Page, uint32 Count)
{
	// Acquire and release: the thread that takes the count to zero sees every other thread's last
	// writes to the page's blocks before the page is handed out again.
	if (std::atomic_ref<uint32>(ArenaLiveCounts[Page]).fetch_sub(Count, std::memory_order_acq_rel) == Count)
	{
		MakePageEmpty(Page);
	}
}

void FSmallBlockPool::FlushArenaReleases(FSmallBlockCache& Cache)
{
	for (FSmallBlockCache::FArenaRelease& Release : Cache.ArenaReleases)
	{
		if (Release.Count != 0)
		{
			DropArenaBlocks(Release.Page, Release.Count);
			Release.Count = 0;
		}
	}
}

void FSmallBlockPool::FlushCache(FSmallBlockCache& Cache)
{
	FlushArenaReleases(Cache);
	for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ArenaClassCount; ++ClassIndex)
	{
		RetireArenaPage(Cache.ArenaCursors[ClassIndex], ClassIndex);
	}
	RetireArenaSpanPage(Cache);
	for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ClassCount; ++ClassIndex)
	{
		// Given back a batch per trip, so that other threads wait on the mutex no longer than that.
		FSmallBlockCache::FList& List = Cache.Lists[ClassIndex];
		while (List.Head != nullptr)
		{
			List.Head = PushLeadingBlocks(ClassIndex, List.Head, GetBatchCount(ClassIndex));
		}
		List.Count = 0;
	}
	ReturnDuePages();
}

void FSmallBlockPool::PushRun(FClassState& State, uint32 Page, void* Head, void* Tail, uint32 Length)
{
	FPageState& PageState = PageStates[Page];
	char* const PageStart = GetPageStart(Page);
	if (PageState.FreeCount == 0)
	{
		NextInChain(Tail) = nullptr;
		PageState.FreeTail = uint16(size_t(static_cast<char*>(Tail) - PageStart) / MemoryPrivate::Granule);
	}
	else
	{
		NextInChain(Tail) = PageStart + size_t(PageState.FreeHead) * MemoryPrivate::Granule;
	}
	PageState.FreeHead = uint16(size_t(static_cast<char*>(Head) - PageStart) / MemoryPrivate::Granule);
	PageState.FreeCount = uint16(PageState.FreeCount + Length);
	if (PageState.FreeCount == PageState.CutCount)
	{
		if (PageState.List == EPageList::Available)
		{
			Unlink(State.Available, Page);
		}
		MakePageEmpty(Page);
	}
	else if (PageState.List == EPageList::None)
	{
		LinkFront(State.Available, Page, EPageList::Available);
	}
}

void* FSmallBlockPool::GatherBlocks(FClassState& State, uint32 ClassIndex, uint32 MaxCount)
{
	const size_t BlockSize = GetClassSize(ClassIndex);
	const uint16 BlocksPerPage = GetBlocksPerPage(ClassIndex);
	void* Head = nullptr;
	void* Tail = nullptr;
	uint32 Gathered = 0;
	while (Gathered < MaxCount)
	{
		uint32 Page = State.Available.Head;
		if (Page == NoPage)
		{
			// A short batch rather than a new page while older pages still hold blocks.
			if (Gathered != 0)
			{
				break;
			}
			Page = TakePage(ClassIndex);
			if (Page == NoPage)
			{
				return nullptr;
			}
			LinkFront(State.Available, Page, EPageList::Available);
		}
		FPageState& PageState = PageStates[Page];
		char* const PageStart = GetPageStart(Page);
		const uint32 Wanted = MaxCount - Gathered;
		void* First = nullptr;
		void* Last = nullptr;
		uint32 Taken = 0;
		if (PageState.FreeCount != 0)
		{
			// Freed blocks first, so that pages fill again before fresh memory is touched. A cache takes a
			// page's whole list, however long, since splitting it would walk its blocks one by one.
			First = PageStart + size_t(PageState.FreeHead) * MemoryPrivate::Granule;
			if (PageState.FreeCount <= Wanted || MaxCount > 1)
			{
				Taken = PageState.FreeCount;
				Last = PageStart + size_t(PageState.FreeTail) * MemoryPrivate::Granule;
			}
			else
			{
				Taken = Wanted;
				Last = First;
				for (uint32 Index = 1; Index < Taken; ++Index)
				{
					Last = NextInChain(Last);
				}
				PageState.FreeHead = uint16(size_t(static_cast<char*>(NextInChain(Last)) - PageStart) / MemoryPrivate::Granule);
				NextInChain(Last) = nullptr;
			}
			PageState.FreeCount = uint16(PageState.FreeCount - Taken);
		}
		else
		{
			const uint32 Uncut = uint32(BlocksPerPage - PageState.CutCount);
			Taken = Uncut < Wanted ? Uncut : Wanted;
			First = PageStart + size_t(PageState.CutCount) * BlockSize;
			Last = First;
			for (uint32 Index = 1; Index < Taken; ++Index)
			{
				char* Next = static_cast<char*>(Last) + BlockSize;
				NextInChain(Last) = Next;
				Last = Next;
			}
			NextInChain(Last) = nullptr;
			PageState.CutCount = uint16(PageState.CutCount + Taken);
		}
		if (Tail != nullptr)
		{
			NextInChain(Tail) = First;
		}
		else
		{
			Head = First;
		}
		Tail = Last;
		Gathered += Taken;
		if (PageState.FreeCount == 0 && PageState.CutCount == BlocksPerPage)
		{
			Unlink(State.Available, Page);
		}
	}
	return Head;
}

uint32 FSmallBlockPool::TakePage(uint32 PageClass)
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	// One of the newest empty pages, the likeliest to be still in the processor's caches; one of the
	// class's own if there is one among them, which keeps its list of free blocks.
	uint32 Page = EmptyPages.Head;
	for (uint32 Candidate = Page, Looked = 0; Candidate != NoPage && Looked < SameClassSearchPages; Candidate = PageStates[Candidate].Next, ++Looked)
	{
		if (PageClasses[Candidate] == PageClass)
		{
			Page = Candidate;
			break;
		}
	}
	if (Page != NoPage)
	{
		const bool bSameClass = PageClasses[Page] == PageClass;
		Unlink(EmptyPages, Page);
		--EmptyPageCount;
		ReturnDueTime.store(GetOldestDueTime(CoarseNowMilliseconds()), std::memory_order_relaxed);
		if (bSameClass)
		{
			return Page;
		}
	}
	else if (ReturnedPages != NoPage)
	{
		Page = ReturnedPages;
		ReturnedPages = PageStates[Page].Next;
		--ReturnedPageCount;
	}
	else
	{
		const size_t Offset = NextPage * PageSize;
		if (Offset >= ReservedBytes)
		{
			return NoPage;
		}
		if (Offset >= CommittedBytes)
		{
			const size_t Step = ReservedBytes - CommittedBytes < CommitStep ? ReservedBytes - CommittedBytes : CommitStep;
			if (mprotect(RegionBase + CommittedBytes, Step, PROT_READ | PROT_WRITE) != 0)
			{
				// The system refuses more memory: the pool counts as full from now on.
				return NoPage;
			}
			CommittedBytes += Step;
		}
		Page = uint32(NextPage);
		++NextPage;
	}
	PageClasses[Page] = static_cast<uint8>(PageClass);
	PageStates[Page] = FPageState();
	return Page;
}

void FSmallBlockPool::MakePageEmpty(uint32 Page)
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	const uint64 Now = CoarseNowMilliseconds();
	PageStates[Page].EmptySince = uint32(Now);
	LinkFront(EmptyPages, Page, EPageList::Empty);
	if (++EmptyPageCount == 1)
	{
		ReturnDueTime.store(Now + ReturnDelayMilliseconds, std::memory_order_relaxed);
	}
}

uint64 FSmallBlockPool::GetOldestDueTime(uint64 Now) const
{
	const uint32 Oldest = EmptyPages.Tail;
	if (Oldest == NoPage)
	{
		return ~uint64(0);
	}
	// Clock times are kept in 32 bits; the difference is right across a wrap.
	const uint32 Waited = uint32(Now) - PageStates[Oldest].EmptySince;
	return Waited >= ReturnDelayMilliseconds ? Now : Now + (ReturnDelayMilliseconds - Waited);
}

void FSmallBlockPool::ReturnDuePages()
{
	const uint64 Due = ReturnDueTime.load(std::memory_order_relaxed);
	if (Due != ~uint64(0) && Due <= CoarseNowMilliseconds())
	{
		ReturnPages(true);
	}
}

size_t FSmallBlockPool::ReturnFreePages()
{
	return ReturnPages(false);
}

size_t FSmallBlockPool::ReturnPages(bool bOnlyDue)
{
	size_t ReturnedBytes = 0;
	uint32 Round[ReturnRoundPages];
	for (;;)
	{
		size_t RoundCount = 0;
		{
			std::lock_guard<std::mutex> Lock(RegionMutex);
			const uint64 Now = CoarseNowMilliseconds();
			while (RoundCount < ReturnRoundPages && EmptyPages.Tail != NoPage)
			{
				const uint32 Page = EmptyPages.Tail;
				if (bOnlyDue && uint32(uint32(Now) - PageStates[Page].EmptySince) < ReturnDelayMilliseconds)
				{
					break;
				}
				Unlink(EmptyPages, Page);
				PageStates[Page].List = EPageList::None;
				--EmptyPageCount;
				Round[RoundCount++] = Page;
			}
			ReturnDueTime.store(GetOldestDueTime(Now), std::memory_order_relaxed);
		}
		if (RoundCount == 0)
		{
			return ReturnedBytes;
		}
		// No other thread can reach these pages now: they are on no list. Neighbours go back in one call.
		std::sort(Round, Round + RoundCount);
		for (size_t Start = 0; Start < RoundCount;)
		{
			size_t End = Start + 1;
			while (End < RoundCount && Round[End] == Round[End - 1] + 1)
			{
				++End;
			}
			madvise(GetPageStart(Round[Start]), (End - Start) * PageSize, MADV_DONTNEED);
			Start = End;
		}
		{
			std::lock_guard<std::mutex> Lock(RegionMutex);
			for (size_t Index = 0; Index < RoundCount; ++Index)
			{
				PageStates[Round[Index]].Next = ReturnedPages;
				PageStates[Round[Index]].List = EPageList::Returned;
				ReturnedPages = Round[Index];
			}
			ReturnedPageCount += RoundCount;
		}
		ReturnedBytes += RoundCount * PageSize;
	}
}

void FSmallBlockPool::LinkFront(FPageList& List, uint32 Page, EPageList Kind)
{
	FPageState& PageState = PageStates[Page];
	PageState.Previous = NoPage;
	PageState.Next = List.Head;
	if (List.Head != NoPage)
	{
		PageStates[List.Head].Previous = Page;
	}
	else
	{
		List.Tail = Page;
	}
	List.Head = Page;
	PageState.List = Kind;
}

void FSmallBlockPool::Unlink(FPageList& List, uint32 Page)
{
	FPageState& PageState = PageStates[Page];
	if (PageState.Previous != NoPage)
	{
		PageStates[PageState.Previous].Next = PageState.Next;
	}
	else
	{
		List.Head = PageState.Next;
	}
	if (PageState.Next != NoPage)
	{
		PageStates[PageState.Next].Previous = PageState.Previous;
	}
	else
	{
		List.Tail = PageState.Previous;
	}
	PageState.Next = NoPage;
	PageState.Previous = NoPage;
	PageState.List = EPageList::None;
}

size_t FSmallBlockPool::GetCommittedBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return CommittedBytes;
}

size_t FSmallBlockPool::GetPageBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return (NextPage - ReturnedPageCount) * PageSize;
}

size_t FSmallBlockPool::GetFreePageBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return EmptyPageCount * PageSize;
}

size_t FSmallBlockPool::GetReturnedBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return ReturnedPageCount * PageSize;
}

void FSmallBlockPool::LockAll()
{
	for (FClassState& State : Classes)
	{
		State.Mutex.lock();
	}
	RegionMutex.lock();
}

void FSmallBlockPool::UnlockAll()
{
	RegionMutex.unlock();
	for (FClassState& State : Classes)
	{
		State.Mutex.unlock();
	}
}
