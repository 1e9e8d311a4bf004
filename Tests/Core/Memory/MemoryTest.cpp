#include "Memory/Memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "BlockPattern.h"
#include "PoolInUse.h"

namespace
{
	// Small, boundary, large and huge requests: the pool's and the C library's sides and the edge between,
	// and the edges of the classes that pack blocks of 24 and 40 bytes at an alignment of 8.
	const size_t RequestSizes[] = {0, 1, 15, 16, 17, 24, 25, 33, 40, 41, 48, 255, 256, 257, 511, 512, 513, 4096, 100000, size_t(1) << 22};

	// The alignment FMemory promises: the requested one, and 16 when less is asked, except for blocks of
	// 17 to 24 and 33 to 40 bytes, which are aligned to 8 when no more is asked.
	uint32 PromisedAlignment(size_t Count, uint32 Alignment)
	{
		if (Alignment >= 16)
		{
			return Alignment;
		}
		const bool bEightByteClass = (Count > 16 && Count <= 24) || (Count > 32 && Count <= 40);
		return bEightByteClass && Alignment <= 8 ? 8 : 16;
	}
}

TEST(Memory, EveryResultHasTheRequestedAlignmentAndItsWholeSize)
{
	const uint32 Alignments[] = {1, 2, 8, 16, 32, 64, 256, 4096};
	std::vector<void*> Blocks;
	for (const size_t Count : RequestSizes)
	{
		for (const uint32 Alignment : Alignments)
		{
			void* Block = FMemory::Malloc(Count, Alignment);
			ASSERT_NE(Block, nullptr);
			EXPECT_TRUE(IsAligned(Block, PromisedAlignment(Count, Alignment))) << Count << " " << Alignment;
			FillPattern(Block, Count, Blocks.size());
			Blocks.push_back(Block);
		}
	}
	size_t Index = 0;
	for (const size_t Count : RequestSizes)
	{
		for (size_t Repeat = 0; Repeat < std::size(Alignments); ++Repeat, ++Index)
		{
			EXPECT_TRUE(HasPattern(Blocks[Index], Count, Index)) << Count;
			FMemory::Free(Blocks[Index]);
		}
	}
}

TEST(Memory, SizeZeroGivesDistinctBlocksAndNullIsIgnored)
{
	std::set<void*> Blocks;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		EXPECT_TRUE(Blocks.insert(FMemory::Malloc(0)).second);
	}
	for (void* Block : Blocks)
	{
		FMemory::Free(Block);
	}
	FMemory::Free(nullptr);
	void* Allocated = FMemory::Realloc(nullptr, 24);
	ASSERT_NE(Allocated, nullptr);
	EXPECT_EQ(FMemory::Realloc(Allocated, 0), nullptr);
}

// A block resized through a chain of sizes crossing the small/large edge both ways keeps its contents.
TEST(Memory, ReallocKeepsContentsAcrossThePoolEdge)
{
	const size_t Chain[] = {1, 16, 17, 24, 40, 48, 36, 512, 513, 100000, 300, 8, 600, 512, 2, 1 << 20, 64, 0};
	for (const uint32 Alignment : {2u, 8u, 16u, 64u})
	{
		void* Block = nullptr;
		size_t Count = 0;
		uint64 Seed = 1;
		for (const size_t NewCount : Chain)
		{
			Block = FMemory::Realloc(Block, NewCount, Alignment);
			if (NewCount == 0)
			{
				EXPECT_EQ(Block, nullptr);
				break;
			}
			ASSERT_NE(Block, nullptr);
			EXPECT_TRUE(IsAligned(Block, PromisedAlignment(NewCount, Alignment))) << NewCount;
			EXPECT_TRUE(HasPattern(Block, Count < NewCount ? Count : NewCount, Seed)) << Count << " to " << NewCount;
			++Seed;
			FillPattern(Block, NewCount, Seed);
			Count = NewCount;
		}
	}
}

TEST(Memory, ReallocWithinAClassKeepsTheBlock)
{
	void* Block = FMemory::Malloc(40);
	FillPattern(Block, 40, 5);
	void* Grown = FMemory::Realloc(Block, 45);
	EXPECT_TRUE(HasPattern(Grown, 40, 5));
#if OSTRELLE_TEST_USES_POOL
	// 40 and 45 bytes at the default alignment share the 48-byte class.
	EXPECT_EQ(Grown, Block);
#endif
	FMemory::Free(Grown);
}

// Blocks of the 40-byte class lie 8 bytes off a multiple of 16 every other time; such a block must move
// when a request asks for 16.
TEST(Memory, ReallocToALargerAlignmentLeavesAnEightByteClass)
{
	std::vector<void*> Blocks;
	for (int32 Index = 0; Index < 8; ++Index)
	{
		Blocks.push_back(FMemory::Malloc(40, 8));
		FillPattern(Blocks.back(), 40, uint64(Index));
	}
	for (int32 Index = 0; Index < 8; ++Index)
	{
		void* Realigned = FMemory::Realloc(Blocks[Index], 40, 16);
		EXPECT_TRUE(IsAligned(Realigned, 16)) << Index;
		EXPECT_TRUE(HasPattern(Realigned, 40, uint64(Index))) << Index;
		FMemory::Free(Realigned);
	}
}

// Blocks allocated on one thread and freed on another, by threads that then exit (returning their
// caches), while the memory keeps its contents.
TEST(Memory, BlocksMoveBetweenThreads)
{
	constexpr int32 ThreadCount = 8;
	constexpr int32 BlocksPerThread = 20000;
	std::vector<std::vector<void*>> Made(ThreadCount);
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		Threads.emplace_back([&Made, ThreadIndex]
			{
				for (int32 Index = 0; Index < BlocksPerThread; ++Index)
				{
					const size_t Count = size_t(Index % 600);
					void* Block = FMemory::Malloc(Count);
					FillPattern(Block, Count, uint64(ThreadIndex) * BlocksPerThread + Index);
					Made[ThreadIndex].push_back(Block);
				}
			});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	std::atomic<int32> Corrupted = 0;
	Threads.clear();
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		// Each thread frees another thread's blocks.
		Threads.emplace_back([&Made, &Corrupted, ThreadIndex]
			{
				const int32 Owner = (ThreadIndex + 1) % ThreadCount;
				for (int32 Index = 0; Index < BlocksPerThread; ++Index)
				{
					void* Block = Made[Owner][Index];
					if (!HasPattern(Block, size_t(Index % 600), uint64(Owner) * BlocksPerThread + Index))
					{
						++Corrupted;
					}
					FMemory::Free(Block);
				}
			});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Corrupted.load(), 0);
}

namespace
{
	// Frees and allocates from its destructor, which may run after the thread's cache has gone back to
	// the pool; constructed before the thread's first allocation, it is destroyed after the cache.
	// Whether the late allocation of FLateUser's destructor gave a block that kept its contents.
	std::atomic<int32> GLateBlocksIntact = -1;

	struct FLateUser
	{
		void* Block = nullptr;
		~FLateUser()
		{
			const bool bEarlyIntact = HasPattern(Block, 24, 11);
			FMemory::Free(Block);
			void* Late = FMemory::Malloc(32);
			FillPattern(Late, 32, 12);
			GLateBlocksIntact = bEarlyIntact && HasPattern(Late, 32, 12) ? 1 : 0;
			FMemory::Free(Late);
		}
	};
	thread_local FLateUser GLateUser;

	// Allocated and filled during static initialisation, freed during static destruction; a pool that
	// set itself up after this block was handed out would overwrite it.
	struct FStaticUser
	{
		void* Block = FMemory::Malloc(64);
		FStaticUser() { FillPattern(Block, 64, 13); }
		~FStaticUser() { FMemory::Free(Block); }
	};
	FStaticUser GStaticUser;
}

TEST(Memory, AllocationsAfterThreadCacheDestructionStillWork)
{
	std::thread Thread([]
		{
			FLateUser& User = GLateUser;
			User.Block = FMemory::Malloc(24);
			FillPattern(User.Block, 24, 11);
			FMemory::Free(FMemory::Malloc(24));
		});
	Thread.join();
	EXPECT_EQ(GLateBlocksIntact.load(), 1);
	EXPECT_TRUE(HasPattern(GStaticUser.Block, 64, 13));
}

TEST(Memory, PoolStatsGrowWithSmallBlocks)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	std::vector<void*> Blocks;
	for (int32 Index = 0; Index < 100000; ++Index)
	{
		Blocks.push_back(FMemory::Malloc(48));
	}
	const FMemoryPoolStats After = FMemory::GetPoolStats();
	// Blocks in use lie in pages handed to their class.
	EXPECT_GE(After.PageBytes, Blocks.size() * 48);
	EXPECT_LE(After.PageBytes, After.CommittedBytes);
	for (void* Block : Blocks)
	{
		FMemory::Free(Block);
	}
}

TEST(Memory, TrimGivesTheFreedPagesBack)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
#endif
	constexpr size_t BlockCount = 100000;
	constexpr size_t BlockSize = 96;
	std::vector<void*> Blocks;
	Blocks.reserve(BlockCount);
	for (size_t Index = 0; Index < BlockCount; ++Index)
	{
		Blocks.push_back(FMemory::Malloc(BlockSize));
	}
	for (void* Block : Blocks)
	{
		FMemory::Free(Block);
	}
	const FMemoryPoolStats Before = FMemory::GetPoolStats();
	FMemory::Trim();
	const FMemoryPoolStats After = FMemory::GetPoolStats();
	// Nearly every page those blocks took was theirs alone; the thread's cache went back too.
	EXPECT_GE(After.ReturnedBytes, Before.ReturnedBytes + BlockCount * BlockSize * 9 / 10);
	EXPECT_EQ(After.FreePageBytes, 0u);
	EXPECT_LE(After.PageBytes + After.ReturnedBytes - Before.ReturnedBytes, Before.PageBytes);
	void* Reused = FMemory::Malloc(BlockSize);
	EXPECT_NE(Reused, nullptr);
	FMemory::Free(Reused);
}
