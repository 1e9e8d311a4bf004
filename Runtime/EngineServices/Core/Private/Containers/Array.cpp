/*
 * Manages the raw block behind typed arrays, given the element size and alignment on each call;
 * elements move as plain bytes and are neither constructed nor destroyed here. Growing, reserving
 * and trimming all go through ResizeTo, which changes the block and ArrayMax together. Insert and
 * Remove shift the tail within the block.
 */
#include "Containers/Array.h"

#include <limits>

namespace
{
	constexpr int32 MinimumCapacity = 4;

	size_t ByteCount(int32 Count, int32 ElementSize)
	{
		// Widening before multiplying avoids int32 overflow: 600,000,000 elements of 4 bytes take
		// 2,400,000,000 bytes.
		return static_cast<size_t>(Count) * static_cast<size_t>(ElementSize);
	}
}

void FScriptArray::Grow(int32 Extra, int32 ElementSize, uint32 ElementAlignment)
{
	// Compared by subtraction, because ArrayNum + Extra could itself overflow.
	OSTRELLE_CHECK(Extra <= std::numeric_limits<int32>::max() - ArrayNum);
	const int32 Required = ArrayNum + Extra;
	// Doubling: amortised O(1) appends, each element copied about once by growth in all; at most half
	// the block is unused. Large blocks grow in place (realloc remaps pages), so this rarely copies.
	const int64 Geometric = static_cast<int64>(ArrayMax) * 2;
	// With capacity 10, needing 11 gives 20 and needing 50 gives 50; an empty array needing 1 gets
	// 4.
	int64 NewMax = Geometric > Required ? Geometric : Required;
	NewMax = NewMax < MinimumCapacity ? MinimumCapacity : NewMax;
	NewMax = NewMax > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max() : NewMax;
	ResizeTo(static_cast<int32>(NewMax), ElementSize, ElementAlignment);
}

void FScriptArray::ResizeTo(int32 NewMax, int32 ElementSize, uint32 ElementAlignment)
{
	if (NewMax == ArrayMax)
	{
		return;
	}
	if (NewMax == 0)
	{
		FMemory::Free(Data);
		Data = nullptr;
	}
	else
	{
		// Realloc relocates the elements by memcpy; element types are relocatable by contract.
		Data = FMemory::Realloc(Data, ByteCount(NewMax, ElementSize), ElementAlignment);
	}
	ArrayMax = NewMax;
}

// Opens an uninitialised gap that the caller must fill. Inserting 2 at index 1 of 5 elements moves
// four of them from index 1 to index 3.
void FScriptArray::Insert(int32 Index, int32 Count, int32 ElementSize, uint32 ElementAlignment)
{
	OSTRELLE_CHECK(Index >= 0 && Index <= ArrayNum && Count >= 0);
	const int32 OldNum = Add(Count, ElementSize, ElementAlignment);
	// Read only after Add, which may have moved the block.
	uint8* Bytes = static_cast<uint8*>(Data);
	if (Index < OldNum)
	{
		FMemory::Memmove(Bytes + ByteCount(Index + Count, ElementSize), Bytes + ByteCount(Index, ElementSize), ByteCount(OldNum - Index, ElementSize));
	}
}

void FScriptArray::Remove(int32 Index, int32 Count, int32 ElementSize)
{
	OSTRELLE_CHECK(Index >= 0 && Count >= 0 && Count <= ArrayNum - Index);
	const int32 TailCount = ArrayNum - Index - Count;
	if (Count > 0 && TailCount > 0)
	{
		uint8* Bytes = static_cast<uint8*>(Data);
		FMemory::Memmove(Bytes + ByteCount(Index, ElementSize), Bytes + ByteCount(Index + Count, ElementSize), ByteCount(TailCount, ElementSize));
	}
	// Capacity is kept; Shrink gives it back.
	ArrayNum -= Count;
}

void FScriptArray::Reserve(int32 Count, int32 ElementSize, uint32 ElementAlignment)
{
	if (Count > ArrayMax)
	{
		ResizeTo(Count, ElementSize, ElementAlignment);
	}
}

void FScriptArray::Empty(int32 Slack, int32 ElementSize, uint32 ElementAlignment)
{
	OSTRELLE_CHECK(Slack >= 0);
	ArrayNum = 0;
	ResizeTo(Slack, ElementSize, ElementAlignment);
}

void FScriptArray::Shrink(int32 ElementSize, uint32 ElementAlignment)
{
	ResizeTo(ArrayNum, ElementSize, ElementAlignment);
}
