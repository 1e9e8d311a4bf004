// TArray<T>: a contiguous, growable array, and FScriptArray, the untyped core it is built on.
//
// Design. FScriptArray owns one block from FMemory holding Max() element slots, of which the first
// Num() hold live elements. It knows nothing of the element type: every operation is told the element
// size and alignment, moves bytes only, and never constructs or destroys. TArray<T> is a thin typed
// layer whose only member is an FScriptArray; it constructs and destroys elements, and the reflection
// library treats the address of any TArray<T> as an FScriptArray (with FProperty operations doing the
// constructing).
//
// Invariants: 0 <= Num() <= Max(); Data is null exactly when Max() is 0; slots [0, Num()) hold live
// elements, the rest raw memory. Growth doubles the capacity (from at least four), so a run of Adds is
// amortised O(1). Removal closes the gap by moving the tail down.
//
// Relocation: growing moves elements with realloc, i.e. by memcpy, without calling move constructors
// or destructors. Every element type in this project must therefore be relocatable by memcpy: an
// object must not hold a pointer into itself or be registered by address. FString, TArray, TMap,
// TSparseArray, TSet, TSharedPtr, TSharedRef, TWeakPtr and TDelegate are written to be.
//
// Indices are checked with OSTRELLE_CHECK. Not thread-safe: one writer or many readers at a time.
#pragma once

#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Containers/ContainerFwd.h"
#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"

class OSTRELLE_CORE_EXPORT FScriptArray
{
public:
	FScriptArray() = default;
	FScriptArray(const FScriptArray&) = delete;
	FScriptArray& operator=(const FScriptArray&) = delete;

	FScriptArray(FScriptArray&& Other) noexcept
		: Data(Other.Data)
		, ArrayNum(Other.ArrayNum)
		, ArrayMax(Other.ArrayMax)
	{
		Other.Data = nullptr;
		Other.ArrayNum = 0;
		Other.ArrayMax = 0;
	}

	// Releases this array's block (its elements must already be destroyed) and takes Other's.
	FScriptArray& operator=(FScriptArray&& Other) noexcept
	{
		if (this != &Other)
		{
			FMemory::Free(Data);
			Data = Other.Data;
			ArrayNum = Other.ArrayNum;
			ArrayMax = Other.ArrayMax;
			Other.Data = nullptr;
			Other.ArrayNum = 0;
			Other.ArrayMax = 0;
		}
		return *this;
	}

	// Frees the block only; whoever owns the elements destroys them first.
	~FScriptArray() { FMemory::Free(Data); }

	void* GetData() { return Data; }
	const void* GetData() const { return Data; }
	int32 Num() const { return ArrayNum; }
	int32 Max() const { return ArrayMax; }
	bool IsEmpty() const { return ArrayNum == 0; }
	bool IsValidIndex(int32 Index) const { return static_cast<uint32>(Index) < static_cast<uint32>(ArrayNum); }

	// Address of the element at Index (checked).
	void* GetElement(int32 Index, int32 ElementSize)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return static_cast<uint8*>(Data) + static_cast<size_t>(Index) * static_cast<size_t>(ElementSize);
	}

	// Appends Count uninitialised elements and returns the index of the first.
	int32 Add(int32 Count, int32 ElementSize, uint32 ElementAlignment)
	{
		OSTRELLE_CHECK(Count >= 0);
		const int32 OldNum = ArrayNum;
		if (Count > ArrayMax - OldNum)
		{
			Grow(Count, ElementSize, ElementAlignment);
		}
		ArrayNum = OldNum + Count;
		return OldNum;
	}

	// Opens a gap of Count uninitialised elements at Index (0 <= Index <= Num()), moving the tail up.
	void Insert(int32 Index, int32 Count, int32 ElementSize, uint32 ElementAlignment);

	// Closes the gap of Count elements at Index, which the caller has already destroyed.
	void Remove(int32 Index, int32 Count, int32 ElementSize);

	// Sets Num() to NewNum. Elements past a smaller NewNum must already be destroyed; elements added
	// by a larger one are uninitialised. Capacity only grows.
	void SetNumUninitialized(int32 NewNum, int32 ElementSize, uint32 ElementAlignment)
	{
		OSTRELLE_CHECK(NewNum >= 0);
		if (NewNum > ArrayMax)
		{
			Grow(NewNum - ArrayNum, ElementSize, ElementAlignment);
		}
		ArrayNum = NewNum;
	}

	// Makes room for at least Count elements in all, without growing past Count.
	void Reserve(int32 Count, int32 ElementSize, uint32 ElementAlignment);

	// Drops all elements (already destroyed) and leaves room for exactly Slack elements.
	void Empty(int32 Slack, int32 ElementSize, uint32 ElementAlignment);

	// Drops all elements (already destroyed) and keeps the block.
	void Reset() { ArrayNum = 0; }

	// Drops all elements (already destroyed) and frees the block, without touching it.
	void FreeStorage()
	{
		FMemory::Free(Data);
		Data = nullptr;
		ArrayNum = 0;
		ArrayMax = 0;
	}

	// Releases the room past Num().
	void Shrink(int32 ElementSize, uint32 ElementAlignment);

private:
	// Reallocates to hold at least ArrayNum + Extra elements, growing geometrically.
	void Grow(int32 Extra, int32 ElementSize, uint32 ElementAlignment);
	void ResizeTo(int32 NewMax, int32 ElementSize, uint32 ElementAlignment);

	void* Data = nullptr;
	int32 ArrayNum = 0;
	int32 ArrayMax = 0;
};

template<class T>
class TArray
{
	// Functions rather than constants, so that a type may hold a TArray of itself.
	static constexpr int32 ElementSize() { return static_cast<int32>(sizeof(T)); }
	static constexpr uint32 ElementAlignment() { return static_cast<uint32>(alignof(T)); }

public:
	using ElementType = T;

	TArray() = default;
	TArray(std::initializer_list<T> Items) { Append(Items.begin(), static_cast<int32>(Items.size())); }
	TArray(const T* Items, int32 Count) { Append(Items, Count); }
	TArray(const TArray& Other) { Append(Other.GetData(), Other.Num()); }
	TArray(TArray&& Other) noexcept = default;
	~TArray() { DestroyRange(0, Num()); }

	TArray& operator=(const TArray& Other)
	{
		if (this != &Other)
		{
			Reset();
			Append(Other.GetData(), Other.Num());
		}
		return *this;
	}

	TArray& operator=(TArray&& Other) noexcept
	{
		if (this != &Other)
		{
			DestroyRange(0, Num());
			Core = std::move(Other.Core);
		}
		return *this;
	}

	TArray& operator=(std::initializer_list<T> Items)
	{
		Reset();
		Append(Items.begin(), static_cast<int32>(Items.size()));
		return *this;
	}

	int32 Num() const { return Core.Num(); }
	int32 Max() const { return Core.Max(); }
	bool IsEmpty() const { return Core.IsEmpty(); }
	bool IsValidIndex(int32 Index) const { return Core.IsValidIndex(Index); }
	T* GetData() { return static_cast<T*>(Core.GetData()); }
	const T* GetData() const { return static_cast<const T*>(Core.GetData()); }

	T& operator[](int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return GetData()[Index];
	}
	const T& operator[](int32 Index) const
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		return GetData()[Index];
	}

	// The element IndexFromEnd places before the end (0 is the last one); checked.
	T& Last(int32 IndexFromEnd = 0) { return (*this)[Num() - 1 - IndexFromEnd]; }
	const T& Last(int32 IndexFromEnd = 0) const { return (*this)[Num() - 1 - IndexFromEnd]; }
	T& Top() { return Last(); }
	const T& Top() const { return Last(); }

	int32 Add(const T& Item) { return Emplace(Item); }
	int32 Add(T&& Item) { return Emplace(std::move(Item)); }

	// Constructs a new last element from Arguments, which may refer into this array, and returns its index.
	template<class... ArgTypes>
	int32 Emplace(ArgTypes&&... Arguments)
	{
		const int32 Index = Num();
		if (Index < Max())
		{
			Core.Add(1, ElementSize(), ElementAlignment());
			::new (static_cast<void*>(GetData() + Index)) T(std::forward<ArgTypes>(Arguments)...);
		}
		else
		{
			// Growing may move the block that Arguments point into: build the element first.
			T Item(std::forward<ArgTypes>(Arguments)...);
			Core.Add(1, ElementSize(), ElementAlignment());
			::new (static_cast<void*>(GetData() + Index)) T(std::move(Item));
		}
		return Index;
	}

	// Appends copies of Count elements from Items, which may point into this array.
	void Append(const T* Items, int32 Count)
	{
		OSTRELLE_CHECK(Count >= 0);
		if (Count == 0)
		{
			return;
		}
		const T* OldData = GetData();
		const bool bFromSelf = Items >= OldData && Items < OldData + Num();
		const int32 Index = Core.Add(Count, ElementSize(), ElementAlignment());
		if (bFromSelf)
		{
			Items = GetData() + (Items - OldData);
		}
		CopyConstructRange(GetData() + Index, Items, Count);
	}
	void Append(const TArray& Other) { Append(Other.GetData(), Other.Num()); }
	void Append(std::initializer_list<T> Items) { Append(Items.begin(), static_cast<int32>(Items.size())); }
	void Append(TArray&& Other)
	{
		if (IsEmpty())
		{
			*this = std::move(Other);
			return;
		}
		// Elements are relocatable: take Other's bytes and forget them there.
		const int32 Count = Other.Num();
		const int32 Index = Core.Add(Count, ElementSize(), ElementAlignment());
		if (Count > 0)
		{
			FMemory::Memcpy(GetData() + Index, Other.GetData(), static_cast<size_t>(Count) * sizeof(T));
		}
		Other.Core.Reset();
	}

	// Inserts Item before the element at Index (0 <= Index <= Num()) and returns Index.
	int32 Insert(const T& Item, int32 Index) { return EmplaceAt(Index, Item); }
	int32 Insert(T&& Item, int32 Index) { return EmplaceAt(Index, std::move(Item)); }

	template<class... ArgTypes>
	int32 EmplaceAt(int32 Index, ArgTypes&&... Arguments)
	{
		OSTRELLE_CHECK(Index >= 0 && Index <= Num());
		// Arguments may refer to an element that the gap is about to move.
		T Item(std::forward<ArgTypes>(Arguments)...);
		Core.Insert(Index, 1, ElementSize(), ElementAlignment());
		::new (static_cast<void*>(GetData() + Index)) T(std::move(Item));
		return Index;
	}

	// Destroys Count elements starting at Index and closes the gap, keeping the order of the rest.
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		OSTRELLE_CHECK(Index >= 0 && Count >= 0 && Count <= Num() - Index);
		DestroyRange(Index, Count);
		Core.Remove(Index, Count, ElementSize());
	}

	// Destroys the element at Index and moves the last element into its place.
	void RemoveAtSwap(int32 Index)
	{
		OSTRELLE_CHECK(IsValidIndex(Index));
		DestroyRange(Index, 1);
		const int32 LastIndex = Num() - 1;
		if (Index != LastIndex)
		{
			FMemory::Memcpy(GetData() + Index, GetData() + LastIndex, sizeof(T));
		}
		Core.SetNumUninitialized(LastIndex, ElementSize(), ElementAlignment());
	}

	// Removes every element equal to Item and returns how many were removed.
	int32 Remove(const T& Item)
	{
		int32 Kept = 0;
		const int32 Count = Num();
		T* Elements = GetData();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (Elements[Index] == Item)
			{
				DestroyRange(Index, 1);
			}
			else
			{
				if (Kept != Index)
				{
					FMemory::Memcpy(Elements + Kept, Elements + Index, sizeof(T));
				}
				++Kept;
			}
		}
		Core.SetNumUninitialized(Kept, ElementSize(), ElementAlignment());
		return Count - Kept;
	}

	// Removes the last element (checked) and returns it.
	T Pop()
	{
		T Result(std::move(Last()));
		const int32 LastIndex = Num() - 1;
		DestroyRange(LastIndex, 1);
		Core.SetNumUninitialized(LastIndex, ElementSize(), ElementAlignment());
		return Result;
	}

	// Moves the elements from First on to the end of Destination, in order, and leaves this array First
	// elements long. The elements are relocated bytewise, as growth moves them.
	void MoveTailTo(int32 First, TArray& Destination)
	{
		OSTRELLE_CHECK(First >= 0 && First <= Num() && &Destination != this);
		const int32 Count = Num() - First;
		const int32 Index = Destination.Core.Add(Count, ElementSize(), ElementAlignment());
		if (Count > 0)
		{
			FMemory::Memcpy(Destination.GetData() + Index, GetData() + First, static_cast<size_t>(Count) * sizeof(T));
		}
		Core.SetNumUninitialized(First, ElementSize(), ElementAlignment());
	}

	// Makes room for at least Count elements in all.
	void Reserve(int32 Count) { Core.Reserve(Count, ElementSize(), ElementAlignment()); }

	// Resizes to NewNum elements; new ones are value-initialised (zero for scalars).
	void SetNum(int32 NewNum)
	{
		const int32 OldNum = Num();
		if (NewNum < OldNum)
		{
			RemoveAt(NewNum, OldNum - NewNum);
			return;
		}
		Core.SetNumUninitialized(NewNum, ElementSize(), ElementAlignment());
		for (T* Element = GetData() + OldNum; Element != GetData() + NewNum; ++Element)
		{
			::new (static_cast<void*>(Element)) T();
		}
	}

	// Resizes to NewNum elements; new ones are left uninitialised, for the caller to construct.
	void SetNumUninitialized(int32 NewNum)
	{
		const int32 OldNum = Num();
		if (NewNum < OldNum)
		{
			DestroyRange(NewNum, OldNum - NewNum);
		}
		Core.SetNumUninitialized(NewNum, ElementSize(), ElementAlignment());
	}

	// Resizes to NewNum elements; new ones are all-zero bytes.
	void SetNumZeroed(int32 NewNum)
	{
		const int32 OldNum = Num();
		SetNumUninitialized(NewNum);
		if (NewNum > OldNum)
		{
			FMemory::Memzero(GetData() + OldNum, static_cast<size_t>(NewNum - OldNum) * sizeof(T));
		}
	}

	// Appends one value-initialised element and returns its index.
	int32 AddDefaulted()
	{
		const int32 Index = Core.Add(1, ElementSize(), ElementAlignment());
		::new (static_cast<void*>(GetData() + Index)) T();
		return Index;
	}

	// Appends Count all-zero elements and returns the index of the first.
	int32 AddZeroed(int32 Count = 1)
	{
		const int32 Index = Core.Add(Count, ElementSize(), ElementAlignment());
		if (Count > 0)
		{
			FMemory::Memzero(GetData() + Index, static_cast<size_t>(Count) * sizeof(T));
		}
		return Index;
	}

	// Appends Count uninitialised elements, for the caller to construct, and returns the first index.
	int32 AddUninitialized(int32 Count = 1) { return Core.Add(Count, ElementSize(), ElementAlignment()); }

	// Destroys all elements; keeps room for at least NewSize.
	void Reset(int32 NewSize = 0)
	{
		DestroyRange(0, Num());
		Core.Reset();
		if (NewSize > Max())
		{
			Reserve(NewSize);
		}
	}

	// Destroys all elements and leaves room for exactly Slack.
	void Empty(int32 Slack = 0)
	{
		DestroyRange(0, Num());
		Core.Empty(Slack, ElementSize(), ElementAlignment());
	}

	// Hands every element in order to Consume, which must end its life in place, then frees the storage,
	// as Empty() does, without destroying the elements again or touching the storage: the elements of an
	// array about to die are read once and not written to.
	template<class ConsumeType>
	void ConsumeAll(ConsumeType&& Consume)
	{
		T* const Items = GetData();
		const int32 Count = Num();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Consume(Items[Index]);
		}
		Core.FreeStorage();
	}

	// Releases the room past Num().
	void Shrink() { Core.Shrink(ElementSize(), ElementAlignment()); }

	// Index of the first element equal to Item, or INDEX_NONE.
	int32 Find(const T& Item) const
	{
		const T* Elements = GetData();
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (Elements[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }

	// Index of the first element for which Predicate returns true, or INDEX_NONE.
	template<class PredicateType>
	int32 IndexOfByPredicate(PredicateType&& Predicate) const
	{
		const T* Elements = GetData();
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (Predicate(Elements[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	friend bool operator==(const TArray& A, const TArray& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (!(A.GetData()[Index] == B.GetData()[Index]))
			{
				return false;
			}
		}
		return true;
	}

	T* begin() { return GetData(); }
	T* end() { return GetData() + Num(); }
	const T* begin() const { return GetData(); }
	const T* end() const { return GetData() + Num(); }

private:
	void DestroyRange(int32 Index, int32 Count)
	{
		if constexpr (!std::is_trivially_destructible_v<T>)
		{
			for (T* Element = GetData() + Index, *End = Element + Count; Element != End; ++Element)
			{
				Element->~T();
			}
		}
	}

	static void CopyConstructRange(T* Destination, const T* Source, int32 Count)
	{
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			FMemory::Memcpy(Destination, Source, static_cast<size_t>(Count) * sizeof(T));
		}
		else
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				::new (static_cast<void*>(Destination + Index)) T(Source[Index]);
			}
		}
	}

	FScriptArray Core;
};
