// TMap<K, V, KeyTraits>: a hash map from unique keys to values, with stable slots and iteration in
// ascending slot order; TPair<K, V>, its entry; FScriptMap and FScriptMapLayout, its untyped view.
//
// Design. A map is a TSet of TPair<K, V> whose traits hash and match the pair's Key only, so
// everything Set.h says holds: an entry keeps its slot for life, a new key takes the most recently
// freed slot (else the next one at the end), and without removals iteration follows the order in which
// keys were first added. Adding a key that is already present (by KeyTraits) keeps the entry in its
// slot and assigns both the new key, so the entry takes the new key's spelling, and the new value.
//
// Script use: a TMap<K, V> is laid out exactly as an FScriptMap (an FScriptSet of pairs). Reflection
// computes FScriptMapLayout::Get(key size, key alignment, value size, value alignment) once and uses
// the FScriptSet operations with Layout.SetLayout; a pair's value starts Layout.ValueOffset bytes into
// the element. Not thread-safe.
#pragma once

#include <initializer_list>
#include <utility>

#include "Containers/Array.h"
#include "Containers/ContainerFwd.h"
#include "Containers/Set.h"
#include "CoreTypes.h"

template<class K, class V>
struct TPair
{
	TPair() = default;
	template<class KeyArgType, class ValueArgType>
	TPair(KeyArgType&& InKey, ValueArgType&& InValue)
		: Key(std::forward<KeyArgType>(InKey))
		, Value(std::forward<ValueArgType>(InValue))
	{
	}

	bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }

	K Key;
	V Value;
};

using FScriptMap = FScriptSet;

struct FScriptMapLayout
{
	int32 ValueOffset;
	FScriptSetLayout SetLayout;

	// The layout of TPair<K, V> for a key and a value of the given sizes and alignments.
	static constexpr FScriptMapLayout Get(int32 KeySize, int32 KeyAlignment, int32 ValueSize, int32 ValueAlignment)
	{
		const int32 ValueOffset = (KeySize + ValueAlignment - 1) / ValueAlignment * ValueAlignment;
		const int32 PairAlignment = KeyAlignment > ValueAlignment ? KeyAlignment : ValueAlignment;
		const int32 PairSize = (ValueOffset + ValueSize + PairAlignment - 1) / PairAlignment * PairAlignment;
		return {ValueOffset, FScriptSet::GetLayout(PairSize, PairAlignment)};
	}
};

// A map's set traits: elements are pairs, keys are their Key member.
template<class K, class V, class KeyTraits>
struct TMapKeyTraits
{
	using KeyType = K;
	static const K& GetElementKey(const TPair<K, V>& Pair) { return Pair.Key; }
	static uint32 GetKeyHash(const K& Key) { return KeyTraits::GetKeyHash(Key); }
	static bool Matches(const K& A, const K& B) { return KeyTraits::Matches(A, B); }
};

// Iterates a map's set of pairs, adding Key() and Value().
template<class SetType, class PairType>
class TMapIterator : public TSlotIterator<SetType, PairType>
{
public:
	using TSlotIterator<SetType, PairType>::TSlotIterator;

	decltype(auto) Key() const { return ((**this).Key); }
	decltype(auto) Value() const { return ((**this).Value); }
};

template<class K, class V, class KeyTraits>
class TMap
{
public:
	using KeyType = K;
	using ValueType = V;
	using PairType = TPair<K, V>;
	using SetType = TSet<PairType, TMapKeyTraits<K, V, KeyTraits>>;
	using TIterator = TMapIterator<SetType, PairType>;
	using TConstIterator = TMapIterator<const SetType, const PairType>;

	TMap() = default;
	TMap(std::initializer_list<PairType> Pairs)
	{
		for (const PairType& Pair : Pairs)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }

	// Adds Key with Value, or, when Key is present, gives its entry Key's spelling and Value in place.
	// Returns the stored value.
	V& Add(const K& Key, const V& Value) { return AddOrAssign(Key, Value); }
	V& Add(const K& Key, V&& Value) { return AddOrAssign(Key, std::move(Value)); }
	V& Add(K&& Key, const V& Value) { return AddOrAssign(std::move(Key), Value); }
	V& Add(K&& Key, V&& Value) { return AddOrAssign(std::move(Key), std::move(Value)); }

	// As Add, with the value constructed from ValueArguments.
	template<class... ValueArgTypes>
	V& Emplace(const K& Key, ValueArgTypes&&... ValueArguments) { return AddOrAssign(Key, V(std::forward<ValueArgTypes>(ValueArguments)...)); }
	template<class... ValueArgTypes>
	V& Emplace(K&& Key, ValueArgTypes&&... ValueArguments) { return AddOrAssign(std::move(Key), V(std::forward<ValueArgTypes>(ValueArguments)...)); }

	// The value stored for Key, or null.
	V* Find(const K& Key)
	{
		PairType* Pair = Pairs.Find(Key);
		return Pair != nullptr ? &Pair->Value : nullptr;
	}
	const V* Find(const K& Key) const
	{
		const PairType* Pair = Pairs.Find(Key);
		return Pair != nullptr ? &Pair->Value : nullptr;
	}

	// A copy of the value stored for Key, or a value-initialised V.
	V FindRef(const K& Key) const
	{
		const V* Value = Find(Key);
		return Value != nullptr ? *Value : V();
	}

	bool Contains(const K& Key) const { return Pairs.Contains(Key); }

	// The value stored for Key, adding a value-initialised one first when Key is absent.
	V& FindOrAdd(const K& Key) { return FindOrAddImpl(Key); }
	V& FindOrAdd(K&& Key) { return FindOrAddImpl(std::move(Key)); }

	// The value stored for Key, which must be present (checked).
	V& operator[](const K& Key)
	{
		V* Value = Find(Key);
		OSTRELLE_CHECK(Value != nullptr);
		return *Value;
	}
	const V& operator[](const K& Key) const
	{
		const V* Value = Find(Key);
		OSTRELLE_CHECK(Value != nullptr);
		return *Value;
	}

	// Removes the entry for Key; returns the number removed (0 or 1).
	int32 Remove(const K& Key) { return Pairs.Remove(Key); }

	// Destroys every entry and leaves room for exactly Slack.
	void Empty(int32 Slack = 0) { Pairs.Empty(Slack); }

	// Destroys every entry and keeps the memory.
	void Reset() { Pairs.Reset(); }

	void Reserve(int32 Count) { Pairs.Reserve(Count); }

	// Replaces OutKeys' contents with the keys in iteration order; returns their number.
	int32 GetKeys(TArray<K>& OutKeys) const
	{
		OutKeys.Reset(Num());
		for (const PairType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}

	// The set of pairs, for code that needs slot indices.
	SetType& GetPairs() { return Pairs; }
	const SetType& GetPairs() const { return Pairs; }

	// Iteration in ascending slot order; keys must not be changed through an iterator.
	TIterator CreateIterator() { return TIterator(Pairs, 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Pairs, 0); }
	TIterator begin() { return TIterator(Pairs, 0); }
	TIterator end() { return TIterator(Pairs, Pairs.GetMaxIndex()); }
	TConstIterator begin() const { return TConstIterator(Pairs, 0); }
	TConstIterator end() const { return TConstIterator(Pairs, Pairs.GetMaxIndex()); }

private:
	// Checked where entries are made rather than at class level, so that a value type may hold a map
	// of itself.
	static constexpr bool MatchesScriptLayout()
	{
		constexpr FScriptMapLayout Layout = FScriptMapLayout::Get(sizeof(K), alignof(K), sizeof(V), alignof(V));
		return FScriptSet::GetLayout(sizeof(PairType), alignof(PairType)).SlotLayout.Size == Layout.SetLayout.SlotLayout.Size
			&& Layout.ValueOffset + static_cast<int32>(sizeof(V)) <= static_cast<int32>(sizeof(PairType));
	}

	template<class KeyArgType, class ValueArgType>
	V& AddOrAssign(KeyArgType&& Key, ValueArgType&& Value)
	{
		static_assert(MatchesScriptLayout(), "TPair<K, V> must be laid out as FScriptMapLayout describes");
		const uint32 KeyHash = KeyTraits::GetKeyHash(Key);
		const int32 Found = Pairs.FindIndexByHash(KeyHash, Key);
		if (Found != INDEX_NONE)
		{
			PairType& Pair = Pairs.GetAt(Found);
			Pair.Key = std::forward<KeyArgType>(Key);
			Pair.Value = std::forward<ValueArgType>(Value);
			return Pair.Value;
		}
		return Pairs.GetAt(Pairs.EmplaceByHash(KeyHash, std::forward<KeyArgType>(Key), std::forward<ValueArgType>(Value))).Value;
	}

	template<class KeyArgType>
	V& FindOrAddImpl(KeyArgType&& Key)
	{
		const uint32 KeyHash = KeyTraits::GetKeyHash(Key);
		const int32 Found = Pairs.FindIndexByHash(KeyHash, Key);
		const int32 Index = Found != INDEX_NONE ? Found : Pairs.EmplaceByHash(KeyHash, std::forward<KeyArgType>(Key), V());
		return Pairs.GetAt(Index).Value;
	}

	SetType Pairs;
};
