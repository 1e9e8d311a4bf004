/*
 * Checks a hash map through its public calls, its iterators and the untyped script view of its
 * storage. A helper flattens a text-keyed map into a vector of pairs, so one comparison covers
 * spelling, values and iteration order. The larger tests run the map beside std::unordered_map or
 * count live tracked elements. Where a tracked-element guard is used it is declared before the
 * map, so its checks run after the map's destructor.
 */
#include "Containers/Map.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ownership/SharedPointer.h"
#include "Strings/String.h"
#include "TestText.h"
#include "TrackedElement.h"

namespace
{
	using FTextMap = TMap<FTestText, int32, FTestCaseInsensitiveTraits>;
	using FEntries = std::vector<std::pair<std::u16string, int32>>;

	// Iteration follows slots, so comparing the result with a literal list also shows where each
	// pair is stored.
	FEntries EntriesOf(const FTextMap& Map)
	{
		FEntries Entries;
		for (const auto& Pair : Map)
		{
			Entries.emplace_back(ToStd(Pair.Key), Pair.Value);
		}
		return Entries;
	}
}

TEST(Map, AddOfPresentKeyKeepsSlotTakesSpellingAndValue)
{
	FTextMap Map;
	Map.Add(Text(u"Name"), 1);
	Map.Add(Text(u"other"), 2);
	// "name" folds to the same key as "Name", so the pair in the first slot is overwritten,
	// spelling included, and the count stays 2.
	EXPECT_EQ(Map.Add(Text(u"name"), 3), 3);
	EXPECT_EQ(Map.Num(), 2);
	EXPECT_EQ(EntriesOf(Map), (FEntries{{u"name", 3}, {u"other", 2}}));
	EXPECT_EQ(Map.Emplace(Text(u"OTHER"), 4), 4);
	EXPECT_EQ(EntriesOf(Map), (FEntries{{u"name", 3}, {u"OTHER", 4}}));
}

TEST(Map, RemovedSlotIsReusedInPlace)
{
	FTextMap Map{{Text(u"a"), 1}, {Text(u"b"), 2}, {Text(u"c"), 3}};
	EXPECT_EQ(Map.Remove(Text(u"B")), 1);
	EXPECT_EQ(Map.Remove(Text(u"b")), 0);
	// The new pair takes the hole left by b, so d is visited between a and c and not at the end.
	Map.Add(Text(u"d"), 4);
	EXPECT_EQ(EntriesOf(Map), (FEntries{{u"a", 1}, {u"d", 4}, {u"c", 3}}));
}

TEST(Map, LookupsAndDefaults)
{
	FTextMap Map{{Text(u"Key"), 7}};
	ASSERT_NE(Map.Find(Text(u"KEY")), nullptr);
	EXPECT_EQ(*Map.Find(Text(u"key")), 7);
	EXPECT_EQ(Map.Find(Text(u"missing")), nullptr);
	// A miss yields a default value and adds nothing; the count of 2 further down covers only
	// "Key" and "new".
	EXPECT_EQ(Map.FindRef(Text(u"missing")), 0);
	EXPECT_EQ(Map.FindRef(Text(u"kEY")), 7);
	EXPECT_TRUE(Map.Contains(Text(u"kEy")));
	EXPECT_EQ(Map[Text(u"key")], 7);

	// The reference points into the map, so the 5 written through it is what the lookup by "NEW"
	// reads back.
	int32& Added = Map.FindOrAdd(Text(u"new"));
	EXPECT_EQ(Added, 0);
	Added = 5;
	EXPECT_EQ(Map.FindOrAdd(Text(u"NEW")), 5);
	EXPECT_EQ(Map.Num(), 2);

	const FTextMap& ConstMap = Map;
	EXPECT_EQ(*ConstMap.Find(Text(u"new")), 5);
	EXPECT_EQ(ConstMap[Text(u"new")], 5);

	TArray<FTestText> Keys;
	EXPECT_EQ(Map.GetKeys(Keys), 2);
	EXPECT_EQ(ToStd(Keys[0]), u"Key");
	EXPECT_EQ(ToStd(Keys[1]), u"new");
}

TEST(Map, IteratorRemoveCurrentAndAccessors)
{
	TMap<int32, int32> Map;
	for (int32 Key = 0; Key < 50; ++Key)
	{
		Map.Add(Key, Key * Key);
	}
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		EXPECT_EQ(It.Value(), It.Key() * It.Key());
		// Only 0, 5, ... 45 survive, which gives the count of 10. After RemoveCurrent the iterator
		// must still step on to the next entry without skipping one.
		if (It.Key() % 5 != 0)
		{
			It.RemoveCurrent();
		}
		else
		{
			It.Value() = -It.Key();
		}
	}
	EXPECT_EQ(Map.Num(), 10);
	int32 Expected = 0;
	for (auto It = Map.CreateConstIterator(); It; ++It)
	{
		EXPECT_EQ(It.Key(), Expected);
		EXPECT_EQ(It.Value(), -Expected);
		Expected += 5;
	}
}

TEST(Map, AgreesWithModelAcrossGrowth)
{
	TMap<int64, int64> Map;
	std::unordered_map<int64, int64> Model;
	for (int64 Step = 0; Step < 200000; ++Step)
	{
		// 7919 shares no factor with 60000, so a key returns only after 60000 steps. Key 0 comes
		// up at steps 0, 60000, 120000 and 180000, and each later add replaces the value.
		const int64 Key = (Step * 7919) % 60000;
		if (Step % 5 == 4)
		{
			ASSERT_EQ(Map.Remove(Key), static_cast<int32>(Model.erase(Key)));
		}
		else
		{
			Map.Add(Key, Step);
			Model[Key] = Step;
		}
	}
	// With equal sizes, finding every model key in the map also proves that the map holds nothing
	// extra.
	ASSERT_EQ(Map.Num(), static_cast<int32>(Model.size()));
	for (const auto& [Key, Value] : Model)
	{
		const int64* Found = Map.Find(Key);
		ASSERT_NE(Found, nullptr) << Key;
		ASSERT_EQ(*Found, Value);
	}
}

TEST(Map, ValueFromOwnEntryWhileGrowing)
{
	TMap<int32, FTestText> Map;
	Map.Add(0, Text(u"zero"));
	for (int32 Key = 1; Key < 100; ++Key)
	{
		// The value passed in lives in the map that is being added to. If growth released the old
		// storage before the value was copied, the argument would dangle; "zero" has to survive 99
		// such steps.
		Map.Add(Key, Map[Key - 1]);
	}
	EXPECT_EQ(ToStd(Map[99]), u"zero");
}

TEST(Map, EntriesAreDestroyedOnceAndCopiesShareValues)
{
	FTrackedElementGuard Guard;
	{
		TMap<int32, TSharedPtr<FTrackedElement>> Map;
		for (int32 Key = 0; Key < 20; ++Key)
		{
			Map.Add(Key, MakeShared<FTrackedElement>(Key));
		}
		// Copying the map copies the pointers and not the elements, so both maps name the same
		// object and its count is 2.
		TMap<int32, TSharedPtr<FTrackedElement>> Copy(Map);
		EXPECT_EQ(Copy[3].Get(), Map[3].Get());
		EXPECT_EQ(Map[3].GetSharedReferenceCount(), 2);
		Map.Add(3, MakeShared<FTrackedElement>(33));
		EXPECT_EQ(Copy[3].GetSharedReferenceCount(), 1);
		// Copy was the last owner of the replaced element 3, so that one dies here, while the rest
		// live on through Map. Removing key 4 then takes 20 live elements to 19.
		Copy.Empty();
		Map.Remove(4);
		EXPECT_EQ(FTrackedElement::Counts.Live(), 19);
		Map.Reset();
		EXPECT_EQ(FTrackedElement::Counts.Live(), 0);
		// Leaves one entry behind so that the map's own destructor has something to destroy.
		Map.Add(1, MakeShared<FTrackedElement>(1));
	}
	EXPECT_EQ(FTrackedElement::Counts.Copies, 0);
}

TEST(Map, ScriptLayoutMatchesPairs)
{
	// Reflection treats the address of any map as an FScriptMap.
	static_assert(std::is_standard_layout_v<TMap<int32, FTestText>> && sizeof(TMap<int32, FTestText>) == sizeof(FScriptMap));
	// The 16-byte alignment forces 15 bytes of padding after the one-byte key, which puts the
	// value at offset 16.
	struct alignas(16) FWideValue
	{
		int64 Parts[3];
	};
	TMap<int8, FWideValue> Map;
	Map.Add(1, FWideValue{{1, 2, 3}});
	constexpr FScriptMapLayout Layout = FScriptMapLayout::Get(sizeof(int8), alignof(int8), sizeof(FWideValue), alignof(FWideValue));
	FScriptMap& Script = Map.GetPairs().GetScriptSet();
	const int32 Index = Script.FindNextAllocatedIndex(0);
	auto* Entry = static_cast<TPair<int8, FWideValue>*>(Script.GetData(Index, Layout.SetLayout));
	EXPECT_EQ(reinterpret_cast<uint8*>(&Entry->Value) - reinterpret_cast<uint8*>(Entry), Layout.ValueOffset);
	EXPECT_EQ(static_cast<uint8*>(Script.GetData(Index, Layout.SetLayout)) + Layout.ValueOffset, reinterpret_cast<uint8*>(Map.Find(1)));
	EXPECT_EQ(Layout.ValueOffset, 16);
}

TEST(Map, FStringKeysMatchWithoutRegardToAsciiCase)
{
	TMap<FString, TSharedPtr<int32>> Fields;
	Fields.Add(FString(u"Name"), MakeShared<int32>(1));
	Fields.Add(FString(u"b"), MakeShared<int32>(2));
	// This copy shares ownership with the map until the add under "name" drops the map's pointer,
	// leaving it unique.
	const TSharedPtr<int32> Replaced = Fields[FString(u"NAME")];
	Fields.Add(FString(u"name"), MakeShared<int32>(3));
	EXPECT_TRUE(Replaced.IsUnique());
	Fields.Remove(FString(u"B"));
	Fields.Add(FString(u"c"), MakeShared<int32>(4));
	// U+00C9 and U+00E9 differ only in case but lie outside ASCII, so the lookup below must miss.
	Fields.Add(FString(u"\u00c9t\u00e9"), MakeShared<int32>(5));
	EXPECT_FALSE(Fields.Contains(FString(u"\u00e9t\u00e9")));

	std::vector<std::pair<std::u16string, int32>> Entries;
	for (const auto& Pair : Fields)
	{
		Entries.emplace_back(std::u16string(Pair.Key.View()), *Pair.Value);
	}
	EXPECT_EQ(Entries, (FEntries{{u"name", 3}, {u"c", 4}, {u"\u00c9t\u00e9", 5}}));
}

TEST(MapDeathTest, IndexingAMissingKeyIsChecked)
{
	// In this style the child process runs the test binary afresh, instead of carrying on from a
	// plain fork.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TMap<int32, int32> Map{{1, 2}};
	EXPECT_DEATH(Map[2], "Value != nullptr");
}

// A map's pairs are handed over once each through its set, and the map is empty and usable afterwards.
TEST(Map, ConsumeAllHandsOverEveryPairOnceAndLeavesItEmpty)
{
	FTrackedElementGuard Guard;
	TMap<int32, FTrackedElement> Map;
	for (int32 Key = 0; Key < 40; ++Key)
	{
		Map.Add(Key, FTrackedElement(Key * 3));
	}
	Map.Remove(5);
	int32 Consumed = 0;
	// The callback takes over each pair and must end its life itself; without the destructor call
	// the guard would report leaked elements.
	Map.GetPairs().ConsumeAll([&Consumed](TPair<int32, FTrackedElement>& Pair)
		{
			EXPECT_EQ(Pair.Value.GetValue(), Pair.Key * 3);
			EXPECT_NE(Pair.Key, 5);
			++Consumed;
			Pair.~TPair();
		});
	EXPECT_EQ(Consumed, 39);
	EXPECT_TRUE(Map.IsEmpty());
	EXPECT_EQ(Map.Find(7), nullptr);
	Map.Add(7, FTrackedElement(1));
	EXPECT_EQ(Map.Num(), 1);
}
