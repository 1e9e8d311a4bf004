// Hashing and key equality for TSet and TMap.
//
// A key traits type provides `static uint32 GetKeyHash(const K&)` and `static bool Matches(const K&,
// const K&)`; keys that match must hash alike. TDefaultKeyTraits uses `GetTypeHash` and `==`; a type
// gets hashed by declaring `uint32 GetTypeHash(const FMyType&)` beside itself (found by argument-
// dependent lookup), and may specialise TDefaultKeyTraits to change what a plain TMap<FMyType, V> means
// by "the same key". Sets scramble the hash when they pick a bucket, so a hash only has to be
// consistent with equality, not well mixed.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "CoreTypes.h"

// Integers up to 32 bits hash as their value; wider ones fold their halves together.
template<class T>
	requires std::is_integral_v<T>
constexpr uint32 GetTypeHash(T Value)
{
	if constexpr (sizeof(T) <= sizeof(uint32))
	{
		return static_cast<uint32>(Value);
	}
	else
	{
		const uint64 Bits = static_cast<uint64>(Value);
		return static_cast<uint32>(Bits) ^ static_cast<uint32>(Bits >> 32);
	}
}

template<class T>
	requires std::is_enum_v<T>
constexpr uint32 GetTypeHash(T Value)
{
	return GetTypeHash(static_cast<std::underlying_type_t<T>>(Value));
}

// Pointers hash by address; the low bits, equal for every aligned object, are dropped.
template<class T>
uint32 GetTypeHash(T* Pointer)
{
	return GetTypeHash(static_cast<uint64>(reinterpret_cast<std::uintptr_t>(Pointer) >> 4));
}

// Mixes a second hash into a first, for keys made of several parts.
constexpr uint32 HashCombine(uint32 Hash, uint32 Other)
{
	return Hash ^ (Other + 0x9E3779B9u + (Hash << 6) + (Hash >> 2));
}

template<class K>
struct TDefaultKeyTraits
{
	static uint32 GetKeyHash(const K& Key) { return GetTypeHash(Key); }
	static bool Matches(const K& A, const K& B) { return A == B; }
};
