/*
 * Checks that the script container helpers and the typed containers agree on the same memory. A
 * helper changes a TArray, TSet or TMap through its property and a raw address, and the test then
 * reads the result through the typed member. The properties come from the described struct
 * FContainers by way of Member, so the names given in DescribeType tie the two sides together. In
 * the set and map tests, elements added unindexed are filled in place first, and lookups come only
 * after Rehash. The live count in FCounted shows whether the helpers construct and destroy
 * elements in balance.
 */
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Properties/NumericProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StructProperty.h"

namespace
{
	// Counts live instances, so the helpers' constructions and destructions can be balanced.
	struct FCounted
	{
		// Shared by all tests in the process, so each test compares against a value taken at its
		// start instead of against zero.
		static inline int32 Live = 0;
		// The nonzero default tells a constructed element from a zero-filled one, which would read
		// 0 here.
		int32 Value = 7;
		FString Label = u"unset";

		FCounted() { ++Live; }
		// Written out so that copies are counted too; the implicit copy constructor would leave
		// Live alone while the destructor still lowered it.
		FCounted(const FCounted& Other)
			: Value(Other.Value)
			, Label(Other.Label)
		{
			++Live;
		}
		FCounted& operator=(const FCounted&) = default;
		~FCounted() { --Live; }
		// Compares Value only, in step with GetTypeHash below. Equal elements must hash alike, so
		// adding Label here would mean hashing it as well.
		bool operator==(const FCounted& Other) const { return Value == Other.Value; }

		static void DescribeType(TStructDescriber<FCounted>& Type)
		{
			Type.Name(u"Counted").Package(u"/Script/ReflectionTests");
			Type.Property(u"Value", &FCounted::Value);
			Type.Property(u"Label", &FCounted::Label);
		}
	};

	// Sits in the namespace of FCounted so that argument-dependent lookup finds it. The inner call
	// needs the leading :: because this overload hides the global ones.
	uint32 GetTypeHash(const FCounted& Counted)
	{
		return ::GetTypeHash(Counted.Value);
	}

	struct FContainers
	{
		TArray<int32> Numbers;
		TArray<FCounted> Counted;
		TSet<FString> Words;
		TSet<FCounted> CountedSet;
		TMap<FString, int32> Scores;
		TMap<int32, FCounted> ById;

		static void DescribeType(TStructDescriber<FContainers>& Type)
		{
			Type.Name(u"Containers").Package(u"/Script/ReflectionTests");
			Type.Property(u"Numbers", &FContainers::Numbers);
			Type.Property(u"Counted", &FContainers::Counted);
			Type.Property(u"Words", &FContainers::Words);
			Type.Property(u"CountedSet", &FContainers::CountedSet);
			Type.Property(u"Scores", &FContainers::Scores);
			Type.Property(u"ById", &FContainers::ById);
		}
	};

	template<class PropertyType>
	const PropertyType* Member(const char16_t* Name)
	{
		// Name must be one of those given in FContainers::DescribeType, and PropertyType must
		// match the kind of that member.
		return CastFieldChecked<PropertyType>(StaticStruct<FContainers>()->FindPropertyByName(FName(Name)));
	}

	template<class T, class PropertyType>
	T& ValueOf(FContainers& Containers, const PropertyType* Property)
	{
		return *static_cast<T*>(Property->GetValueAddress(&Containers));
	}
}

TEST(ScriptArrayHelper, ResizeKeepsDefaultsAndDestroys)
{
	FContainers Containers;
	Containers.Numbers = {1, 2, 3};
	const FArrayProperty* Numbers = Member<FArrayProperty>(u"Numbers");
	// The helper works on the address of Containers.Numbers, so its changes show in the typed
	// array without any copying back.
	FScriptArrayHelper Array(Numbers, Numbers->GetValueAddress(&Containers));
	EXPECT_EQ(Array.Num(), 3);
	Array.Resize(5);
	EXPECT_EQ(Containers.Numbers, (TArray<int32>{1, 2, 3, 0, 0}));
	Array.Resize(1);
	EXPECT_EQ(Containers.Numbers, (TArray<int32>{1}));
	*static_cast<int32*>(Array.GetElementPtr(Array.AddValues(2) + 1)) = 9;
	// The array held one element, so AddValues(2) returned 1, the first new index. Adding 1 to it
	// puts the 9 in slot 2, and slot 1 keeps its zero.
	EXPECT_EQ(Containers.Numbers, (TArray<int32>{1, 0, 9}));
	Array.RemoveValues(0, 2);
	EXPECT_EQ(Containers.Numbers, (TArray<int32>{9}));
	Array.EmptyValues();
	EXPECT_TRUE(Containers.Numbers.IsEmpty());
}

TEST(ScriptArrayHelper, NewStructElementsAreDefaultConstructed)
{
	const int32 LiveBefore = FCounted::Live;
	{
		FContainers Containers;
		const FArrayProperty* Counted = Member<FArrayProperty>(u"Counted");
		// This is what makes the helper run the constructor for new elements instead of filling
		// them with zeros.
		EXPECT_FALSE(Counted->GetInner()->IsZeroConstructible());
		FScriptArrayHelper Array(Counted, Counted->GetValueAddress(&Containers));
		Array.Resize(3);
		ASSERT_EQ(Containers.Counted.Num(), 3);
		EXPECT_EQ(Containers.Counted[2].Value, 7);
		EXPECT_EQ(Containers.Counted[2].Label, FString(u"unset"));
		EXPECT_EQ(FCounted::Live, LiveBefore + 3);
		Array.Resize(1);
		// Shrinking from 3 to 1 has to run two destructors; the last one runs when Containers
		// leaves the block.
		EXPECT_EQ(FCounted::Live, LiveBefore + 1);
	}
	EXPECT_EQ(FCounted::Live, LiveBefore);
}

TEST(ScriptSetHelper, UnindexedAddsBecomeFindableByTheTypedSetAfterRehash)
{
	FContainers Containers;
	Containers.Words = {u"old"};
	const FSetProperty* Words = Member<FSetProperty>(u"Words");
	FScriptSetHelper Set(Words, Words->GetValueAddress(&Containers));
	Set.EmptyElements(3);
	EXPECT_EQ(Set.Num(), 0);
	// Each slot already holds a constructed FString, which is why plain assignment through the
	// pointer works.
	for (const char16_t* Word : {u"alpha", u"Beta", u"gamma"})
	{
		*static_cast<FString*>(Set.GetElementPtr(Set.AddUnindexedElement())) = Word;
	}
	// The words were written after their slots were added, so the hash index can only be built
	// now.
	Set.Rehash();
	EXPECT_EQ(Containers.Words.Num(), 3);
	EXPECT_TRUE(Containers.Words.Contains(u"gamma"));
	// The typed set's own traits match FString keys without regard to case; the helper hashes alike.
	EXPECT_TRUE(Containers.Words.Contains(u"BETA"));
	EXPECT_FALSE(Containers.Words.Contains(u"old"));
	// The lookup takes the address of an element, so the probe has to be a real FString and not a
	// literal.
	const FString Probe(u"ALPHA");
	EXPECT_NE(Set.FindElementIndex(&Probe), INDEX_NONE);
}

TEST(ScriptSetHelper, RehashKeepsTheLaterOfMatchingElements)
{
	FContainers Containers;
	const FSetProperty* Words = Member<FSetProperty>(u"Words");
	FScriptSetHelper Set(Words, Words->GetValueAddress(&Containers));
	Set.EmptyElements();
	for (const char16_t* Word : {u"key", u"other", u"KEY"})
	{
		*static_cast<FString*>(Set.GetElementPtr(Set.AddUnindexedElement())) = Word;
	}
	Set.Rehash();
	ASSERT_EQ(Containers.Words.Num(), 2);
	ASSERT_NE(Containers.Words.Find(u"key"), nullptr);
	EXPECT_EQ(*Containers.Words.Find(u"key"), FString(u"KEY"));

	// A yielding slot's element is the one that goes, whichever slot it is in.
	const struct
	{
		// The slot whose element loses against a match. With 2 the late "KEY" goes and "key"
		// stays, with 0 the early "key" goes, and with INDEX_NONE the later one wins as in a plain
		// Rehash.
		int32 YieldingIndex;
		const char16_t* Kept;
	} Yielding[] = {{2, u"key"}, {0, u"KEY"}, {INDEX_NONE, u"KEY"}};
	for (const auto& Case : Yielding)
	{
		// Starts each case from an empty set, so that the yielding indexes again mean the first
		// and third word.
		Set.EmptyElements();
		for (const char16_t* Word : {u"key", u"other", u"KEY"})
		{
			*static_cast<FString*>(Set.GetElementPtr(Set.AddUnindexedElement())) = Word;
		}
		Set.Rehash(Case.YieldingIndex);
		ASSERT_EQ(Containers.Words.Num(), 2);
		ASSERT_NE(Containers.Words.Find(u"key"), nullptr);
		EXPECT_EQ(*Containers.Words.Find(u"key"), FString(Case.Kept)) << Case.YieldingIndex;
	}
}

TEST(ScriptSetHelper, AddFindAndRemoveElementsOfStructs)
{
	const int32 LiveBefore = FCounted::Live;
	{
		FContainers Containers;
		const FSetProperty* CountedSet = Member<FSetProperty>(u"CountedSet");
		FScriptSetHelper Set(CountedSet, CountedSet->GetValueAddress(&Containers));
		FCounted Element;
		Element.Value = 3;
		const int32 Index = Set.AddElement(&Element);
		// Adding an equal element returns the index of the one present and does not grow the set.
		EXPECT_EQ(Set.AddElement(&Element), Index);
		EXPECT_EQ(Containers.CountedSet.Num(), 1);
		EXPECT_TRUE(Containers.CountedSet.Contains(Element));
		EXPECT_EQ(Set.FindElementIndex(&Element), Index);
		Set.RemoveAt(Index);
		EXPECT_TRUE(Containers.CountedSet.IsEmpty());
		EXPECT_EQ(Set.FindElementIndex(&Element), INDEX_NONE);
		// The slot keeps its default-constructed value, so Rehash must index an element nobody has
		// written to.
		Set.GetElementPtr(Set.AddUnindexedElement());
		Set.Rehash();
		EXPECT_EQ(Containers.CountedSet.Num(), 1);
	}
	EXPECT_EQ(FCounted::Live, LiveBefore);
}

TEST(ScriptMapHelper, UnindexedPairsBecomeFindableAfterRehash)
{
	const int32 LiveBefore = FCounted::Live;
	{
		FContainers Containers;
		Containers.ById.Add(1, FCounted());
		const FMapProperty* ById = Member<FMapProperty>(u"ById");
		FScriptMapHelper Map(ById, ById->GetValueAddress(&Containers));
		Map.EmptyValues(2);
		EXPECT_TRUE(Containers.ById.IsEmpty());
		for (int32 Id : {10, 20})
		{
			const int32 Index = Map.AddUnindexedPair();
			*static_cast<int32*>(Map.GetKeyPtr(Index)) = Id;
			// The value is constructed along with the pair, before anything is assigned to it,
			// hence the default 7.
			EXPECT_EQ(static_cast<FCounted*>(Map.GetValuePtr(Index))->Value, 7);
			static_cast<FCounted*>(Map.GetValuePtr(Index))->Value = Id * 2;
		}
		Map.Rehash();
		ASSERT_NE(Containers.ById.Find(20), nullptr);
		EXPECT_EQ(Containers.ById.Find(20)->Value, 40);
		EXPECT_EQ(Containers.ById.Find(10)->Value, 20);
		const int32 Key = 10;
		EXPECT_EQ(static_cast<FCounted*>(Map.FindValueFromKey(&Key))->Value, 20);
		// Removing key 10 must also destroy its FCounted, which leaves only the value of key 20
		// alive.
		Map.RemoveAt(Map.FindMapIndexWithKey(&Key));
		EXPECT_EQ(Containers.ById.Num(), 1);
		EXPECT_EQ(FCounted::Live, LiveBefore + 1);
	}
	EXPECT_EQ(FCounted::Live, LiveBefore);
}

TEST(ScriptMapHelper, RehashKeepsTheLaterOfMatchingKeys)
{
	FContainers Containers;
	const FMapProperty* Scores = Member<FMapProperty>(u"Scores");
	FScriptMapHelper Map(Scores, Scores->GetValueAddress(&Containers));
	for (const auto& [Key, Value] : {std::pair{u"one", 1}, std::pair{u"two", 2}, std::pair{u"ONE", 11}})
	{
		const int32 Index = Map.AddUnindexedPair();
		*static_cast<FString*>(Map.GetKeyPtr(Index)) = Key;
		*static_cast<int32*>(Map.GetValuePtr(Index)) = Value;
	}
	Map.Rehash();
	EXPECT_EQ(Containers.Scores.Num(), 2);
	EXPECT_EQ(Containers.Scores.FindRef(u"one"), 11);
	EXPECT_EQ(Containers.Scores.FindRef(u"two"), 2);

	// The pair in the yielding slot gives way to the one it matches; unmatched, it stays.
	Map.EmptyValues();
	for (const auto& [Key, Value] : {std::pair{u"one", 1}, std::pair{u"two", 2}, std::pair{u"ONE", 11}, std::pair{u"three", 3}})
	{
		const int32 Index = Map.AddUnindexedPair();
		*static_cast<FString*>(Map.GetKeyPtr(Index)) = Key;
		*static_cast<int32*>(Map.GetValuePtr(Index)) = Value;
	}
	// Slot 2 holds "ONE", which matches "one" in slot 0 and gives way, so the value 1 survives
	// over 11. Four pairs become three.
	Map.Rehash(2);
	EXPECT_EQ(Containers.Scores.Num(), 3);
	EXPECT_EQ(Containers.Scores.FindRef(u"one"), 1);
	EXPECT_EQ(Containers.Scores.FindRef(u"three"), 3);
}

TEST(ScriptContainers, ZeroConstructibleKindsAreZeroBytesByDefault)
{
	// The helpers zero-fill new elements of these kinds; their default values must be all zero bytes.
	const auto IsAllZero = [](const auto& Value) {
		const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(&Value);
		for (size_t Index = 0; Index < sizeof(Value); ++Index)
		{
			if (Bytes[Index] != 0)
			{
				return false;
			}
		}
		return true;
	};
	EXPECT_TRUE(IsAllZero(FString()));
	EXPECT_TRUE(IsAllZero(FName()));
	EXPECT_TRUE(IsAllZero(FText()));
	EXPECT_TRUE(IsAllZero(TArray<FString>()));
	EXPECT_FALSE(Member<FSetProperty>(u"Words")->IsZeroConstructible());
	EXPECT_TRUE(Member<FArrayProperty>(u"Numbers")->IsZeroConstructible());
}

TEST(ScriptContainers, PropertyCopyAndCompareOfContainers)
{
	FContainers Source;
	Source.Numbers = {4, 5};
	Source.Words = {u"a", u"b"};
	Source.ById.Add(3, FCounted());
	FContainers Copy;
	// Covers the members left empty in Source too, so copying and comparing must also work for
	// empty containers.
	for (const FProperty* Property : StaticStruct<FContainers>()->GetProperties())
	{
		Property->CopyCompleteValue(Property->GetValueAddress(&Copy), Property->GetValueAddress(&Source));
		EXPECT_TRUE(Property->Identical(Property->GetValueAddress(&Copy), Property->GetValueAddress(&Source)));
	}
	EXPECT_EQ(Copy.Numbers, Source.Numbers);
	// Finding "b" by "B" shows that the copied set has a working index, not just copied elements.
	EXPECT_TRUE(Copy.Words.Contains(u"B"));
	EXPECT_NE(Copy.ById.Find(3), nullptr);
	// Changes the copy alone: it now has three words against two, so Identical must fail. Shared
	// storage would still compare equal.
	Copy.Words.Add(u"c");
	const FProperty* Words = Member<FSetProperty>(u"Words");
	EXPECT_FALSE(Words->Identical(Words->GetValueAddress(&Copy), Words->GetValueAddress(&Source)));
}
