#include "../../../Runtime/EngineServices/Core/Private/Memory/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "BlockPattern.h"

// The pool is driven directly here, so these tests cover it in every build, sanitizers included.
namespace
{
	constexpr size_t TestReserveBytes = size_t(256) << 20;

	// A block handed from one thread to another, with the seed of its pattern.
	struct FHanded
	{
		void* Block;
		size_t Count;
		uint64 Seed;
	};

	// Runs Worker(ThreadIndex) on ThreadCount threads and waits for all of them.
	template<class WorkerType>
	void RunWorkers(int32 ThreadCount, WorkerType& Worker)
	{
		std::vector<std::thread> Threads;
		for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
		{
			Threads.emplace_back(Worker, ThreadIndex);
		}
		for (std::thread& Thread : Threads)
		{
			Thread.join();
		}
	}

	// Request sizes at and around every class boundary.
	std::vector<size_t> BoundarySizes()
	{
		std::vector<size_t> Sizes = {0, 1};
		for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ClassCount; ++ClassIndex)
		{
			const size_t Size = FSmallBlockPool::GetClassSize(ClassIndex);
			Sizes.push_back(Size - 1);
			Sizes.push_back(Size);
			if (Size < FSmallBlockPool::MaxBlockSize)
			{
				Sizes.push_back(Size + 1);
			}
		}
		return Sizes;
	}
}

// A request of an alignment of 8 or less may take any class; one of 16 only the classes whose size is a
// multiple of 16, whose blocks are aligned to 16.
TEST(SmallBlockPool, EveryRequestTakesTheSmallestClassThatHoldsIt)
{
	for (const uint32 Alignment : {1u, 8u, 16u})
	{
		const size_t SizeMultiple = Alignment <= 8 ? 8 : 16;
		for (size_t Count = 0; Count <= FSmallBlockPool::MaxBlockSize; ++Count)
		{
			const uint32 ClassIndex = FSmallBlockPool::GetClassIndex(Count, Alignment);
			ASSERT_LT(ClassIndex, FSmallBlockCache::ClassCount) << Count;
			const size_t Size = FSmallBlockPool::GetClassSize(ClassIndex);
			EXPECT_GE(Size, Count) << Count;
			EXPECT_EQ(Size % SizeMultiple, 0u) << Count << " " << Alignment;
			for (uint32 Smaller = 0; Smaller < ClassIndex; ++Smaller)
			{
				const size_t SmallerSize = FSmallBlockPool::GetClassSize(Smaller);
				EXPECT_TRUE(SmallerSize < Count || SmallerSize % SizeMultiple != 0) << Count << " " << Alignment;
			}
		}
	}
	EXPECT_EQ(FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(40, 8)), 40u);
	EXPECT_EQ(FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(40, 16)), 48u);
	EXPECT_EQ(FSmallBlockPool::GetClassSize(FSmallBlockCache::ClassCount - 1), FSmallBlockPool::MaxBlockSize);
}

TEST(SmallBlockPool, BoundarySizedBlocksAreAlignedOwnedAndDisjoint)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	struct FLive
	{
		void* Block;
		size_t Count;
	};
	std::vector<FLive> Live;
	for (int32 Round = 0; Round < 50; ++Round)
	{
		for (const size_t Count : BoundarySizes())
		{
			const uint32 Alignment = Round % 2 == 0 ? 16 : 8;
			void* Block = Pool.Allocate(Count, Round % 5 == 0 ? nullptr : &Cache, Alignment);
			ASSERT_NE(Block, nullptr);
			EXPECT_TRUE(Pool.Owns(Block));
			EXPECT_TRUE(IsAligned(Block, Alignment)) << Count;
			EXPECT_EQ(Pool.GetBlockSize(Block), FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(Count, Alignment)));
			// The whole usable size belongs to the caller.
			FillPattern(Block, Pool.GetBlockSize(Block), Live.size());
			Live.push_back({Block, Pool.GetBlockSize(Block)});
		}
	}
	for (size_t Index = 0; Index < Live.size(); ++Index)
	{
		ASSERT_TRUE(HasPattern(Live[Index].Block, Live[Index].Count, Index)) << Index;
		Pool.Free(Live[Index].Block, Index % 3 == 0 ? nullptr : &Cache);
	}
	Pool.FlushCache(Cache);
	int32 Outside = 0;
	EXPECT_FALSE(Pool.Owns(&Outside));
	EXPECT_FALSE(Pool.Owns(nullptr));
}

TEST(SmallBlockPool, FlushedBlocksServeAnotherCacheWithoutNewPages)
{
	FSmallBlockPool Pool(TestReserveBytes);
	constexpr int32 BlockCount = 20000;
	{
		FSmallBlockCache First;
		std::vector<void*> Blocks;
		for (int32 Index = 0; Index < BlockCount; ++Index)
		{
			Blocks.push_back(Pool.Allocate(48, &First));
		}
		for (void* Block : Blocks)
		{
			Pool.Free(Block, &First);
		}
		Pool.FlushCache(First);
		for (const FSmallBlockCache::FList& List : First.Lists)
		{
			EXPECT_EQ(List.Head, nullptr);
			EXPECT_EQ(List.Count, 0u);
		}
	}
	const size_t PageBytes = Pool.GetPageBytes();
	EXPECT_GE(PageBytes, BlockCount * size_t(48));
	EXPECT_LE(Pool.GetPageBytes(), Pool.GetCommittedBytes());
	FSmallBlockCache Second;
	std::set<void*> Distinct;
	for (int32 Index = 0; Index < BlockCount; ++Index)
	{
		EXPECT_TRUE(Distinct.insert(Pool.Allocate(40, &Second)).second) << Index;
	}
	EXPECT_EQ(Pool.GetPageBytes(), PageBytes);
	Pool.FlushCache(Second);
}

// A cache keeps only a few batches of what its thread frees; the rest serves other caches at once.
TEST(SmallBlockPool, FreedBlocksBeyondAFewBatchesServeOtherCaches)
{
	FSmallBlockPool Pool(TestReserveBytes);
	constexpr int32 BlockCount = 100000;
	FSmallBlockCache Freeing;
	std::vector<void*> Blocks;
	for (int32 Index = 0; Index < BlockCount; ++Index)
	{
		Blocks.push_back(Pool.Allocate(64, &Freeing));
	}
	for (void* Block : Blocks)
	{
		Pool.Free(Block, &Freeing);
	}
	const size_t PageBytes = Pool.GetPageBytes();
	FSmallBlockCache Other;
	for (int32 Index = 0; Index < BlockCount; ++Index)
	{
		Blocks[Index] = Pool.Allocate(64, &Other);
	}
	// Three batches of 8 KiB fit in one page.
	EXPECT_LE(Pool.GetPageBytes(), PageBytes + FSmallBlockPool::PageSize);
	for (void* Block : Blocks)
	{
		Pool.Free(Block, &Other);
	}
	Pool.FlushCache(Other);
	Pool.FlushCache(Freeing);
}

TEST(SmallBlockPool, FullRegionReturnsNullUntilBlocksAreFreed)
{
	FSmallBlockPool Pool(2 * FSmallBlockPool::PageSize);
	FSmallBlockCache Cache;
	std::vector<void*> Blocks;
	while (void* Block = Pool.Allocate(256, &Cache))
	{
		Blocks.push_back(Block);
	}
	EXPECT_EQ(Blocks.size(), 2 * FSmallBlockPool::PageSize / 256);
	EXPECT_EQ(Pool.Allocate(16, &Cache), nullptr);
	EXPECT_EQ(Pool.Allocate(16, nullptr), nullptr);
	Pool.Free(Blocks.back(), nullptr);
	EXPECT_EQ(Pool.Allocate(250, nullptr), Blocks.back());
}

TEST(SmallBlockPool, FailedReservationLeavesAnEmptyPool)
{
	FSmallBlockPool Pool(FSmallBlockPool::PageSize - 1);
	EXPECT_EQ(Pool.Allocate(16, nullptr), nullptr);
	EXPECT_FALSE(Pool.Owns(nullptr));
	EXPECT_EQ(Pool.GetCommittedBytes(), 0u);
}

// Run in a child process, whose address space is limited to what it already uses plus a few GiB.
TEST(SmallBlockPool, ReservationTheSystemRefusesShrinksUntilItFits)
{
	const pid_t Child = fork();
	ASSERT_NE(Child, -1);
	if (Child == 0)
	{
		size_t UsedPages = 0;
		if (FILE* Statm = std::fopen("/proc/self/statm", "r"))
		{
			if (std::fscanf(Statm, "%zu", &UsedPages) != 1)
			{
				UsedPages = 0;
			}
			std::fclose(Statm);
		}
		const rlim_t Limit = rlim_t(UsedPages * size_t(sysconf(_SC_PAGESIZE)) + (size_t(6) << 30));
		const rlimit AddressSpace = {Limit, Limit};
		if (UsedPages == 0 || setrlimit(RLIMIT_AS, &AddressSpace) != 0)
		{
			_exit(2);
		}
		FSmallBlockPool Pool(size_t(64) << 30);
		FSmallBlockCache Cache;
		void* const Block = Pool.Allocate(16, &Cache);
		const bool bServed = Block != nullptr && Pool.Owns(Block);
		if (Block != nullptr)
		{
			Pool.Free(Block, &Cache);
		}
		Pool.FlushCache(Cache);
		_exit(bServed ? 0 : 1);
	}
	int Status = 0;
	ASSERT_EQ(waitpid(Child, &Status, 0), Child);
	ASSERT_TRUE(WIFEXITED(Status));
	EXPECT_EQ(WEXITSTATUS(Status), 0);
}

// Threads hand blocks to each other through a shared queue; each frees what it receives into its own
// cache, so blocks of every class move between caches and back through the pool.
TEST(SmallBlockPool, BlocksFreedByOtherThreadsAreReused)
{
	FSmallBlockPool Pool(TestReserveBytes);
	constexpr int32 ThreadCount = 8;
	constexpr int32 BlocksPerThread = 40000;
	std::mutex QueueMutex;
	std::vector<FHanded> Queue;
	std::vector<int32> Corrupted(ThreadCount, 0);
	auto Worker = [&](int32 ThreadIndex)
	{
		FSmallBlockCache Cache;
		std::mt19937 Random(static_cast<uint32>(ThreadIndex));
		for (int32 Step = 0; Step < BlocksPerThread; ++Step)
		{
			const size_t Count = Random() % (FSmallBlockPool::MaxBlockSize + 1);
			const uint64 Seed = uint64(ThreadIndex) << 32 | uint32(Step);
			void* Block = Pool.Allocate(Count, &Cache);
			FillPattern(Block, Count, Seed);
			FHanded Received = {nullptr, 0, 0};
			{
				std::lock_guard<std::mutex> Lock(QueueMutex);
				Queue.push_back({Block, Count, Seed});
				if (Queue.size() > 64)
				{
					const size_t Pick = Random() % Queue.size();
					Received = Queue[Pick];
					Queue[Pick] = Queue.back();
					Queue.pop_back();
				}
			}
			if (Received.Block != nullptr)
			{
				Corrupted[ThreadIndex] += HasPattern(Received.Block, Received.Count, Received.Seed) ? 0 : 1;
				Pool.Free(Received.Block, &Cache);
			}
		}
		Pool.FlushCache(Cache);
	};
	RunWorkers(ThreadCount, Worker);
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		EXPECT_EQ(Corrupted[ThreadIndex], 0) << ThreadIndex;
	}
	for (const FHanded& Left : Queue)
	{
		EXPECT_TRUE(HasPattern(Left.Block, Left.Count, Left.Seed));
		Pool.Free(Left.Block, nullptr);
	}
	// At most a few hundred blocks were alive at once: reuse keeps the pool to a handful of pages per
	// class and thread, far below the 320000 blocks allocated in total.
	EXPECT_LT(Pool.GetPageBytes(), size_t(ThreadCount) * FSmallBlockCache::ClassCount * 2 * FSmallBlockPool::PageSize);
}

namespace
{
	// Random allocations and frees, with and without a cache, checked against a model of the live blocks.
	// With bArenaWaves, every other wave of allocations cuts from the cache's arena pages, so that pages
	// pass between arena and pool use as they die.
	void RunRandomOperations(uint64 Seed, int32 OperationCount, bool bArenaWaves)
	{
		FSmallBlockPool Pool(TestReserveBytes);
		FSmallBlockCache Cache;
		struct FShadow
		{
			void* Block;
			size_t Count;
			uint64 Seed;
		};
		std::vector<FShadow> Live;
		std::mt19937_64 Random(Seed);
		int32 Mismatches = 0;
		for (int32 Operation = 0; Operation < OperationCount; ++Operation)
		{
			const uint64 Roll = Random();
			// Drifts between a nearly empty and a well filled pool, so pages fill, drain and refill.
			const size_t Target = (Operation / 100000) % 2 == 0 ? 20000 : 200;
			const bool bAllocate = Live.empty() || (Live.size() < Target ? Roll % 4 != 0 : Roll % 4 == 0);
			FSmallBlockCache* UsedCache = (Roll >> 8) % 16 == 0 ? nullptr : &Cache;
			if (bAllocate)
			{
				const bool bArena = bArenaWaves && (Operation / 20000) % 2 == 0;
				// Mostly value-sized requests, the full range now and then, and in an arena larger blocks too.
				const size_t Count = bArena && (Roll >> 16) % 8 == 0 ? FSmallBlockPool::MaxBlockSize + 1 + (Roll >> 24) % (FSmallBlockPool::MaxArenaSpanSize - FSmallBlockPool::MaxBlockSize)
					: (Roll >> 16) % 4 == 0 ? (Roll >> 24) % (FSmallBlockPool::MaxBlockSize + 1) : 24 + (Roll >> 24) % 41;
				void* Block = bArena ? Pool.AllocateArena(Count, Cache) : Pool.Allocate(Count, UsedCache);
				ASSERT_NE(Block, nullptr);
				ASSERT_GE(Pool.GetBlockSize(Block), Count);
				FillPattern(Block, Count, uint64(Operation));
				Live.push_back({Block, Count, uint64(Operation)});
			}
			else
			{
				const size_t Pick = (Roll >> 16) % Live.size();
				const FShadow Shadow = Live[Pick];
				Mismatches += HasPattern(Shadow.Block, Shadow.Count, Shadow.Seed) ? 0 : 1;
				Pool.Free(Shadow.Block, UsedCache);
				Live[Pick] = Live.back();
				Live.pop_back();
			}
			if (bArenaWaves && Operation % 100000 == 0)
			{
				Pool.ReturnFreePages();
			}
		}
		EXPECT_EQ(Mismatches, 0);
		std::set<void*> Distinct;
		for (const FShadow& Shadow : Live)
		{
			EXPECT_TRUE(HasPattern(Shadow.Block, Shadow.Count, Shadow.Seed));
			EXPECT_TRUE(Distinct.insert(Shadow.Block).second);
			Pool.Free(Shadow.Block, &Cache);
		}
		Pool.FlushCache(Cache);
		EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
	}
}

TEST(SmallBlockPool, RandomOperationsMatchTheShadowModel)
{
	RunRandomOperations(2024, 2000000, false);
}

TEST(SmallBlockPool, RandomOperationsWithArenaWavesMatchTheShadowModel)
{
	RunRandomOperations(99, 1000000, true);
}

// A page goes back to the system only when every block cut from it is back in the pool; a single live
// block keeps its page, with its contents. Pages given back serve later requests of any class before
// the region grows.
TEST(SmallBlockPool, OnlyWhollyFreePagesGoBackAndTheyAreReused)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	constexpr int32 BlockCount = 60000;
	constexpr int32 KeptEvery = 7919;
	std::vector<void*> Blocks;
	for (int32 Index = 0; Index < BlockCount; ++Index)
	{
		Blocks.push_back(Pool.Allocate(16 + Index % 200, &Cache));
		FillPattern(Blocks.back(), 16, uint64(Index));
	}
	const size_t PageBytes = Pool.GetPageBytes();
	std::vector<int32> Kept;
	for (int32 Index = 0; Index < BlockCount; ++Index)
	{
		if (Index % KeptEvery == 0)
		{
			Kept.push_back(Index);
		}
		else
		{
			Pool.Free(Blocks[Index], Index % 5 == 0 ? nullptr : &Cache);
		}
	}
	EXPECT_EQ(Pool.GetReturnedBytes(), 0u);
	Pool.FlushCache(Cache);
	const size_t FreePageBytes = Pool.GetFreePageBytes();
	EXPECT_GT(FreePageBytes, PageBytes / 2);
	EXPECT_LE(FreePageBytes + Kept.size() * FSmallBlockPool::PageSize, PageBytes);

	EXPECT_EQ(Pool.ReturnFreePages(), FreePageBytes);
	EXPECT_EQ(Pool.GetFreePageBytes(), 0u);
	EXPECT_EQ(Pool.GetReturnedBytes(), FreePageBytes);
	EXPECT_EQ(Pool.GetPageBytes(), PageBytes - FreePageBytes);
	EXPECT_EQ(Pool.ReturnFreePages(), 0u);
	for (const int32 Index : Kept)
	{
		EXPECT_TRUE(HasPattern(Blocks[Index], 16, uint64(Index))) << Index;
	}

	const size_t CommittedBytes = Pool.GetCommittedBytes();
	std::set<void*> Distinct;
	for (int32 Index = 0; Index < BlockCount / 4; ++Index)
	{
		void* Block = Pool.Allocate(512 - Index % 300, &Cache);
		FillPattern(Block, 64, uint64(Index));
		EXPECT_TRUE(Distinct.insert(Block).second) << Index;
	}
	EXPECT_EQ(Pool.GetCommittedBytes(), CommittedBytes);
	EXPECT_LT(Pool.GetReturnedBytes(), FreePageBytes);
	for (const int32 Index : Kept)
	{
		EXPECT_TRUE(HasPattern(Blocks[Index], 16, uint64(Index))) << Index;
		Pool.Free(Blocks[Index], &Cache);
	}
	for (void* Block : Distinct)
	{
		Pool.Free(Block, &Cache);
	}
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
}

// Without an explicit return, wholly free pages wait for the delay, then go back on the pool's next
// trip to a mutex.
TEST(SmallBlockPool, WhollyFreePagesGoBackAfterTheirDelay)
{
	constexpr uint32 DelayMilliseconds = 300;
	FSmallBlockPool Pool(TestReserveBytes, DelayMilliseconds);
	FSmallBlockCache Cache;
	std::vector<void*> Blocks;
	for (int32 Index = 0; Index < 50000; ++Index)
	{
		Blocks.push_back(Pool.Allocate(48, &Cache));
	}
	for (void* Block : Blocks)
	{
		Pool.Free(Block, &Cache);
	}
	Pool.FlushCache(Cache);
	const size_t FreePageBytes = Pool.GetFreePageBytes();
	EXPECT_GE(FreePageBytes, Blocks.size() * 48);
	EXPECT_EQ(Pool.GetReturnedBytes(), 0u);

	// The request takes one of the waiting pages for its class; freeing its block empties that page
	// afresh, so that one waits again.
	std::this_thread::sleep_for(std::chrono::milliseconds(DelayMilliseconds + 100));
	Pool.Free(Pool.Allocate(256, nullptr), nullptr);
	EXPECT_EQ(Pool.GetReturnedBytes(), FreePageBytes - FSmallBlockPool::PageSize);
	EXPECT_EQ(Pool.GetFreePageBytes(), FSmallBlockPool::PageSize);
}

// With no delay every trip to the pool gives the wholly free pages back, and another thread keeps
// returning them too, so pages leave and rejoin classes while blocks move between threads: no live
// block may lose its contents.
TEST(SmallBlockPool, PagesGoBackWhileOtherThreadsUseTheirNeighbours)
{
	FSmallBlockPool Pool(TestReserveBytes, 0);
	constexpr int32 ThreadCount = 8;
	constexpr int32 StepsPerThread = 60000;
	std::mutex QueueMutex;
	std::vector<FHanded> Queue;
	std::vector<int32> Corrupted(ThreadCount, 0);
	std::atomic<bool> bDone = false;
	std::thread Returner([&]
		{
			while (!bDone.load())
			{
				Pool.ReturnFreePages();
				std::this_thread::yield();
			}
		});
	auto Worker = [&](int32 ThreadIndex)
	{
		FSmallBlockCache Cache;
		std::mt19937 Random(static_cast<uint32>(ThreadIndex));
		std::vector<FHanded> Own;
		for (int32 Step = 0; Step < StepsPerThread; ++Step)
		{
			// Waves of building and releasing, so that whole pages empty and refill.
			const bool bBuilding = (Step / 5000) % 2 == 0;
			if (bBuilding || Own.empty())
			{
				const size_t Count = 1 + Random() % FSmallBlockPool::MaxBlockSize;
				const uint64 Seed = uint64(ThreadIndex) << 32 | uint32(Step);
				void* Block = Pool.Allocate(Count, Random() % 8 == 0 ? nullptr : &Cache);
				FillPattern(Block, Count, Seed);
				if (Random() % 4 == 0)
				{
					std::lock_guard<std::mutex> Lock(QueueMutex);
					Queue.push_back({Block, Count, Seed});
				}
				else
				{
					Own.push_back({Block, Count, Seed});
				}
				continue;
			}
			FHanded Released = Own.back();
			Own.pop_back();
			{
				std::lock_guard<std::mutex> Lock(QueueMutex);
				if (!Queue.empty() && Random() % 2 == 0)
				{
					Own.push_back(Released);
					Released = Queue.back();
					Queue.pop_back();
				}
			}
			Corrupted[ThreadIndex] += HasPattern(Released.Block, Released.Count, Released.Seed) ? 0 : 1;
			Pool.Free(Released.Block, Random() % 8 == 0 ? nullptr : &Cache);
		}
		for (const FHanded& Left : Own)
		{
			Corrupted[ThreadIndex] += HasPattern(Left.Block, Left.Count, Left.Seed) ? 0 : 1;
			Pool.Free(Left.Block, &Cache);
		}
		Pool.FlushCache(Cache);
	};
	RunWorkers(ThreadCount, Worker);
	bDone.store(true);
	Returner.join();
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		EXPECT_EQ(Corrupted[ThreadIndex], 0) << ThreadIndex;
	}
	int32 CorruptedInQueue = 0;
	for (const FHanded& Left : Queue)
	{
		CorruptedInQueue += HasPattern(Left.Block, Left.Count, Left.Seed) ? 0 : 1;
		Pool.Free(Left.Block, nullptr);
	}
	EXPECT_EQ(CorruptedInQueue, 0);
	Pool.ReturnFreePages();
	EXPECT_EQ(Pool.GetPageBytes(), 0u);
	EXPECT_GT(Pool.GetReturnedBytes(), 0u);
}
