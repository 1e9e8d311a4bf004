/*
 * Checks a hash set through the slot indices it reports, its lookups and the untyped core beneath
 * it. Adds fill slots in order, and slots freed by removal are refilled last freed first, which is
 * why the tests can expect exact indices. A seeded random run is compared with std::unordered_set,
 * and one traits type forces every element into a single chain. The core tests keep storing an
 * element apart from making it findable: after a raw add, the caller has to link the element or
 * rehash.
 */
#include "Containers/Set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "TestText.h"
#include "TrackedElement.h"

namespace
{
	using FTextSet = TSet<FTestText, FTestCaseInsensitiveTraits>;

	std::vector<std::u16string> ElementsOf(const FTextSet& Set)
	{
		std::vector<std::u16string> Elements;
		for (const FTestText& Element : Set)
		{
			Elements.push_back(ToStd(Element));
		}
		return Elements;
	}

	// Hashes every key alike, so that all elements share one bucket chain.
	struct FCollidingTraits
	{
		static uint32 GetKeyHash(int32) { return 42; }
		// With all hashes equal, this comparison alone tells elements apart.
		static bool Matches(int32 A, int32 B) { return A == B; }
	};
}

TEST(Set, AddOfPresentKeyReplacesInPlace)
{
	FTextSet Set;
	EXPECT_EQ(Set.Add(Text(u"Alpha")), 0);
	EXPECT_EQ(Set.Add(Text(u"beta")), 1);
	// Returns the slot of the matching element, not a new index 2, and the stored spelling becomes
	// the new one.
	EXPECT_EQ(Set.Add(Text(u"ALPHA")), 0);
	EXPECT_EQ(Set.Num(), 2);
	EXPECT_EQ(ElementsOf(Set), (std::vector<std::u16string>{u"ALPHA", u"beta"}));
	ASSERT_NE(Set.Find(Text(u"alpha")), nullptr);
	EXPECT_EQ(ToStd(*Set.Find(Text(u"alpha"))), u"ALPHA");
	EXPECT_TRUE(Set.Contains(Text(u"BETA")));
	EXPECT_FALSE(Set.Contains(Text(u"betA2")));
	EXPECT_FALSE(Set.Contains(Text(u"\u00e9")));
}

TEST(Set, RemoveAndReAddTakeLastFreedSlot)
{
	FTextSet Set{Text(u"a"), Text(u"b"), Text(u"c"), Text(u"d")};
	EXPECT_EQ(Set.Remove(Text(u"B")), 1);
	EXPECT_EQ(Set.Remove(Text(u"d")), 1);
	EXPECT_EQ(Set.Remove(Text(u"d")), 0);
	// Slots were freed in the order 1, 3, so the first add takes 3 and the next takes 1, whatever
	// the keys are.
	EXPECT_EQ(Set.Add(Text(u"e")), 3);
	EXPECT_EQ(Set.Add(Text(u"b")), 1);
	EXPECT_EQ(ElementsOf(Set), (std::vector<std::u16string>{u"a", u"b", u"c", u"e"}));
	EXPECT_EQ(Set.FindIndex(Text(u"E")), 3);
}

TEST(Set, AgreesWithModelAcrossGrowthAndRemoval)
{
	TSet<int64> Set;
	std::unordered_set<int64> Model;
	// The fixed seed makes a failing run repeat exactly.
	std::mt19937_64 Random(99);
	for (int32 Step = 0; Step < 100000; ++Step)
	{
		// The remainder is cast to signed before the subtraction, which gives keys from -25000 to
		// 24999; in unsigned arithmetic the lower half would wrap.
		const int64 Key = static_cast<int64>(Random() % 50000) - 25000;
		if (Random() % 4 == 0)
		{
			ASSERT_EQ(Set.Remove(Key), static_cast<int32>(Model.erase(Key)));
		}
		else
		{
			Set.Add(Key);
			Model.insert(Key);
		}
	}
	ASSERT_EQ(Set.Num(), static_cast<int32>(Model.size()));
	// Walks the whole key range and not just the model, so surplus keys show up as well as lost
	// ones.
	for (int64 Key = -25000; Key < 25000; ++Key)
	{
		ASSERT_EQ(Set.Contains(Key), Model.count(Key) == 1) << Key;
	}
	int32 Visited = 0;
	int32 LastIndex = -1;
	for (auto It = Set.CreateConstIterator(); It; ++It)
	{
		// Strictly rising indices rule out visiting a slot twice; together with the final count
		// they also rule out skipping one.
		EXPECT_GT(It.GetIndex(), LastIndex);
		LastIndex = It.GetIndex();
		EXPECT_EQ(Model.count(*It), 1u);
		++Visited;
	}
	EXPECT_EQ(Visited, Set.Num());
}

TEST(Set, SmallAndLargeSetsFindAcrossTheBucketThreshold)
{
	// Lookups scan small sets and use buckets beyond; every size on both sides must find everything.
	for (int32 Count = 0; Count < 40; ++Count)
	{
		TSet<int32> Set;
		for (int32 Key = 0; Key < Count; ++Key)
		{
			Set.Add(Key * 7);
		}
		for (int32 Key = 0; Key < Count; ++Key)
		{
			// Nothing is removed, so the key added n-th sits in slot n, counting from 0.
			ASSERT_EQ(Set.FindIndex(Key * 7), Key) << Count;
		}
		// Was never added; at Count 0 this also covers a lookup in an empty set.
		EXPECT_FALSE(Set.Contains(-7));
	}
}

TEST(Set, CollidingHashesChainAndUnlink)
{
	TSet<int32, FCollidingTraits> Set;
	for (int32 Key = 0; Key < 50; ++Key)
	{
		Set.Add(Key);
	}
	// Takes every second element out of the one shared chain, so the odd keys are found only if
	// the links around each removed element were joined up again.
	for (int32 Key = 0; Key < 50; Key += 2)
	{
		EXPECT_EQ(Set.Remove(Key), 1);
	}
	for (int32 Key = 0; Key < 50; ++Key)
	{
		EXPECT_EQ(Set.Contains(Key), Key % 2 == 1) << Key;
	}
}

TEST(Set, RemoveCurrentWhileIterating)
{
	TSet<int32> Set;
	for (int32 Key = 0; Key < 100; ++Key)
	{
		Set.Add(Key);
	}
	for (auto It = Set.CreateIterator(); It; ++It)
	{
		if (*It % 2 == 0)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(Set.Num(), 50);
	for (int32 Key = 0; Key < 100; ++Key)
	{
		EXPECT_EQ(Set.Contains(Key), Key % 2 == 1);
	}
	// The freed slots are reused last-freed-first: 98 was removed last.
	EXPECT_EQ(Set.Add(1000), 98);
}

TEST(Set, CopyKeepsOrderAndLookups)
{
	FTrackedElementGuard Guard;
	TSet<FTrackedElement> Original;
	for (int32 Key = 0; Key < 30; ++Key)
	{
		Original.Add(FTrackedElement(Key));
	}
	Original.Remove(FTrackedElement(5));
	TSet<FTrackedElement> Copy(Original);
	// Emptying the source first shows that the copy does not lean on its storage.
	Original.Empty();
	EXPECT_EQ(Copy.Num(), 29);
	EXPECT_FALSE(Copy.Contains(FTrackedElement(5)));
	EXPECT_TRUE(Copy.Contains(FTrackedElement(29)));
	// The hole left by 5 is copied too, so the new element goes into slot 5 and not to the end at
	// 30.
	EXPECT_EQ(Copy.Add(FTrackedElement(100)), 5);
	Original = Copy;
	EXPECT_EQ(Original.FindIndex(FTrackedElement(100)), 5);
	TSet<FTrackedElement> Moved(std::move(Copy));
	EXPECT_TRUE(Copy.IsEmpty());
	EXPECT_TRUE(Moved.Contains(FTrackedElement(100)));
}

TEST(Set, ResetKeepsRoomAndStartsSlotsAgain)
{
	TSet<int32> Set;
	for (int32 Key = 0; Key < 100; ++Key)
	{
		Set.Add(Key);
	}
	Set.Remove(3);
	// Reset also forgets the hole at slot 3; otherwise the next add would return 3 and not 0.
	Set.Reset();
	EXPECT_TRUE(Set.IsEmpty());
	EXPECT_FALSE(Set.Contains(50));
	EXPECT_EQ(Set.Add(7), 0);
	EXPECT_TRUE(Set.Contains(7));
	Set.Empty(64);
	EXPECT_EQ(Set.Add(8), 0);
	EXPECT_EQ(Set.FindIndex(8), 0);
}

TEST(Set, ScriptCoreAddsUnindexedElementsThenRehashes)
{
	TSet<int32> Set{1, 2};
	FScriptSet& Core = Set.GetScriptSet();
	constexpr FScriptSetLayout Layout = FScriptSet::GetLayout(sizeof(int32), alignof(int32));
	for (int32 Key = 10; Key < 30; ++Key)
	{
		// The slot comes back with no value in it and is not yet linked, so the key is written at
		// once and the Rehash below makes all twenty findable.
		const int32 Index = Core.AddUninitialized(Layout);
		*static_cast<int32*>(Core.GetData(Index, Layout)) = Key;
	}
	// The core sees only bytes and needs the hash as a callback. It must be the hash the typed set
	// uses for its keys, or Contains would search with a different one.
	Core.Rehash(Layout, [](const void* Element) { return GetTypeHash(*static_cast<const int32*>(Element)); });
	EXPECT_EQ(Set.Num(), 22);
	for (int32 Key = 10; Key < 30; ++Key)
	{
		EXPECT_TRUE(Set.Contains(Key)) << Key;
	}

	int32 Wanted = 17;
	const int32 Found = Core.FindIndex(Layout, GetTypeHash(Wanted), [Wanted](const void* Element) { return *static_cast<const int32*>(Element) == Wanted; });
	ASSERT_NE(Found, INDEX_NONE);
	EXPECT_EQ(Set.GetAt(Found), 17);
	Core.RemoveAt(Found, Layout);
	EXPECT_FALSE(Set.Contains(17));

	// Reuses the slot just freed. The value is written before linking, and the hash passed in must
	// belong to that value.
	const int32 Linked = Core.AddUninitialized(Layout);
	*static_cast<int32*>(Core.GetData(Linked, Layout)) = 99;
	Core.LinkElement(Linked, GetTypeHash(99), Layout);
	EXPECT_EQ(Linked, Found);
	EXPECT_TRUE(Set.Contains(99));
}

TEST(Set, RehashAfterKeysChangeInPlace)
{
	TSet<int32> Set;
	for (int32 Key = 0; Key < 20; ++Key)
	{
		Set.Add(Key);
	}
	// Changing elements in place leaves their recorded hashes out of date, so no lookup may come
	// between this loop and Rehash.
	for (int32& Element : Set)
	{
		Element += 1000;
	}
	Set.Rehash();
	EXPECT_TRUE(Set.Contains(1000));
	EXPECT_TRUE(Set.Contains(1019));
	EXPECT_FALSE(Set.Contains(0));
}

TEST(Set, AdoptedSlotsKeepTheirOrderOrAreRefusedWhenTwoMatch)
{
	using FSlot = FTextSet::FSlot;
	// Below and above the bucket threshold; the repeated key differs in case only.
	for (const int32 Count : {0, 3, 8, 9, 40})
	{
		for (const bool bRepeat : {false, true})
		{
			if (bRepeat && Count < 2)
			{
				continue;
			}
			SCOPED_TRACE(testing::Message() << Count << " slots" << (bRepeat ? ", one key repeated" : ""));
			std::vector<FSlot> Slots;
			for (int32 Index = 0; Index < Count; ++Index)
			{
				// The digit is Index % 10 and Index / 10 gives the number of trailing x's, so 23
				// becomes "key3xx" and all keys differ. For a repeat the last key is "KEY1", which
				// folds to the same text as "key1" in slot 1.
				const std::u16string Key = bRepeat && Index == Count - 1 ? u"KEY1" : u"key" + std::u16string(1, char16_t(u'0' + Index % 10)) + std::u16string(Index / 10, u'x');
				FTestText Element = Text(Key.c_str());
				// Taken before the element is moved from, and with the set's own traits, since
				// later lookups by key must arrive at the same hash.
				const uint32 Hash = FTestCaseInsensitiveTraits::GetKeyHash(Element);
				Slots.push_back(FSlot{std::move(Element), Hash, INDEX_NONE});
			}
			FTextSet Set;
			const bool bAdopted = Set.TryAdoptDistinctSlots(Slots.data(), Count);
			EXPECT_EQ(bAdopted, !bRepeat);
			if (!bAdopted)
			{
				EXPECT_EQ(Set.Num(), 0);
				// A refused set must still be usable and start at slot 0. The vector still owns
				// its elements in this case and destroys them as usual.
				EXPECT_EQ(Set.Add(Text(u"later")), 0);
				continue;
			}
			// Without this step the vector's destructor would release buffers that now belong to
			// the set.
			for (FSlot& Slot : Slots)
			{
				// The set owns the elements now; the copies are forgotten without being destroyed.
				::new (&Slot.Element) FTestText();
			}
			ASSERT_EQ(Set.Num(), Count);
			for (int32 Index = 0; Index < Count; ++Index)
			{
				// The upper-case spelling of the same keys, so each is found only by folding.
				const std::u16string Key = u"KEY" + std::u16string(1, char16_t(u'0' + Index % 10)) + std::u16string(Index / 10, u'X');
				EXPECT_EQ(Set.FindIndex(Text(Key.c_str())), Index);
			}
			EXPECT_EQ(Set.Add(Text(u"later")), Count);
			// Matches "key0" in slot 0 if there is one. With Count 0, "later" already took slot 0,
			// so this key gets slot 1.
			EXPECT_EQ(Set.Add(Text(u"KEY0")), Count > 0 ? 0 : Count + 1);
		}
	}
}

TEST(SetDeathTest, ChecksIndices)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TSet<int32> Set{1};
	// The pattern is a regular expression, so the parentheses are escaped to match literally. With
	// one element, 0 is the only valid index.
	EXPECT_DEATH(Set.GetAt(1), "IsValidIndex\\(Index\\)");
	EXPECT_DEATH(Set.RemoveAt(-1), "IsValidIndex\\(Index\\)");
}
