/*
 * Exercises TDelegate through binding, creating, copying, moving and unbinding, with a free
 * function, lambdas and member functions as targets. The int32(int32) tests share Twice, whose
 * doubled result shows that the right target ran. CountCall reports through the global GCalls, so
 * a test that uses it has to reset that counter first.
 */
#include "Delegates/Delegate.h"

#include <gtest/gtest.h>

#include "../Containers/TrackedElement.h"

namespace
{
	int32 Twice(int32 Value) { return Value * 2; }

	int32 GCalls = 0;
	void CountCall() { ++GCalls; }

	struct FCounter
	{
		int32 Add(int32 Amount)
		{
			Total += Amount;
			return Total;
		}
		int32 Get(int32 Offset) const { return Total + Offset; }
		int32 Total = 0;
	};

	using FIntDelegate = TDelegate<int32(int32)>;
}

TEST(Delegate, BindsFunctionsLambdasAndMethods)
{
	FIntDelegate Delegate;
	EXPECT_FALSE(Delegate.IsBound());
	Delegate.BindStatic(&Twice);
	EXPECT_EQ(Delegate.Execute(4), 8);

	int32 Offset = 10;
	Delegate.BindLambda([Offset](int32 Value) { return Value + Offset; });
	EXPECT_EQ(Delegate.Execute(4), 14);

	FCounter Counter;
	Delegate = FIntDelegate::CreateRaw(&Counter, &FCounter::Add);
	Delegate.Execute(3);
	// Add works on the bound Counter itself, so the total carries over between calls: 3, then 3 +
	// 4 = 7. The const Get below reads the same object as 7 + 1 = 8.
	EXPECT_EQ(Delegate.Execute(4), 7);
	const FCounter& ConstCounter = Counter;
	EXPECT_EQ(FIntDelegate::CreateRaw(&ConstCounter, &FCounter::Get).Execute(1), 8);

	EXPECT_EQ(FIntDelegate::CreateStatic(&Twice).Execute(5), 10);
	int32 Calls = 0;
	// The mutable lambda counts in its own captured copy, which must survive from one Execute to
	// the next: the second call returns 2 while the outer Calls stays 0.
	auto Mutable = FIntDelegate::CreateLambda([Calls](int32) mutable { return ++Calls; });
	Mutable.Execute(0);
	EXPECT_EQ(Mutable.Execute(0), 2);

	Delegate.Unbind();
	EXPECT_FALSE(Delegate.IsBound());
}

TEST(Delegate, ExecuteIfBoundReportsWhetherItRan)
{
	GCalls = 0;
	TDelegate<void()> Delegate;
	EXPECT_FALSE(Delegate.ExecuteIfBound());
	Delegate.BindStatic(&CountCall);
	EXPECT_TRUE(Delegate.ExecuteIfBound());
	EXPECT_EQ(GCalls, 1);
}

TEST(Delegate, HandlesAreUniqueAndIncrease)
{
	FIntDelegate First = FIntDelegate::CreateStatic(&Twice);
	FIntDelegate Second = FIntDelegate::CreateStatic(&Twice);
	EXPECT_TRUE(First.GetHandle().IsValid());
	EXPECT_FALSE(First.GetHandle() == Second.GetHandle());
	EXPECT_LT(First.GetHandle().GetId(), Second.GetHandle().GetId());

	FIntDelegate Copy = First;
	EXPECT_TRUE(Copy.GetHandle() == First.GetHandle());
	const FDelegateHandle Before = First.GetHandle();
	First.BindLambda([](int32 Value) { return Value; });
	// Rebinding issues a new handle, greater than Second's although First was created earlier. A
	// copy, by contrast, keeps the handle of its source.
	EXPECT_GT(First.GetHandle().GetId(), Second.GetHandle().GetId());
	EXPECT_FALSE(First.GetHandle() == Before);
	First.Unbind();
	EXPECT_FALSE(First.GetHandle().IsValid());
	EXPECT_FALSE(FDelegateHandle().IsValid());
}

TEST(Delegate, CapturesAreCopiedAndDestroyed)
{
	FTrackedElementGuard Guard;
	{
		FTrackedElement Captured(21);
		FIntDelegate Delegate = FIntDelegate::CreateLambda([Captured](int32 Value) { return Captured.GetValue() + Value; });
		EXPECT_EQ(Delegate.Execute(1), 22);
		FIntDelegate Copy = Delegate;
		FIntDelegate Moved = std::move(Delegate);
		EXPECT_FALSE(Delegate.IsBound());
		EXPECT_EQ(Copy.Execute(2), 23);
		EXPECT_EQ(Moved.Execute(3), 24);
		Copy.BindStatic(&Twice);
		Moved = Copy;
		// Copy and Moved both hold Twice by now and Delegate was moved from, so the captured
		// elements must be gone and only the local Captured is left.
		EXPECT_EQ(FTrackedElement::Counts.Live(), 1);
	}
}

TEST(Delegate, LargeTriviallyCopyableCapturesGoToTheHeap)
{
	const int64 Parts[6] = {1, 2, 3, 4, 5, 6};
	auto Sum = [Parts](int32 Extra)
	{
		int64 Total = Extra;
		for (int64 Part : Parts)
		{
			Total += Part;
		}
		return static_cast<int32>(Total);
	};
	FIntDelegate Delegate = FIntDelegate::CreateLambda(Sum);
	FIntDelegate Copy = Delegate;
	Delegate.Unbind();
	// 1 + 2 + 3 + 4 + 5 + 6 + 0 = 21. Delegate is already unbound, so Copy needs captures of its
	// own.
	EXPECT_EQ(Copy.Execute(0), 21);
}

TEST(DelegateDeathTest, ExecutingUnboundIsChecked)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	FIntDelegate Delegate;
	EXPECT_DEATH(Delegate.Execute(1), "IsBound\\(\\)");
}
