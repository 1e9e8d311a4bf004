// TSet<T, KeyTraits>: a hash set with stable slots, and FScriptSet, its untyped core (also the core of
// TMap). Hashing and key matching come from KeyTraits (see KeyTraits.h).
//
// Design. Elements live in an FScriptSparseArray, so each keeps its slot for life, a new element takes
// the most recently freed slot, and iteration runs in ascending slot order (insertion order when
// nothing was removed). A slot holds the element, then its 32-bit hash, then the index of the next slot
// in its bucket chain:
//
//     [ element (ElementSize bytes, padded to 4) | uint32 Hash | int32 NextInBucket ]
//
// Buckets are a separate power-of-two array of chain heads (INDEX_NONE for an empty bucket); the bucket
// of a hash is its top bits after a multiplicative scramble, so weak hashes still spread. Up to
// eight elements a set has no buckets at all and a lookup compares the stored hashes of its slots in
// turn; beyond that it keeps at most one element per bucket on average, doubling the buckets when
// it has more (relinking from the stored hashes, so nothing is hashed twice).
//
// Invariants: every occupied slot that has been linked is on the chain of its hash's bucket (when
// buckets exist); stored hashes equal KeyTraits::GetKeyHash of the element's key. Removal unlinks the
// slot from its chain and frees it; the other elements stay where they are.
//
// Adding a key that is already present does not add a second element: the stored element is assigned
// from the new one in its slot (for a map: the key takes the new spelling, the value the new value).
//
// Script use (reflection's set and map helpers): compute the layout once with GetLayout(element size,
// element alignment); AddUninitialized() returns a slot for an element that is not yet hashed, which
// the caller constructs and then either links with LinkElement(Index, Hash) or, after adding several,
// indexes all at once with Rehash(GetHash). An element that is not linked may be missed by lookups.
// FindIndex takes the hash and a match callback; RemoveAt unlinks and frees a slot whose element the
// caller has destroyed. The core moves bytes only and never constructs or destroys; element types
// must be relocatable by memcpy (see Array.h). Not thread-safe.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "Containers/ContainerFwd.h"
#include "Containers/ContainerHelpers.h"
#include "Containers/KeyTraits.h"
#include "Containers/SparseArray.h"
#include "CoreTypes.h"
#include "Templates/FunctionRef.h"

struct FScriptSetLayout
{
	FScriptSparseArrayLayout SlotLayout;
	int32 HashOffset; // the uint32 hash sits here, the int32 chain link four bytes after it
};

class OSTRELLE_CORE_EXPORT FScriptSet
{
public:
	static constexpr FScriptSetLayout GetLayout(int32 ElementSize, int32 ElementAlignment)
	{
		const int32 HashOffset = (ElementSize + 3) / 4 * 4;
		return {FScriptSparseArray::GetLayout(HashOffset + 8, ElementAlignment), HashOffset};
	}

	FScriptSet() = default;
	FScriptSet(const FScriptSet&) = delete;
	FScriptSet& operator=(const FScriptSet&) = delete;
	FScriptSet(FScriptSet&& Other) noexcept
		: Elements(std::move(Other.Elements))
		, Buckets(Other.Buckets)
		, BucketCountLog2(Other.BucketCountLog2)
	{
		Other.Buckets = nullptr;
		Other.BucketCountLog2 = 0;
	}

	// Releases this set's memory (its elements must already be destroyed) and takes Other's.
	FScriptSet& operator=(FScriptSet&& Other) noexcept
	{
		if (this != &Other)
		{
			Elements = std::move(Other.Elements);
			FMemory::Free(Buckets);
			Buckets = Other.Buckets;
			BucketCountLog2 = Other.BucketCountLog2;
			Other.Buckets = nullptr;
			Other.BucketCountLog2 = 0;
		}
		return *this;
	}

	// Frees memory only; whoever owns the elements destroys them first.
	~FScriptSet() { FMemory::Free(Buckets); }

	int32 Num() const { return Elements.Num(); }
	bool IsEmpty() const { return Elements.IsEmpty(); }
	int32 GetMaxIndex() const { return Elements.GetMaxIndex(); }
	bool IsValidIndex(int32 Index) const { return Elements.IsValidIndex(Index); }
	int32 FindNextAllocatedIndex(int32 Index) const { return Elements.FindNextAllocatedIndex(Index); }
	void PrefetchStorage() const { Elements.PrefetchStorage(); }
	bool HasRoomForAdd() const { return Elements.HasRoomForAdd(); }

	// Address of the element in slot Index (below GetMaxIndex(); not checked).
	void* GetData(int32 Index, const FScriptSetLayout& Layout) const { return Elements.GetData(Index, Layout.SlotLayout); }

	// The hash stored with the element in slot Index.
	uint32 GetStoredHash(int32 Index, const FScriptSetLayout& Layout) const { return HashAt(Index, Layout); }

	// Occupies a slot for an element that is not yet hashed and returns its index; the element's
	// bytes are uninitialised.
	int32 AddUninitialized(const FScriptSetLayout& Layout)
	{
		const int32 Index = Elements.AddUninitialized(Layout.SlotLayout);
		HashAt(Index, Layout) = 0;
		NextAt(Index, Layout) = INDEX_NONE;
		return Index;
	}

	// Records Hash for the constructed element in slot Index, not yet linked, and links it.
	void LinkElement(int32 Index, uint32 Hash, const FScriptSetLayout& Layout)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		HashAt(Index, Layout) = Hash;
		if (Buckets == nullptr ? Num() > SmallSetLimit : Num() > (1 << BucketCountLog2))
		{
			GrowBuckets(Layout);
			return;
		}
		if (Buckets != nullptr)
		{
			int32& Head = Buckets[BucketOf(Hash)];
			NextAt(Index, Layout) = Head;
			Head = Index;
		}
	}

	// Fills this set, which must have no slot handed out (checked), with Count slots that the caller
	// laid out in Slots as this set's slots (each element followed by its hash), copying their bytes in
	// their order, when no two of them match by hash and Matches(element, element). The elements then
	// belong to the set: the caller must treat its copies as moved away, without destroying them. When
	// two match, nothing is taken, the set is left empty with room for Count, and false is returned.
	bool TryAdoptDistinctSlots(const void* Slots, int32 Count, const FScriptSetLayout& Layout,
		TFunctionRef<bool(const void*, const void*)> Matches);

	// Recomputes every element's hash with GetHash(element address) and rebuilds the buckets.
	void Rehash(const FScriptSetLayout& Layout, TFunctionRef<uint32(const void*)> GetHash);

	// The slot of the element with hash Hash for which Matches(element address) is true, or INDEX_NONE.
	int32 FindIndex(const FScriptSetLayout& Layout, uint32 Hash, TFunctionRef<bool(const void*)> Matches) const
	{
		return FindIndexByHash(Layout, Hash, Matches);
	}

	// As FindIndex, for a typed caller whose match function the compiler can inline.
	template<class MatchType>
	int32 FindIndexByHash(const FScriptSetLayout& Layout, uint32 Hash, MatchType&& Matches) const
	{
		if (Buckets == nullptr)
		{
			for (int32 Index = 0; Index < GetMaxIndex(); ++Index)
			{
				if (Elements.IsAllocated(Index) && HashAt(Index, Layout) == Hash && Matches(GetData(Index, Layout)))
				{
					return Index;
				}
			}
			return INDEX_NONE;
		}
		for (int32 Index = Buckets[BucketOf(Hash)]; Index != INDEX_NONE; Index = NextAt(Index, Layout))
		{
			if (HashAt(Index, Layout) == Hash && Matches(GetData(Index, Layout)))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Unlinks and frees occupied slot Index (checked), whose element the caller has already destroyed.
	void RemoveAt(int32 Index, const FScriptSetLayout& Layout);

	// Frees every slot (elements already destroyed) and keeps the memory.
	void Reset();

	// Frees every slot (elements already destroyed) and leaves room for exactly Slack elements.
	void Empty(int32 Slack, const FScriptSetLayout& Layout);

	// Frees every slot (elements already destroyed) and the memory, without touching it.
	void FreeStorage()
	{
		Elements.FreeStorage();
		FMemory::Free(Buckets);
		Buckets = nullptr;
		BucketCountLog2 = 0;
	}

	// Makes room for Count elements in all without growing again.
	void Reserve(int32 Count, const FScriptSetLayout& Layout);

	// Makes this set a byte copy of Other, hashes and buckets included (see
	// FScriptSparseArray::CopyStructureFrom); the caller then copy-constructs the elements.
	void CopyStructureFrom(const FScriptSet& Other, const FScriptSetLayout& Layout);

private:
	// Up to this many elements a set keeps no buckets and compares stored hashes slot by slot.
	static constexpr int32 SmallSetLimit = 8;

	uint32 BucketOf(uint32 Hash) const { return (Hash * 0x9E3779B9u) >> (32 - BucketCountLog2); }

	uint32& HashAt(int32 Index, const FScriptSetLayout& Layout) const
	{
		return *reinterpret_cast<uint32*>(static_cast<uint8*>(GetData(Index, Layout)) + Layout.HashOffset);
	}
	int32& NextAt(int32 Index, const FScriptSetLayout& Layout) const
	{
		return *reinterpret_cast<int32*>(static_cast<uint8*>(GetData(Index, Layout)) + Layout.HashOffset + 4);
	}

	// Links every element into buckets enough for one more element than the set now holds per bucket.
	void GrowBuckets(const FScriptSetLayout& Layout);
	void RebuildBuckets(int32 NewBucketCountLog2, const FScriptSetLayout& Layout);

	FScriptSparseArray Elements;
	int32* Buckets = nullptr; // 1 << BucketCountLog2 chain heads, or null for a small set
	int32 BucketCountLog2 = 0;
};

// How a set reaches the key of an element: the element itself, unless the traits name a KeyType and a
// GetElementKey(element) (as a map's traits do for its pairs).
template<class T, class KeyTraits>
struct TSetElementKey
{
	using Type = T;
	static const T& Get(const T& Element) { return Element; }
};

template<class T, class KeyTraits>
	requires requires { typename KeyTraits::KeyType; }
struct TSetElementKey<T, KeyTraits>
{
	using Type = typename KeyTraits::KeyType;
	static const Type& Get(const T& Element) { return KeyTraits::GetElementKey(Element); }
};

// Iteration (begin/end, CreateIterator) runs in ascending slot order. Elements are mutable, but their
// keys must not change.
template<class T, class KeyTraits>
class TSet : public TSlotContainer<TSet<T, KeyTraits>, T, FScriptSet>
{
	using FBase = TSlotContainer<TSet<T, KeyTraits>, T, FScriptSet>;
	using FBase::Core;
	using FBase::Layout;
	using FElementKey = TSetElementKey<T, KeyTraits>;

public:
	using KeyType = typename FElementKey::Type;
	using FBase::IsValidIndex;

	TSet() = default;
	TSet(std::initializer_list<T> Items)
	{
		for (const T& Item : Items)
		{
			Add(Item);
		}
	}

	// Adds Element, or assigns it to the stored element with the same key (which keeps its slot).
	// Returns the element's slot index.
	int32 Add(const T& Element) { return AddOrAssign(Element); }
	int32 Add(T&& Element) { return AddOrAssign(std::move(Element)); }

	template<class... ArgTypes>
	int32 Emplace(ArgTypes&&... Arguments)
	{
		return AddOrAssign(T(std::forward<ArgTypes>(Arguments)...));
	}

	// The slot of the element with key Key, or INDEX_NONE.
	int32 FindIndex(const KeyType& Key) const { return FindIndexByHash(KeyTraits::GetKeyHash(Key), Key); }

	// As FindIndex, for a caller that already has KeyHash = KeyTraits::GetKeyHash(Key).
	int32 FindIndexByHash(uint32 KeyHash, const KeyType& Key) const
	{
		return Core.FindIndexByHash(Layout(), KeyHash,
			[&Key](const void* Element) { return KeyTraits::Matches(FElementKey::Get(*static_cast<const T*>(Element)), Key); });
	}

	// Adds a new element built from Arguments, whose key (with hash KeyHash) must not be present, and
	// returns its slot index. Arguments may refer to elements of this set.
	template<class... ArgTypes>
	int32 EmplaceByHash(uint32 KeyHash, ArgTypes&&... Arguments)
	{
		const int32 Index = EmplaceInNewSlot<T>(Core, Layout(), std::forward<ArgTypes>(Arguments)...);
		Core.LinkElement(Index, KeyHash, Layout());
		return Index;
	}

	T* Find(const KeyType& Key)
	{
		const int32 Index = FindIndex(Key);
		return Index != INDEX_NONE ? &this->ElementAt(Index) : nullptr;
	}
	const T* Find(const KeyType& Key) const
	{
		const int32 Index = FindIndex(Key);
		return Index != INDEX_NONE ? &this->ElementAt(Index) : nullptr;
	}

	bool Contains(const KeyType& Key) const { return FindIndex(Key) != INDEX_NONE; }

	// Removes the element with key Key; returns the number removed (0 or 1).
	int32 Remove(const KeyType& Key)
	{
		const int32 Index = FindIndex(Key);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}

	// Destroys the element in slot Index (checked) and frees the slot.
	void RemoveAt(int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		this->ElementAt(Index).~T();
		Core.RemoveAt(Index, Layout());
	}

	// The element in slot Index (checked). Changing its key is not allowed.
	T& GetAt(int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return this->ElementAt(Index);
	}
	const T& GetAt(int32 Index) const
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return this->ElementAt(Index);
	}

	// One slot of this set as the core lays it out, for elements prepared before the set that takes them:
	// the element, KeyTraits::GetKeyHash of its key, and the chain link that the set fills in.
	struct FSlot
	{
		T Element;
		uint32 Hash;
		int32 NextInBucket;
	};

	// FScriptSet::TryAdoptDistinctSlots for Count slots at Slots, matching keys by KeyTraits. On success
	// the elements are the set's and the caller must not destroy its copies; on failure they stay the
	// caller's.
	bool TryAdoptDistinctSlots(const FSlot* Slots, int32 Count)
	{
		static_assert(offsetof(FSlot, Hash) == static_cast<size_t>(FBase::Layout().HashOffset) && sizeof(FSlot) == static_cast<size_t>(FBase::Layout().SlotLayout.Size),
			"a prepared slot is laid out as the core's slot");
		return Core.TryAdoptDistinctSlots(Slots, Count, Layout(),
			[](const void* Left, const void* Right)
			{ return KeyTraits::Matches(FElementKey::Get(*static_cast<const T*>(Left)), FElementKey::Get(*static_cast<const T*>(Right))); });
	}

	// Recomputes every hash and rebuilds the buckets.
	void Rehash()
	{
		Core.Rehash(Layout(), [](const void* Element) { return KeyTraits::GetKeyHash(FElementKey::Get(*static_cast<const T*>(Element))); });
	}

	// The untyped core, for code that works on sets of any element type.
	FScriptSet& GetScriptSet() { return Core; }

private:
	template<class ArgType>
	int32 AddOrAssign(ArgType&& Element)
	{
		const KeyType& Key = FElementKey::Get(Element);
		const uint32 KeyHash = KeyTraits::GetKeyHash(Key);
		const int32 Found = FindIndexByHash(KeyHash, Key);
		if (Found != INDEX_NONE)
		{
			this->ElementAt(Found) = std::forward<ArgType>(Element);
			return Found;
		}
		return EmplaceByHash(KeyHash, std::forward<ArgType>(Element));
	}
};
