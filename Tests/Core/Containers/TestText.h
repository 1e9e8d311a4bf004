// FTestText: a small relocatable text for container tests (the project's string type lives in another
// part of Core), and FTestCaseInsensitiveTraits, which hashes and matches it folding ASCII a-z.
#pragma once

#include <string>

#include "Containers/Array.h"

using FTestText = TArray<char16_t>;

inline FTestText Text(const char16_t* Characters)
{
	FTestText Result;
	while (*Characters != 0)
	{
		Result.Add(*Characters++);
	}
	return Result;
}

inline std::u16string ToStd(const FTestText& Value)
{
	return std::u16string(Value.GetData() != nullptr ? Value.GetData() : u"", static_cast<size_t>(Value.Num()));
}

struct FTestCaseInsensitiveTraits
{
	static char16_t Fold(char16_t Character) { return Character >= u'a' && Character <= u'z' ? static_cast<char16_t>(Character - 32) : Character; }

	static uint32 GetKeyHash(const FTestText& Key)
	{
		uint32 Hash = 2166136261u;
		for (char16_t Character : Key)
		{
			Hash = (Hash ^ Fold(Character)) * 16777619u;
		}
		return Hash;
	}

	static bool Matches(const FTestText& A, const FTestText& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (Fold(A[Index]) != Fold(B[Index]))
			{
				return false;
			}
		}
		return true;
	}
};
