// Pieces shared by the typed container façades: construction into a freshly added slot, and the
// iterator over slot-indexed containers (sparse arrays, sets, maps). Not for use outside containers.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "CoreTypes.h"

// Occupies a new slot of a slot-indexed core (FScriptSparseArray, FScriptSet) and constructs a T in it
// from Arguments; returns the slot index. When the core must grow first, Arguments may refer into the
// storage that growing moves, so the element is built aside and moved in.
template<class T, class CoreType, class LayoutType, class... ArgTypes>
int32 EmplaceInNewSlot(CoreType& Core, const LayoutType& Layout, ArgTypes&&... Arguments)
{
	if (Core.HasRoomForAdd())
	{
		const int32 Index = Core.AddUninitialized(Layout);
		::new (Core.GetData(Index, Layout)) T(std::forward<ArgTypes>(Arguments)...);
		return Index;
	}
	T Item(std::forward<ArgTypes>(Arguments)...);
	const int32 Index = Core.AddUninitialized(Layout);
	::new (Core.GetData(Index, Layout)) T(std::move(Item));
	return Index;
}

// Destroys the element in every occupied slot of a slot-indexed core.
template<class T, class CoreType, class LayoutType>
void DestroyOccupiedSlots(CoreType& Core, const LayoutType& Layout)
{
	if constexpr (!std::is_trivially_destructible_v<T>)
	{
		for (int32 Index = Core.FindNextAllocatedIndex(0); Index < Core.GetMaxIndex(); Index = Core.FindNextAllocatedIndex(Index + 1))
		{
			static_cast<T*>(Core.GetData(Index, Layout))->~T();
		}
	}
}

// Makes Core a copy of Source: the slot structure byte for byte, then each element copy-constructed.
// Core's elements must already be destroyed.
template<class T, class CoreType, class LayoutType>
void CopyOccupiedSlots(CoreType& Core, const CoreType& Source, const LayoutType& Layout)
{
	Core.CopyStructureFrom(Source, Layout);
	if constexpr (!std::is_trivially_copyable_v<T>)
	{
		for (int32 Index = Core.FindNextAllocatedIndex(0); Index < Core.GetMaxIndex(); Index = Core.FindNextAllocatedIndex(Index + 1))
		{
			::new (Core.GetData(Index, Layout)) T(*static_cast<const T*>(Source.GetData(Index, Layout)));
		}
	}
}

// Walks the occupied slots of a container in ascending slot order. The container provides
// GetMaxIndex(), FindNextAllocatedIndex(Index) (the first occupied slot at or after Index, else
// GetMaxIndex()), RemoveAt(Index), and a private ElementAt(Index) that it opens to this class.
// Adding to the container invalidates the iterator; RemoveCurrent does not.
template<class ContainerType, class ElementType>
class TSlotIterator
{
public:
	TSlotIterator(ContainerType& InContainer, int32 StartIndex)
		: Container(&InContainer)
		, Index(InContainer.FindNextAllocatedIndex(StartIndex))
	{
	}

	ElementType& operator*() const { return Container->ElementAt(Index); }
	ElementType* operator->() const { return &Container->ElementAt(Index); }

	TSlotIterator& operator++()
	{
		Index = Container->FindNextAllocatedIndex(Index + 1);
		return *this;
	}

	// True while the iterator stands on an element.
	explicit operator bool() const { return Index < Container->GetMaxIndex(); }

	bool operator==(const TSlotIterator& Other) const { return Index == Other.Index && Container == Other.Container; }

	// The slot index of the current element.
	int32 GetIndex() const { return Index; }

	// Removes the current element; the next ++ moves on to the element after it.
	void RemoveCurrent() { Container->RemoveAt(Index); }

private:
	ContainerType* Container;
	int32 Index;
};

// The part of a typed façade over a slot-indexed core (FScriptSparseArray, FScriptSet) that does not
// depend on how elements are added or found: value semantics, sizes, element access, clearing and
// iteration in ascending slot order. Derived is the façade itself; it adds elements, provides
// RemoveAt(Index) for the iterators, and reaches the members below through using-declarations.
template<class Derived, class T, class CoreType>
class TSlotContainer
{
public:
	using ElementType = T;
	using TIterator = TSlotIterator<Derived, T>;
	using TConstIterator = TSlotIterator<const Derived, const T>;

	TSlotContainer() = default;
	TSlotContainer(const TSlotContainer& Other) { CopyFrom(Other); }
	TSlotContainer(TSlotContainer&& Other) noexcept = default;
	~TSlotContainer() { DestroyAll(); }

	TSlotContainer& operator=(const TSlotContainer& Other)
	{
		if (this != &Other)
		{
			DestroyAll();
			CopyFrom(Other);
		}
		return *this;
	}

	TSlotContainer& operator=(TSlotContainer&& Other) noexcept
	{
		if (this != &Other)
		{
			DestroyAll();
			Core = std::move(Other.Core);
		}
		return *this;
	}

	int32 Num() const { return Core.Num(); }
	bool IsEmpty() const { return Core.IsEmpty(); }
	int32 GetMaxIndex() const { return Core.GetMaxIndex(); }
	bool IsValidIndex(int32 Index) const { return Core.IsValidIndex(Index); }
	int32 FindNextAllocatedIndex(int32 Index) const { return Core.FindNextAllocatedIndex(Index); }
	// Starts loading the storage that a walk over the elements reads first.
	void PrefetchStorage() const { Core.PrefetchStorage(); }

	// Destroys every element and keeps the memory.
	void Reset()
	{
		DestroyAll();
		Core.Reset();
	}

	// Destroys every element and leaves room for exactly Slack.
	void Empty(int32 Slack = 0)
	{
		DestroyAll();
		Core.Empty(Slack, Layout());
	}

	void Reserve(int32 Count) { Core.Reserve(Count, Layout()); }

	// Hands every element in index order to Consume, which must end its life in place, then frees the
	// storage, as Empty() does, without destroying the elements again or touching the storage: the slots
	// of a container about to die are read once and not written to.
	template<class ConsumeType>
	void ConsumeAll(ConsumeType&& Consume)
	{
		for (int32 Index = Core.FindNextAllocatedIndex(0); Index < Core.GetMaxIndex(); Index = Core.FindNextAllocatedIndex(Index + 1))
		{
			Consume(ElementAt(Index));
		}
		Core.FreeStorage();
	}

	TIterator CreateIterator() { return TIterator(AsDerived(), 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(AsDerived(), 0); }
	TIterator begin() { return TIterator(AsDerived(), 0); }
	TIterator end() { return TIterator(AsDerived(), GetMaxIndex()); }
	TConstIterator begin() const { return TConstIterator(AsDerived(), 0); }
	TConstIterator end() const { return TConstIterator(AsDerived(), GetMaxIndex()); }

protected:
	friend TIterator;
	friend TConstIterator;

	static constexpr auto Layout() { return CoreType::GetLayout(sizeof(T), alignof(T)); }

	T& ElementAt(int32 Index) { return *static_cast<T*>(Core.GetData(Index, Layout())); }
	const T& ElementAt(int32 Index) const { return *static_cast<const T*>(Core.GetData(Index, Layout())); }

	CoreType Core;

private:
	Derived& AsDerived() { return static_cast<Derived&>(*this); }
	const Derived& AsDerived() const { return static_cast<const Derived&>(*this); }

	void DestroyAll() { DestroyOccupiedSlots<T>(Core, Layout()); }
	void CopyFrom(const TSlotContainer& Other) { CopyOccupiedSlots<T>(Core, Other.Core, Layout()); }
};
