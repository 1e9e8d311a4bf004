// The hash of code unit sequences shared by FString and the name table: FNV-1a over the 16-bit units,
// finished with a 32-bit avalanche so that the low bits (the bucket index) depend on every unit.
#pragma once

#include "CoreTypes.h"
#include "Strings/Char.h"

namespace StringHash
{
	template<bool bFoldCase>
	uint32 HashUnits(const char16_t* Units, int32 Count)
	{
		uint32 Hash = 2166136261u;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const char16_t Unit = bFoldCase ? FChar::ToUpper(Units[Index]) : Units[Index];
			Hash = (Hash ^ Unit) * 16777619u;
		}
		Hash ^= Hash >> 16;
		Hash *= 0x85ebca6bu;
		Hash ^= Hash >> 13;
		Hash *= 0xc2b2ae35u;
		Hash ^= Hash >> 16;
		return Hash;
	}
}
