// Type-erased access to the TArray, TSet and TMap values of reflected data, through their properties.
//
// A helper is a short-lived view: make one on the stack for a property and the address of one container
// value, use it, drop it. It owns nothing. New elements are default-constructed: zero-filled when the
// element property is zero-constructible, else initialised by the property. Removed elements are
// destroyed by their property.
//
// Sets and maps: slots are indexed from 0 to GetMaxIndex() - 1, and IsValidIndex tells which hold an
// element. An element added with AddUnindexedElement / AddUnindexedPair is not findable until Rehash,
// which indexes every element; when two elements then have matching keys, the one in the higher slot
// (for a container emptied before the adds: the one added last) is kept and the other destroyed. A slot
// given to Rehash as yielding is the exception: its element is the one destroyed when it matches another.
#pragma once

#include "Containers/Array.h"
#include "Properties/ArrayProperty.h"
#include "Properties/MapProperty.h"
#include "Properties/SetProperty.h"

class OSTRELLE_REFLECTION_EXPORT FScriptArrayHelper
{
public:
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* ArrayValue);

	int32 Num() const { return Array->Num(); }
	bool IsValidIndex(int32 Index) const { return Array->IsValidIndex(Index); }
	// Address of element Index (checked).
	void* GetElementPtr(int32 Index) const { return Array->GetElement(Index, ElementSize); }

	// Makes the array hold exactly Count elements: elements below the old count keep their contents,
	// new ones are default-constructed, those beyond Count are destroyed.
	void Resize(int32 Count);
	// Appends Count default-constructed elements and returns the index of the first.
	int32 AddValues(int32 Count = 1);
	// Destroys Count elements from Index on and closes the gap.
	void RemoveValues(int32 Index, int32 Count = 1);
	// Destroys every element and leaves room for Slack.
	void EmptyValues(int32 Slack = 0);

private:
	void InitializeRange(int32 First, int32 Count) const;
	void DestroyRange(int32 First, int32 Count) const;

	const FProperty* Inner;
	FScriptArray* Array;
	int32 ElementSize;
	uint32 ElementAlignment;
};

class OSTRELLE_REFLECTION_EXPORT FScriptSetHelper
{
public:
	FScriptSetHelper(const FSetProperty* InProperty, const void* SetValue);

	int32 Num() const { return Set->Num(); }
	int32 GetMaxIndex() const { return Set->GetMaxIndex(); }
	bool IsValidIndex(int32 Index) const { return Set->IsValidIndex(Index); }
	// Address of the element in valid slot Index (checked).
	void* GetElementPtr(int32 Index) const;
	const FProperty* GetElementProperty() const { return ElementProperty; }

	// Destroys every element and leaves room for Slack.
	void EmptyElements(int32 Slack = 0);
	// Adds a default-constructed element that lookups cannot find until Rehash; returns its slot.
	int32 AddUnindexedElement();
	// Indexes every element (see the header note for matching keys and for YieldingIndex).
	void Rehash(int32 YieldingIndex = INDEX_NONE);
	// The slot of the element matching Element, or INDEX_NONE. Every element must be indexed.
	int32 FindElementIndex(const void* Element) const;
	// Adds a copy of Element unless a matching element is present; returns the element's slot.
	int32 AddElement(const void* Element);
	// Destroys the element in valid slot Index and frees the slot.
	void RemoveAt(int32 Index);

private:
	const FProperty* ElementProperty;
	FScriptSet* Set;
	FScriptSetLayout Layout;
	FScriptKeyFunctions KeyFunctions;
};

class OSTRELLE_REFLECTION_EXPORT FScriptMapHelper
{
public:
	FScriptMapHelper(const FMapProperty* InProperty, const void* MapValue);

	int32 Num() const { return Map->Num(); }
	int32 GetMaxIndex() const { return Map->GetMaxIndex(); }
	bool IsValidIndex(int32 Index) const { return Map->IsValidIndex(Index); }
	// Addresses of the pair, key and value in valid slot Index (checked).
	void* GetPairPtr(int32 Index) const;
	void* GetKeyPtr(int32 Index) const { return GetPairPtr(Index); }
	void* GetValuePtr(int32 Index) const { return static_cast<uint8*>(GetPairPtr(Index)) + Layout.ValueOffset; }
	const FProperty* GetKeyProperty() const { return KeyProperty; }
	const FProperty* GetValueProperty() const { return ValueProperty; }

	// Destroys every pair and leaves room for Slack.
	void EmptyValues(int32 Slack = 0);
	// Adds a default-constructed pair that lookups cannot find until Rehash; returns its slot.
	int32 AddUnindexedPair();
	// Indexes every pair (see the header note for matching keys and for YieldingIndex).
	void Rehash(int32 YieldingIndex = INDEX_NONE);
	// The slot of the pair whose key matches Key, or INDEX_NONE. Every pair must be indexed.
	int32 FindMapIndexWithKey(const void* Key) const;
	// The value stored under Key, or null.
	void* FindValueFromKey(const void* Key) const;
	// Destroys the pair in valid slot Index and frees the slot.
	void RemoveAt(int32 Index);

private:
	void DestroyPair(void* Pair) const;

	const FProperty* KeyProperty;
	const FProperty* ValueProperty;
	FScriptMap* Map;
	FScriptMapLayout Layout;
	FScriptKeyFunctions KeyFunctions;
};
