#include "../../../Runtime/EngineServices/Core/Private/Memory/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "BlockPattern.h"

// Arena pages of a pool driven directly, so these tests cover them in every build, sanitizers included.
namespace
{
	constexpr size_t TestReserveBytes = size_t(256) << 20;

	size_t BlocksPerPage(size_t Count) { return FSmallBlockPool::PageSize / FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(Count)); }

	uintptr_t PageOf(const void* Block) { return reinterpret_cast<uintptr_t>(Block) / FSmallBlockPool::PageSize; }

	// A block with the seed of its pattern.
	struct FFilled
	{
		void* Block;
		size_t Count;
		uint64 Seed;
	};
}

TEST(SmallBlockPoolArena, EachSmallClassCutsItsBlocksInAddressOrderFromAPageOfItsOwn)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	std::vector<void*> Blocks;
	std::set<uintptr_t> Pages;
	for (uint32 ClassIndex = 0; ClassIndex < FSmallBlockCache::ArenaClassCount; ++ClassIndex)
	{
		const size_t Size = FSmallBlockPool::GetClassSize(ClassIndex);
		const uint32 Alignment = Size % 16 == 0 ? 16 : 8;
		void* First = Pool.AllocateArena(Size, Cache, Alignment);
		ASSERT_NE(First, nullptr);
		EXPECT_TRUE(Pages.insert(PageOf(First)).second) << Size;
		EXPECT_TRUE(IsAligned(First, Alignment)) << Size;
		Blocks.push_back(First);
		for (int32 Index = 1; Index < 3; ++Index)
		{
			void* Next = Pool.AllocateArena(Size, Cache, Alignment);
			EXPECT_EQ(static_cast<char*>(Next), static_cast<char*>(Blocks.back()) + Size) << Size;
			EXPECT_EQ(Pool.GetBlockSize(Next), Size);
			Blocks.push_back(Next);
		}
	}
	for (void* Block : Blocks)
	{
		Pool.Free(Block, &Cache);
	}
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
	EXPECT_EQ(Pool.GetPageBytes(), FSmallBlockCache::ArenaClassCount * FSmallBlockPool::PageSize);
}

// Blocks above the small classes lie one after the other on span pages, each after a 16-byte header with
// its size, taking at most 16 bytes more than their class would; one that does not fit in the rest of a
// page starts the next.
TEST(SmallBlockPoolArena, LargerBlocksAreCutInOrderAfterTheirHeaders)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	constexpr size_t HeaderSize = 16;
	std::vector<FFilled> Blocks;
	const char* End = nullptr;
	for (size_t Count = FSmallBlockPool::MaxArenaClassSize + 1; Count <= FSmallBlockPool::MaxArenaSpanSize; Count += 97)
	{
		for (const size_t Size : {Count, FSmallBlockPool::MaxArenaSpanSize})
		{
			void* Block = Pool.AllocateArena(Size, Cache);
			ASSERT_NE(Block, nullptr);
			EXPECT_TRUE(IsAligned(Block, 16));
			EXPECT_EQ(Pool.GetBlockSize(Block), (Size + 15) / 16 * 16);
			if (End != nullptr && PageOf(End - 1) == PageOf(Block))
			{
				EXPECT_EQ(static_cast<char*>(Block), End + HeaderSize);
			}
			else if (End != nullptr)
			{
				EXPECT_EQ(reinterpret_cast<uintptr_t>(Block) % FSmallBlockPool::PageSize, HeaderSize);
				EXPECT_GT(End + HeaderSize + Pool.GetBlockSize(Block), reinterpret_cast<const char*>((PageOf(End - 1) + 1) * FSmallBlockPool::PageSize));
			}
			End = static_cast<char*>(Block) + Pool.GetBlockSize(Block);
			FillPattern(Block, Size, Blocks.size());
			Blocks.push_back({Block, Size, Blocks.size()});
		}
	}
	for (size_t Count = FSmallBlockPool::MaxArenaClassSize + 1; Count <= FSmallBlockPool::MaxBlockSize; ++Count)
	{
		void* Block = Pool.AllocateArena(Count, Cache);
		EXPECT_LE(Pool.GetBlockSize(Block) + HeaderSize, FSmallBlockPool::GetClassSize(FSmallBlockPool::GetClassIndex(Count)) + 16) << Count;
		Blocks.push_back({Block, 0, Blocks.size()});
	}
	for (const FFilled& Filled : Blocks)
	{
		EXPECT_TRUE(HasPattern(Filled.Block, Filled.Count, Filled.Seed));
		Pool.Free(Filled.Block, Filled.Seed % 3 == 0 ? nullptr : &Cache);
	}
	EXPECT_LT(Pool.GetFreePageBytes(), Pool.GetPageBytes());
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
}

// A freed arena block is not handed out again by itself: its page is, as a whole, once every block of
// it is dead and no cache cuts from it any more.
TEST(SmallBlockPoolArena, APageGoesBackOnceAllItsBlocksAreFreedAndNotBefore)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	constexpr size_t Size = 64;
	const size_t PerPage = BlocksPerPage(Size);
	std::vector<void*> Blocks;
	// One block beyond a page: the first page is used up and its cache lets go of it.
	for (size_t Index = 0; Index < PerPage + 1; ++Index)
	{
		Blocks.push_back(Pool.AllocateArena(Size, Cache));
		FillPattern(Blocks.back(), Size, Index);
	}
	EXPECT_NE(PageOf(Blocks[PerPage - 1]), PageOf(Blocks[PerPage]));
	Pool.Free(Blocks[0], &Cache);
	void* AfterFree = Pool.AllocateArena(Size, Cache);
	EXPECT_EQ(static_cast<char*>(AfterFree), static_cast<char*>(Blocks[PerPage]) + Size);

	FSmallBlockCache OtherCache;
	for (size_t Index = 1; Index + 1 < PerPage; ++Index)
	{
		Pool.Free(Blocks[Index], Index % 2 == 0 ? &Cache : &OtherCache);
	}
	Pool.FlushArenaReleases(Cache);
	Pool.FlushArenaReleases(OtherCache);
	EXPECT_EQ(Pool.GetFreePageBytes(), 0u);
	EXPECT_TRUE(HasPattern(Blocks[PerPage - 1], Size, PerPage - 1));
	Pool.Free(Blocks[PerPage - 1], nullptr);
	EXPECT_EQ(Pool.GetFreePageBytes(), FSmallBlockPool::PageSize);

	// The page still cut from stays, even with all its blocks dead, until its cache lets go of it.
	Pool.Free(Blocks[PerPage], &Cache);
	Pool.Free(AfterFree, &Cache);
	Pool.FlushArenaReleases(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), FSmallBlockPool::PageSize);
	Pool.FlushCache(Cache);
	Pool.FlushCache(OtherCache);
	EXPECT_EQ(Pool.GetFreePageBytes(), 2 * FSmallBlockPool::PageSize);
	EXPECT_EQ(Pool.ReturnFreePages(), 2 * FSmallBlockPool::PageSize);
	EXPECT_EQ(Pool.GetPageBytes(), 0u);
}

TEST(SmallBlockPoolArena, AKeptBlockKeepsOnlyItsPage)
{
	FSmallBlockPool Pool(TestReserveBytes);
	FSmallBlockCache Cache;
	constexpr size_t Size = 128;
	const size_t PerPage = BlocksPerPage(Size);
	const size_t KeptIndex = PerPage + PerPage / 3;
	std::vector<void*> Blocks;
	for (size_t Index = 0; Index < 4 * PerPage; ++Index)
	{
		Blocks.push_back(Pool.AllocateArena(Size, Cache));
		FillPattern(Blocks.back(), Size, Index);
	}
	Pool.FlushCache(Cache);
	for (size_t Index = 0; Index < Blocks.size(); ++Index)
	{
		if (Index != KeptIndex)
		{
			Pool.Free(Blocks[Index], Index % 3 == 0 ? nullptr : &Cache);
		}
	}
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetPageBytes(), 4 * FSmallBlockPool::PageSize);
	EXPECT_EQ(Pool.GetFreePageBytes(), 3 * FSmallBlockPool::PageSize);
	EXPECT_EQ(Pool.ReturnFreePages(), 3 * FSmallBlockPool::PageSize);
	EXPECT_TRUE(HasPattern(Blocks[KeptIndex], Size, KeptIndex));

	// The returned pages serve the pool's own classes again, the kept block untouched.
	std::vector<void*> Reused;
	for (size_t Index = 0; Index < 3 * PerPage; ++Index)
	{
		Reused.push_back(Pool.Allocate(Size, &Cache));
		FillPattern(Reused.back(), Size, ~uint64(Index));
	}
	EXPECT_TRUE(HasPattern(Blocks[KeptIndex], Size, KeptIndex));
	EXPECT_LE(Pool.GetPageBytes(), 5 * FSmallBlockPool::PageSize);
	for (void* Block : Reused)
	{
		Pool.Free(Block, &Cache);
	}
	Pool.Free(Blocks[KeptIndex], &Cache);
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
}

// One thread builds in its arena while others free what it built, each through its own cache, as a
// document released on another thread is.
TEST(SmallBlockPoolArena, BlocksFreedByOtherThreadsLetTheirPagesGo)
{
	FSmallBlockPool Pool(TestReserveBytes);
	constexpr int32 FreeingThreadCount = 4;
	constexpr int32 BlockCount = 200000;
	std::mutex QueueMutex;
	std::vector<FFilled> Queue;
	std::atomic<bool> bBuilt = false;
	std::atomic<int32> Corrupted = 0;
	std::thread Builder([&]
		{
			FSmallBlockCache Cache;
			std::mt19937 Random(7);
			for (int32 Index = 0; Index < BlockCount; ++Index)
			{
				const uint32 Kind = Random() % 16;
				const size_t Count = Kind == 0 ? FSmallBlockPool::MaxBlockSize + 1 + Random() % (FSmallBlockPool::MaxArenaSpanSize - FSmallBlockPool::MaxBlockSize)
					: Kind < 4 ? Random() % (FSmallBlockPool::MaxBlockSize + 1) : 16 + Random() % 49;
				void* Block = Pool.AllocateArena(Count, Cache);
				FillPattern(Block, Count, uint64(Index));
				std::lock_guard<std::mutex> Lock(QueueMutex);
				Queue.push_back({Block, Count, uint64(Index)});
			}
			bBuilt.store(true);
			Pool.FlushCache(Cache);
		});
	auto Free = [&](int32 ThreadIndex)
	{
		FSmallBlockCache Cache;
		std::mt19937 Random{uint32(ThreadIndex)};
		for (;;)
		{
			FFilled Taken = {nullptr, 0, 0};
			const bool bFinished = bBuilt.load();
			{
				std::lock_guard<std::mutex> Lock(QueueMutex);
				if (!Queue.empty())
				{
					const size_t Pick = Random() % std::min<size_t>(Queue.size(), 64);
					Taken = Queue[Queue.size() - 1 - Pick];
					Queue[Queue.size() - 1 - Pick] = Queue.back();
					Queue.pop_back();
				}
			}
			if (Taken.Block == nullptr)
			{
				if (bFinished)
				{
					break;
				}
				std::this_thread::yield();
				continue;
			}
			Corrupted += HasPattern(Taken.Block, Taken.Count, Taken.Seed) ? 0 : 1;
			Pool.Free(Taken.Block, Random() % 8 == 0 ? nullptr : &Cache);
		}
		Pool.FlushCache(Cache);
	};
	std::vector<std::thread> Freeing;
	for (int32 ThreadIndex = 0; ThreadIndex < FreeingThreadCount; ++ThreadIndex)
	{
		Freeing.emplace_back(Free, ThreadIndex);
	}
	Builder.join();
	for (std::thread& Thread : Freeing)
	{
		Thread.join();
	}
	EXPECT_EQ(Corrupted.load(), 0);
	EXPECT_TRUE(Queue.empty());
	EXPECT_GT(Pool.GetPageBytes(), 0u);
	EXPECT_EQ(Pool.GetFreePageBytes(), Pool.GetPageBytes());
	Pool.ReturnFreePages();
	EXPECT_EQ(Pool.GetPageBytes(), 0u);
}

TEST(SmallBlockPoolArena, AFullRegionReturnsNullUntilAPageDies)
{
	FSmallBlockPool Pool(2 * FSmallBlockPool::PageSize);
	FSmallBlockCache Cache;
	std::vector<void*> Blocks;
	while (void* Block = Pool.AllocateArena(128, Cache))
	{
		Blocks.push_back(Block);
	}
	EXPECT_EQ(Blocks.size(), 2 * BlocksPerPage(128));
	EXPECT_EQ(Pool.AllocateArena(16, Cache), nullptr);
	// The failed cut let go of the used-up page, so both die with their blocks.
	for (void* Block : Blocks)
	{
		Pool.Free(Block, &Cache);
	}
	Pool.FlushArenaReleases(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), 2 * FSmallBlockPool::PageSize);
	void* Again = Pool.AllocateArena(16, Cache);
	EXPECT_NE(Again, nullptr);
	Pool.Free(Again, &Cache);
	Pool.FlushCache(Cache);
	EXPECT_EQ(Pool.GetFreePageBytes(), 2 * FSmallBlockPool::PageSize);
}
