#include "Memory/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "BlockPattern.h"
#include "PoolInUse.h"

namespace
{
	constexpr size_t PageSize = size_t(64) << 10;

	bool IsJustAfter(const void* Block, const void* Previous, size_t Size)
	{
		return static_cast<const char*>(Block) == static_cast<const char*>(Previous) + Size;
	}

	// Block follows Previous, unless it starts the next page.
	void ExpectFollows(const void* Block, const void* Previous, size_t Size)
	{
		if (reinterpret_cast<uintptr_t>(Block) % PageSize != 0)
		{
			EXPECT_TRUE(IsJustAfter(Block, Previous, Size));
		}
	}

	// Whether a block freed on this thread is handed out again at once, as the thread's cache does (but
	// for the free that hands a batch back to the pool, hence a second try) and an arena never does.
	bool FreedBlockComesBackAtOnce()
	{
		for (int32 Attempt = 0; Attempt < 2; ++Attempt)
		{
			void* Freed = FMemory::Malloc(80);
			FMemory::Free(Freed);
			void* Next = FMemory::Malloc(80);
			FMemory::Free(Next);
			if (Next == Freed)
			{
				return true;
			}
		}
		return false;
	}

	// Pages given back to the system, counting those waiting for their delay, which Trim gives back.
	size_t ReturnedOrWaitingBytes()
	{
		const FMemoryPoolStats Stats = FMemory::GetPoolStats();
		return Stats.ReturnedBytes + Stats.FreePageBytes;
	}
}

TEST(MemoryArenaScope, BlocksAreCutInOrderAndNotReusedOneByOne)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	EXPECT_TRUE(FreedBlockComesBackAtOnce());
	{
		const FMemoryArenaScope Scope;
		void* First = FMemory::Malloc(48);
		FMemory::Free(First);
		void* Second = FMemory::Malloc(48);
		void* Third = FMemory::Malloc(48);
		EXPECT_NE(Second, First);
		ExpectFollows(Second, First, 48);
		ExpectFollows(Third, Second, 48);
		EXPECT_FALSE(FreedBlockComesBackAtOnce());
		FMemory::Free(Second);
		FMemory::Free(Third);
	}
	EXPECT_TRUE(FreedBlockComesBackAtOnce());
}

TEST(MemoryArenaScope, NestedScopesEndWithTheOutermost)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	{
		const FMemoryArenaScope Outer;
		{
			const FMemoryArenaScope Inner;
			EXPECT_FALSE(FreedBlockComesBackAtOnce());
		}
		EXPECT_FALSE(FreedBlockComesBackAtOnce());
		{
			const FMemoryArenaScope Again;
			EXPECT_FALSE(FreedBlockComesBackAtOnce());
		}
		EXPECT_FALSE(FreedBlockComesBackAtOnce());
	}
	EXPECT_TRUE(FreedBlockComesBackAtOnce());
}

// Blocks of 129 bytes to 8 KiB come from shared arena pages, one after the other.
TEST(MemoryArenaScope, LargerBlocksUpTo8KiBFollowEachOther)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	const FMemoryArenaScope Scope;
	for (const size_t Count : {size_t(129), size_t(300), size_t(512), size_t(513), size_t(1000), size_t(8192)})
	{
		void* First = FMemory::Malloc(Count);
		void* Second = FMemory::Malloc(Count);
		// Each block follows its predecessor's 16-byte header.
		if (reinterpret_cast<uintptr_t>(Second) % PageSize != 16)
		{
			EXPECT_TRUE(IsJustAfter(Second, First, (Count + 15) / 16 * 16 + 16)) << Count;
		}
		FMemory::Free(First);
		FMemory::Free(Second);
	}
}

// Arena blocks are ordinary blocks: they grow, shrink and move across the pool's edge with their
// contents, in any build.
TEST(MemoryArenaScope, ReallocAndFreeKeepContents)
{
	std::vector<void*> Blocks;
	std::vector<size_t> Counts;
	{
		const FMemoryArenaScope Scope;
		for (size_t Count = 1; Count <= 512; Count += 37)
		{
			Blocks.push_back(FMemory::Malloc(Count));
			Counts.push_back(Count);
			FillPattern(Blocks.back(), Count, Counts.size() - 1);
		}
		for (size_t Index = 0; Index < Blocks.size(); ++Index)
		{
			// Within the scope: into another arena block, or a C library one beyond the pool's sizes.
			const size_t NewCount = Index % 2 == 0 ? Counts[Index] * 3 : Counts[Index] / 2 + 1;
			Blocks[Index] = FMemory::Realloc(Blocks[Index], NewCount);
			ASSERT_TRUE(HasPattern(Blocks[Index], std::min(Counts[Index], NewCount), Index)) << Index;
			Counts[Index] = std::min(Counts[Index], NewCount);
		}
	}
	for (size_t Index = 0; Index < Blocks.size(); ++Index)
	{
		// After it: an arena block grows into a pool block of the thread's cache.
		Blocks[Index] = FMemory::Realloc(Blocks[Index], Counts[Index] + 40);
		ASSERT_TRUE(HasPattern(Blocks[Index], Counts[Index], Index)) << Index;
		FMemory::Free(Blocks[Index]);
	}
	void* Moved = nullptr;
	{
		const FMemoryArenaScope Scope;
		Moved = FMemory::Malloc(64);
		FillPattern(Moved, 64, 5);
		EXPECT_EQ(FMemory::Realloc(Moved, 0), nullptr);
		Moved = FMemory::Realloc(nullptr, 100);
		FillPattern(Moved, 100, 6);
	}
	Moved = FMemory::Realloc(Moved, 10000);
	EXPECT_TRUE(HasPattern(Moved, 100, 6));
	FMemory::Free(Moved);
}

// The page a scope ends on stays the thread's, so that the next scope goes on filling it; Trim lets go
// of it.
TEST(MemoryArenaScope, TheNextScopeGoesOnFillingThePageAScopeEndedOn)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	void* First = nullptr;
	void* Last = nullptr;
	{
		const FMemoryArenaScope Scope;
		First = FMemory::Malloc(96);
		Last = FMemory::Malloc(96);
	}
	void* Next = nullptr;
	{
		const FMemoryArenaScope Scope;
		Next = FMemory::Malloc(96);
	}
	ExpectFollows(Next, Last, 96);
	FMemory::Trim();
	void* AfterTrim = nullptr;
	{
		const FMemoryArenaScope Scope;
		AfterTrim = FMemory::Malloc(96);
	}
	EXPECT_FALSE(IsJustAfter(AfterTrim, Next, 96));
	FMemory::Free(AfterTrim);
	FMemory::Free(Next);
	FMemory::Free(Last);
	FMemory::Free(First);
}

// Frees of arena blocks that a thread has not yet taken off their pages' counts are taken off at Trim
// and at the thread's exit; a thread that built in its arena lets go of its pages when it ends.
TEST(MemoryArenaScope, TrimAndThreadExitTakePendingFreesOffTheirPages)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	constexpr size_t BlockCount = 20000;
	constexpr size_t BlockSize = 96;
	constexpr size_t PageCount = (BlockCount + PageSize / BlockSize - 1) / (PageSize / BlockSize);
	std::vector<void*> Blocks(BlockCount);
	FMemory::Trim();

	// Built on a thread that then ends, freed here: the last page dies only at Trim.
	std::thread Builder([&Blocks]
		{
			const FMemoryArenaScope Scope;
			for (size_t Index = 0; Index < BlockCount; ++Index)
			{
				Blocks[Index] = FMemory::Malloc(BlockSize);
				FillPattern(Blocks[Index], BlockSize, Index);
			}
		});
	Builder.join();
	const size_t Before = ReturnedOrWaitingBytes();
	for (size_t Index = 0; Index < BlockCount; ++Index)
	{
		ASSERT_TRUE(HasPattern(Blocks[Index], BlockSize, Index)) << Index;
		FMemory::Free(Blocks[Index]);
	}
	EXPECT_LT(ReturnedOrWaitingBytes(), Before + PageCount * PageSize);
	FMemory::Trim();
	EXPECT_GE(ReturnedOrWaitingBytes(), Before + PageCount * PageSize);

	// Built here, freed on a thread that then ends: its exit takes its frees off the pages, and Trim lets
	// go of the page this thread cuts from.
	{
		const FMemoryArenaScope Scope;
		for (size_t Index = 0; Index < BlockCount; ++Index)
		{
			Blocks[Index] = FMemory::Malloc(BlockSize);
			FillPattern(Blocks[Index], BlockSize, ~Index);
		}
	}
	const size_t BeforeSecond = ReturnedOrWaitingBytes();
	std::thread Releaser([&Blocks]
		{
			for (size_t Index = 0; Index < BlockCount; ++Index)
			{
				EXPECT_TRUE(HasPattern(Blocks[Index], BlockSize, ~Index));
				FMemory::Free(Blocks[Index]);
			}
		});
	Releaser.join();
	EXPECT_LT(ReturnedOrWaitingBytes(), BeforeSecond + PageCount * PageSize);
	FMemory::Trim();
	EXPECT_GE(ReturnedOrWaitingBytes(), BeforeSecond + PageCount * PageSize);
}

// Every size up to the largest class with arena pages of its own, with either alignment, is cut after
// the block before it until its page is used up, then from a new page; after Trim has let go of the
// thread's pages inside a scope, blocks come from a new arena page again.
TEST(MemoryArenaScope, EverySmallSizeCutsOnAcrossPagesAndAfterTrim)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	// Reserved before the scope opens, so that no other block comes between those of the test.
	std::vector<void*> Blocks;
	Blocks.reserve(size_t(1) << 19);
	const FMemoryArenaScope Scope;
	// Both sides of every class edge; volatile, so that the sizes are not known when compiling.
	for (size_t Edge = 0; Edge <= 128; Edge += Edge % 8 == 0 ? 1 : 7)
	{
		const volatile size_t Opaque = Edge;
		const size_t Count = Opaque;
		for (const uint32 Alignment : {8u, 16u})
		{
			const size_t Size = MemoryPrivate::ClassSizes[MemoryPrivate::GetClassIndex(Count, Alignment)];
			void* Previous = nullptr;
			bool bCrossedPage = false;
			// Past one page's worth, so that each class also starts a new page.
			for (size_t Index = 0; Index <= PageSize / 16 && !(bCrossedPage && Index > 2); ++Index)
			{
				void* Block = FMemory::Malloc(Count, Alignment);
				ASSERT_EQ(reinterpret_cast<uintptr_t>(Block) % Alignment, 0u) << Count;
				if (Previous != nullptr)
				{
					const bool bSamePage = reinterpret_cast<uintptr_t>(Block) / PageSize == reinterpret_cast<uintptr_t>(Previous) / PageSize;
					bCrossedPage = bCrossedPage || !bSamePage;
					if (bSamePage)
					{
						ASSERT_TRUE(IsJustAfter(Block, Previous, Size)) << Count;
					}
					else
					{
						ASSERT_EQ(reinterpret_cast<uintptr_t>(Block) % PageSize, 0u) << Count;
					}
				}
				Blocks.push_back(Block);
				Previous = Block;
			}
			EXPECT_TRUE(bCrossedPage) << Count << " " << Size;
		}
		FMemory::Trim();
		EXPECT_FALSE(FreedBlockComesBackAtOnce());
	}
	for (void* Block : Blocks)
	{
		FMemory::Free(Block);
	}
}

// Frees that alternate between the pages of one class, each moving the thread's pending count to
// another page, still take every block off its page: all the pages come back.
TEST(MemoryArenaScope, FreesAlternatingBetweenPagesLetEveryPageGo)
{
#if !OSTRELLE_TEST_USES_POOL
	GTEST_SKIP() << "sanitizer builds do not use the pool";
#endif
	constexpr size_t BlockSize = 112;
	constexpr size_t BlocksPerPage = PageSize / BlockSize;
	constexpr size_t PageCount = 4;
	std::vector<void*> Blocks(BlocksPerPage * PageCount);
	FMemory::Trim();
	{
		const FMemoryArenaScope Scope;
		for (size_t Index = 0; Index < Blocks.size(); ++Index)
		{
			Blocks[Index] = FMemory::Malloc(BlockSize);
			FillPattern(Blocks[Index], BlockSize, Index);
		}
	}
	FMemory::Trim();
	const size_t Before = ReturnedOrWaitingBytes();
	for (size_t Step = 0; Step < BlocksPerPage; ++Step)
	{
		for (size_t Page = 0; Page < PageCount; ++Page)
		{
			const size_t Index = Page * BlocksPerPage + Step;
			ASSERT_TRUE(HasPattern(Blocks[Index], BlockSize, Index)) << Index;
			FMemory::Free(Blocks[Index]);
		}
	}
	FMemory::Trim();
	EXPECT_GE(ReturnedOrWaitingBytes(), Before + PageCount * PageSize);
}
