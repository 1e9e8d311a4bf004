// Export of struct members: keys, flag masks, the member walk, static arrays, every scalar kind, the
// caller's callback and the wrapper as the struct exported.
#include <cstring>
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "Internationalization/Text.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Properties/Property.h"
#include "Types/ScriptStruct.h"

using namespace ExportTestSupport;

namespace
{
	const char16_t* const TestPackage = u"/Script/OstrelleExportTests";

	// The jump from 1 to 7 leaves byte values with no entry, such as the 3 used in
	// UnnamedEnumValue. The name ValueID would turn into "valueId" under the key rule, so its
	// export as "ValueID" shows that enum names are not recased as keys are.
	enum class EScalarTestColor : uint8
	{
		Red = 0,
		Green = 1,
		ValueID = 7
	};

	// An enum cannot hold a static member function as the structs below do, so its description is
	// a free function in the same namespace.
	void DescribeType(TEnumDescriber<EScalarTestColor>& Type)
	{
		Type.Name(u"EScalarTestColor").Package(TestPackage);
		Type.Entry(u"Red", EScalarTestColor::Red).Entry(u"Green", EScalarTestColor::Green).Entry(u"ValueID", EScalarTestColor::ValueID);
	}

	// Wider than a byte, with entries below zero.
	enum class EWideTestEnum : int32
	{
		// Needs more than 16 bits. A read of just the low byte would see 144 here and 160 for
		// High, and neither is an entry.
		Deep = -70000,
		Minus = -1,
		High = 100000
	};

	void DescribeType(TEnumDescriber<EWideTestEnum>& Type)
	{
		Type.Name(u"EWideTestEnum").Package(TestPackage);
		Type.Entry(u"Deep", EWideTestEnum::Deep).Entry(u"Minus", EWideTestEnum::Minus).Entry(u"High", EWideTestEnum::High);
	}

	// Below is stored as the byte 0xFE. Read as unsigned it would be 254 and match no entry, so
	// the export has to keep the sign.
	enum class ENegativeTestEnum : int8
	{
		Below = -2,
		Zero = 0
	};

	void DescribeType(TEnumDescriber<ENegativeTestEnum>& Type)
	{
		Type.Name(u"ENegativeTestEnum").Package(TestPackage);
		Type.Entry(u"Below", ENegativeTestEnum::Below).Entry(u"Zero", ENegativeTestEnum::Zero);
	}

	// The default values are the test data: EveryScalarKind lists the text expected for each
	// member, so a changed default needs a changed case there.
	// CallbacksWithoutAResultChangeNothing also relies on bBool and Int8Value being described
	// first, in that order.
	struct FEveryScalar
	{
		bool bBool = true;
		int8 Int8Value = -8;
		int16 Int16Value = -16;
		int32 Int32Value = -32;
		// 9007199254740993, the smallest positive integer that a double cannot hold.
		int64 Int64Value = (int64(1) << 53) + 1;
		uint8 UInt8Value = 200;
		uint16 UInt16Value = 60000;
		uint32 UInt32Value = 4000000000u;
		// All 64 bits set, which is above the largest int64.
		uint64 UInt64Value = ~uint64(0);
		// 0.5 is exact in binary, so widening it to double adds no digits to the text. The 0.1
		// below is not exact and shows its rounding.
		float FloatValue = 0.5f;
		double DoubleValue = 0.1;
		EScalarTestColor EnumValue = EScalarTestColor::ValueID;
		// Matches no entry of the enum; the expected export is an empty string, not the number 3.
		EScalarTestColor UnnamedEnumValue = static_cast<EScalarTestColor>(3);
		// A plain uint8 in C++; its link to the enum exists only in the description below.
		uint8 ByteEnumValue = 1;
		EWideTestEnum WideEnumValue = EWideTestEnum::Deep;
		EWideTestEnum WideHighEnumValue = EWideTestEnum::High;
		ENegativeTestEnum NegativeEnumValue = ENegativeTestEnum::Below;
		FString StringValue = u"Say \"hi\"";
		FString EmptyString;
		FName NameValue = FName(u"Scalar_Name");
		FName NoneName;
		FText TextValue = FText::FromString(u"Shown text");

		static void DescribeType(TStructDescriber<FEveryScalar>& Type)
		{
			Type.Name(u"EveryScalar").Package(TestPackage);
			Type.Property(u"bBool", &FEveryScalar::bBool);
			Type.Property(u"Int8Value", &FEveryScalar::Int8Value);
			Type.Property(u"Int16Value", &FEveryScalar::Int16Value);
			Type.Property(u"Int32Value", &FEveryScalar::Int32Value);
			Type.Property(u"Int64Value", &FEveryScalar::Int64Value);
			Type.Property(u"UInt8Value", &FEveryScalar::UInt8Value);
			Type.Property(u"UInt16Value", &FEveryScalar::UInt16Value);
			Type.Property(u"UInt32Value", &FEveryScalar::UInt32Value);
			Type.Property(u"UInt64Value", &FEveryScalar::UInt64Value);
			Type.Property(u"FloatValue", &FEveryScalar::FloatValue);
			Type.Property(u"DoubleValue", &FEveryScalar::DoubleValue);
			Type.Property(u"EnumValue", &FEveryScalar::EnumValue);
			Type.Property(u"UnnamedEnumValue", &FEveryScalar::UnnamedEnumValue);
			// ByteEnum ties the byte to the enum's entries, so the stored 1 is exported as
			// "Green". UInt8Value, described without it, stays a number.
			Type.Property(u"ByteEnumValue", &FEveryScalar::ByteEnumValue).ByteEnum<EScalarTestColor>();
			Type.Property(u"WideEnumValue", &FEveryScalar::WideEnumValue);
			Type.Property(u"WideHighEnumValue", &FEveryScalar::WideHighEnumValue);
			Type.Property(u"NegativeEnumValue", &FEveryScalar::NegativeEnumValue);
			Type.Property(u"StringValue", &FEveryScalar::StringValue);
			Type.Property(u"EmptyString", &FEveryScalar::EmptyString);
			Type.Property(u"NameValue", &FEveryScalar::NameValue);
			Type.Property(u"NoneName", &FEveryScalar::NoneName);
			Type.Property(u"TextValue", &FEveryScalar::TextValue);
		}
	};

	// Eight one-bit flags in one byte; only the third is reflected.
	struct FPackedBits
	{
		uint8 bFirst : 1 = 0;
		uint8 bSecond : 1 = 0;
		uint8 bThird : 1 = 0;
		uint8 bRest : 5 = 0;

		static void DescribeType(TStructDescriber<FPackedBits>& Type)
		{
			Type.Name(u"PackedBits").Package(TestPackage);
			// C++ has no pointer to a bit-field member, so the bit is described by a lambda that
			// writes it instead of by a member pointer as elsewhere.
			Type.BitfieldProperty(u"bThird", [](FPackedBits& Bits, bool bValue) { Bits.bThird = bValue; });
		}
	};

	// Each member has its own value, so the exported text shows at once which ones passed the
	// masks. FlagMasks depends on the flag bits given in the description.
	struct FFlaggedMembers
	{
		int32 Plain = 1;
		int32 Edited = 2;
		int32 Marked = 3;
		int32 Temporary = 4;
		int32 Old = 5;
		int32 EditedTemporary = 6;

		static void DescribeType(TStructDescriber<FFlaggedMembers>& Type)
		{
			Type.Name(u"FlaggedMembers").Package(TestPackage);
			Type.Property(u"Plain", &FFlaggedMembers::Plain);
			Type.Property(u"Edited", &FFlaggedMembers::Edited).Flags(static_cast<EPropertyFlags>(0x1));
			Type.Property(u"Marked", &FFlaggedMembers::Marked).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Temporary", &FFlaggedMembers::Temporary).Flags(static_cast<EPropertyFlags>(0x2000));
			Type.Property(u"Old", &FFlaggedMembers::Old).Flags(static_cast<EPropertyFlags>(0x20000000));
			// Carries both 0x1 and 0x2000, so a mask with either bit meets it. This is the member
			// that shows what happens when the include mask and the exclude mask both match.
			Type.Property(u"EditedTemporary", &FFlaggedMembers::EditedTemporary).Flags(static_cast<EPropertyFlags>(0x2001));
		}
	};

	// A derived struct's member named as one of its base's: both give the key "shadowed".
	struct FShadowBase
	{
		int32 Shadowed = 1;
		int32 BaseOnly = 2;

		static void DescribeType(TStructDescriber<FShadowBase>& Type)
		{
			Type.Name(u"ShadowBase").Package(TestPackage);
			Type.Property(u"Shadowed", &FShadowBase::Shadowed);
			Type.Property(u"BaseOnly", &FShadowBase::BaseOnly);
		}
	};

	// Holds two separate integers, its own Shadowed with 3 and the base's with 1. The different
	// values tell which of them ended up under the shared key.
	struct FShadowDerived : FShadowBase
	{
		int32 Shadowed = 3;

		static void DescribeType(TStructDescriber<FShadowDerived>& Type)
		{
			Type.Name(u"ShadowDerived").Package(TestPackage).Super<FShadowBase>();
			Type.Property(u"Shadowed", &FShadowDerived::Shadowed);
		}
	};

	// First of three levels with one member each. The values 1, 2 and 3 rise with the depth, so
	// the order of the walk can be read from the export.
	struct FExportBase
	{
		int32 BaseValue = 1;

		static void DescribeType(TStructDescriber<FExportBase>& Type)
		{
			Type.Name(u"ExportBase").Package(TestPackage);
			Type.Property(u"BaseValue", &FExportBase::BaseValue);
		}
	};

	struct FExportDerived : FExportBase
	{
		int32 DerivedValue = 2;

		static void DescribeType(TStructDescriber<FExportDerived>& Type)
		{
			Type.Name(u"ExportDerived").Package(TestPackage).Super<FExportBase>();
			Type.Property(u"DerivedValue", &FExportDerived::DerivedValue);
		}
	};

	struct FExportGrandchild : FExportDerived
	{
		int32 GrandchildValue = 3;

		static void DescribeType(TStructDescriber<FExportGrandchild>& Type)
		{
			Type.Name(u"ExportGrandchild").Package(TestPackage).Super<FExportDerived>();
			Type.Property(u"GrandchildValue", &FExportGrandchild::GrandchildValue);
		}
	};

	// Covers dimensions above one, a dimension of exactly one, and a plain member after the
	// arrays.
	struct FStaticArrays
	{
		int32 Triple[3] = {1, 2, 3};
		int32 Single[1] = {9};
		FString Words[2] = {u"a", u"b"};
		bool bEmptyDimensionFollows = true;

		static void DescribeType(TStructDescriber<FStaticArrays>& Type)
		{
			Type.Name(u"StaticArrays").Package(TestPackage);
			Type.Property(u"Triple", &FStaticArrays::Triple);
			Type.Property(u"Single", &FStaticArrays::Single);
			Type.Property(u"Words", &FStaticArrays::Words);
			Type.Property(u"bEmptyDimensionFollows", &FStaticArrays::bEmptyDimensionFollows);
		}
	};

	// A miss is recorded as a test failure with the name in the message, but the test is not
	// stopped and null is returned.
	FProperty* FindMember(const UStruct* Struct, const char16_t* Name)
	{
		FProperty* Property = Struct->FindPropertyByName(FName(Name));
		EXPECT_NE(Property, nullptr) << "no member " << FString(Name).ToUtf8();
		return Property;
	}
}

// The cases fit two steps in this order: lower the first letter if it is ASCII, then turn each
// remaining "ID" into "Id". "IDID" becomes "iDID", then "iDId". With the steps swapped, "ID" would
// end as "id" instead of "iD".
TEST(JsonObjectConverterExport, StandardizeCase)
{
	struct FCase
	{
		const char16_t* Input;
		const char16_t* Expected;
	};
	const FCase Cases[] = {
		{u"UserID", u"userId"},
		{u"ID", u"iD"},
		{u"Id", u"id"},
		{u"IDCard", u"iDCard"},
		{u"GUID", u"gUId"},
		{u"Name", u"name"},
		{u"name", u"name"},
		{u"_Flag", u"_Flag"},
		{u"\u00C4Value", u"\u00C4Value"},
		{u"PlayerID", u"playerId"},
		{u"IDID", u"iDId"},
		{u"X", u"x"},
		{u"bIsIDValid", u"bIsIdValid"},
		{u"", u""},
	};
	for (const FCase& Case : Cases)
	{
		// Compared as UTF-8 text, since a difference in case is exactly what has to be noticed.
		EXPECT_EQ(FJsonObjectConverter::StandardizeCase(Case.Input).ToUtf8(), FString(Case.Expected).ToUtf8()) << FString(Case.Input).ToUtf8();
	}
}

TEST(JsonObjectConverterExport, EveryScalarKind)
{
	struct FCase
	{
		const char16_t* Member;
		const char* Expected;
	};
	// Numbers are expected with up to 17 significant digits. That is why 0.1 shows its rounding,
	// and why the saturated unsigned value, 2^63 once rounded to a double and 19 digits long,
	// appears with an exponent.
	const FCase Cases[] = {
		{u"bBool", "true"},
		{u"Int8Value", "-8"},
		{u"Int16Value", "-16"},
		{u"Int32Value", "-32"},
		// 2^53 + 1 has no double: the nearest one is 2^53.
		{u"Int64Value", "9007199254740992"},
		{u"UInt8Value", "200"},
		{u"UInt16Value", "60000"},
		{u"UInt32Value", "4000000000"},
		// Read through the signed accessor, which saturates at 2^63 - 1.
		{u"UInt64Value", "9.2233720368547758e+18"},
		{u"FloatValue", "0.5"},
		{u"DoubleValue", "0.10000000000000001"},
		{u"EnumValue", R"("ValueID")"},
		{u"UnnamedEnumValue", R"("")"},
		{u"ByteEnumValue", R"("Green")"},
		{u"WideEnumValue", R"("Deep")"},
		{u"WideHighEnumValue", R"("High")"},
		{u"NegativeEnumValue", R"("Below")"},
		{u"StringValue", R"("Say \"hi\"")"},
		{u"EmptyString", R"("")"},
		{u"NameValue", R"("Scalar_Name")"},
		{u"NoneName", R"("None")"},
		{u"TextValue", R"("Shown text")"},
	};
	const FEveryScalar Data;
	const UStruct* Struct = StaticStruct<FEveryScalar>();
	for (const FCase& Case : Cases)
	{
		FProperty* Property = FindMember(Struct, Case.Member);
		// Converts the member on its own from its address inside Data, so neither key casing nor
		// the member walk plays a part in the result.
		const TSharedPtr<FJsonValue> Value = FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(&Data), 0, 0, nullptr, nullptr);
		EXPECT_EQ(ToCondensedText(Value), Case.Expected) << FString(Case.Member).ToUtf8();
	}
}

TEST(JsonObjectConverterExport, BoolIsOneBitOfASharedByte)
{
	const UStruct* Struct = StaticStruct<FPackedBits>();
	// 0x04 is the third bit alone and 0xFB is all the others. A reader that took any nonzero byte
	// as true would pass the first case and fail the second.
	const struct
	{
		uint8 Byte;
		const char* Expected;
	} Cases[] = {{0x04, R"({"bThird":true})"}, {0xFB, R"({"bThird":false})"}, {0xFF, R"({"bThird":true})"}, {0x00, R"({"bThird":false})"}};
	for (const auto& Case : Cases)
	{
		FPackedBits Bits;
		// Sets all eight bits at once, including those that are not reflected. It relies on
		// bit-fields being laid out from the lowest bit up, which puts the third at 0x04.
		std::memcpy(&Bits, &Case.Byte, 1);
		EXPECT_EQ(ExportFields(Struct, &Bits), Case.Expected) << int(Case.Byte);
	}
}

TEST(JsonObjectConverterExport, FlagMasks)
{
	struct FCase
	{
		const char* Description;
		// Signed, so -1 gives a mask with all bits set.
		int64 IncludeFlags;
		int64 ExcludeFlags;
		const char* Expected;
	};
	// One shared bit is enough for a mask to match, and exclusion wins over inclusion. With
	// include 0x2000 and exclude 0x1, EditedTemporary (0x2001) meets both and is dropped, leaving
	// Temporary. An include mask of 0 filters nothing, while an exclude mask of 0 falls back to a
	// default that drops 0x2000 and 0x20000000.
	const FCase Cases[] = {
		{"exclude 0 stands for transient and deprecated", 0, 0, R"({"plain":1,"edited":2,"marked":3})"},
		{"exclude 0x1 replaces the default", 0, 0x1, R"({"plain":1,"marked":3,"temporary":4,"old":5})"},
		{"exclude all ones skips everything", 0, -1, R"({})"},
		{"include all ones admits members without flags", -1, 0, R"({"plain":1,"edited":2,"marked":3})"},
		{"include all ones with exclude all ones", -1, -1, R"({})"},
		{"include 0x4 only", 0x4, 0, R"({"marked":3})"},
		{"include 0x2000 with exclude 0x1", 0x2000, 0x1, R"({"temporary":4})"},
		{"include 0x2001 with exclude 0x20000000", 0x2001, 0x20000000, R"({"edited":2,"temporary":4,"editedTemporary":6})"},
	};
	const FFlaggedMembers Data;
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ExportFields(StaticStruct<FFlaggedMembers>(), &Data, Case.IncludeFlags, Case.ExcludeFlags), Case.Expected) << Case.Description;
	}
}

TEST(JsonObjectConverterExport, MemberWalk)
{
	// Keys equal up to case are one field: in the first one's place, with the later one's value.
	const FShadowDerived Shadow;
	// The struct's own members are visited before its base's, so "shadowed" is first written as 3
	// and then overwritten with the base's 1.
	EXPECT_EQ(ExportFields(StaticStruct<FShadowDerived>(), &Shadow), R"({"shadowed":1,"baseOnly":2})");

	const FExportDerived Derived;
	EXPECT_EQ(ExportFields(StaticStruct<FExportDerived>(), &Derived), R"({"derivedValue":2,"baseValue":1})");

	// Past the first super struct: each one up the chain in turn.
	const FExportGrandchild Grandchild;
	EXPECT_EQ(ExportFields(StaticStruct<FExportGrandchild>(), &Grandchild), R"({"grandchildValue":3,"derivedValue":2,"baseValue":1})");

	// With no struct there are no members to walk, and the result is an empty object.
	EXPECT_EQ(ExportFields(nullptr, nullptr), "{}");
}

TEST(JsonObjectConverterExport, ObjectEntryPointFillsTheTargetInPlace)
{
	const FExportDerived Derived;
	TSharedRef<FJsonObject> Target = MakeShared<FJsonObject>();
	// Differs from the key "derivedValue" in case alone. The export takes over this field: it
	// stays in first place but gets the new spelling and the value 2. The unrelated "kept"
	// survives, and "baseValue" is added at the end.
	Target->SetField(u"DERIVEDVALUE", MakeShared<FJsonValueBoolean>(false));
	Target->SetField(u"kept", MakeShared<FJsonValueNull>());
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObject(StaticStruct<FExportDerived>(), &Derived, Target, 0, 0, nullptr));
	EXPECT_EQ(ToCondensedText(Target), R"({"derivedValue":2,"kept":null,"baseValue":1})");
}

TEST(JsonObjectConverterExport, StaticArrays)
{
	const FStaticArrays Data;
	// An array of dimension one is exported as a bare value, 9 and not [9]; longer ones become
	// JSON arrays.
	EXPECT_EQ(ExportFields(StaticStruct<FStaticArrays>(), &Data), R"({"triple":[1,2,3],"single":9,"words":["a","b"],"bEmptyDimensionFollows":true})");
}

TEST(JsonObjectConverterExport, CallbackComesFirstAndSeesStaticArrayElementsOneByOne)
{
	struct FCall
	{
		FString Member;
		const void* Value;
	};
	std::vector<FCall> Calls;
	// Logs each call, then replaces the elements of Words. The empty pointer returned for other
	// members hands them back to the normal conversion.
	const ExportValueCallback Recorder = ExportValueCallback::CreateLambda([&Calls](FProperty* Property, const void* Value) -> TSharedPtr<FJsonValue> {
		Calls.push_back({Property->GetAuthoredName(), Value});
		if (Property->GetAuthoredName() == u"Words")
		{
			return MakeShared<FJsonValueString>(u"custom");
		}
		return {};
	});
	const FStaticArrays Data;
	EXPECT_EQ(ExportFields(StaticStruct<FStaticArrays>(), &Data, 0, 0, &Recorder),
		R"({"triple":[1,2,3],"single":9,"words":["custom","custom"],"bEmptyDimensionFollows":true})");

	// Three calls for Triple, one for Single, two for Words and one for the bool; an array is not
	// offered as a whole. This has to be an ASSERT, because the checks below index up to Calls[6].
	ASSERT_EQ(Calls.size(), 7u);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Calls[Index].Member, u"Triple");
		// The callback gets the address of the element inside Data itself, not of a copy.
		EXPECT_EQ(Calls[Index].Value, &Data.Triple[Index]);
	}
	EXPECT_EQ(Calls[3].Value, &Data.Single[0]);
	EXPECT_EQ(Calls[4].Value, &Data.Words[0]);
	EXPECT_EQ(Calls[5].Value, &Data.Words[1]);
	EXPECT_EQ(Calls[6].Value, &Data.bEmptyDimensionFollows);
}

TEST(JsonObjectConverterExport, CallbacksWithoutAResultChangeNothing)
{
	const FEveryScalar Data;
	const std::string Plain = ExportFields(StaticStruct<FEveryScalar>(), &Data);
	// A callback with nothing bound to it, passed by a pointer that is not null. It has to be told
	// apart from Empty, which is called but returns no value.
	const ExportValueCallback Unbound;
	const ExportValueCallback Empty = ExportValueCallback::CreateLambda([](FProperty*, const void*) { return TSharedPtr<FJsonValue>(); });
	EXPECT_EQ(ExportFields(StaticStruct<FEveryScalar>(), &Data, 0, 0, &Unbound), Plain);
	EXPECT_EQ(ExportFields(StaticStruct<FEveryScalar>(), &Data, 0, 0, &Empty), Plain);
	// rfind from position 0 tests for a prefix. Without this check, three equally empty exports
	// would also satisfy the comparisons above.
	EXPECT_EQ(Plain.rfind(R"({"bBool":true,"int8Value":-8,)", 0), 0u) << Plain;
}

TEST(JsonObjectConverterExport, WrapperAsTheStructExported)
{
	const UStruct* WrapperStruct = FJsonObjectWrapper::StaticStruct();
	ASSERT_NE(WrapperStruct, nullptr);
	EXPECT_EQ(WrapperStruct, FJsonObjectWrapper::StaticStruct());

	FJsonObjectWrapper Wrapper;
	// Deliberately disagrees with ParsedObject. "ignored" is missing from the expected text, so
	// the export reads the parsed object and not this string.
	Wrapper.JsonString = u"{\"ignored\":true}";
	Wrapper.ParsedObject->SetField(u"a", MakeShared<FJsonValueNumber>(1));
	Wrapper.ParsedObject->SetStringField(u"b", u"x");

	// The parsed object's fields replace what was there; masks and callback play no part.
	TSharedRef<FJsonObject> Target = MakeShared<FJsonObject>();
	// Expected to be gone after the export, unlike "kept" in the test of UStructToJsonObject,
	// which stays when an ordinary struct is exported.
	Target->SetField(u"old", MakeShared<FJsonValueBoolean>(true));
	const ExportValueCallback Replacer = ExportValueCallback::CreateLambda([](FProperty*, const void*) -> TSharedPtr<FJsonValue> {
		return MakeShared<FJsonValueNull>();
	});
	// An exclude mask of -1 leaves an ordinary struct with no fields, and Replacer would turn
	// values into null. The unchanged "a" and "b" show that neither is applied to the wrapper.
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonAttributes(WrapperStruct, &Wrapper, Target->Values, 0, -1, &Replacer));
	EXPECT_EQ(ToCondensedText(Target), R"({"a":1,"b":"x"})");
	// The values are shared with the wrapper's object, not copied.
	EXPECT_EQ(Target->Values.Find(u"a")->Get(), Wrapper.ParsedObject->Values.Find(u"a")->Get());

	// Exporting the wrapper's own object into itself leaves it as it is.
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonAttributes(WrapperStruct, &Wrapper, Wrapper.ParsedObject->Values, 0, 0, nullptr));
	// Source and target are the same map here, so emptying the target before reading the source
	// would lose both fields.
	EXPECT_EQ(ToCondensedText(Wrapper.ParsedObject.ToSharedRef()), R"({"a":1,"b":"x"})");

	// Without a parsed object, the target keeps its fields.
	Wrapper.ParsedObject.Reset();
	// A missing parsed object still counts as success. Target keeps "a" and "b" because it shares
	// ownership of those values, so they outlive the object just released.
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonAttributes(WrapperStruct, &Wrapper, Target->Values, 0, 0, nullptr));
	EXPECT_EQ(ToCondensedText(Target), R"({"a":1,"b":"x"})");
}
