/*
 * Checks how freed large blocks are kept for reuse, first on separate caches and then through
 * FMemory. A successful TryKeep passes a block to the cache and TryTake passes it back, while a
 * refused block stays with the caller, which decides who frees what in each test. The order of the
 * TryKeep calls matters, because the oldest block is the one given up when room runs out.
 */
#include "../../../Runtime/EngineServices/Core/Private/Memory/LargeBlockCache.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <random>
#include <thread>
#include <vector>

#include "BlockPattern.h"
#include "Memory/Memory.h"

// The cache is driven directly with blocks of the C library, so these tests cover it in every build.
namespace
{
	constexpr size_t Min = FLargeBlockCache::MinBlockBytes;
	// In milliseconds: long enough that no block falls due while a test runs.
	constexpr uint32 LongDelay = 60000;

	void* NewBlock(size_t Bytes)
	{
		return std::malloc(Bytes);
	}
}

TEST(LargeBlockCache, TakesTheSmallestKeptBlockThatHoldsTheRequest)
{
	FLargeBlockCache Cache(size_t(64) << 20, LongDelay);
	void* Large = NewBlock(4 * Min);
	void* Medium = NewBlock(2 * Min);
	void* Exact = NewBlock(Min);
	ASSERT_TRUE(Cache.TryKeep(Large, 4 * Min));
	ASSERT_TRUE(Cache.TryKeep(Medium, 2 * Min));
	ASSERT_TRUE(Cache.TryKeep(Exact, Min));
	EXPECT_EQ(Cache.GetKeptBytes(), 7 * Min);
	EXPECT_EQ(Cache.TryTake(Min), Exact);
	// Medium still qualifies, as its 2 * Min bytes are less than twice Min + 1.
	EXPECT_EQ(Cache.TryTake(Min + 1), Medium);
	EXPECT_EQ(Cache.GetKeptBytes(), 4 * Min);
	EXPECT_EQ(Cache.TryTake(4 * Min + 1), nullptr);
	EXPECT_EQ(Cache.TryTake(4 * Min), Large);
	EXPECT_EQ(Cache.GetKeptBytes(), 0u);
	std::free(Large);
	std::free(Medium);
	std::free(Exact);
}

TEST(LargeBlockCache, ARequestNeverTakesABlockOfTwiceItsSize)
{
	FLargeBlockCache Cache(size_t(64) << 20, LongDelay);
	void* Block = NewBlock(4 * Min);
	ASSERT_TRUE(Cache.TryKeep(Block, 4 * Min));
	// The bound is strict: 4 * Min is exactly twice this request and is refused, but one byte more
	// doubles to 4 * Min + 2 and the block fits.
	EXPECT_EQ(Cache.TryTake(2 * Min), nullptr);
	EXPECT_EQ(Cache.TryTake(2 * Min + 1), Block);
	std::free(Block);
}

TEST(LargeBlockCache, SmallBlocksAndBlocksPastTheLimitAreNotKept)
{
	FLargeBlockCache Cache(8 * Min, LongDelay);
	void* Small = NewBlock(Min - 1);
	void* Huge = NewBlock(8 * Min + 1);
	// Each size misses its bound by a single byte, and both blocks remain the test's to free.
	EXPECT_FALSE(Cache.TryKeep(Small, Min - 1));
	EXPECT_FALSE(Cache.TryKeep(Huge, 8 * Min + 1));
	EXPECT_EQ(Cache.GetKeptBytes(), 0u);
	EXPECT_EQ(Cache.TryTake(Min - 1), nullptr);
	std::free(Small);
	std::free(Huge);
}

TEST(LargeBlockCache, KeepingPastTheLimitGivesTheOldestBack)
{
	FLargeBlockCache Cache(4 * Min, LongDelay);
	void* First = NewBlock(2 * Min);
	void* Second = NewBlock(Min);
	void* Third = NewBlock(2 * Min);
	ASSERT_TRUE(Cache.TryKeep(First, 2 * Min));
	ASSERT_TRUE(Cache.TryKeep(Second, Min));
	// Would bring the total to 5 * Min against a limit of 4 * Min; dropping First leaves 3 * Min.
	ASSERT_TRUE(Cache.TryKeep(Third, 2 * Min));
	// First was freed to make room; the two later ones stay.
	EXPECT_EQ(Cache.GetKeptBytes(), 3 * Min);
	EXPECT_EQ(Cache.TryTake(2 * Min), Third);
	EXPECT_EQ(Cache.TryTake(Min), Second);
	EXPECT_EQ(Cache.TryTake(Min), nullptr);
	std::free(Second);
	std::free(Third);
}

TEST(LargeBlockCache, KeepingWithEverySlotTakenGivesTheOldestBack)
{
	FLargeBlockCache Cache(size_t(64) << 20, LongDelay);
	std::vector<void*> Blocks;
	// Runs to SlotCount inclusive, one block more than there are slots, so the last TryKeep pushes
	// out Blocks[0], which must not be freed again below.
	for (uint32 Index = 0; Index <= FLargeBlockCache::SlotCount; ++Index)
	{
		Blocks.push_back(NewBlock(Min));
		ASSERT_TRUE(Cache.TryKeep(Blocks.back(), Min));
	}
	EXPECT_EQ(Cache.GetKeptBytes(), FLargeBlockCache::SlotCount * Min);
	// Equal sizes: the first kept one that fits comes out first, so the newest ones are all still there.
	for (uint32 Index = 1; Index <= FLargeBlockCache::SlotCount; ++Index)
	{
		EXPECT_EQ(Cache.TryTake(Min), Blocks[Index]);
		std::free(Blocks[Index]);
	}
	EXPECT_EQ(Cache.TryTake(Min), nullptr);
}

TEST(LargeBlockCache, BlocksGoBackOnceTheDelayHasPassed)
{
	FLargeBlockCache Waiting(size_t(64) << 20, LongDelay);
	ASSERT_TRUE(Waiting.TryKeep(NewBlock(Min), Min));
	Waiting.ReturnIfDue();
	EXPECT_EQ(Waiting.GetKeptBytes(), Min);
	// Gives blocks back whatever their age, unlike ReturnIfDue.
	Waiting.ReturnAll();
	EXPECT_EQ(Waiting.GetKeptBytes(), 0u);

	FLargeBlockCache Due(size_t(64) << 20, 20);
	ASSERT_TRUE(Due.TryKeep(NewBlock(Min), Min));
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	Due.ReturnIfDue();
	EXPECT_EQ(Due.GetKeptBytes(), 0u);
	EXPECT_EQ(Due.TryTake(Min), nullptr);
}

// Threads take, fill, check and keep blocks at once: no block is handed to two users, and a taken block
// holds at least what was asked for.
TEST(LargeBlockCache, ThreadsShareTheKeptBlocks)
{
	constexpr int32 ThreadCount = 4;
	constexpr int32 Rounds = 400;
	// Only both ends of a block are filled: the tail ends at Count, so it covers the last byte
	// asked for without writing megabytes each round.
	constexpr size_t EdgeBytes = 256;
	FLargeBlockCache Cache(16 * Min, LongDelay);
	std::atomic<int32> Mismatches = 0;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
	{
		Threads.emplace_back([&, ThreadIndex]
			{
				// A fixed seed per thread repeats the same sizes and patterns on each run; only
				// the interleaving varies.
				std::mt19937_64 Random(uint64(ThreadIndex) + 1);
				for (int32 Round = 0; Round < Rounds; ++Round)
				{
					// Between Min and 4 * Min - 1 bytes, so requests are large enough to be kept.
					const size_t Count = Min + size_t(Random() % (3 * Min));
					void* Block = Cache.TryTake(Count);
					if (Block == nullptr)
					{
						Block = std::malloc(Count);
					}
					const uint64 Seed = Random();
					FillPattern(Block, EdgeBytes, Seed);
					FillPattern(static_cast<char*>(Block) + Count - EdgeBytes, EdgeBytes, Seed + 1);
					// Lets other threads run while the block is in use, so one handed out twice
					// would be overwritten before the check.
					std::this_thread::yield();
					if (!HasPattern(Block, EdgeBytes, Seed) || !HasPattern(static_cast<char*>(Block) + Count - EdgeBytes, EdgeBytes, Seed + 1))
					{
						++Mismatches;
					}
					// Kept by its usable size, not Count: a block taken from the cache can be
					// nearly twice the request, and recording Count would shrink it with each
					// reuse.
					if (!Cache.TryKeep(Block, malloc_usable_size(Block)))
					{
						std::free(Block);
					}
				}
			});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Mismatches.load(), 0);
	EXPECT_LE(Cache.GetKeptBytes(), 16 * Min);
	Cache.ReturnAll();
	EXPECT_EQ(Cache.GetKeptBytes(), 0u);
}

TEST(LargeBlockCache, FMemoryHandsAFreedLargeBlockOutAgain)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "sanitizer builds hand every block to the C library";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
	GTEST_SKIP() << "sanitizer builds hand every block to the C library";
#endif
#endif
	constexpr size_t Bytes = size_t(3) << 20;
	// Empties the cache of blocks left by earlier tests, without which the kept total could not
	// drop to zero after the second Malloc.
	FMemory::Trim();
	void* First = FMemory::Malloc(Bytes);
	static_cast<char*>(First)[Bytes - 1] = 1;
	FMemory::Free(First);
	EXPECT_GE(FMemory::GetPoolStats().KeptLargeBlockBytes, Bytes);
	void* Second = FMemory::Malloc(Bytes);
	EXPECT_EQ(Second, First);
	EXPECT_EQ(FMemory::GetPoolStats().KeptLargeBlockBytes, 0u);
	FMemory::Free(Second);
	FMemory::Trim();
	EXPECT_EQ(FMemory::GetPoolStats().KeptLargeBlockBytes, 0u);
}

// The fork handlers take the cache's mutex around fork() and give it back on both sides.
TEST(LargeBlockCache, AChildOfForkTakesAndKeepsLargeBlocks)
{
	constexpr size_t Bytes = size_t(1) << 20;
	FMemory::Free(FMemory::Malloc(Bytes));
	// The child has only the forking thread, so a mutex held by another thread at this moment
	// would stay locked there for good.
	const pid_t Child = fork();
	ASSERT_NE(Child, -1);
	if (Child == 0)
	{
		void* Block = FMemory::Malloc(Bytes);
		static_cast<char*>(Block)[Bytes - 1] = 1;
		FMemory::Free(Block);
		FMemory::Trim();
		// Ends the child without running exit handlers or static destructors, and keeps it from
		// going on into the remaining tests.
		_exit(0);
	}
	int Status = 0;
	// Waits without a timeout, so a child stuck on the mutex hangs the test instead of failing it.
	ASSERT_EQ(waitpid(Child, &Status, 0), Child);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
	// Checks the parent's side: this would block if the mutex were still held after the fork.
	FMemory::Free(FMemory::Malloc(Bytes));
}
