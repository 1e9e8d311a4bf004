/*
 * Checks that FName turns equal texts, ignoring ASCII case, into one index, and that an index
 * leads back to the spelling first seen. The tests cover the predefined names, the constructor,
 * Find and TryAdd, and end with eight threads adding overlapping names at once.
 */
#include "Strings/Name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

TEST(Name, PredefinedNamesHaveFixedNumbers)
{
	EXPECT_EQ(FName().GetComparisonIndex(), 0u);
	EXPECT_TRUE(FName().IsNone());
	EXPECT_EQ(FName(EName::Color).GetComparisonIndex(), 62u);
	EXPECT_EQ(FName(EName::LinearColor).GetComparisonIndex(), 65u);
	EXPECT_EQ(FName(u"Color"), EName::Color);
	EXPECT_EQ(FName(u"linearcolor"), EName::LinearColor);
	EXPECT_EQ(FName(EName::LinearColor).ToString(), u"LinearColor");
	// The text None, empty text and a null pointer all give the default name, whose index is 0.
	EXPECT_EQ(FName(u"None"), FName());
	EXPECT_EQ(FName(u""), FName());
	EXPECT_EQ(FName(static_cast<const char16_t*>(nullptr)), FName());
	EXPECT_EQ(FName().ToString(), u"None");
}

TEST(Name, ComparesIgnoringCaseAndKeepsTheFirstSpelling)
{
	const FName First(u"NameTest_MixedSpelling");
	const FName Second(u"NAMETEST_MIXEDSPELLING");
	EXPECT_EQ(First, Second);
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	EXPECT_EQ(Second.ToString(), u"NameTest_MixedSpelling");
	EXPECT_NE(FName(u"NameTest_A"), FName(u"NameTest_B"));
	// Only ASCII letters fold.
	EXPECT_NE(FName(u"NameTest_\u00e9"), FName(u"NameTest_\u00c9"));
	EXPECT_EQ(FName(FString(u"NameTest_A")), FName(u"nametest_a"));
}

TEST(Name, FindDoesNotAdd)
{
	// Looking up an unknown text gives None, so the result alone cannot tell a missing name from
	// None itself.
	EXPECT_TRUE(FName::Find(u"NameTest_NeverAdded").IsNone());
	const FName Added(u"NameTest_Added");
	EXPECT_EQ(FName::Find(u"nametest_added"), Added);
}

TEST(Name, TryAddFindsOrAddsLikeTheConstructor)
{
	FName Added;
	ASSERT_TRUE(FName::TryAdd(u"NameTest_TriedOnce", Added));
	EXPECT_EQ(Added.ToString(), u"NameTest_TriedOnce");
	FName Again;
	ASSERT_TRUE(FName::TryAdd(u"NAMETEST_TRIEDONCE", Again));
	EXPECT_EQ(Again, Added);
	EXPECT_EQ(FName(u"nametest_triedonce"), Added);
	// Starts as another name to show that empty text counts as success and overwrites the output
	// with None.
	FName Empty(u"Kept");
	ASSERT_TRUE(FName::TryAdd(u"", Empty));
	EXPECT_TRUE(Empty.IsNone());
}

TEST(Name, InterningAcrossThreadsGivesOneIndexPerName)
{
	constexpr int32 ThreadCount = 8;
	constexpr int32 NameCount = 3000;
	// Sized before the threads start. Each thread appends only to its own inner vector, so no lock
	// is needed.
	std::vector<std::vector<FName>> Results(ThreadCount);
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < ThreadCount; ++Thread)
	{
		Threads.emplace_back([Thread, &Results]
		{
			// 7 has no factor in common with 3000, so the formula below reaches each shared number
			// exactly once per thread. Thread 0 goes 0, 7, 14 and thread 1 goes 13, 20, 27.
			for (int32 Index = 0; Index < NameCount; ++Index)
			{
				// Every thread adds the shared names (in a different spelling and order) and its own ones.
				const int32 Shared = (Index * 7 + Thread * 13) % NameCount;
				const FName Name(Thread % 2 == 0 ? FString::Printf(u"Shared_%d", Shared) : FString::Printf(u"SHARED_%d", Shared));
				const FName Own(FString::Printf(u"Own_%d_%d", Thread, Index));
				Results[Thread].push_back(Name);
				EXPECT_EQ(Own.ToString(), FString::Printf(u"Own_%d_%d", Thread, Index));
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// 0 stands for not seen yet, which works because index 0 belongs to None.
	std::vector<uint32> IndexOfShared(NameCount, 0);
	for (int32 Thread = 0; Thread < ThreadCount; ++Thread)
	{
		for (int32 Index = 0; Index < NameCount; ++Index)
		{
			// The formula from the threads again, to recover which name this slot holds.
			const int32 Shared = (Index * 7 + Thread * 13) % NameCount;
			const FName Name = Results[Thread][static_cast<size_t>(Index)];
			uint32& Known = IndexOfShared[static_cast<size_t>(Shared)];
			Known = Known == 0 ? Name.GetComparisonIndex() : Known;
			ASSERT_EQ(Name.GetComparisonIndex(), Known) << Shared;
			// Case is ignored because either spelling may have been added first.
			ASSERT_TRUE(Name.ToString().Equals(FString::Printf(u"shared_%d", Shared), ESearchCase::IgnoreCase));
		}
	}
	// Sorting puts equal indices side by side, so finding no equal neighbours proves that the 3000
	// names have 3000 different indices.
	std::sort(IndexOfShared.begin(), IndexOfShared.end());
	EXPECT_EQ(std::adjacent_find(IndexOfShared.begin(), IndexOfShared.end()), IndexOfShared.end());
}
