// Content patterns for memory tests: a block filled from a seed can be checked later, so a block that
// another block overlaps, or that a move failed to copy, shows as a mismatch.
#pragma once

#include <cstddef>

#include "CoreTypes.h"

inline uint8 PatternByte(uint64 Seed, size_t Offset)
{
	return static_cast<uint8>((Seed * 0x9E3779B97F4A7C15ull + Offset * 131) >> 56 ^ Offset);
}

inline void FillPattern(void* Block, size_t Count, uint64 Seed)
{
	uint8* Bytes = static_cast<uint8*>(Block);
	for (size_t Offset = 0; Offset < Count; ++Offset)
	{
		Bytes[Offset] = PatternByte(Seed, Offset);
	}
}

// True when the first Count bytes of Block still hold the pattern of Seed.
inline bool HasPattern(const void* Block, size_t Count, uint64 Seed)
{
	const uint8* Bytes = static_cast<const uint8*>(Block);
	for (size_t Offset = 0; Offset < Count; ++Offset)
	{
		if (Bytes[Offset] != PatternByte(Seed, Offset))
		{
			return false;
		}
	}
	return true;
}

inline bool IsAligned(const void* Block, size_t Alignment)
{
	return reinterpret_cast<uintptr_t>(Block) % Alignment == 0;
}
