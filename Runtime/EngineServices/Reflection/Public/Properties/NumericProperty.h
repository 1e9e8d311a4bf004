// FNumericProperty: one descriptor class for the ten numeric kinds (Int8 ... UInt64, Float, Double).
// A UInt8 ("ByteProperty") may carry an enum whose values it holds.
//
// Conversions, for values the property's type cannot hold:
//   WriteInt64 / WriteUInt64 into an integer type saturate to its range; into float or double they take
//     the nearest representable value.
//   WriteDouble into an integer type truncates toward zero and saturates; NaN stores 0. Into float, a
//     finite value beyond the float range stores the infinity of its sign.
//   ReadInt64 of a uint64 above INT64_MAX saturates to INT64_MAX; of a floating-point value it truncates
//     toward zero and saturates, NaN reading as 0. ReadUInt64 of a negative value reads 0.
//   ReadDouble of an integer gives the nearest double.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FNumericProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind >= EPropertyKind::Int8 && Kind <= EPropertyKind::Double; }

	FNumericProperty(EPropertyKind InKind, FName InName, EObjectFlags InFlags, const FLayout& Layout, UEnum* InEnum = nullptr);

	bool IsFloatingPoint() const { return GetKind() == EPropertyKind::Float || GetKind() == EPropertyKind::Double; }
	bool IsInteger() const { return !IsFloatingPoint(); }
	bool IsSigned() const { return GetKind() <= EPropertyKind::Int64 || IsFloatingPoint(); }
	// The enum whose values this byte property holds, or null.
	UEnum* GetIntPropertyEnum() const { return Enum; }

	int64 ReadInt64(const void* Value) const;
	uint64 ReadUInt64(const void* Value) const;
	double ReadDouble(const void* Value) const;
	void WriteInt64(void* Value, int64 NewValue) const;
	void WriteUInt64(void* Value, uint64 NewValue) const;
	void WriteDouble(void* Value, double NewValue) const;

private:
	UEnum* Enum;
};
