/*
 * Checks what numeric properties do with values their C++ type cannot hold: integers saturate,
 * floating-point input is truncated toward zero, and NaN becomes 0 in an integer. The table tests
 * write one value into a fresh FNumbers through the property found by name and read it back the
 * same way; the last test sets the members directly and reads them as other types.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Properties/NumericProperty.h"

namespace
{
	struct FNumbers
	{
		int8 I8 = 0;
		int32 I32 = 0;
		int64 I64 = 0;
		uint8 U8 = 0;
		uint64 U64 = 0;
		float F = 0;
		double D = 0;

		static void DescribeType(TStructDescriber<FNumbers>& Type)
		{
			Type.Name(u"Numbers").Package(u"/Script/ReflectionTests");
			Type.Property(u"I8", &FNumbers::I8);
			Type.Property(u"I32", &FNumbers::I32);
			Type.Property(u"I64", &FNumbers::I64);
			Type.Property(u"U8", &FNumbers::U8);
			Type.Property(u"U64", &FNumbers::U64);
			Type.Property(u"F", &FNumbers::F);
			Type.Property(u"D", &FNumbers::D);
		}
	};

	// Name must be a name given in DescribeType above.
	const FNumericProperty* Numeric(const char16_t* Name)
	{
		return CastFieldChecked<FNumericProperty>(StaticStruct<FNumbers>()->FindPropertyByName(FName(Name)));
	}

	constexpr int64 Int64Max = std::numeric_limits<int64>::max();
	constexpr int64 Int64Min = std::numeric_limits<int64>::min();
	constexpr uint64 UInt64Max = std::numeric_limits<uint64>::max();
	constexpr double Infinity = std::numeric_limits<double>::infinity();
}

TEST(NumericProperty, WriteInt64SaturatesToTheTypesRange)
{
	struct FRow
	{
		const char16_t* Property;
		int64 Written;
		int64 ReadBack;
	};
	// Saturation is not wrapping: -1 into a uint8 gives 0, not 255, and 300 gives 255, not 44.
	// Int64Max written to the double is rounded up to 2^63, just past the int64 range, so reading
	// it back has to saturate again.
	const FRow Rows[] = {
		{u"I8", 127, 127},
		{u"I8", 128, 127},
		{u"I8", -129, -128},
		{u"I32", Int64Max, std::numeric_limits<int32>::max()},
		{u"U8", -1, 0},
		{u"U8", 300, 255},
		{u"U64", -5, 0},
		{u"I64", Int64Min, Int64Min},
		{u"D", Int64Max, Int64Max},
		{u"F", 3, 3},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString::Printf(u"%s %lld", Row.Property, Row.Written).ToUtf8());
		FNumbers Value;
		const FNumericProperty* Property = Numeric(Row.Property);
		Property->WriteInt64(Property->GetValueAddress(&Value), Row.Written);
		EXPECT_EQ(Property->ReadInt64(Property->GetValueAddress(&Value)), Row.ReadBack);
	}
}

TEST(NumericProperty, WriteDoubleTruncatesSaturatesAndMapsNaNToZero)
{
	struct FRow
	{
		const char16_t* Property;
		double Written;
		double ReadBack;
	};
	// A float takes 1e300 as infinity, while an integer stops at its limit. 9.3e18 lies just above
	// the int64 maximum of about 9.22e18. The expected 64-bit limits are cast to double because
	// ReadDouble rounds them in the same way.
	const FRow Rows[] = {
		{u"I32", 2.9, 2},
		{u"I32", -2.9, -2},
		{u"I32", 1e20, std::numeric_limits<int32>::max()},
		{u"I32", -Infinity, std::numeric_limits<int32>::min()},
		{u"I32", std::nan(""), 0},
		{u"I8", 127.9, 127},
		{u"U8", -0.5, 0},
		{u"U64", 1e30, static_cast<double>(UInt64Max)},
		{u"I64", 9.3e18, static_cast<double>(Int64Max)},
		{u"F", 1e300, Infinity},
		{u"F", -1e300, -Infinity},
		{u"F", 0.5, 0.5},
		{u"D", 1e300, 1e300},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString::Printf(u"%s %g", Row.Property, Row.Written).ToUtf8());
		FNumbers Value;
		const FNumericProperty* Property = Numeric(Row.Property);
		Property->WriteDouble(Property->GetValueAddress(&Value), Row.Written);
		EXPECT_EQ(Property->ReadDouble(Property->GetValueAddress(&Value)), Row.ReadBack);
	}
}

TEST(NumericProperty, ReadsConvertBetweenSignednessAndFloatingPoint)
{
	FNumbers Value;
	Value.U64 = UInt64Max;
	Value.F = 0.1f;
	Value.D = -7.75;
	// 2^53 + 1 is the first positive integer a double cannot hold; it reads back as 2^53,
	// 9007199254740992.
	Value.I64 = (int64{1} << 53) + 1;
	EXPECT_EQ(Numeric(u"U64")->ReadInt64(&Value.U64), Int64Max);
	EXPECT_EQ(Numeric(u"U64")->ReadUInt64(&Value.U64), UInt64Max);
	// The stored float is widened exactly, so the result is the double of 0.1f and not 0.1.
	EXPECT_EQ(Numeric(u"F")->ReadDouble(&Value.F), static_cast<double>(0.1f));
	EXPECT_EQ(Numeric(u"D")->ReadInt64(&Value.D), -7);
	// The same -7.75 that truncates to -7 as a signed number saturates to 0 as an unsigned one.
	EXPECT_EQ(Numeric(u"D")->ReadUInt64(&Value.D), 0u);
	EXPECT_EQ(Numeric(u"I64")->ReadDouble(&Value.I64), 9007199254740992.0);
	Numeric(u"U64")->WriteUInt64(&Value.U64, 42);
	EXPECT_EQ(Value.U64, 42u);
	EXPECT_TRUE(Numeric(u"U8")->IsInteger());
	EXPECT_FALSE(Numeric(u"U8")->IsSigned());
	EXPECT_TRUE(Numeric(u"D")->IsFloatingPoint());
}
