/*
 * Checks TArray's contents, capacity, element lifetimes and index checks. The typed tests run the
 * same integer steps over three element types: MakeArray and MakeValue turn integers into
 * elements, and ValuesOf turns the result back into a plain vector to compare. The untyped tests
 * cover what needs one particular element type, such as the static counters of FTrackedElement,
 * raw access through FScriptArray, and alignment. Tests that read those counters declare an
 * FTrackedElementGuard before their arrays, so it outlives them.
 */
#include "Containers/Array.h"

#include <gtest/gtest.h>

#include <vector>

#include "TrackedElement.h"

namespace
{
	// The typed suite runs over a scalar, a counting class and a nested array; these convert an
	// integer to and from each.
	template<class T> T MakeValue(int32 Value);
	template<> int32 MakeValue<int32>(int32 Value) { return Value; }
	template<> FTrackedElement MakeValue<FTrackedElement>(int32 Value) { return FTrackedElement(Value); }
	// 4 becomes {4, -4}, so element equality covers more than the first value that ValueOf reads.
	template<> TArray<int32> MakeValue<TArray<int32>>(int32 Value) { return TArray<int32>{Value, -Value}; }

	int32 ValueOf(int32 Value) { return Value; }
	int32 ValueOf(const FTrackedElement& Value) { return Value.GetValue(); }
	// An empty inner array reads as 0, so a default-constructed element has the same expected
	// value in each typed run.
	int32 ValueOf(const TArray<int32>& Value) { return Value.IsEmpty() ? 0 : Value[0]; }

	template<class T>
	std::vector<int32> ValuesOf(const TArray<T>& Array)
	{
		std::vector<int32> Values;
		for (const T& Element : Array)
		{
			Values.push_back(ValueOf(Element));
		}
		return Values;
	}

	template<class T>
	TArray<T> MakeArray(std::initializer_list<int32> Values)
	{
		TArray<T> Array;
		for (int32 Value : Values)
		{
			// Adding one by one can leave spare room, so a test that needs a full array calls
			// Shrink first.
			Array.Add(MakeValue<T>(Value));
		}
		return Array;
	}

	template<class T>
	class ArrayTyped : public testing::Test
	{
	protected:
		// As a fixture member it is built before the test body and destroyed after the body's
		// local arrays.
		FTrackedElementGuard Guard;
	};

	using FElementTypes = testing::Types<int32, FTrackedElement, TArray<int32>>;
	TYPED_TEST_SUITE(ArrayTyped, FElementTypes);
}

TYPED_TEST(ArrayTyped, AddKeepsOrderAcrossGrowth)
{
	TArray<TypeParam> Array;
	std::vector<int32> Expected;
	for (int32 Value = 0; Value < 1000; ++Value)
	{
		EXPECT_EQ(Array.Add(MakeValue<TypeParam>(Value)), Value);
		Expected.push_back(Value);
	}
	EXPECT_EQ(Array.Num(), 1000);
	// Only a lower bound, which leaves the growth policy free to change.
	EXPECT_GE(Array.Max(), Array.Num());
	EXPECT_EQ(ValuesOf(Array), Expected);
	EXPECT_EQ(ValueOf(Array.Last()), 999);
	EXPECT_EQ(ValueOf(Array.Last(1)), 998);
}

TYPED_TEST(ArrayTyped, AddAndAppendFromOwnElementsWhileGrowing)
{
	TArray<TypeParam> Array = MakeArray<TypeParam>({1, 2, 3});
	// With no spare room, the next Add must reallocate while its argument still refers to an
	// element in the old block.
	Array.Shrink();
	ASSERT_EQ(Array.Num(), Array.Max());
	Array.Add(Array[0]);
	Array.Emplace(Array[1]);
	Array.Shrink();
	// Five elements become ten: the source's count and data must survive the growth of the same
	// array.
	Array.Append(Array);
	Array.Shrink();
	// The argument is the 3 at index 2; both the reallocation and the shift could displace it
	// before it is copied.
	Array.Insert(Array[2], 0);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{3, 1, 2, 3, 1, 2, 1, 2, 3, 1, 2}));
}

TYPED_TEST(ArrayTyped, InsertAndRemoveAt)
{
	TArray<TypeParam> Array = MakeArray<TypeParam>({1, 2, 3, 4, 5});
	Array.Insert(MakeValue<TypeParam>(0), 0);
	Array.Insert(MakeValue<TypeParam>(9), Array.Num());
	Array.Insert(MakeValue<TypeParam>(7), 3);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{0, 1, 2, 7, 3, 4, 5, 9}));
	// Drops 2, 7 and 3, at indices 2 to 4.
	Array.RemoveAt(2, 3);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{0, 1, 4, 5, 9}));
	Array.RemoveAt(0);
	Array.RemoveAt(Array.Num() - 1);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{1, 4, 5}));
	// The last element fills the gap instead of the tail shifting, so {1, 4, 5} becomes {5, 4}.
	Array.RemoveAtSwap(0);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{5, 4}));
}

TYPED_TEST(ArrayTyped, CopyMoveAndCompare)
{
	TArray<TypeParam> Original = MakeArray<TypeParam>({4, 5, 6});
	TArray<TypeParam> Copy(Original);
	EXPECT_TRUE(Copy == Original);
	Copy.Add(MakeValue<TypeParam>(7));
	EXPECT_FALSE(Copy == Original);

	TArray<TypeParam> Moved(std::move(Copy));
	EXPECT_TRUE(Copy.IsEmpty());
	EXPECT_EQ(ValuesOf(Moved), (std::vector<int32>{4, 5, 6, 7}));

	Moved = Original;
	EXPECT_TRUE(Moved == Original);
	Moved = std::move(Original);
	EXPECT_EQ(ValuesOf(Moved), (std::vector<int32>{4, 5, 6}));
	// The alias makes the next line a self-assignment, which must not release the elements it is
	// about to copy.
	const auto& SameObject = Moved;
	Moved = SameObject;
	EXPECT_EQ(Moved.Num(), 3);

	TArray<TypeParam> Appended = MakeArray<TypeParam>({1});
	Appended.Append(std::move(Moved));
	EXPECT_EQ(ValuesOf(Appended), (std::vector<int32>{1, 4, 5, 6}));
	EXPECT_TRUE(Moved.IsEmpty());
}

TYPED_TEST(ArrayTyped, SizingKeepsOrReleasesRoom)
{
	TArray<TypeParam> Array = MakeArray<TypeParam>({1, 2, 3});
	Array.SetNum(5);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{1, 2, 3, 0, 0}));
	Array.SetNum(2);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{1, 2}));
	EXPECT_EQ(Array.AddDefaulted(), 2);

	// Reset keeps the allocation, while Empty below resizes it to exactly the room asked for, and
	// to a null pointer for none.
	const int32 Room = Array.Max();
	Array.Reset();
	EXPECT_TRUE(Array.IsEmpty());
	EXPECT_EQ(Array.Max(), Room);
	Array.Reset(100);
	EXPECT_GE(Array.Max(), 100);

	Array.Add(MakeValue<TypeParam>(1));
	Array.Empty(10);
	EXPECT_TRUE(Array.IsEmpty());
	EXPECT_EQ(Array.Max(), 10);
	Array.Empty();
	EXPECT_EQ(Array.Max(), 0);
	EXPECT_EQ(Array.GetData(), nullptr);

	Array.Reserve(50);
	EXPECT_EQ(Array.Max(), 50);
}

TYPED_TEST(ArrayTyped, FindRemoveAndPop)
{
	TArray<TypeParam> Array = MakeArray<TypeParam>({3, 1, 3, 2, 3});
	EXPECT_EQ(Array.Find(MakeValue<TypeParam>(2)), 3);
	EXPECT_EQ(Array.Find(MakeValue<TypeParam>(8)), INDEX_NONE);
	EXPECT_TRUE(Array.Contains(MakeValue<TypeParam>(1)));
	EXPECT_EQ(Array.IndexOfByPredicate([](const TypeParam& Element) { return ValueOf(Element) == 1; }), 1);
	// Returns how many elements matched; the survivors keep their order.
	EXPECT_EQ(Array.Remove(MakeValue<TypeParam>(3)), 3);
	EXPECT_EQ(ValuesOf(Array), (std::vector<int32>{1, 2}));
	EXPECT_EQ(ValueOf(Array.Top()), 2);
	EXPECT_EQ(ValueOf(Array.Pop()), 2);
	EXPECT_EQ(ValueOf(Array.Pop()), 1);
	EXPECT_TRUE(Array.IsEmpty());
}

TEST(Array, RelocationNeitherCopiesNorMoves)
{
	FTrackedElementGuard Guard;
	TArray<FTrackedElement> Array;
	for (int32 Value = 0; Value < 100; ++Value)
	{
		Array.Emplace(Value);
	}
	// Growth relocates by memcpy; an Emplace that grows builds its element aside and moves it in once.
	EXPECT_EQ(FTrackedElement::Counts.Copies, 0);
	// Each growing Emplace costs one move, so this also bounds the number of growths: enlarging by
	// one element each time would exceed it.
	EXPECT_LT(FTrackedElement::Counts.Moves, 16);
	EXPECT_EQ(FTrackedElement::Counts.Live(), 100);
	Array.RemoveAt(0, 50);
	EXPECT_EQ(FTrackedElement::Counts.Live(), 50);
	EXPECT_EQ(Array[0].GetValue(), 50);
}

TEST(Array, MoveTailToRelocatesInOrder)
{
	FTrackedElementGuard Guard;
	TArray<FTrackedElement> Source;
	TArray<FTrackedElement> Destination;
	for (int32 Value = 0; Value < 10; ++Value)
	{
		Source.Emplace(Value);
	}
	Destination.Emplace(-1);
	// Filling the arrays may already have counted moves, so the checks compare against this
	// snapshot.
	const FTrackedCounts Before = FTrackedElement::Counts;
	Source.MoveTailTo(6, Destination);
	// Index 6 now equals Num(), so the second call has an empty tail and must change nothing.
	Source.MoveTailTo(6, Destination);
	EXPECT_EQ(ValuesOf(Source), (std::vector<int32>{0, 1, 2, 3, 4, 5}));
	EXPECT_EQ(ValuesOf(Destination), (std::vector<int32>{-1, 6, 7, 8, 9}));
	EXPECT_EQ(FTrackedElement::Counts.Copies, Before.Copies);
	EXPECT_EQ(FTrackedElement::Counts.Moves, Before.Moves);
	EXPECT_EQ(FTrackedElement::Counts.Live(), 11);
}

TEST(Array, ZeroedAndUninitialisedElements)
{
	TArray<int32> Array{7};
	EXPECT_EQ(Array.AddZeroed(3), 1);
	EXPECT_EQ(Array, (TArray<int32>{7, 0, 0, 0}));
	// The new slots, indices 4 and 5, hold indeterminate values until assigned, so both are
	// written before the comparison reads them.
	const int32 Index = Array.AddUninitialized(2);
	Array[Index] = 5;
	Array[Index + 1] = 6;
	EXPECT_EQ(Array, (TArray<int32>{7, 0, 0, 0, 5, 6}));
	Array.SetNumUninitialized(1);
	Array.SetNumZeroed(3);
	EXPECT_EQ(Array, (TArray<int32>{7, 0, 0}));
	Array = {1, 2};
	EXPECT_EQ(Array, (TArray<int32>{1, 2}));
}

TEST(Array, ScriptArrayViewOfTypedArray)
{
	static_assert(sizeof(TArray<int64>) == sizeof(FScriptArray));
	TArray<int64> Array{10, 20};
	FScriptArray& Script = reinterpret_cast<FScriptArray&>(Array);
	EXPECT_EQ(Script.Num(), 2);
	// FScriptArray knows no element type, so the caller passes size and alignment each time and
	// writes the values through raw pointers.
	const int32 Index = Script.Add(2, sizeof(int64), alignof(int64));
	*static_cast<int64*>(Script.GetElement(Index, sizeof(int64))) = 30;
	*static_cast<int64*>(Script.GetElement(Index + 1, sizeof(int64))) = 40;
	Script.Insert(0, 1, sizeof(int64), alignof(int64));
	*static_cast<int64*>(Script.GetElement(0, sizeof(int64))) = 5;
	// {5, 10, 20, 30, 40} loses the 10 at index 1.
	Script.Remove(1, 1, sizeof(int64));
	EXPECT_EQ(Array, (TArray<int64>{5, 20, 30, 40}));
	EXPECT_FALSE(Script.IsValidIndex(4));
	EXPECT_FALSE(Script.IsValidIndex(-1));
}

TEST(Array, OverAlignedElements)
{
	struct alignas(64) FWide
	{
		int32 Value;
	};
	TArray<FWide> Array;
	for (int32 Value = 0; Value < 40; ++Value)
	{
		Array.Add(FWide{Value});
		// Checked after each Add because any growth may move the data to a new block.
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Array.GetData()) % 64, 0u);
	}
	EXPECT_EQ(Array[39].Value, 39);
}

TEST(ArrayDeathTest, ChecksIndices)
{
	// This style runs each death statement in a freshly started process instead of only forking.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TArray<int32> Array{1, 2, 3};
	// The patterns are regular expressions matched against the failed check's output, so rewording
	// a check in the array breaks them.
	EXPECT_DEATH(Array[3], "IsValidIndex\\(Index\\)");
	EXPECT_DEATH(Array[-1], "IsValidIndex\\(Index\\)");
	// Index 2 is valid, but only 3 - 2 = 1 element remains from there.
	EXPECT_DEATH(Array.RemoveAt(2, 2), "Count <= Num\\(\\) - Index");
	EXPECT_DEATH(Array.Insert(4, 5), "Index <= Num\\(\\)");
	TArray<int32> Empty;
	EXPECT_DEATH(Empty.Pop(), "IsValidIndex\\(Index\\)");
}

// Every element is handed over once in order; afterwards the array is empty, holds no room, and
// nothing is destroyed twice.
TEST(Array, ConsumeAllHandsOverEveryElementOnceAndLeavesItEmpty)
{
	FTrackedElementGuard Guard;
	// Covers an array that never allocated, a single element, and several.
	for (const int32 Count : {0, 1, 17})
	{
		TArray<FTrackedElement> Array;
		for (int32 Value = 0; Value < Count; ++Value)
		{
			Array.Add(FTrackedElement(Value));
		}
		int32 Next = 0;
		Array.ConsumeAll([&Next](FTrackedElement& Element)
			{
				EXPECT_EQ(Element.GetValue(), Next++);
				// The callback must end each element's lifetime, since ConsumeAll leaves
				// destruction to it.
				Element.~FTrackedElement();
			});
		// With no elements the callback never runs, so this count is what catches skipped ones.
		EXPECT_EQ(Next, Count);
		EXPECT_TRUE(Array.IsEmpty());
		EXPECT_EQ(Array.Max(), 0);
	}
}
