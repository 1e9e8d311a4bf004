// The size classes of FMemory's pool: which class a request falls in, and the class sizes. In a header
// of its own so that FMemory's inline path and the pool read one table.
#pragma once

#include <cstddef>

#include "CoreTypes.h"

namespace MemoryPrivate
{
	inline constexpr uint32 ClassCount = 18;

	// Blocks lie at multiples of their class size from a page start, so a class whose size is not a
	// multiple of 16 (24 and 40) has blocks aligned to 8 only, and serves only requests that ask for no
	// more. Those two fit small values of three and five words, and short strings, without rounding them
	// up to the next multiple of 16.
	inline constexpr size_t ClassSizes[ClassCount] = {16, 24, 32, 40, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512};
	inline constexpr size_t LargestClassSize = ClassSizes[ClassCount - 1];
	inline constexpr size_t Granule = 8;
	inline constexpr size_t ClassAlignment = 16;
	// The classes up to this size have arena pages of their own: the first ArenaClassCount.
	inline constexpr size_t MaxArenaClassSize = 128;
	inline constexpr uint32 ArenaClassCount = 10;
	static_assert(ClassSizes[ArenaClassCount - 1] == MaxArenaClassSize);
	inline constexpr size_t PageSize = size_t(64) << 10;
	// Set in a page's class byte while the page is an arena page.
	inline constexpr uint32 ArenaPageFlag = 0x80;
	static_assert(ClassCount <= ArenaPageFlag);

	// Classes[Row * ClassRowLength + N]: the smallest class holding N granules of 8 bytes; row 0 for
	// requests of an alignment of 8 or less, among all classes, row 1 for requests of 16, among the
	// classes aligned to 16. A row is 128 entries, so that the alignment's bit of 16, shifted, is where
	// the row starts.
	inline constexpr size_t ClassRowLength = 128;
	static_assert(LargestClassSize / Granule < ClassRowLength);
	struct FClassTable
	{
		uint8 Classes[2 * ClassRowLength] = {};
	};

	constexpr FClassTable MakeClassTable()
	{
		FClassTable Table;
		for (size_t Row = 0; Row < 2; ++Row)
		{
			const bool bSixteenAligned = Row == 1;
			uint32 ClassIndex = 0;
			for (size_t Granules = 0; Granules <= LargestClassSize / Granule; ++Granules)
			{
				while (ClassSizes[ClassIndex] < Granules * Granule || (bSixteenAligned && ClassSizes[ClassIndex] % 16 != 0))
				{
					++ClassIndex;
				}
				Table.Classes[Row * ClassRowLength + Granules] = uint8(ClassIndex);
			}
		}
		return Table;
	}
	inline constexpr FClassTable ClassTable = MakeClassTable();

	// Class of a request of Count bytes aligned to Alignment, Count <= LargestClassSize, Alignment <= 16
	// (0 takes the smallest class).
	constexpr uint32 GetClassIndex(size_t Count, uint32 Alignment)
	{
		const size_t RowStart = (Alignment & ClassAlignment) != 0 ? ClassRowLength : 0;
		return ClassTable.Classes[RowStart + (Count + Granule - 1) / Granule];
	}
}
