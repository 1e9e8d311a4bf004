/*
 * Checks the one-line macros that describe an enum or struct from a list of its members, in place
 * of a handwritten DescribeType. Each macro stands directly after its type; the tests then fetch
 * the descriptors and compare names, order, kinds and offsets with the C++ declarations. The types
 * refer to one another, so the tests also show that described types can be nested as members,
 * array elements and enums.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Properties/ArrayProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/StructProperty.h"

namespace
{
	enum class EOneLineMood : uint8
	{
		Calm,
		// Leaves a gap after Calm, so the test can tell the declared value 4 from the position in
		// the list, which is 1.
		Stormy = 4,
	};
	OSTRELLE_DESCRIBE_ENUM(EOneLineMood, u"/Script/ReflectionTests", Calm, Stormy);

	struct FOneLinePoint
	{
		float X = 0.0f;
		float Y = 0.0f;
	};
	OSTRELLE_DESCRIBE_STRUCT(FOneLinePoint, u"/Script/ReflectionTests", X, Y);

	struct FOneLineRoute
	{
		FString Label;
		EOneLineMood Mood = EOneLineMood::Calm;
		TArray<FOneLinePoint> Points;
		int32 Slots[2] = {};
		// Declared last but listed second. Its property therefore comes second while keeping the
		// larger offset of its place in memory.
		FOneLinePoint Start;
	};
	// Listed in another order than declared: the list decides the order of the properties.
	OSTRELLE_DESCRIBE_STRUCT(FOneLineRoute, u"/Script/ReflectionTests", Label, Start, Points, Mood, Slots);

	struct OneLineUnprefixed
	{
		int32 Value = 0;
	};
	OSTRELLE_DESCRIBE_STRUCT(OneLineUnprefixed, u"/Script/ReflectionTests", Value);
}

TEST(DescriptionMacros, StructsGetOnePropertyPerListedMemberInListedOrder)
{
	struct FRow
	{
		const char16_t* Name;
		EPropertyKind Kind;
		int32 Offset;
		int32 ArrayDim;
	};
	// Follows the macro's list and not the declaration, because the loop below pairs rows and
	// properties by position.
	const FRow Rows[] = {
		{u"Label", EPropertyKind::String, offsetof(FOneLineRoute, Label), 1},
		{u"Start", EPropertyKind::Struct, offsetof(FOneLineRoute, Start), 1},
		{u"Points", EPropertyKind::Array, offsetof(FOneLineRoute, Points), 1},
		{u"Mood", EPropertyKind::Enum, offsetof(FOneLineRoute, Mood), 1},
		{u"Slots", EPropertyKind::Int32, offsetof(FOneLineRoute, Slots), 2},
	};
	const UScriptStruct* Route = StaticStruct<FOneLineRoute>();
	EXPECT_EQ(Route->GetPathName(), FString(u"/Script/ReflectionTests.OneLineRoute"));
	EXPECT_EQ(Route->GetStructureSize(), static_cast<int32>(sizeof(FOneLineRoute)));
	int32 Index = 0;
	for (const FProperty* Property : Route->GetProperties())
	{
		// Stops before reading past the table if there are more properties than rows; the check
		// after the loop catches the opposite case, too few properties.
		ASSERT_LT(Index, static_cast<int32>(std::size(Rows)));
		const FRow& Row = Rows[Index++];
		SCOPED_TRACE(FString(Row.Name).ToUtf8());
		EXPECT_EQ(Property->GetAuthoredName(), FString(Row.Name));
		EXPECT_EQ(Property->GetKind(), Row.Kind);
		EXPECT_EQ(Property->GetOffset(), Row.Offset);
		EXPECT_EQ(Property->GetArrayDim(), Row.ArrayDim);
		// The macro's list has no place for flags, so its properties end up without any.
		EXPECT_EQ(Property->GetPropertyFlags(), EPropertyFlags::None);
	}
	EXPECT_EQ(Index, static_cast<int32>(std::size(Rows)));

	const UScriptStruct* Point = StaticStruct<FOneLinePoint>();
	EXPECT_EQ(CastFieldChecked<FStructProperty>(Route->FindPropertyByName(FName(u"Start")))->GetStruct(), Point);
	EXPECT_EQ(CastFieldChecked<FStructProperty>(CastFieldChecked<FArrayProperty>(Route->FindPropertyByName(FName(u"Points")))->GetInner())->GetStruct(),
		Point);
	EXPECT_EQ(CastFieldChecked<FEnumProperty>(Route->FindPropertyByName(FName(u"Mood")))->GetEnum(), StaticEnum<EOneLineMood>());
}

TEST(DescriptionMacros, StructsDropTheirPrefixAndEnumsKeepTheirNames)
{
	EXPECT_EQ(StaticStruct<FOneLinePoint>()->GetPathName(), FString(u"/Script/ReflectionTests.OneLinePoint"));
	// Only the prefix is dropped: FOneLinePoint becomes OneLinePoint, while this name has none and
	// stays whole. Enums keep their leading E, as checked below.
	EXPECT_EQ(StaticStruct<OneLineUnprefixed>()->GetPathName(), FString(u"/Script/ReflectionTests.OneLineUnprefixed"));

	const UEnum* Mood = StaticEnum<EOneLineMood>();
	EXPECT_EQ(Mood->GetPathName(), FString(u"/Script/ReflectionTests.EOneLineMood"));
	EXPECT_EQ(Mood->GetDeclaredTypeName(), FString(u"EOneLineMood"));
	EXPECT_EQ(Mood->NumEnums(), 2);
	EXPECT_EQ(Mood->GetAuthoredNameStringByValue(0), FString(u"Calm"));
	EXPECT_EQ(Mood->GetAuthoredNameStringByValue(4), FString(u"Stormy"));
}
