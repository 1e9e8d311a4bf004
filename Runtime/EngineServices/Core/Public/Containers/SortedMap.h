// TSortedMap<K, V, Less>: a map from unique keys to values that iterates in ascending key order;
// TLess<T>, the default order (operator<). Not thread-safe.
//
// Design. The entries are TPair<K, V> in one TArray, kept sorted by Less on the key; lookups are binary
// searches, and an insertion or removal shifts the entries behind it. Two keys are the same key when
// neither is less than the other. Meant for small maps that are read in order (format arguments) or
// searched far more often than changed. Adding or removing invalidates pointers to entries.
#pragma once

#include <utility>

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"

template<class T>
struct TLess
{
	bool operator()(const T& A, const T& B) const { return A < B; }
};

template<class K, class V, class Less = TLess<K>>
class TSortedMap
{
public:
	using PairType = TPair<K, V>;

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }
	void Reserve(int32 Count) { Pairs.Reserve(Count); }
	void Empty(int32 Slack = 0) { Pairs.Empty(Slack); }
	void Reset() { Pairs.Reset(); }

	// Adds the pair, or, when the key is present, gives its entry the new key and value.
	// Returns the entry's value.
	template<class KeyArgType, class ValueArgType>
	V& Add(KeyArgType&& Key, ValueArgType&& Value)
	{
		const int32 Index = LowerBound(Key);
		if (IsKeyAt(Index, Key))
		{
			PairType& Pair = Pairs.GetData()[Index];
			Pair.Key = std::forward<KeyArgType>(Key);
			Pair.Value = std::forward<ValueArgType>(Value);
			return Pair.Value;
		}
		Pairs.EmplaceAt(Index, std::forward<KeyArgType>(Key), std::forward<ValueArgType>(Value));
		return Pairs.GetData()[Index].Value;
	}

	// The value of Key, added default-constructed when absent.
	V& FindOrAdd(const K& Key)
	{
		const int32 Index = LowerBound(Key);
		if (!IsKeyAt(Index, Key))
		{
			Pairs.EmplaceAt(Index, Key, V());
		}
		return Pairs.GetData()[Index].Value;
	}

	// The value of Key, or null when absent.
	V* Find(const K& Key)
	{
		const int32 Index = LowerBound(Key);
		return IsKeyAt(Index, Key) ? &Pairs.GetData()[Index].Value : nullptr;
	}
	const V* Find(const K& Key) const { return const_cast<TSortedMap*>(this)->Find(Key); }

	// A copy of the value of Key, or a default-constructed value when absent.
	V FindRef(const K& Key) const
	{
		const V* Value = Find(Key);
		return Value != nullptr ? *Value : V();
	}

	bool Contains(const K& Key) const { return Find(Key) != nullptr; }

	// The value of Key, which must be present (checked).
	V& operator[](const K& Key)
	{
		V* Value = Find(Key);
		OSTRELLE_CHECK(Value != nullptr);
		return *Value;
	}
	const V& operator[](const K& Key) const { return (*const_cast<TSortedMap*>(this))[Key]; }

	// Removes Key's entry; returns the number of entries removed (0 or 1).
	int32 Remove(const K& Key)
	{
		const int32 Index = LowerBound(Key);
		if (!IsKeyAt(Index, Key))
		{
			return 0;
		}
		Pairs.RemoveAt(Index);
		return 1;
	}

	// Appends the keys in ascending order.
	void GetKeys(TArray<K>& OutKeys) const
	{
		for (const PairType& Pair : *this)
		{
			OutKeys.Add(Pair.Key);
		}
	}

	// Entries in ascending key order. Changing a key through an iterator breaks the order.
	PairType* begin() { return Pairs.GetData(); }
	PairType* end() { return Pairs.GetData() + Pairs.Num(); }
	const PairType* begin() const { return Pairs.GetData(); }
	const PairType* end() const { return Pairs.GetData() + Pairs.Num(); }

	bool operator==(const TSortedMap& Other) const { return Pairs == Other.Pairs; }

private:
	// The index of the first entry whose key is not less than Key (Num() when there is none).
	int32 LowerBound(const K& Key) const
	{
		int32 First = 0;
		int32 Count = Pairs.Num();
		const PairType* Data = Pairs.GetData();
		while (Count > 0)
		{
			const int32 Half = Count / 2;
			if (Less()(Data[First + Half].Key, Key))
			{
				First += Half + 1;
				Count -= Half + 1;
			}
			else
			{
				Count = Half;
			}
		}
		return First;
	}

	bool IsKeyAt(int32 Index, const K& Key) const { return Index < Pairs.Num() && !Less()(Key, Pairs.GetData()[Index].Key); }

	TArray<PairType> Pairs;
};
