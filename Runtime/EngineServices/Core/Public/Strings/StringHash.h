// Hashing and case folding of code unit sequences, shared by FString and the name table. Both work on
// four UTF-16 units at a time: the units are loaded as one 64-bit word, and folding the ASCII letters
// "a" to "z" to capitals happens in all four lanes at once. A hash that ignores case only sets, in
// every lane, the bit that tells a small ASCII letter from its capital: texts equal up to ASCII case
// then hash alike, and the few other units it merges (such as "[" with "{") only add collisions. The
// last word of a text of four units or more is its last four units, which may overlap the word before
// it, so no unit is looked at alone; a shorter text is one word with zero lanes after its units.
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

	// The four units at Units as one word (a fixed-size copy compiles to one load).
	inline uint64 LoadWord(const char16_t* Units)
	{
		uint64 Word = 0;
		std::memcpy(&Word, Units, sizeof(Word));
		return Word;
	}

	// The Count < 4 units at Units as one word, with zero lanes after them.
	inline uint64 LoadShortWord(const char16_t* Units, int32 Count)
	{
		uint64 Word = 0;
		for (int32 Lane = 0; Lane < Count; ++Lane)
		{
			Word |= static_cast<uint64>(Units[Lane]) << (16 * Lane);
		}
		return Word;
	}

	// A 64-bit multiply-xor hash over the words, finished with an avalanche so that every bit of the
	// 32-bit result depends on every unit. With bFoldCase, texts equal up to ASCII case hash alike.
	template<bool bFoldCase>
	uint32 HashUnits(const char16_t* Units, int32 Count)
	{
		uint64 Hash = 0x9E3779B97F4A7C15ull ^ static_cast<uint64>(Count);
		auto Mix = [&Hash](uint64 Word)
		{
			if constexpr (bFoldCase)
			{
				Word |= 0x0020002000200020ull;
			}
			Hash = (Hash ^ Word) * 0xFF51AFD7ED558CCDull;
			Hash ^= Hash >> 32;
		};
		if (Count < 4)
		{
			Mix(LoadShortWord(Units, Count));
		}
		else
		{
			// Most names are of five to eight units: two words, without the loop's set-up.
			if (Count > 4 && Count <= 8)
			{
				Mix(LoadWord(Units));
			}
			else
			{
				for (int32 Index = 0; Index + 4 < Count; Index += 4)
				{
					Mix(LoadWord(Units + Index));
				}
			}
			Mix(LoadWord(Units + Count - 4));
		}
		Hash ^= Hash >> 33;
		Hash *= 0xC4CEB9FE1A85EC53ull;
		Hash ^= Hash >> 33;
		return static_cast<uint32>(Hash);
	}

	// Whether Count units of Left and Right are equal once ASCII letters are folded.
	inline bool UnitsEqualIgnoringAsciiCase(const char16_t* Left, const char16_t* Right, int32 Count)
	{
		auto WordsEqual = [](uint64 LeftWord, uint64 RightWord)
		{ return LeftWord == RightWord || FoldAsciiLowerInLanes(LeftWord) == FoldAsciiLowerInLanes(RightWord); };
		if (Count < 4)
		{
			return WordsEqual(LoadShortWord(Left, Count), LoadShortWord(Right, Count));
		}
		for (int32 Index = 0; Index + 4 < Count; Index += 4)
		{
			if (!WordsEqual(LoadWord(Left + Index), LoadWord(Right + Index)))
			{
				return false;
			}
		}
		return WordsEqual(LoadWord(Left + Count - 4), LoadWord(Right + Count - 4));
	}
}
