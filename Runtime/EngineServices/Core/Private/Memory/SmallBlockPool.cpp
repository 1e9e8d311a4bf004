#include "Memory/SmallBlockPool.h"

#include <sys/mman.h>

namespace
{
	// Address space is made accessible in steps of this many bytes, so that few system calls are made.
	// A step is one huge page of the platform, and the region starts on a step boundary, so that each
	// step can be backed by a huge page.
	constexpr size_t CommitStep = size_t(2) << 20;

	void* MapMemory(size_t Bytes, int Protection)
	{
		void* Result = mmap(nullptr, Bytes, Protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		return Result == MAP_FAILED ? nullptr : Result;
	}
}

FSmallBlockPool::FSmallBlockPool(size_t ReserveBytes)
{
	const size_t PageCount = ReserveBytes / PageSize;
	if (PageCount == 0)
	{
		return;
	}
	// The page table is mapped readable and writable at once: the kernel backs only the parts written.
	void* Table = MapMemory(PageCount, PROT_READ | PROT_WRITE);
	if (Table == nullptr)
	{
		return;
	}
	// One step of slack lets the region start on a step boundary, so also on a page boundary, which
	// block offsets rely on.
	void* Reserved = MapMemory(PageCount * PageSize + CommitStep, PROT_NONE);
	if (Reserved == nullptr)
	{
		munmap(Table, PageCount);
		return;
	}
	ReservationBase = static_cast<char*>(Reserved);
	const uintptr_t Aligned = (reinterpret_cast<uintptr_t>(Reserved) + CommitStep - 1) & ~(CommitStep - 1);
	RegionBase = reinterpret_cast<char*>(Aligned);
	ReservedBytes = PageCount * PageSize;
	// A document's values are many small blocks spread over megabytes, and a walk over them on 4 KiB
	// pages spends much of its time translating addresses once other programs crowd the caches. Huge
	// pages are a hint: where the system refuses them, the region keeps small pages.
	madvise(RegionBase, ReservedBytes, MADV_HUGEPAGE);
	PageClasses = static_cast<uint8*>(Table);
	PageTableBytes = PageCount;
}

FSmallBlockPool::~FSmallBlockPool()
{
	if (ReservationBase != nullptr)
	{
		munmap(ReservationBase, ReservedBytes + CommitStep);
		munmap(PageClasses, PageTableBytes);
	}
}

void* FSmallBlockPool::RefillAndAllocate(FSmallBlockCache::FList& List, uint32 ClassIndex)
{
	FClassState& State = Classes[ClassIndex];
	void* Chain = nullptr;
	{
		std::lock_guard<std::mutex> Lock(State.Mutex);
		Chain = State.Chains;
		if (Chain != nullptr)
		{
			State.Chains = NextChain(Chain);
		}
		else
		{
			Chain = CutBlocks(State, ClassIndex, GetBatchCount(ClassIndex));
			if (Chain == nullptr)
			{
				return nullptr;
			}
		}
	}
	List.Head = NextInChain(Chain);
	List.Count = 0;
	return Chain;
}

void FSmallBlockPool::ReleaseBatch(FSmallBlockCache::FList& List, uint32 ClassIndex)
{
	List.Head = PushLeadingBlocks(ClassIndex, List.Head, GetBatchCount(ClassIndex));
	List.Count -= GetBatchCount(ClassIndex);
}

void* FSmallBlockPool::PushLeadingBlocks(uint32 ClassIndex, void* Head, uint32 MaxCount)
{
	void* Tail = Head;
	for (uint32 Index = 1; Index < MaxCount && NextInChain(Tail) != nullptr; ++Index)
	{
		Tail = NextInChain(Tail);
	}
	void* Rest = NextInChain(Tail);
	PushChain(ClassIndex, Head, Tail);
	return Rest;
}

void* FSmallBlockPool::AllocateUncached(uint32 ClassIndex)
{
	FClassState& State = Classes[ClassIndex];
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (void* Block = State.Chains)
	{
		// The rest of the chain, if any, takes the block's place on the stack.
		void* Rest = NextInChain(Block);
		if (Rest != nullptr)
		{
			NextChain(Rest) = NextChain(Block);
			State.Chains = Rest;
		}
		else
		{
			State.Chains = NextChain(Block);
		}
		return Block;
	}
	return CutBlocks(State, ClassIndex, 1);
}

void FSmallBlockPool::PushChain(uint32 ClassIndex, void* Head, void* Tail)
{
	NextInChain(Tail) = nullptr;
	FClassState& State = Classes[ClassIndex];
	std::lock_guard<std::mutex> Lock(State.Mutex);
	NextChain(Head) = State.Chains;
	State.Chains = Head;
}

void FSmallBlockPool::FlushCache(FSmallBlockCache& Cache)
{
	for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ClassCount; ++ClassIndex)
	{
		// Given back in chains of at most a batch, which keeps every chain on the stack that short.
		FSmallBlockCache::FList& List = Cache.Lists[ClassIndex];
		while (List.Head != nullptr)
		{
			List.Head = PushLeadingBlocks(ClassIndex, List.Head, GetBatchCount(ClassIndex));
		}
		List.Count = 0;
	}
}

void* FSmallBlockPool::CutBlocks(FClassState& State, uint32 ClassIndex, uint32 MaxCount)
{
	const size_t BlockSize = GetClassSize(ClassIndex);
	if (static_cast<size_t>(State.PageEnd - State.PageCursor) < BlockSize)
	{
		char* Page = TakePage(ClassIndex);
		if (Page == nullptr)
		{
			return nullptr;
		}
		State.PageCursor = Page;
		State.PageEnd = Page + PageSize / BlockSize * BlockSize;
	}
	const size_t Available = static_cast<size_t>(State.PageEnd - State.PageCursor) / BlockSize;
	const uint32 Count = Available < MaxCount ? static_cast<uint32>(Available) : MaxCount;
	char* Head = State.PageCursor;
	char* Block = Head;
	for (uint32 Index = 1; Index < Count; ++Index, Block += BlockSize)
	{
		NextInChain(Block) = Block + BlockSize;
	}
	NextInChain(Block) = nullptr;
	State.PageCursor = Block + BlockSize;
	return Head;
}

char* FSmallBlockPool::TakePage(uint32 ClassIndex)
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	const size_t Offset = NextPage * PageSize;
	if (Offset >= ReservedBytes)
	{
		return nullptr;
	}
	if (Offset >= CommittedBytes)
	{
		const size_t Step = ReservedBytes - CommittedBytes < CommitStep ? ReservedBytes - CommittedBytes : CommitStep;
		if (mprotect(RegionBase + CommittedBytes, Step, PROT_READ | PROT_WRITE) != 0)
		{
			// The system refuses more memory: the pool counts as full from now on.
			return nullptr;
		}
		CommittedBytes += Step;
	}
	PageClasses[NextPage] = static_cast<uint8>(ClassIndex);
	++NextPage;
	return RegionBase + Offset;
}

size_t FSmallBlockPool::GetCommittedBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return CommittedBytes;
}

size_t FSmallBlockPool::GetPageBytes() const
{
	std::lock_guard<std::mutex> Lock(RegionMutex);
	return NextPage * PageSize;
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
