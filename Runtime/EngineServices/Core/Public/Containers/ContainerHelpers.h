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
