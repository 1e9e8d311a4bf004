/*
 * Checks a map that iterates in the order of its keys, first with strings and then with a reversed
 * integer comparison. The string tests cover order, replacement, removal and copying, while a
 * seeded random run is held against a std::map that uses the same comparison.
 */
#include "Containers/SortedMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "Strings/String.h"

namespace
{
	template<class K, class V, class Less>
	std::string DescribeKeys(const TSortedMap<K, V, Less>& Map)
	{
		std::string Keys;
		for (const auto& Pair : Map)
		{
			// The separator is left out before the first key, so the result has no leading space.
			Keys += (Keys.empty() ? "" : " ") + Pair.Key.ToUtf8();
		}
		return Keys;
	}

	struct FGreater
	{
		// Makes larger keys come first, so iteration runs downwards.
		bool operator()(int32 A, int32 B) const { return A > B; }
	};
}

TEST(SortedMap, IteratesInKeyOrderWithCaseSensitiveStrings)
{
	TSortedMap<FString, int32> Map;
	for (const char16_t* Key : {u"b", u"A", u"a", u"B", u"date-start", u"Count"})
	{
		// Each value is the count before its own insertion: "b" gets 0 and "A" gets 1.
		Map.Add(FString(Key), static_cast<int32>(Map.Num()));
	}
	// Capitals have lower character codes than small letters, so "Count" comes before "a".
	EXPECT_EQ(DescribeKeys(Map), "A B Count a b date-start");
	// Keys differing only in case are distinct.
	ASSERT_NE(Map.Find(FString(u"a")), nullptr);
	ASSERT_NE(Map.Find(FString(u"A")), nullptr);
	EXPECT_EQ(*Map.Find(FString(u"b")), 0);
	EXPECT_EQ(*Map.Find(FString(u"A")), 1);
	EXPECT_EQ(Map.Find(FString(u"count")), nullptr);
	TArray<FString> Keys;
	Map.GetKeys(Keys);
	ASSERT_EQ(Keys.Num(), 6);
	EXPECT_EQ(Keys[0], u"A");
	EXPECT_EQ(Keys[5], u"date-start");
}

TEST(SortedMap, AddReplacesFindOrAddInsertsRemoveReports)
{
	TSortedMap<FString, FString> Map;
	Map.Add(FString(u"key"), FString(u"first"));
	FString& Value = Map.Add(FString(u"key"), FString(u"second"));
	EXPECT_EQ(Value, u"second");
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(FString(u"key")), u"second");
	EXPECT_EQ(Map.FindRef(FString(u"absent")), u"");
	Map.FindOrAdd(FString(u"new")) = FString(u"made");
	EXPECT_EQ(Map[FString(u"new")], u"made");
	EXPECT_EQ(Map.FindOrAdd(FString(u"new")), u"made");
	EXPECT_TRUE(Map.Contains(FString(u"new")));
	EXPECT_EQ(Map.Remove(FString(u"new")), 1);
	EXPECT_EQ(Map.Remove(FString(u"new")), 0);
	EXPECT_FALSE(Map.Contains(FString(u"new")));

	// Taken before Empty, to show that the copy keeps its own entries.
	const TSortedMap<FString, FString> Copy = Map;
	Map.Empty();
	EXPECT_TRUE(Map.IsEmpty());
	EXPECT_EQ(Copy.Num(), 1);
	EXPECT_EQ(Copy[FString(u"key")], u"second");
}

TEST(SortedMap, FollowsTheGivenOrderAndMatchesAReferenceMap)
{
	TSortedMap<int32, int32, FGreater> Map;
	std::map<int32, int32, FGreater> Reference;
	std::mt19937 Random(7);
	std::uniform_int_distribution<int32> Keys(0, 200);
	for (int32 Step = 0; Step < 5000; ++Step)
	{
		// Only 201 possible keys over 5000 steps, so adds often replace an entry and removals
		// often find one.
		const int32 Key = Keys(Random);
		if (Step % 3 == 2)
		{
			ASSERT_EQ(Map.Remove(Key), static_cast<int32>(Reference.erase(Key)));
		}
		else
		{
			Map.Add(Key, Step);
			Reference[Key] = Step;
		}
	}
	// Must stop the test on a mismatch, because the loop below advances Expected without checking
	// for its end.
	ASSERT_EQ(Map.Num(), static_cast<int32>(Reference.size()));
	auto Expected = Reference.begin();
	for (const auto& Pair : Map)
	{
		ASSERT_EQ(Pair.Key, Expected->first);
		ASSERT_EQ(Pair.Value, Expected->second);
		++Expected;
	}
}

TEST(SortedMapDeathTest, IndexingAnAbsentKeyAsserts)
{
	TSortedMap<int32, int32> Map;
	Map.Add(1, 1);
	EXPECT_DEATH(Map[2], "Value != nullptr");
}
