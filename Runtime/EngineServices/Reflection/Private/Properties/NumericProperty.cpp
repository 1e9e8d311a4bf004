/*
 * Reads and writes a number of any numeric kind through int64, uint64 or double. A read picks the
 * stored type in ReadAs, loads its bytes and converts them; a write converts first in WriteFrom
 * and then stores. Both directions share FromInteger and FromDouble, so out-of-range integers are
 * clamped rather than wrapped.
 */
#include "Properties/NumericProperty.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "Memory/Memory.h"

namespace
{
	// Values are read and written as bytes, so an enum member is never accessed as its integer type.
	template<class T>
	T Load(const void* Value)
	{
		T Result;
		FMemory::Memcpy(&Result, Value, sizeof(T));
		return Result;
	}

	template<class T>
	void Store(void* Value, T NewValue)
	{
		FMemory::Memcpy(Value, &NewValue, sizeof(T));
	}

	// Source integer to T: integers saturate to T's range, floating point takes the nearest value.
	template<class T, class SourceType>
	T FromInteger(SourceType Source)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			return static_cast<T>(Source);
		}
		else
		{
			// std::cmp_less compares the mathematical values across signedness. Writing int64 -1
			// to a uint64 gives 0 here; a plain comparison would turn -1 into a huge unsigned
			// number and let it through.
			if (std::cmp_less(Source, std::numeric_limits<T>::min()))
			{
				return std::numeric_limits<T>::min();
			}
			if (std::cmp_greater(Source, std::numeric_limits<T>::max()))
			{
				return std::numeric_limits<T>::max();
			}
			return static_cast<T>(Source);
		}
	}

	// Double to T: integers truncate toward zero and saturate (NaN gives 0); a float beyond its range
	// becomes the infinity of its sign.
	template<class T>
	T FromDouble(double Source)
	{
		if constexpr (std::is_same_v<T, double>)
		{
			return Source;
		}
		else if constexpr (std::is_same_v<T, float>)
		{
			constexpr double Largest = std::numeric_limits<float>::max();
			// Overflow is settled before the cast, which is undefined for a finite value outside
			// float's range. 1e39 becomes infinity, while NaN fails both comparisons and stays NaN
			// through the cast.
			if (Source > Largest)
			{
				return std::numeric_limits<float>::infinity();
			}
			if (Source < -Largest)
			{
				return -std::numeric_limits<float>::infinity();
			}
			return static_cast<float>(Source);
		}
		else
		{
			// NaN must go first: it compares false with both bounds and would reach the integer
			// cast, which is undefined for it.
			if (std::isnan(Source))
			{
				return 0;
			}
			// Both bounds are exact doubles: the minimum is 0 or -2^(n-1), and max + 1 is a power of two.
			constexpr double Lowest = static_cast<double>(std::numeric_limits<T>::min());
			// Halving first keeps max + 1 from overflowing T. For int8, 127 / 2 + 1 is 64 and
			// doubling gives 128, so 127.9 still truncates to 127 and 128.0 saturates.
			constexpr double AboveHighest = (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1)) * 2.0;
			if (Source <= Lowest)
			{
				return std::numeric_limits<T>::min();
			}
			if (Source >= AboveHighest)
			{
				return std::numeric_limits<T>::max();
			}
			return static_cast<T>(Source);
		}
	}

	template<class T>
	T ReadAs(EPropertyKind Kind, const void* Value)
	{
		switch (Kind)
		{
		case EPropertyKind::Int8:
			return FromInteger<T>(Load<int8>(Value));
		case EPropertyKind::Int16:
			return FromInteger<T>(Load<int16>(Value));
		case EPropertyKind::Int32:
			return FromInteger<T>(Load<int32>(Value));
		case EPropertyKind::Int64:
			return FromInteger<T>(Load<int64>(Value));
		case EPropertyKind::UInt8:
			return FromInteger<T>(Load<uint8>(Value));
		case EPropertyKind::UInt16:
			return FromInteger<T>(Load<uint16>(Value));
		case EPropertyKind::UInt32:
			return FromInteger<T>(Load<uint32>(Value));
		case EPropertyKind::UInt64:
			return FromInteger<T>(Load<uint64>(Value));
		case EPropertyKind::Float:
			// Every float is exact as a double, so FromDouble serves both floating-point kinds.
			return FromDouble<T>(Load<float>(Value));
		// Default stands for Double; the constructor has already checked that the kind is numeric.
		default:
			return FromDouble<T>(Load<double>(Value));
		}
	}

	template<class SourceType>
	void WriteFrom(EPropertyKind Kind, void* Value, SourceType Source)
	{
		// The source type selects the conversion at compile time. T cannot be deduced, so each
		// case names it, and Store then writes exactly sizeof(T) bytes.
		const auto Convert = [Source]<class T>() {
			if constexpr (std::is_floating_point_v<SourceType>)
			{
				return FromDouble<T>(Source);
			}
			else
			{
				return FromInteger<T>(Source);
			}
		};
		switch (Kind)
		{
		case EPropertyKind::Int8:
			return Store(Value, Convert.template operator()<int8>());
		case EPropertyKind::Int16:
			return Store(Value, Convert.template operator()<int16>());
		case EPropertyKind::Int32:
			return Store(Value, Convert.template operator()<int32>());
		case EPropertyKind::Int64:
			return Store(Value, Convert.template operator()<int64>());
		case EPropertyKind::UInt8:
			return Store(Value, Convert.template operator()<uint8>());
		case EPropertyKind::UInt16:
			return Store(Value, Convert.template operator()<uint16>());
		case EPropertyKind::UInt32:
			return Store(Value, Convert.template operator()<uint32>());
		case EPropertyKind::UInt64:
			return Store(Value, Convert.template operator()<uint64>());
		case EPropertyKind::Float:
			return Store(Value, Convert.template operator()<float>());
		default:
			return Store(Value, Convert.template operator()<double>());
		}
	}
}

int64 FNumericProperty::ReadInt64(const void* Value) const
{
	// A stored 3.9 reads as 3, and a uint64 above the int64 maximum reads as that maximum.
	return ReadAs<int64>(GetKind(), Value);
}

uint64 FNumericProperty::ReadUInt64(const void* Value) const
{
	return ReadAs<uint64>(GetKind(), Value);
}

double FNumericProperty::ReadDouble(const void* Value) const
{
	// 64-bit integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
	return ReadAs<double>(GetKind(), Value);
}

void FNumericProperty::WriteInt64(void* Value, int64 NewValue) const
{
	// Writing 300 to a uint8 stores 255, and writing -5 stores 0.
	WriteFrom(GetKind(), Value, NewValue);
}

void FNumericProperty::WriteUInt64(void* Value, uint64 NewValue) const
{
	WriteFrom(GetKind(), Value, NewValue);
}

void FNumericProperty::WriteDouble(void* Value, double NewValue) const
{
	// Writing -3.7 stores -3 in an int32 but 0 in an unsigned kind.
	WriteFrom(GetKind(), Value, NewValue);
}
