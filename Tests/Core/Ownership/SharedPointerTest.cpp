/*
 * Checks how TSharedPtr, TSharedRef and TWeakPtr count references, cast, hash, destroy their
 * object and behave when threads compete for it. Many tests hold FTrackedElement objects and read
 * its static Counts to see how many are alive. Such a test declares its FTrackedElementGuard
 * before its pointers, so the guard is destroyed after them. Without a sanitizer, malloc itself is
 * replaced here and feeds a counter, from which one test reads how many blocks a pointer costs.
 */
#include "Ownership/SharedPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Containers/Set.h"
#include "../Containers/TrackedElement.h"

// Counting the process's malloc calls shows how many blocks MakeShared takes. The sanitizers bring
// their own malloc, so the count is only taken without them.
#if defined(__SANITIZE_ADDRESS__)
#define OSTRELLE_TEST_COUNTS_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTRELLE_TEST_COUNTS_MALLOC 0
#endif
#endif
#ifndef OSTRELLE_TEST_COUNTS_MALLOC
#define OSTRELLE_TEST_COUNTS_MALLOC 1
extern "C" void* __libc_malloc(size_t Size);
namespace
{
	// One counter per thread, so allocations made by other threads cannot disturb a
	// before-and-after difference.
	thread_local int32 GMallocCalls = 0;
}
// Takes the place of malloc for the whole process, which is why it is exported with default
// visibility. It forwards to glibc's __libc_malloc, as calling malloc here would recurse without
// end. The blocks still come from glibc's heap, so free needs no replacement.
extern "C" __attribute__((visibility("default"))) void* malloc(size_t Size)
{
	++GMallocCalls;
	return __libc_malloc(Size);
}
#endif

namespace
{
	struct FBase
	{
		int32 BaseValue = 1;
	};

	// Tracked sits in the derived part only. Deleting an FDerived as a plain FBase would skip its
	// destructor and leave the live count too high.
	struct FDerived : FBase
	{
		explicit FDerived(int32 InValue)
			: Tracked(InValue)
		{
		}
		FTrackedElement Tracked;
	};

	struct FSelfAware : TSharedFromThis<FSelfAware>
	{
		int32 Value = 3;
	};

	// Asks for a shared reference to itself while its last one is being released.
	struct FResurrecting : TSharedFromThis<FResurrecting>
	{
		// The shared count is already zero when this runs. A reference granted here would be
		// released in turn and destroy the object a second time, so AsShared has to stop at its
		// check.
		~FResurrecting() { AsShared(); }
	};

	// Has no constructor, so MakeShared<FAggregate>(1, 2) must initialise the members in order: A
	// gets 1 and B gets 2.
	struct FAggregate
	{
		int32 A;
		int32 B;
	};

	// Too large for FMemory's small-block pool, so each block of it is one call to malloc.
	struct FLargeTracked
	{
		explicit FLargeTracked(int32 InValue)
			: Tracked(InValue)
		{
		}
		FTrackedElement Tracked;
		uint8 Payload[1024] = {};
	};
}

TEST(SharedPointer, CountsFollowCopiesMovesAndResets)
{
	FTrackedElementGuard Guard;
	TSharedPtr<FTrackedElement> Empty;
	EXPECT_FALSE(Empty.IsValid());
	EXPECT_EQ(Empty.GetSharedReferenceCount(), 0);
	EXPECT_TRUE(Empty == nullptr);

	TSharedRef<FTrackedElement> Ref = MakeShared<FTrackedElement>(5);
	EXPECT_TRUE(Ref.IsUnique());
	TSharedPtr<FTrackedElement> Copy = Ref;
	EXPECT_EQ(Ref.GetSharedReferenceCount(), 2);
	// A move hands the reference over instead of adding one: the count stays 2 and Copy is left
	// empty.
	TSharedPtr<FTrackedElement> Moved = std::move(Copy);
	EXPECT_FALSE(Copy.IsValid());
	EXPECT_EQ(Moved.GetSharedReferenceCount(), 2);
	EXPECT_TRUE(Moved == Ref);
	EXPECT_EQ(Moved->GetValue(), 5);
	EXPECT_EQ((*Moved).GetValue(), 5);
	// The alias turns the next assignment into a self-assignment, which must neither gain nor lose
	// a reference.
	const auto& SameObject = Moved;
	Moved = SameObject;
	EXPECT_EQ(Moved.GetSharedReferenceCount(), 2);
	Moved.Reset();
	EXPECT_TRUE(Ref.IsUnique());
	EXPECT_EQ(FTrackedElement::Counts.Live(), 1);
	TSharedRef<FTrackedElement> Other = MakeShared<FTrackedElement>(6);
	// Ref held the last reference to the element with value 5, so that one dies during the
	// assignment and only the 6 stays alive.
	Ref = Other;
	EXPECT_EQ(FTrackedElement::Counts.Live(), 1);
	EXPECT_EQ(Ref->GetValue(), 6);
	// Three references: Ref, Other and the temporary that ToSharedPtr returns.
	EXPECT_EQ(Ref.ToSharedPtr().GetSharedReferenceCount(), 3);
}

TEST(SharedPointer, MakeSharedTakesOneAllocationAdoptionTwo)
{
	// These sizes assume 8-byte pointers: 16 bytes are room for exactly two.
	static_assert(sizeof(TSharedPtr<FTrackedElement>) == 16 && sizeof(TSharedRef<FTrackedElement>) == 16);
	static_assert(sizeof(TWeakPtr<FTrackedElement>) == 16 && sizeof(FSharedControlBlock) == 16);
#if OSTRELLE_TEST_COUNTS_MALLOC
	// The 16-byte control block of an adopted object comes from the small-block pool, not from malloc;
	// a MakeShared block holding the large object and its counts is one malloc call.
	FTrackedElementGuard Guard;
	const int32 Before = GMallocCalls;
	TSharedPtr<FLargeTracked> Made = MakeShared<FLargeTracked>(1);
	EXPECT_EQ(GMallocCalls - Before, 1);
	// The new expression is the second counted call. The control block is the adoption's other
	// allocation, which the counter does not see.
	TSharedPtr<FLargeTracked> Adopted(new FLargeTracked(2));
	EXPECT_EQ(GMallocCalls - Before, 2);
	// Copying only raises a count, so the number of calls stays at 2.
	TSharedPtr<FLargeTracked> Copy = Made;
	EXPECT_EQ(GMallocCalls - Before, 2);
#else
	GTEST_SKIP() << "malloc is the sanitizer's here";
#endif
}

TEST(SharedPointer, MakeSharedBuildsAggregatesAndAdoptsNull)
{
	TSharedRef<FAggregate> Aggregate = MakeShared<FAggregate>(1, 2);
	EXPECT_EQ(Aggregate->A + Aggregate->B, 3);
	// Adopting null gives an empty pointer with count 0, unlike std::shared_ptr, which would
	// report a use count of 1.
	TSharedPtr<FAggregate> Null(static_cast<FAggregate*>(nullptr));
	EXPECT_FALSE(Null.IsValid());
	EXPECT_EQ(Null.GetSharedReferenceCount(), 0);
}

TEST(SharedPointer, WeakPinFailsAfterExpiry)
{
	FTrackedElementGuard Guard;
	TWeakPtr<FTrackedElement> Weak;
	EXPECT_FALSE(Weak.Pin().IsValid());
	{
		TSharedPtr<FTrackedElement> Strong = MakeShared<FTrackedElement>(4);
		Weak = Strong;
		EXPECT_TRUE(Weak.IsValid());
		// A successful Pin adds a strong reference of its own, hence the count of 2. Pinned has to
		// end with this scope, or it would keep the element alive past the checks below.
		TSharedPtr<FTrackedElement> Pinned = Weak.Pin();
		ASSERT_TRUE(Pinned.IsValid());
		EXPECT_EQ(Pinned->GetValue(), 4);
		EXPECT_EQ(Strong.GetSharedReferenceCount(), 2);
	}
	EXPECT_EQ(FTrackedElement::Counts.Live(), 0);
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
	// WeakCopy is taken from an expired pointer and outlives it. Its Pin still has to find the
	// counts after Weak has let go of them.
	TWeakPtr<FTrackedElement> WeakCopy = Weak;
	Weak.Reset();
	EXPECT_FALSE(WeakCopy.Pin().IsValid());
}

// Unlike IsUnique, a weak pointer counts: it could be pinned at any moment.
TEST(SharedPointer, SoleReferenceMeansNoOtherOfEitherKind)
{
	FTrackedElementGuard Guard;
	EXPECT_FALSE(TSharedPtr<FTrackedElement>().IsSoleReference());
	TSharedPtr<FTrackedElement> Strong = MakeShared<FTrackedElement>(5);
	EXPECT_TRUE(Strong.IsSoleReference());
	{
		const TSharedPtr<FTrackedElement> Copy = Strong;
		EXPECT_FALSE(Strong.IsSoleReference());
	}
	EXPECT_TRUE(Strong.IsSoleReference());
	TWeakPtr<FTrackedElement> Weak = Strong;
	EXPECT_TRUE(Strong.IsUnique());
	EXPECT_FALSE(Strong.IsSoleReference());
	Weak.Reset();
	EXPECT_TRUE(Strong.IsSoleReference());
	const TSharedPtr<FTrackedElement> Adopted(new FTrackedElement(6));
	EXPECT_TRUE(Adopted.IsSoleReference());
}

// Each cast or conversion that is kept adds one reference to the same counts: Derived, Base, Back,
// BaseRef, BackRef, Const and Mutable make the 7 expected further down.
TEST(SharedPointer, CastsShareOwnership)
{
	FTrackedElementGuard Guard;
	TSharedRef<FDerived> Derived = MakeShared<FDerived>(8);
	TSharedPtr<FBase> Base = Derived;
	EXPECT_EQ(Derived.GetSharedReferenceCount(), 2);
	TSharedPtr<FDerived> Back = StaticCastSharedPtr<FDerived>(Base);
	EXPECT_EQ(Back->Tracked.GetValue(), 8);
	EXPECT_EQ(Derived.GetSharedReferenceCount(), 3);
	TSharedRef<FBase> BaseRef = Derived;
	TSharedRef<FDerived> BackRef = StaticCastSharedRef<FDerived>(BaseRef);
	EXPECT_EQ(BackRef.Get(), Derived.Get());

	TSharedPtr<const FDerived> Const = Back;
	TSharedPtr<FDerived> Mutable = ConstCastSharedPtr<FDerived>(Const);
	Mutable->BaseValue = 9;
	EXPECT_EQ(Base->BaseValue, 9);
	EXPECT_EQ(Derived.GetSharedReferenceCount(), 7);
	EXPECT_TRUE(Base == Derived);
	EXPECT_TRUE(Mutable != nullptr);
	// Pointers that compare equal must hash alike even when their static types differ.
	EXPECT_EQ(GetTypeHash(Base), GetTypeHash(Derived));

	// The temporary TWeakPtr<FDerived> is gone after this line, so WeakBase must hold a weak
	// reference of its own.
	TWeakPtr<FBase> WeakBase = TWeakPtr<FDerived>(Derived);
	EXPECT_EQ(WeakBase.Pin().Get(), Base.Get());

	TSharedPtr<FBase> EmptyBase;
	EXPECT_FALSE(StaticCastSharedPtr<FDerived>(EmptyBase).IsValid());
}

TEST(SharedPointer, AdoptedObjectIsDeletedAsItsOwnType)
{
	FTrackedElementGuard Guard;
	{
		// FBase has no virtual destructor: the adopted FDerived must still be destroyed as one.
		TSharedPtr<FBase> Base(new FDerived(3));
		TSharedRef<FDerived> Ref(new FDerived(4));
		EXPECT_EQ(FTrackedElement::Counts.Live(), 2);
	}
	EXPECT_EQ(FTrackedElement::Counts.Live(), 0);
}

TEST(SharedPointer, SharedFromThis)
{
	TSharedRef<FSelfAware> Made = MakeShared<FSelfAware>();
	TSharedRef<FSelfAware> Again = Made->AsShared();
	EXPECT_EQ(Again.Get(), Made.Get());
	// AsShared joins the existing counts. A second, separate count would read 1 here and destroy
	// the object twice.
	EXPECT_EQ(Made.GetSharedReferenceCount(), 2);
	const FSelfAware& ConstObject = *Made;
	TSharedRef<const FSelfAware> ConstShared = ConstObject.AsShared();
	EXPECT_EQ(ConstShared->Value, 3);

	TSharedPtr<FSelfAware> Adopted(new FSelfAware);
	// The reference from AsShared lasts only for this statement, so the Reset below releases the
	// last one.
	EXPECT_EQ(Adopted->AsShared().Get(), Adopted.Get());
	TWeakPtr<FSelfAware> Weak = Adopted->AsWeak();
	Adopted.Reset();
	EXPECT_FALSE(Weak.Pin().IsValid());
}

TEST(SharedPointer, CountsStayExactAcrossThreads)
{
	FTrackedElementGuard Guard;
	TSharedPtr<FTrackedElement> Shared = MakeShared<FTrackedElement>(1);
	TWeakPtr<FTrackedElement> Weak = Shared;
	constexpr int32 ThreadCount = 8;
	// Holds the threads in a spin loop until all of them exist, so that their rounds overlap.
	std::atomic<bool> bGo{false};
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < ThreadCount; ++Thread)
	{
		Threads.emplace_back(
			[&Shared, &Weak, &bGo]
			{
				while (!bGo.load())
				{
				}
				for (int32 Round = 0; Round < 50000; ++Round)
				{
					// Threads may copy Shared and Weak at the same time because nobody modifies
					// either variable until all have been joined. Each round takes and returns two
					// strong references and one weak.
					TSharedPtr<FTrackedElement> Copy = Shared;
					TSharedPtr<FTrackedElement> Pinned = Weak.Pin();
					TWeakPtr<FTrackedElement> WeakCopy = Copy;
					EXPECT_TRUE(Pinned.IsValid());
				}
			});
	}
	bGo.store(true);
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// A lost decrement among the 400000 rounds would leave the count above 1, and a lost increment
	// would have destroyed the element too early.
	EXPECT_TRUE(Shared.IsUnique());
	Shared.Reset();
	EXPECT_EQ(FTrackedElement::Counts.Live(), 0);
	EXPECT_FALSE(Weak.Pin().IsValid());
}

TEST(SharedPointer, LastReleaseRacingWithPinsDestroysOnce)
{
	FTrackedElementGuard Guard;
	for (int32 Round = 0; Round < 200; ++Round)
	{
		TSharedPtr<FTrackedElement> Shared = MakeShared<FTrackedElement>(Round);
		TWeakPtr<FTrackedElement> Weak = Shared;
		// The thread pins through its own captured copy of Weak while the main thread drops the
		// last strong reference. A pin either fails or keeps the element readable until Pinned
		// goes, so the destruction may happen on either thread.
		std::thread Pinner(
			[Weak, Round]
			{
				for (int32 Attempt = 0; Attempt < 1000; ++Attempt)
				{
					if (TSharedPtr<FTrackedElement> Pinned = Weak.Pin())
					{
						EXPECT_EQ(Pinned->GetValue(), Round);
					}
				}
			});
		Shared.Reset();
		Pinner.join();
		EXPECT_FALSE(Weak.Pin().IsValid());
	}
}

TEST(SharedPointer, HashesInSets)
{
	TSharedPtr<int32> First = MakeShared<int32>(1);
	TSharedPtr<int32> Second = MakeShared<int32>(2);
	// The repeated First is not stored again. Its count of 2 is the variable plus one entry in the
	// set, as the initializer list's copies are gone by then.
	TSet<TSharedPtr<int32>> Set{First, Second, First};
	EXPECT_EQ(Set.Num(), 2);
	EXPECT_TRUE(Set.Contains(Second));
	EXPECT_EQ(First.GetSharedReferenceCount(), 2);
}

TEST(SharedPointerDeathTest, ChecksEmptyPointersAndDeadObjects)
{
	// The threadsafe style runs the test binary anew for each death check instead of only forking,
	// which matters in a process that may have other threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TSharedPtr<int32> Empty;
	EXPECT_DEATH(Empty.ToSharedRef(), "IsValid\\(\\)");
	EXPECT_DEATH(*Empty, "IsValid\\(\\)");
	// Lives on the stack and was never given to a shared pointer, so there are no counts for
	// AsShared to join.
	FSelfAware Unowned;
	EXPECT_DEATH(Unowned.AsShared(), "Shared.IsValid\\(\\)");
	// The count never rises again from zero: the dying object cannot be shared again.
	EXPECT_DEATH(MakeShared<FResurrecting>(), "Shared.IsValid\\(\\)");
}
