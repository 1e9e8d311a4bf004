// Hashing and case folding of code unit sequences, shared by FString and the name table. Both work on
// four UTF-16 units at a time: the units are loaded as one 64-bit word, and folding the ASCII letters
// "a" to "z" to capitals happens in all four lanes at once.
#pragma once

#include <cstring>

#include "CoreTypes.h"

namespace StringHash
{
	// Each 16-bit lane of Word holding an ASCII lower-case letter becomes its capital; every other lane,
	// non-ASCII letters included, stays as it is. The lanes' top bits are cleared before the additions so
	// that no carry crosses into the next lane.
	inline uint64 FoldAsciiLowerInLanes(uint64 Word)
	{
		constexpr uint64 TopBits = 0x8000800080008000ull;
		constexpr uint64 Lanes = 0x0001000100010001ull;
		const uint64 Low = Word & ~TopBits;
		const uint64 AtLeastSmallA = (Low + (0x8000 - u'a') * Lanes) & TopBits;
		const uint64 AboveSmallZ = (Low + (0x8000 - (u'z' + 1)) * Lanes) & TopBits;
		const uint64 IsSmallLetter = AtLeastSmallA & ~AboveSmallZ & ~Word;
		return Word - (IsSmallLetter >> 10); // 0x8000 >> 10 is 0x20, the distance from "a" to "A"
	}

	// Units [Index, Index + 4) of Units, or the Count - Index < 4 remaining ones with zero lanes after them.
	inline uint64 LoadLanes(const char16_t* Units, int32 Index, int32 Count)
	{
		uint64 Word = 0;
		if (Count - Index >= 4)
		{
			std::memcpy(&Word, Units + Index, sizeof(Word)); // a fixed-size copy compiles to one load
			return Word;
		}
		for (int32 Lane = 0; Index + Lane < Count; ++Lane)
		{
			Word |= static_cast<uint64>(Units[Index + Lane]) << (16 * Lane);
		}
		return Word;
	}

	// A 64-bit multiply-xor hash over the words, finished with an avalanche so that every bit of the
	// 32-bit result depends on every unit. With bFoldCase, texts equal up to ASCII case hash alike.
	template<bool bFoldCase>
	uint32 HashUnits(const char16_t* Units, int32 Count)
	{
		uint64 Hash = 0x9E3779B97F4A7C15ull ^ static_cast<uint64>(Count);
		for (int32 Index = 0; Index < Count; Index += 4)
		{
			uint64 Word = LoadLanes(Units, Index, Count);
			if constexpr (bFoldCase)
			{
				Word = FoldAsciiLowerInLanes(Word);
			}
			Hash = (Hash ^ Word) * 0xFF51AFD7ED558CCDull;
			Hash ^= Hash >> 32;
		}
		Hash ^= Hash >> 33;
		Hash *= 0xC4CEB9FE1A85EC53ull;
		Hash ^= Hash >> 33;
		return static_cast<uint32>(Hash);
	}

	// Whether Count units of Left and Right are equal once ASCII letters are folded.
	inline bool UnitsEqualIgnoringAsciiCase(const char16_t* Left, const char16_t* Right, int32 Count)
	{
		for (int32 Index = 0; Index < Count; Index += 4)
		{
			const uint64 LeftWord = LoadLanes(Left, Index, Count);
			const uint64 RightWord = LoadLanes(Right, Index, Count);
			if (LeftWord != RightWord && FoldAsciiLowerInLanes(LeftWord) != FoldAsciiLowerInLanes(RightWord))
			{
				return false;
			}
		}
		return true;
	}
}
