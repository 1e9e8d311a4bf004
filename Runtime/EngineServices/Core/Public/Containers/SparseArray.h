// TSparseArray<T>: an array whose elements keep their index (slot) for life, and FScriptSparseArray,
// its untyped core. Sets and maps are built on the core.
//
// Design. One block from FMemory holds one allocation bit per slot (32-bit words, padded to the slots'
// alignment) followed by MaxSlots slots: in a small array the bits and the first slots share a cache
// line, so adding or visiting the first element costs one miss rather than two. Slots
// [0, GetMaxIndex()) have been handed out; each is either occupied (bit set) or free (bit
// clear). Free slots form a stack threaded through their first four bytes: removing pushes the slot,
// adding pops the most recently freed one, and only when no slot is free does the array grow at its
// end. So an element never moves to another index, and without removals indices follow the order of
// addition. Iteration runs in ascending slot order, skipping free slots a word of bits at a time.
//
// Invariants: Num() = GetMaxIndex() - free slots; bits at or past GetMaxIndex() are clear; a free
// slot's first four bytes hold the next free index (or INDEX_NONE). Nothing is compacted: a removed
// slot stays a hole until it is reused or the array is emptied.
//
// The core moves bytes only (growing relocates slots by memcpy; see Array.h on relocatable types) and
// never constructs or destroys elements; the typed façade, or reflection through its property
// operations, does. Script-facing operations take the slot layout from GetLayout(size, alignment).
// Not thread-safe.
#pragma once

#include <bit>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "Containers/ContainerFwd.h"
#include "Containers/ContainerHelpers.h"
#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"

struct FScriptSparseArrayLayout
{
	int32 Size;      // bytes per slot: a multiple of Alignment and at least four (a free slot's link)
	int32 Alignment; // at least four
};

class OSTRELLE_CORE_EXPORT FScriptSparseArray
{
public:
	static constexpr FScriptSparseArrayLayout GetLayout(int32 ElementSize, int32 ElementAlignment)
	{
		const int32 Alignment = ElementAlignment > 4 ? ElementAlignment : 4;
		const int32 Size = ElementSize > 4 ? ElementSize : 4;
		return {(Size + Alignment - 1) / Alignment * Alignment, Alignment};
	}

	FScriptSparseArray() = default;
	FScriptSparseArray(const FScriptSparseArray&) = delete;
	FScriptSparseArray& operator=(const FScriptSparseArray&) = delete;
	FScriptSparseArray(FScriptSparseArray&& Other) noexcept { TakeFrom(Other); }

	// Releases this array's block (its elements must already be destroyed) and takes Other's.
	FScriptSparseArray& operator=(FScriptSparseArray&& Other) noexcept
	{
		if (this != &Other)
		{
			FMemory::Free(AllocationFlags);
			TakeFrom(Other);
		}
		return *this;
	}

	// Frees the block only; whoever owns the elements destroys them first.
	~FScriptSparseArray() { FMemory::Free(AllocationFlags); }

	int32 Num() const { return NumSlots - NumFreeSlots; }
	bool IsEmpty() const { return Num() == 0; }

	// One past the highest slot handed out; slot indices run below it.
	int32 GetMaxIndex() const { return NumSlots; }

	// Whether Index names an occupied slot.
	bool IsValidIndex(int32 Index) const { return static_cast<uint32>(Index) < static_cast<uint32>(NumSlots) && IsAllocated(Index); }

	// Whether slot Index (below GetMaxIndex()) is occupied.
	bool IsAllocated(int32 Index) const { return ((AllocationFlags[Index >> 5] >> (Index & 31)) & 1u) != 0; }

	// Address of slot Index (below GetMaxIndex(); not checked).
	void* GetData(int32 Index, const FScriptSparseArrayLayout& Layout) const
	{
		return Data + static_cast<size_t>(Index) * static_cast<size_t>(Layout.Size);
	}

	// The first occupied slot at or after Index, or GetMaxIndex() when there is none.
	int32 FindNextAllocatedIndex(int32 Index) const
	{
		while (Index < NumSlots)
		{
			const uint32 Word = AllocationFlags[Index >> 5] >> (Index & 31);
			if (Word != 0)
			{
				return Index + std::countr_zero(Word);
			}
			Index = (Index | 31) + 1;
		}
		return NumSlots;
	}

	// Starts loading the first slots and the allocation bits, for a walk that is about to begin.
	void PrefetchStorage() const
	{
		__builtin_prefetch(Data);
		__builtin_prefetch(AllocationFlags);
	}

	// Whether the next AddUninitialized can do without growing the block.
	bool HasRoomForAdd() const { return NumFreeSlots > 0 || NumSlots < MaxSlots; }

	// Occupies a slot (the most recently freed one, else a new one at the end) and returns its index.
	// The slot's bytes are uninitialised.
	int32 AddUninitialized(const FScriptSparseArrayLayout& Layout)
	{
		// The common case of a set or array being filled: nothing freed, room at the end.
		if (NumFreeSlots == 0 && NumSlots < MaxSlots)
		{
			const int32 Index = NumSlots++;
			AllocationFlags[Index >> 5] |= 1u << (Index & 31);
			return Index;
		}
		return AddUninitializedSlow(Layout);
	}

	// Occupies Count new slots after the last one handed out, in an array with no free slot (checked),
	// growing to exactly the room needed, and returns the first index. The slots' bytes are uninitialised.
	int32 AddUninitializedAtEnd(int32 Count, const FScriptSparseArrayLayout& Layout);

	// Frees occupied slot Index (checked), whose element the caller has already destroyed.
	void RemoveAtUninitialized(int32 Index, const FScriptSparseArrayLayout& Layout);

	// Frees every slot (elements already destroyed) and keeps the block.
	void Reset();

	// Frees every slot (elements already destroyed) and leaves room for exactly Slack slots.
	void Empty(int32 Slack, const FScriptSparseArrayLayout& Layout);

	// Frees every slot (elements already destroyed) and the block, without touching the block.
	void FreeStorage()
	{
		FMemory::Free(AllocationFlags);
		AllocationFlags = nullptr;
		Data = nullptr;
		NumSlots = 0;
		MaxSlots = 0;
		FirstFreeIndex = INDEX_NONE;
		NumFreeSlots = 0;
	}

	// Makes room for Count elements in all without growing again.
	void Reserve(int32 Count, const FScriptSparseArrayLayout& Layout);

	// Makes this array a byte copy of Other: same slots, same free list, and every slot's bytes copied.
	// This array's elements must already be destroyed. A typed caller then copy-constructs each
	// occupied slot over its byte copy (unless elements are trivially copyable).
	void CopyStructureFrom(const FScriptSparseArray& Other, const FScriptSparseArrayLayout& Layout);

private:
	// AddUninitialized when a freed slot is reused or the block must grow.
	int32 AddUninitializedSlow(const FScriptSparseArrayLayout& Layout);
	void ResizeTo(int32 NewMaxSlots, const FScriptSparseArrayLayout& Layout);

	void TakeFrom(FScriptSparseArray& Other)
	{
		Data = Other.Data;
		AllocationFlags = Other.AllocationFlags;
		NumSlots = Other.NumSlots;
		MaxSlots = Other.MaxSlots;
		FirstFreeIndex = Other.FirstFreeIndex;
		NumFreeSlots = Other.NumFreeSlots;
		Other.Data = nullptr;
		Other.AllocationFlags = nullptr;
		Other.NumSlots = 0;
		Other.MaxSlots = 0;
		Other.FirstFreeIndex = INDEX_NONE;
		Other.NumFreeSlots = 0;
	}

	uint32* AllocationFlags = nullptr; // the block: the allocation words, then the slots
	uint8* Data = nullptr;             // the slots, inside the block
	int32 NumSlots = 0;
	int32 MaxSlots = 0;
	int32 FirstFreeIndex = INDEX_NONE;
	int32 NumFreeSlots = 0;
};

template<class T>
class TSparseArray : public TSlotContainer<TSparseArray<T>, T, FScriptSparseArray>
{
	using FBase = TSlotContainer<TSparseArray<T>, T, FScriptSparseArray>;
	using FBase::Core;
	using FBase::Layout;

public:
	using FBase::IsValidIndex;

	TSparseArray() = default;
	TSparseArray(std::initializer_list<T> Items)
	{
		for (const T& Item : Items)
		{
			Add(Item);
		}
	}

	// Adds an element in the most recently freed slot (else at the end) and returns its index.
	int32 Add(const T& Item) { return Emplace(Item); }
	int32 Add(T&& Item) { return Emplace(std::move(Item)); }

	template<class... ArgTypes>
	int32 Emplace(ArgTypes&&... Arguments)
	{
		return EmplaceInNewSlot<T>(Core, Layout(), std::forward<ArgTypes>(Arguments)...);
	}

	// Destroys the element in slot Index (checked) and frees the slot.
	void RemoveAt(int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		this->ElementAt(Index).~T();
		Core.RemoveAtUninitialized(Index, Layout());
	}

	T& operator[](int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return this->ElementAt(Index);
	}
	const T& operator[](int32 Index) const
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return this->ElementAt(Index);
	}
};
