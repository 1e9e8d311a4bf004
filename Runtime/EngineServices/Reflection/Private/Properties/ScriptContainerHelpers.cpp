/*
 * Gives typed access to arrays, sets and maps whose element types are known only through
 * properties. The script containers manage raw slots, and the helpers construct and destroy the
 * elements in them: memory is obtained before elements are initialized, and elements are destroyed
 * before their slots are given up. Sets and maps can be filled in bulk by adding unindexed
 * elements, writing to them and then calling Rehash, which also drops duplicates. Until then,
 * lookups may miss the new elements. A helper doesn't own its container; it works directly on the
 * value it was given.
 */
#include "Properties/ScriptContainerHelpers.h"

#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"

namespace
{
	// A default element: zero bytes when that is the element's default, else the property's default.
	void InitializeElements(const FProperty* Property, void* First, int32 Count)
	{
		const int32 Size = Property->GetElementSize();
		if (Property->IsZeroConstructible())
		{
			FMemory::Memzero(First, static_cast<size_t>(Size) * static_cast<size_t>(Count));
			return;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Property->InitializeValue(static_cast<uint8*>(First) + static_cast<int64>(Index) * Size);
		}
	}

	// A hash function supplied with the property takes precedence over the property's generic
	// hash. Whichever pair is in use, keys that KeysMatch accepts must hash alike, because
	// FindIndex searches by hash.
	uint32 HashKey(const FScriptKeyFunctions& Functions, const FProperty* KeyProperty, const void* Key)
	{
		return Functions.Hash != nullptr ? Functions.Hash(Key) : KeyProperty->GetValueTypeHash(Key);
	}

	bool KeysMatch(const FScriptKeyFunctions& Functions, const FProperty* KeyProperty, const void* A, const void* B)
	{
		return Functions.Matches != nullptr ? Functions.Matches(A, B) : KeyProperty->Identical(A, B);
	}

	// Indexes every element, then keeps, of elements with matching keys, the one in the highest slot,
	// unless the element in slot YieldingIndex is among them: that one goes and the highest other stays.
	// Keys sit at the start of each element.
	template<class RemoveAtType>
	void RehashKeepingLast(FScriptSet& Set, const FScriptSetLayout& Layout, const FScriptKeyFunctions& Functions, const FProperty* KeyProperty,
		int32 YieldingIndex, RemoveAtType&& RemoveAt)
	{
		// The whole index is built first, duplicates included, since the loop below finds the
		// duplicates through it.
		Set.Rehash(Layout, [&](const void* Key) { return HashKey(Functions, KeyProperty, Key); });
		for (int32 Index = 0; Index < Set.GetMaxIndex(); ++Index)
		{
			if (!Set.IsValidIndex(Index))
			{
				continue;
			}
			const void* Key = Set.GetData(Index, Layout);
			// Lower slots with a matching key have gone already, so any match lies in a higher slot.
			for (;;)
			{
				// The element itself is excluded by address, as it would always be a candidate for
				// its own hash. With keys A, B, A in slots 0 to 2, slot 0 finds slot 2 and is
				// removed, leaving slots 1 and 2. If slot 2 is the yielding one, it is removed
				// instead and slot 0 stays.
				const int32 Later = Set.FindIndex(Layout, Set.GetStoredHash(Index, Layout),
					[&](const void* Other) { return Other != Key && KeysMatch(Functions, KeyProperty, Other, Key); });
				if (Later == INDEX_NONE)
				{
					break;
				}
				if (Later == YieldingIndex)
				{
					// Another higher slot may match as well; look again.
					RemoveAt(Later);
					YieldingIndex = INDEX_NONE;
					continue;
				}
				RemoveAt(Index);
				break;
			}
		}
	}
}

// The const_cast lets one helper serve both reading and writing. A caller that passes a const
// value must keep to the reading methods. Inner has to be declared before the size and alignment
// members, whose initializers read it.
FScriptArrayHelper::FScriptArrayHelper(const FArrayProperty* InProperty, const void* ArrayValue)
	: Inner(InProperty->GetInner())
	, Array(static_cast<FScriptArray*>(const_cast<void*>(ArrayValue)))
	, ElementSize(Inner->GetElementSize())
	, ElementAlignment(static_cast<uint32>(Inner->GetMinAlignment()))
{
}

void FScriptArrayHelper::InitializeRange(int32 First, int32 Count) const
{
	InitializeElements(Inner, static_cast<uint8*>(Array->GetData()) + static_cast<int64>(First) * ElementSize, Count);
}

// Runs destructors only; the count and the memory stay as they are, so the callers shrink or empty
// the array right afterwards.
void FScriptArrayHelper::DestroyRange(int32 First, int32 Count) const
{
	if (Inner->IsPlainOldData())
	{
		return;
	}
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		Inner->DestroyValue(static_cast<uint8*>(Array->GetData()) + static_cast<int64>(Index) * ElementSize);
	}
}

// The order differs by direction. Going from 5 to 3 destroys elements 3 and 4 while they still
// belong to the array; going from 2 to 5 makes room first and then initializes elements 2 to 4.
void FScriptArrayHelper::Resize(int32 Count)
{
	OSTRELLE_CHECK(Count >= 0);
	const int32 OldNum = Num();
	if (Count < OldNum)
	{
		DestroyRange(Count, OldNum - Count);
		Array->SetNumUninitialized(Count, ElementSize, ElementAlignment);
	}
	else if (Count > OldNum)
	{
		Array->SetNumUninitialized(Count, ElementSize, ElementAlignment);
		InitializeRange(OldNum, Count - OldNum);
	}
}

// Returns the index of the first added element. The new ones hold defaults, so they can be
// assigned to at once.
int32 FScriptArrayHelper::AddValues(int32 Count)
{
	const int32 First = Array->Add(Count, ElementSize, ElementAlignment);
	InitializeRange(First, Count);
	return First;
}

void FScriptArrayHelper::RemoveValues(int32 Index, int32 Count)
{
	OSTRELLE_CHECK(Index >= 0 && Count >= 0 && Index + Count <= Num());
	DestroyRange(Index, Count);
	// Remove is told only a size, not a type, which is why the destructors have to run before it.
	Array->Remove(Index, Count, ElementSize);
}

void FScriptArrayHelper::EmptyValues(int32 Slack)
{
	DestroyRange(0, Num());
	Array->Empty(Slack, ElementSize, ElementAlignment);
}

FScriptSetHelper::FScriptSetHelper(const FSetProperty* InProperty, const void* SetValue)
	: ElementProperty(InProperty->GetElementProperty())
	, Set(static_cast<FScriptSet*>(const_cast<void*>(SetValue)))
	, Layout(InProperty->GetSetLayout())
	, KeyFunctions(InProperty->GetKeyFunctions())
{
}

void* FScriptSetHelper::GetElementPtr(int32 Index) const
{
	OSTRELLE_CHECK(IsValidIndex(Index));
	return Set->GetData(Index, Layout);
}

void FScriptSetHelper::EmptyElements(int32 Slack)
{
	if (!ElementProperty->IsPlainOldData())
	{
		// Goes by slots up to GetMaxIndex() and skips the free ones; destroying a free slot would
		// treat raw memory as a live element.
		for (int32 Index = 0; Index < GetMaxIndex(); ++Index)
		{
			if (IsValidIndex(Index))
			{
				ElementProperty->DestroyValue(Set->GetData(Index, Layout));
			}
		}
	}
	Set->Empty(Slack, Layout);
}

// The element is live but not yet in the hash index. The caller fills it in and then calls Rehash,
// or links the slot itself as AddElement does.
int32 FScriptSetHelper::AddUnindexedElement()
{
	const int32 Index = Set->AddUninitialized(Layout);
	InitializeElements(ElementProperty, Set->GetData(Index, Layout), 1);
	return Index;
}

void FScriptSetHelper::Rehash(int32 YieldingIndex)
{
	RehashKeepingLast(*Set, Layout, KeyFunctions, ElementProperty, YieldingIndex, [this](int32 Index) { RemoveAt(Index); });
}

int32 FScriptSetHelper::FindElementIndex(const void* Element) const
{
	return Set->FindIndex(Layout, HashKey(KeyFunctions, ElementProperty, Element),
		[&](const void* Candidate) { return KeysMatch(KeyFunctions, ElementProperty, Candidate, Element); });
}

// Returns the slot of the matching element if there is one, leaving it untouched, and otherwise
// the slot of a new copy.
int32 FScriptSetHelper::AddElement(const void* Element)
{
	const int32 Found = FindElementIndex(Element);
	if (Found != INDEX_NONE)
	{
		return Found;
	}
	const int32 Index = AddUnindexedElement();
	void* Added = Set->GetData(Index, Layout);
	ElementProperty->CopySingleValue(Added, Element);
	// Linked after the copy, because the hash must be that of the final element and not of the
	// default put there first.
	Set->LinkElement(Index, HashKey(KeyFunctions, ElementProperty, Added), Layout);
	return Index;
}

// GetElementPtr checks the index, so an empty slot is caught before anything is destroyed.
void FScriptSetHelper::RemoveAt(int32 Index)
{
	ElementProperty->DestroyValue(GetElementPtr(Index));
	Set->RemoveAt(Index, Layout);
}

FScriptMapHelper::FScriptMapHelper(const FMapProperty* InProperty, const void* MapValue)
	: KeyProperty(InProperty->GetKeyProperty())
	, ValueProperty(InProperty->GetValueProperty())
	, Map(static_cast<FScriptMap*>(const_cast<void*>(MapValue)))
	, Layout(InProperty->GetMapLayout())
	, KeyFunctions(InProperty->GetKeyFunctions())
{
}

void* FScriptMapHelper::GetPairPtr(int32 Index) const
{
	OSTRELLE_CHECK(IsValidIndex(Index));
	return Map->GetData(Index, Layout.SetLayout);
}

// A pair has its key at offset 0 and its value at Layout.ValueOffset: with an offset of 8, the
// value starts 8 bytes after Pair.
void FScriptMapHelper::DestroyPair(void* Pair) const
{
	KeyProperty->DestroyValue(Pair);
	ValueProperty->DestroyValue(static_cast<uint8*>(Pair) + Layout.ValueOffset);
}

void FScriptMapHelper::EmptyValues(int32 Slack)
{
	// The walk can be skipped only if neither half of the pair needs destruction; a map from
	// integers to strings still needs it.
	if (!KeyProperty->IsPlainOldData() || !ValueProperty->IsPlainOldData())
	{
		for (int32 Index = 0; Index < GetMaxIndex(); ++Index)
		{
			if (IsValidIndex(Index))
			{
				DestroyPair(Map->GetData(Index, Layout.SetLayout));
			}
		}
	}
	Map->Empty(Slack, Layout.SetLayout);
}

int32 FScriptMapHelper::AddUnindexedPair()
{
	const int32 Index = Map->AddUninitialized(Layout.SetLayout);
	uint8* Pair = static_cast<uint8*>(Map->GetData(Index, Layout.SetLayout));
	InitializeElements(KeyProperty, Pair, 1);
	InitializeElements(ValueProperty, Pair + Layout.ValueOffset, 1);
	return Index;
}

// Duplicates are judged by key alone, so of two pairs with the same key the value in the surviving
// slot is the one kept.
void FScriptMapHelper::Rehash(int32 YieldingIndex)
{
	RehashKeepingLast(*Map, Layout.SetLayout, KeyFunctions, KeyProperty, YieldingIndex, [this](int32 Index) { RemoveAt(Index); });
}

int32 FScriptMapHelper::FindMapIndexWithKey(const void* Key) const
{
	return Map->FindIndex(Layout.SetLayout, HashKey(KeyFunctions, KeyProperty, Key),
		[&](const void* Candidate) { return KeysMatch(KeyFunctions, KeyProperty, Candidate, Key); });
}

// Returns null when the key is absent.
void* FScriptMapHelper::FindValueFromKey(const void* Key) const
{
	const int32 Index = FindMapIndexWithKey(Key);
	return Index != INDEX_NONE ? GetValuePtr(Index) : nullptr;
}

void FScriptMapHelper::RemoveAt(int32 Index)
{
	DestroyPair(GetPairPtr(Index));
	Map->RemoveAt(Index, Layout.SetLayout);
}
