#include "Memory/Memory.h"

#include <cstdlib>
#include <malloc.h>

#include "Diagnostics/Assertion.h"

namespace
{
	// glibc's malloc already aligns to 16 bytes on 64-bit Linux; only larger alignments need the
	// aligned entry point. Both kinds of block are released by free().
	void* AllocateAligned(size_t Count, uint32 Alignment)
	{
		void* Result = nullptr;
		if (Alignment <= FMemory::DefaultAlignment)
		{
			Result = std::malloc(Count);
		}
		else if (posix_memalign(&Result, Alignment, Count) != 0)
		{
			Result = nullptr;
		}
		if (Result == nullptr)
		{
			FAssertion::Fail("FMemory: out of memory", __FILE__, __LINE__);
		}
		return Result;
	}
}

void* FMemory::Malloc(size_t Count, uint32 Alignment)
{
	OSTRELLE_CHECK((Alignment & (Alignment - 1)) == 0);
	return AllocateAligned(Count == 0 ? 1 : Count, Alignment);
}

void* FMemory::Realloc(void* Original, size_t Count, uint32 Alignment)
{
	OSTRELLE_CHECK((Alignment & (Alignment - 1)) == 0);
	if (Original == nullptr)
	{
		return Malloc(Count, Alignment);
	}
	if (Count == 0)
	{
		Free(Original);
		return nullptr;
	}
	if (Alignment <= DefaultAlignment)
	{
		void* Result = std::realloc(Original, Count);
		if (Result == nullptr)
		{
			FAssertion::Fail("FMemory: out of memory", __FILE__, __LINE__);
		}
		return Result;
	}
	// realloc() does not keep a larger alignment: move by hand.
	const size_t OldCount = malloc_usable_size(Original);
	void* Result = AllocateAligned(Count, Alignment);
	std::memcpy(Result, Original, OldCount < Count ? OldCount : Count);
	std::free(Original);
	return Result;
}

void FMemory::Free(void* Original)
{
	std::free(Original);
}
