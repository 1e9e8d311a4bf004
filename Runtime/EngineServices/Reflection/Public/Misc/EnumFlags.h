// Bitwise operators for scoped flag enumerations. An enumeration opts in with
// `template<> inline constexpr bool bEnableFlagOperators<EMyFlags> = true;` beside its definition.
#pragma once

#include <type_traits>

template<class EnumType>
inline constexpr bool bEnableFlagOperators = false;

template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr EnumType operator|(EnumType A, EnumType B)
{
	using FUnderlying = std::underlying_type_t<EnumType>;
	return static_cast<EnumType>(static_cast<FUnderlying>(A) | static_cast<FUnderlying>(B));
}

template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr EnumType operator&(EnumType A, EnumType B)
{
	using FUnderlying = std::underlying_type_t<EnumType>;
	return static_cast<EnumType>(static_cast<FUnderlying>(A) & static_cast<FUnderlying>(B));
}

template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr EnumType operator~(EnumType A)
{
	using FUnderlying = std::underlying_type_t<EnumType>;
	return static_cast<EnumType>(~static_cast<FUnderlying>(A));
}

template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr EnumType& operator|=(EnumType& A, EnumType B)
{
	return A = A | B;
}

// True when Value and Flags share at least one bit.
template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr bool EnumHasAnyFlags(EnumType Value, EnumType Flags)
{
	return static_cast<std::underlying_type_t<EnumType>>(Value & Flags) != 0;
}

// True when Value carries every bit of Flags.
template<class EnumType>
	requires bEnableFlagOperators<EnumType>
constexpr bool EnumHasAllFlags(EnumType Value, EnumType Flags)
{
	return (Value & Flags) == Flags;
}
