/*
 * Checks an array whose elements keep their index: a removal leaves a hole, and an add fills the
 * latest hole before it extends the end. The typed tests run once with int32 and once with
 * FTrackedElement, and the fixture's guard counts lifetimes. Slots are compared as index and value
 * pairs, so a shifted element shows even when the values agree. The later tests also drive the
 * untyped core, which works from a size and alignment and leaves building and destroying elements
 * to its caller.
 */
#include "Containers/SparseArray.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "TrackedElement.h"

namespace
{
	// The two overloads let one test body read either element type.
	int32 ValueOf(int32 Value) { return Value; }
	int32 ValueOf(const FTrackedElement& Value) { return Value.GetValue(); }

	using FSlots = std::vector<std::pair<int32, int32>>; // {slot index, value} in iteration order

	template<class T>
	FSlots SlotsOf(const TSparseArray<T>& Array)
	{
		FSlots Slots;
		for (auto It = Array.CreateConstIterator(); It; ++It)
		{
			Slots.emplace_back(It.GetIndex(), ValueOf(*It));
		}
		return Slots;
	}

	template<class T>
	class SparseArrayTyped : public testing::Test
	{
	protected:
		// As a fixture member it outlives the locals of the test body, so every array is gone by
		// the time it checks the counts.
		FTrackedElementGuard Guard;
	};

	using FElementTypes = testing::Types<int32, FTrackedElement>;
	TYPED_TEST_SUITE(SparseArrayTyped, FElementTypes);
}

TYPED_TEST(SparseArrayTyped, ReusesLastFreedSlotFirst)
{
	TSparseArray<TypeParam> Array;
	for (int32 Value = 0; Value < 6; ++Value)
	{
		EXPECT_EQ(Array.Add(TypeParam(Value * 10)), Value);
	}
	Array.RemoveAt(1);
	Array.RemoveAt(4);
	Array.RemoveAt(3);
	EXPECT_EQ(Array.Num(), 3);
	// Counts slots up to the highest one used, holes included, so it stays 6 while only three
	// elements remain.
	EXPECT_EQ(Array.GetMaxIndex(), 6);
	EXPECT_EQ(SlotsOf(Array), (FSlots{{0, 0}, {2, 20}, {5, 50}}));

	// Slots were freed in the order 1, 4, 3 and are refilled as 3, 4, 1; with no hole left, the
	// next add extends the array at 6.
	EXPECT_EQ(Array.Add(TypeParam(33)), 3);
	EXPECT_EQ(Array.Add(TypeParam(44)), 4);
	EXPECT_EQ(Array.Add(TypeParam(11)), 1);
	EXPECT_EQ(Array.Add(TypeParam(66)), 6);
	EXPECT_EQ(SlotsOf(Array), (FSlots{{0, 0}, {1, 11}, {2, 20}, {3, 33}, {4, 44}, {5, 50}, {6, 66}}));
}

TYPED_TEST(SparseArrayTyped, CopyKeepsSlotsAndFreeList)
{
	TSparseArray<TypeParam> Original;
	for (int32 Value = 0; Value < 40; ++Value)
	{
		Original.Add(TypeParam(Value));
	}
	Original.RemoveAt(7);
	Original.RemoveAt(33);

	TSparseArray<TypeParam> Copy(Original);
	EXPECT_EQ(SlotsOf(Copy), SlotsOf(Original));
	// The order of the holes is copied as well: 33 was freed last, so it is filled first, then 7.
	EXPECT_EQ(Copy.Add(TypeParam(-1)), 33);
	EXPECT_EQ(Copy.Add(TypeParam(-2)), 7);

	TSparseArray<TypeParam> Assigned;
	// Gives the target an element that the assignment has to destroy; the guard would report it if
	// it leaked.
	Assigned.Add(TypeParam(5));
	Assigned = Original;
	EXPECT_EQ(SlotsOf(Assigned), SlotsOf(Original));

	TSparseArray<TypeParam> Moved(std::move(Assigned));
	EXPECT_TRUE(Assigned.IsEmpty());
	EXPECT_EQ(SlotsOf(Moved), SlotsOf(Original));
}

TYPED_TEST(SparseArrayTyped, RemoveCurrentWhileIterating)
{
	TSparseArray<TypeParam> Array;
	for (int32 Value = 0; Value < 100; ++Value)
	{
		Array.Add(TypeParam(Value));
	}
	for (auto It = Array.CreateIterator(); It; ++It)
	{
		// Keeps 0, 3, ... 99, which makes 34 elements.
		if (ValueOf(*It) % 3 != 0)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(Array.Num(), 34);
	int32 Expected = 0;
	for (const TypeParam& Element : Array)
	{
		EXPECT_EQ(ValueOf(Element), Expected);
		Expected += 3;
	}
}

TYPED_TEST(SparseArrayTyped, ResetKeepsRoomEmptyReleasesIt)
{
	TSparseArray<TypeParam> Array;
	for (int32 Value = 0; Value < 10; ++Value)
	{
		Array.Add(TypeParam(Value));
	}
	// Leaves a hole before Reset; if Reset kept it, the next add would return 4 and not 0.
	Array.RemoveAt(4);
	Array.Reset();
	EXPECT_EQ(Array.GetMaxIndex(), 0);
	EXPECT_EQ(Array.Add(TypeParam(1)), 0);
	Array.Empty();
	EXPECT_TRUE(Array.IsEmpty());
	EXPECT_EQ(Array.Add(TypeParam(2)), 0);
	EXPECT_EQ(SlotsOf(Array), (FSlots{{0, 2}}));
}

TEST(SparseArray, AgreesWithModelUnderRandomChurn)
{
	FTrackedElementGuard Guard;
	TSparseArray<FTrackedElement> Array;
	std::map<int32, int32> Model;   // slot -> value
	std::vector<int32> FreedSlots; // the stack of freed slots, most recent last
	std::mt19937 Random(1234);
	for (int32 Step = 0; Step < 20000; ++Step)
	{
		// The emptiness test also keeps the modulo by Model.size() below from dividing by zero.
		// Otherwise about two steps in three add, so the array grows while holes keep appearing.
		if (Model.empty() || Random() % 3 != 0)
		{
			const int32 Value = static_cast<int32>(Random() % 100000);
			// Worked out before the add, since adding at the end changes GetMaxIndex.
			const int32 ExpectedSlot = FreedSlots.empty() ? Array.GetMaxIndex() : FreedSlots.back();
			if (!FreedSlots.empty())
			{
				FreedSlots.pop_back();
			}
			ASSERT_EQ(Array.Add(FTrackedElement(Value)), ExpectedSlot);
			Model[ExpectedSlot] = Value;
		}
		else
		{
			auto Victim = Model.begin();
			std::advance(Victim, Random() % Model.size());
			Array.RemoveAt(Victim->first);
			FreedSlots.push_back(Victim->first);
			Model.erase(Victim);
		}
	}
	// std::map is ordered by slot, the same order in which the array iterates.
	FSlots Expected(Model.begin(), Model.end());
	EXPECT_EQ(SlotsOf(Array), Expected);
	EXPECT_EQ(Array.Num(), static_cast<int32>(Model.size()));
}

// The allocation words come first in the block: the slots after them keep their alignment, and keep
// their values when more words are needed as the array grows.
TEST(SparseArray, OverAlignedSlotsKeepAlignmentAndValuesThroughGrowth)
{
	struct alignas(32) FWide
	{
		int32 Value;
	};
	TSparseArray<FWide> Array;
	for (int32 Value = 0; Value < 200; ++Value)
	{
		ASSERT_EQ(Array.Add(FWide{Value}), Value);
		// Tested after every add, because any of them may have moved the slots to a new block.
		ASSERT_EQ(reinterpret_cast<uintptr_t>(&Array[0]) % alignof(FWide), 0u);
	}
	for (int32 Value = 0; Value < 200; ++Value)
	{
		EXPECT_EQ(Array[Value].Value, Value);
	}
}

TEST(SparseArray, ScriptCoreMovesBytesOnly)
{
	constexpr FScriptSparseArrayLayout Layout = FScriptSparseArray::GetLayout(2, 2);
	// A slot is larger and more strictly aligned than the two-byte element, so slots must be
	// stepped by this layout and not by the element size.
	static_assert(Layout.Size == 4 && Layout.Alignment == 4);
	FScriptSparseArray Core;
	const int32 First = Core.AddUninitialized(Layout);
	*static_cast<int16*>(Core.GetData(First, Layout)) = 7;
	const int32 Second = Core.AddUninitialized(Layout);
	EXPECT_TRUE(Core.IsValidIndex(Second));
	// Frees the slot without running a destructor, which an int16 does not need. The slot then
	// counts as unoccupied and is the next one handed out.
	Core.RemoveAtUninitialized(First, Layout);
	EXPECT_FALSE(Core.IsValidIndex(First));
	EXPECT_EQ(Core.FindNextAllocatedIndex(0), Second);
	EXPECT_EQ(Core.AddUninitialized(Layout), First);
}

TEST(SparseArray, RunsAddedAtTheEndOccupyExactlyTheirSlots)
{
	// Runs that start inside a word of bits, fill words whole, and end inside one or on its edge.
	constexpr FScriptSparseArrayLayout Layout = FScriptSparseArray::GetLayout(4, 4);
	FScriptSparseArray Core;
	int32 Expected = 0;
	// The runs end at 0, 3, 32, 64, 65, 135, 166 and 199: 29 completes the first 32 slots and the
	// next run fills 32 more. A run of 0 returns the current end and adds nothing.
	for (const int32 Count : {0, 3, 29, 32, 1, 70, 31, 33})
	{
		EXPECT_EQ(Core.AddUninitializedAtEnd(Count, Layout), Expected);
		Expected += Count;
		ASSERT_EQ(Core.GetMaxIndex(), Expected);
		ASSERT_EQ(Core.Num(), Expected);
		for (int32 Index = 0; Index < Expected; ++Index)
		{
			ASSERT_TRUE(Core.IsValidIndex(Index)) << Index;
		}
		// One past the last slot must not be marked, which would show a run that set too many
		// bits.
		EXPECT_FALSE(Core.IsValidIndex(Expected));
	}
	EXPECT_EQ(Core.AddUninitialized(Layout), Expected);
	EXPECT_FALSE(Core.IsValidIndex(Expected + 1));
}

TEST(SparseArrayDeathTest, ChecksIndices)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TSparseArray<int32> Array{1, 2};
	// Index 0 is now a hole inside the range while 2 lies past the end, and both have to fail the
	// same check.
	Array.RemoveAt(0);
	EXPECT_DEATH(Array[0], "IsValidIndex\\(Index\\)");
	EXPECT_DEATH(Array.RemoveAt(0), "IsValidIndex\\(Index\\)");
	EXPECT_DEATH(Array[2], "IsValidIndex\\(Index\\)");
}

// Every occupied slot, and only those, is handed over once in slot order; afterwards the container is
// empty, holds no room, and nothing is destroyed twice.
TEST(SparseArray, ConsumeAllHandsOverEveryOccupiedSlotOnceAndLeavesItEmpty)
{
	FTrackedElementGuard Guard;
	TSparseArray<FTrackedElement> Array;
	for (int32 Value = 0; Value < 70; ++Value)
	{
		Array.Add(FTrackedElement(Value));
	}
	// Puts holes at both ends and on either side of slot 32, leaving 64 of the 70 elements to hand
	// over.
	for (const int32 Removed : {0, 31, 32, 33, 64, 69})
	{
		Array.RemoveAt(Removed);
	}
	std::vector<int32> Consumed;
	// The callback owns each element it is given and destroys it; the guard catches both a missed
	// destruction and a second one by the array.
	Array.ConsumeAll([&Consumed](FTrackedElement& Element)
		{
			Consumed.push_back(Element.GetValue());
			Element.~FTrackedElement();
		});
	std::vector<int32> Expected;
	for (int32 Value = 0; Value < 70; ++Value)
	{
		if (Value != 0 && Value != 31 && Value != 32 && Value != 33 && Value != 64 && Value != 69)
		{
			Expected.push_back(Value);
		}
	}
	EXPECT_EQ(Consumed, Expected);
	EXPECT_TRUE(Array.IsEmpty());
	EXPECT_EQ(Array.GetMaxIndex(), 0);
	// Slot 0 shows that the earlier holes are forgotten too; slot 69 was freed last and would
	// otherwise be reused first.
	EXPECT_EQ(Array.Add(FTrackedElement(7)), 0);
}
