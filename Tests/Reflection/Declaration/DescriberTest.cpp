/*
 * Checks that the descriptors built from DescribeType declarations agree with the C++ types they
 * describe, in layout, kinds, flags, names and inheritance. The sample types come first, each with
 * its description. A test then fetches a descriptor through StaticStruct, StaticClass or
 * StaticEnum, finds properties by name, casts them to their concrete field class, and inspects
 * them or uses them on a live object. FEveryKind serves the tests of single properties, and the
 * small base and derived types serve those of inheritance. The tests only read the descriptors
 * they share, so none depends on another having run.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Properties/ArrayProperty.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/MapProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/SetProperty.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"

namespace
{
	enum class EDescriberColor : uint8
	{
		Red,
		Green,
		// The gap after Green is used by the enum test: value 3 has no entry and must give an
		// empty name, while 5 must give Blue.
		Blue = 5,
	};

	// A free function beside the enum, because an enum cannot have member functions; the structs
	// and classes here hold theirs as static members.
	void DescribeType(TEnumDescriber<EDescriberColor>& Enum)
	{
		Enum.Name(u"EDescriberColor").Package(u"/Script/ReflectionTests");
		Enum.Entry(u"Red", EDescriberColor::Red).Entry(u"Green", EDescriberColor::Green).Entry(u"Blue", EDescriberColor::Blue);
	}

	// Used both as a plain member and as a map value, so that the two resulting struct properties
	// can be checked for a descriptor of their own.
	struct FDescriberInner
	{
		int32 A = 0;
		FString B;

		static void DescribeType(TStructDescriber<FDescriberInner>& Type)
		{
			Type.Name(u"DescriberInner").Package(u"/Script/ReflectionTests");
			Type.Property(u"A", &FDescriberInner::A);
			Type.Property(u"B", &FDescriberInner::B);
		}
	};

	class UDescriberThing : public UObject
	{
	public:
		int32 Health = 0;
		// Points to the class that is being described, so building the description has to cope
		// with a reference to a class that is not finished yet.
		UDescriberThing* Friend = nullptr;

		static void DescribeType(TClassDescriber<UDescriberThing>& Type)
		{
			// No Super call, and the class test still expects UObject as the super class. A class
			// with any other described base names it, as the derived one below does.
			Type.Name(u"DescriberThing").Package(u"/Script/ReflectionTests");
			Type.Property(u"Health", &UDescriberThing::Health);
			Type.Property(u"Friend", &UDescriberThing::Friend);
		}
	};

	class UDescriberDerivedThing : public UDescriberThing
	{
	public:
		FString Title;

		static void DescribeType(TClassDescriber<UDescriberDerivedThing>& Type)
		{
			Type.Name(u"DescriberDerivedThing").Package(u"/Script/ReflectionTests").Super<UDescriberThing>();
			Type.Property(u"Title", &UDescriberDerivedThing::Title);
		}
	};

	struct FEveryKind
	{
		bool bFlag = false;
		// The two neighbouring one-bit fields share a byte, which is what makes them a useful
		// pair: writing one through its property must leave the other alone.
		uint8 bBit : 1 = 0;
		uint8 bOtherBit : 1 = 0;
		int8 I8 = 0;
		int16 I16 = 0;
		int32 I32 = 0;
		int64 I64 = 0;
		uint8 U8 = 0;
		uint16 U16 = 0;
		uint32 U32 = 0;
		uint64 U64 = 0;
		float F = 0;
		double D = 0;
		EDescriberColor Color = EDescriberColor::Red;
		// A plain byte whose link to the enum exists only in its description. Color, by contrast,
		// carries the enum in its C++ type.
		uint8 ByteColor = 0;
		FString String;
		FName Name;
		FText Text;
		TArray<int32> Array;
		TSet<FString> Set;
		TMap<FName, FDescriberInner> Map;
		FDescriberInner Inner;
		UDescriberThing* Thing = nullptr;
		int32 Slots[3] = {};
		// Three containers deep, to show that inner properties are deduced at every level.
		TArray<TMap<FString, TArray<int32>>> Nested;

		static void DescribeType(TStructDescriber<FEveryKind>& Type)
		{
			Type.Name(u"EveryKind").Package(u"/Script/ReflectionTests");
			Type.Property(u"bFlag", &FEveryKind::bFlag).Flags(EPropertyFlags::Edit);
			// A bit-field has neither an address nor a pointer to member, so the description
			// passes a setter instead. Which byte and bit are meant can only be learned from what
			// that setter does to an object.
			Type.BitfieldProperty(u"bBit", [](FEveryKind& Value, bool bValue) { Value.bBit = bValue; });
			Type.BitfieldProperty(u"bOtherBit", [](FEveryKind& Value, bool bValue) { Value.bOtherBit = bValue; });
			Type.Property(u"I8", &FEveryKind::I8);
			Type.Property(u"I16", &FEveryKind::I16);
			// Flags are combined in one call; the flags test expects both bits together, 0x2001.
			Type.Property(u"I32", &FEveryKind::I32).Flags(EPropertyFlags::Transient | EPropertyFlags::Edit);
			Type.Property(u"I64", &FEveryKind::I64);
			Type.Property(u"U8", &FEveryKind::U8);
			Type.Property(u"U16", &FEveryKind::U16);
			Type.Property(u"U32", &FEveryKind::U32);
			Type.Property(u"U64", &FEveryKind::U64);
			Type.Property(u"F", &FEveryKind::F);
			Type.Property(u"D", &FEveryKind::D);
			Type.Property(u"Color", &FEveryKind::Color);
			// Attaches the enum without changing the kind: the property remains a ByteProperty of
			// kind UInt8, while Color becomes an EnumProperty.
			Type.Property(u"ByteColor", &FEveryKind::ByteColor).ByteEnum<EDescriberColor>();
			Type.Property(u"String", &FEveryKind::String);
			Type.Property(u"Name", &FEveryKind::Name);
			Type.Property(u"Text", &FEveryKind::Text);
			Type.Property(u"Array", &FEveryKind::Array);
			Type.Property(u"Set", &FEveryKind::Set);
			Type.Property(u"Map", &FEveryKind::Map);
			Type.Property(u"Inner", &FEveryKind::Inner);
			// Two separate sets: Flags takes property flags, FieldFlags the object flags of the
			// field itself. The flags test queries them through different methods.
			Type.Property(u"Thing", &FEveryKind::Thing).Flags(EPropertyFlags::NestedObject).FieldFlags(EObjectFlags::Native);
			Type.Property(u"Slots", &FEveryKind::Slots);
			Type.Property(u"Nested", &FEveryKind::Nested);
		}
	};

	struct FDescriberBase
	{
		int32 BaseValue = 0;

		static void DescribeType(TStructDescriber<FDescriberBase>& Type)
		{
			Type.Name(u"DescriberBase").Package(u"/Script/ReflectionTests");
			Type.Property(u"BaseValue", &FDescriberBase::BaseValue);
		}
	};

	struct FDescriberDerived : FDescriberBase
	{
		int32 First = 0;
		int32 Second = 0;

		static void DescribeType(TStructDescriber<FDescriberDerived>& Type)
		{
			// The base has to be named for its properties to be reached from this struct. Only the
			// struct's own members are listed here, as the inherited one comes from the base's
			// description.
			Type.Name(u"DescriberDerived").Package(u"/Script/ReflectionTests").Super<FDescriberBase>();
			Type.Property(u"First", &FDescriberDerived::First);
			Type.Property(u"Second", &FDescriberDerived::Second);
		}
	};

	// GetProperties also goes through the super structs, so the result shows the order between a
	// type and its base. Authored names are compared as strings, which makes the check sensitive
	// to their spelling and case.
	TArray<FString> WalkNames(const UStruct* Struct)
	{
		TArray<FString> Names;
		for (const FProperty* Property : Struct->GetProperties())
		{
			Names.Add(Property->GetAuthoredName());
		}
		return Names;
	}
}

TEST(Describer, PropertiesFollowTheMembersWithDeducedKindsOffsetsAndSizes)
{
	struct FRow
	{
		const char16_t* Name;
		EPropertyKind Kind;
		// Listed apart from Kind because the two do not always match in name: kind Int32 belongs
		// to "IntProperty" and UInt8 to "ByteProperty".
		const char16_t* FieldClassName;
		int32 Offset;
		// The size of one element, so Slots has 4 here although the whole array takes 12 bytes.
		int32 ElementSize;
	};
	// The bit-fields have no row because offsetof cannot be applied to them; a test of their own
	// covers them. Nested is examined together with the inner properties.
	const FRow Rows[] = {
		{u"bFlag", EPropertyKind::Bool, u"BoolProperty", offsetof(FEveryKind, bFlag), 1},
		{u"I8", EPropertyKind::Int8, u"Int8Property", offsetof(FEveryKind, I8), 1},
		{u"I16", EPropertyKind::Int16, u"Int16Property", offsetof(FEveryKind, I16), 2},
		{u"I32", EPropertyKind::Int32, u"IntProperty", offsetof(FEveryKind, I32), 4},
		{u"I64", EPropertyKind::Int64, u"Int64Property", offsetof(FEveryKind, I64), 8},
		{u"U8", EPropertyKind::UInt8, u"ByteProperty", offsetof(FEveryKind, U8), 1},
		{u"U16", EPropertyKind::UInt16, u"UInt16Property", offsetof(FEveryKind, U16), 2},
		{u"U32", EPropertyKind::UInt32, u"UInt32Property", offsetof(FEveryKind, U32), 4},
		{u"U64", EPropertyKind::UInt64, u"UInt64Property", offsetof(FEveryKind, U64), 8},
		{u"F", EPropertyKind::Float, u"FloatProperty", offsetof(FEveryKind, F), 4},
		{u"D", EPropertyKind::Double, u"DoubleProperty", offsetof(FEveryKind, D), 8},
		{u"Color", EPropertyKind::Enum, u"EnumProperty", offsetof(FEveryKind, Color), 1},
		{u"ByteColor", EPropertyKind::UInt8, u"ByteProperty", offsetof(FEveryKind, ByteColor), 1},
		{u"String", EPropertyKind::String, u"StringProperty", offsetof(FEveryKind, String), sizeof(FString)},
		{u"Name", EPropertyKind::Name, u"NameProperty", offsetof(FEveryKind, Name), sizeof(FName)},
		{u"Text", EPropertyKind::Text, u"TextProperty", offsetof(FEveryKind, Text), sizeof(FText)},
		{u"Array", EPropertyKind::Array, u"ArrayProperty", offsetof(FEveryKind, Array), sizeof(TArray<int32>)},
		{u"Set", EPropertyKind::Set, u"SetProperty", offsetof(FEveryKind, Set), sizeof(TSet<FString>)},
		{u"Map", EPropertyKind::Map, u"MapProperty", offsetof(FEveryKind, Map), sizeof(TMap<FName, FDescriberInner>)},
		{u"Inner", EPropertyKind::Struct, u"StructProperty", offsetof(FEveryKind, Inner), sizeof(FDescriberInner)},
		{u"Thing", EPropertyKind::Object, u"ObjectProperty", offsetof(FEveryKind, Thing), sizeof(UDescriberThing*)},
		{u"Slots", EPropertyKind::Int32, u"IntProperty", offsetof(FEveryKind, Slots), 4},
	};
	const UScriptStruct* Struct = StaticStruct<FEveryKind>();
	ASSERT_NE(Struct, nullptr);
	EXPECT_EQ(Struct->GetStructureSize(), static_cast<int32>(sizeof(FEveryKind)));
	EXPECT_EQ(Struct->GetMinAlignment(), static_cast<int32>(alignof(FEveryKind)));
	for (const FRow& Row : Rows)
	{
		// Adds the property's name to a failure message, which would otherwise not tell which row
		// of the loop failed.
		SCOPED_TRACE(FString(Row.Name).ToUtf8());
		const FProperty* Property = Struct->FindPropertyByName(FName(Row.Name));
		ASSERT_NE(Property, nullptr);
		EXPECT_EQ(Property->GetKind(), Row.Kind);
		EXPECT_EQ(Property->GetClass()->GetName(), FString(Row.FieldClassName));
		EXPECT_EQ(Property->GetOffset(), Row.Offset);
		EXPECT_EQ(Property->GetElementSize(), Row.ElementSize);
		EXPECT_EQ(Property->GetOwnerStruct(), Struct);
	}
	// A C array is one property with a dimension and not an array property: 3 elements of 4 bytes
	// give a size of 12. An ordinary member has dimension 1.
	EXPECT_EQ(Struct->FindPropertyByName(FName(u"Slots"))->GetArrayDim(), 3);
	EXPECT_EQ(Struct->FindPropertyByName(FName(u"Slots"))->GetSize(), 12);
	EXPECT_EQ(Struct->FindPropertyByName(FName(u"I32"))->GetArrayDim(), 1);
}

TEST(Describer, FlagsAndPathNamesOfProperties)
{
	const UScriptStruct* Struct = StaticStruct<FEveryKind>();
	const FProperty* I32 = Struct->FindPropertyByName(FName(u"I32"));
	EXPECT_EQ(I32->GetPropertyFlags(), EPropertyFlags::Transient | EPropertyFlags::Edit);
	// The comparison above would survive a renumbering of the flags; the raw number would not.
	EXPECT_EQ(static_cast<uint64>(I32->GetPropertyFlags()), 0x2001u);
	EXPECT_EQ(Struct->FindPropertyByName(FName(u"I16"))->GetPropertyFlags(), EPropertyFlags::None);
	const FProperty* Thing = Struct->FindPropertyByName(FName(u"Thing"));
	EXPECT_TRUE(Thing->HasAnyPropertyFlags(EPropertyFlags::NestedObject));
	EXPECT_TRUE(Thing->HasAnyFlags(EObjectFlags::Native));
	EXPECT_FALSE(I32->HasAnyFlags(EObjectFlags::Native));

	EXPECT_EQ(Struct->GetPathName(), FString(u"/Script/ReflectionTests.EveryKind"));
	// The separators depend on the level: a dot between package and struct, a colon before the
	// property, and a dot again before a property inside a property, as in "EveryKind:Map.Value".
	EXPECT_EQ(I32->GetPathName(), FString(u"/Script/ReflectionTests.EveryKind:I32"));
	const FMapProperty* Map = CastFieldChecked<FMapProperty>(Struct->FindPropertyByName(FName(u"Map")));
	EXPECT_EQ(Map->GetValueProperty()->GetPathName(), FString(u"/Script/ReflectionTests.EveryKind:Map.Value"));
	// An inner property belongs to the field that contains it, whereas the properties listed
	// directly in the struct report the struct as their owner.
	EXPECT_EQ(Map->GetKeyProperty()->GetOwnerField(), Map);
}

TEST(Describer, BitfieldAndNativeBoolsKnowTheirBits)
{
	FEveryKind Value;
	const UScriptStruct* Struct = StaticStruct<FEveryKind>();
	const FBoolProperty* Flag = CastFieldChecked<FBoolProperty>(Struct->FindPropertyByName(FName(u"bFlag")));
	const FBoolProperty* Bit = CastFieldChecked<FBoolProperty>(Struct->FindPropertyByName(FName(u"bBit")));
	const FBoolProperty* OtherBit = CastFieldChecked<FBoolProperty>(Struct->FindPropertyByName(FName(u"bOtherBit")));
	EXPECT_TRUE(Flag->IsNativeBool());
	// A real bool occupies its whole byte, hence the full mask. A bit-field's mask covers its own
	// bit, so two fields at the same offset are told apart by mask alone.
	EXPECT_EQ(Flag->GetFieldMask(), 0xFF);
	EXPECT_FALSE(Bit->IsNativeBool());
	EXPECT_EQ(Bit->GetOffset(), OtherBit->GetOffset());
	EXPECT_NE(Bit->GetFieldMask(), OtherBit->GetFieldMask());
	EXPECT_EQ(Bit->GetByteMask(), Bit->GetFieldMask());

	// Writes one bit through the property and reads both through C++. If the masks were 0x01 for
	// bBit and 0x02 for bOtherBit, the byte would go from 0x00 to 0x02; a write of the whole byte
	// could disturb the neighbour.
	OtherBit->SetPropertyValue(OtherBit->GetValueAddress(&Value), true);
	EXPECT_TRUE(Value.bOtherBit);
	EXPECT_FALSE(Value.bBit);
	EXPECT_FALSE(Bit->GetPropertyValue(Bit->GetValueAddress(&Value)));
	// Now the other direction: C++ sets the bit and the property has to see it.
	Value.bBit = 1;
	EXPECT_TRUE(Bit->GetPropertyValue(Bit->GetValueAddress(&Value)));
	Flag->SetPropertyValue(Flag->GetValueAddress(&Value), true);
	EXPECT_TRUE(Value.bFlag);
}

TEST(Describer, InnerPropertiesOfContainersEnumsAndStructs)
{
	const UScriptStruct* Struct = StaticStruct<FEveryKind>();
	const FArrayProperty* Array = CastFieldChecked<FArrayProperty>(Struct->FindPropertyByName(FName(u"Array")));
	EXPECT_EQ(Array->GetInner()->GetKind(), EPropertyKind::Int32);
	const FSetProperty* Set = CastFieldChecked<FSetProperty>(Struct->FindPropertyByName(FName(u"Set")));
	EXPECT_EQ(Set->GetElementProperty()->GetKind(), EPropertyKind::String);
	const FMapProperty* Map = CastFieldChecked<FMapProperty>(Struct->FindPropertyByName(FName(u"Map")));
	EXPECT_EQ(Map->GetKeyProperty()->GetKind(), EPropertyKind::Name);
	// Comparing pointers is enough, because a type has a single descriptor however it is reached.
	EXPECT_EQ(CastFieldChecked<FStructProperty>(Map->GetValueProperty())->GetStruct(), StaticStruct<FDescriberInner>());
	// The value's offset in the map's own pair type, as the compiler lays it out.
	const TPair<FName, FDescriberInner> Pair{};
	// Measured on a real pair, so padding between key and value is included; an offset computed
	// from the key's size alone could miss it.
	EXPECT_EQ(Map->GetValueProperty()->GetOffset(), reinterpret_cast<const uint8*>(&Pair.Value) - reinterpret_cast<const uint8*>(&Pair));

	const FEnumProperty* Color = CastFieldChecked<FEnumProperty>(Struct->FindPropertyByName(FName(u"Color")));
	EXPECT_EQ(Color->GetEnum(), StaticEnum<EDescriberColor>());
	EXPECT_EQ(Color->GetUnderlyingProperty()->GetKind(), EPropertyKind::UInt8);
	const FNumericProperty* ByteColor = CastFieldChecked<FNumericProperty>(Struct->FindPropertyByName(FName(u"ByteColor")));
	EXPECT_EQ(ByteColor->GetIntPropertyEnum(), StaticEnum<EDescriberColor>());
	// A byte described without ByteEnum has no enum, which is how callers tell a plain number from
	// an enum value stored in a byte.
	EXPECT_EQ(CastFieldChecked<FNumericProperty>(Struct->FindPropertyByName(FName(u"U8")))->GetIntPropertyEnum(), nullptr);
	EXPECT_EQ(CastFieldChecked<FObjectProperty>(Struct->FindPropertyByName(FName(u"Thing")))->GetPropertyClass(), StaticClass<UDescriberThing>());

	const FArrayProperty* Nested = CastFieldChecked<FArrayProperty>(Struct->FindPropertyByName(FName(u"Nested")));
	// Unwrapped from the outside in: the array's inner property is a map, whose key is a string
	// and whose value is again an array, of int32.
	const FMapProperty* NestedMap = CastFieldChecked<FMapProperty>(Nested->GetInner());
	EXPECT_EQ(NestedMap->GetKeyProperty()->GetKind(), EPropertyKind::String);
	EXPECT_EQ(CastFieldChecked<FArrayProperty>(NestedMap->GetValueProperty())->GetInner()->GetKind(), EPropertyKind::Int32);
}

TEST(Describer, CastFieldMatchesKindsOnly)
{
	const UScriptStruct* Struct = StaticStruct<FEveryKind>();
	const FProperty* I64 = Struct->FindPropertyByName(FName(u"I64"));
	const FProperty* Color = Struct->FindPropertyByName(FName(u"Color"));
	// FNumericProperty stands for a family of kinds and accepts Int64. An enum property is not
	// part of it, even though its underlying property is a number.
	EXPECT_NE(CastField<FNumericProperty>(I64), nullptr);
	EXPECT_EQ(CastField<FNumericProperty>(Color), nullptr);
	EXPECT_EQ(CastField<FEnumProperty>(I64), nullptr);
	EXPECT_NE(CastField<FProperty>(Color), nullptr);
	// Null goes in and null comes out, so the result of a failed search can be passed on directly.
	// The static_cast gives the template a field type, which a bare nullptr lacks.
	EXPECT_EQ(CastField<FBoolProperty>(static_cast<const FField*>(nullptr)), nullptr);
	EXPECT_TRUE(CastFieldChecked<FNumericProperty>(Struct->FindPropertyByName(FName(u"F")))->IsFloatingPoint());
	EXPECT_TRUE(CastFieldChecked<FNumericProperty>(I64)->IsInteger());
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child process
// starts before they have had any effect.
TEST(DescriberDeathTest, CheckedCastOfTheWrongKindAsserts)
{
	const FProperty* I64 = StaticStruct<FEveryKind>()->FindPropertyByName(FName(u"I64"));
	// The statement runs in a child process, whose error output must contain this text. It is part
	// of the assertion's condition, so rewording that condition breaks the test.
	EXPECT_DEATH(CastFieldChecked<FStringProperty>(I64), "T::MatchesKind");
}

TEST(Describer, DerivedStructsWalkTheirOwnMembersBeforeTheSuperStructs)
{
	const UScriptStruct* Derived = StaticStruct<FDescriberDerived>();
	EXPECT_EQ(Derived->GetSuperStruct(), StaticStruct<FDescriberBase>());
	EXPECT_TRUE(Derived->IsChildOf(StaticStruct<FDescriberBase>()));
	EXPECT_FALSE(StaticStruct<FDescriberBase>()->IsChildOf(Derived));
	// Own members come first in the order described, then those of the base, although in memory
	// the base comes first.
	EXPECT_EQ(WalkNames(Derived), (TArray<FString>{u"First", u"Second", u"BaseValue"}));
	EXPECT_EQ(Derived->GetOwnProperties().Num(), 2);
	FDescriberDerived Value;
	Value.BaseValue = 17;
	const FNumericProperty* BaseValue = CastFieldChecked<FNumericProperty>(Derived->FindPropertyByName(FName(u"BaseValue")));
	// The property belongs to the base but is applied to the derived object's address. That works
	// because a single, non-virtual base lies at the start of the object.
	EXPECT_EQ(BaseValue->ReadInt64(BaseValue->GetValueAddress(&Value)), 17);
}

TEST(Describer, ClassHierarchy)
{
	UClass* Thing = StaticClass<UDescriberThing>();
	UClass* Derived = StaticClass<UDescriberDerivedThing>();
	EXPECT_EQ(Thing->GetSuperClass(), UObject::StaticClass());
	EXPECT_EQ(Derived->GetSuperClass(), Thing);
	EXPECT_TRUE(Derived->IsChildOf(UObject::StaticClass()));
	EXPECT_FALSE(Thing->IsChildOf(Derived));
	EXPECT_EQ(WalkNames(Derived), (TArray<FString>{u"Title", u"Health", u"Friend"}));
	EXPECT_EQ(Derived->GetStructureSize(), static_cast<int32>(sizeof(UDescriberDerivedThing)));
	EXPECT_EQ(Thing->GetPathName(), FString(u"/Script/ReflectionTests.DescriberThing"));
	EXPECT_EQ(Thing->GetClass(), UClass::StaticClass());
	// UClass is an instance of itself, so following GetClass upwards ends in a loop here and never
	// at null.
	EXPECT_EQ(UClass::StaticClass()->GetClass(), UClass::StaticClass());
	EXPECT_EQ(UObject::StaticClass()->GetPathName(), FString(u"/Script/Reflection.Object"));
	EXPECT_NE(Thing->GetClassConstructor(), nullptr);
}

TEST(Describer, EnumsHoldTheirEntries)
{
	const UEnum* Enum = StaticEnum<EDescriberColor>();
	// Counts the described entries and not the range of values, which runs up to 5.
	EXPECT_EQ(Enum->NumEnums(), 3);
	EXPECT_EQ(Enum->GetDeclaredTypeName(), FString(u"EDescriberColor"));
	EXPECT_EQ(Enum->GetAuthoredName(), FString(u"EDescriberColor"));
	EXPECT_EQ(Enum->GetAuthoredNameStringByValue(5), FString(u"Blue"));
	EXPECT_EQ(Enum->GetAuthoredNameStringByValue(3), FString());
	EXPECT_EQ(Enum->GetValueByName(FName(u"Green")), 1);
	EXPECT_EQ(Enum->GetValueByName(FName(u"green")), 1);
	// -1 is the answer for an unknown name, so it cannot be told apart from an entry whose value
	// really is -1.
	EXPECT_EQ(Enum->GetValueByName(FName(u"Purple")), -1);
	EXPECT_EQ(Enum->GetValueByName(FName(u"EDescriberColor::Blue")), -1);
	// A qualified name is accepted only with this flag, and its qualifier must be this enum's own
	// name: "EOther::Blue" fails below although Blue exists.
	EXPECT_EQ(Enum->GetValueByName(FName(u"EDescriberColor::Blue"), EGetByNameFlags::AcceptQualifiedName), 5);
	EXPECT_EQ(Enum->GetValueByName(FName(u"EOther::Blue"), EGetByNameFlags::AcceptQualifiedName), -1);
	EXPECT_EQ(static_cast<uint32>(EGetByNameFlags::AcceptQualifiedName), 4u);
}

TEST(Describer, CoreStructsAreBuiltIn)
{
	const UScriptStruct* Color = StaticStruct<FColor>();
	EXPECT_TRUE(Color->GetFName() == EName::Color);
	EXPECT_TRUE(StaticStruct<FLinearColor>()->GetFName() == EName::LinearColor);
	EXPECT_EQ(StaticStruct<FDateTime>()->GetFName(), FName(u"DateTime"));
	// The properties run B, G, R, A, so code that takes them by index must not expect red first.
	EXPECT_EQ(WalkNames(Color), (TArray<FString>{u"B", u"G", u"R", u"A"}));
	EXPECT_EQ(Color->FindPropertyByName(FName(u"R"))->GetOffset(), static_cast<int32>(offsetof(FColor, R)));
	EXPECT_EQ(WalkNames(StaticStruct<FDateTime>()), (TArray<FString>{u"Ticks"}));
	EXPECT_EQ(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"LinearColor")), StaticStruct<FLinearColor>());
}
