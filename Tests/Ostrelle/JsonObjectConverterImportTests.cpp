// Import of struct members: field matching, strict mode and the walk that ends when every field is used,
// merging, flag masks, static arrays in both modes, every scalar kind against every JSON type, the
// caller's callback, the text entry point, and the log lines and reasons of these rules.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "ImportTestSupport.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "JsonObjectConverter.h"
#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Properties/Property.h"
#include "Types/ScriptStruct.h"

using namespace ExportTestSupport;
using namespace ImportTestSupport;

namespace
{
	const char16_t* const TestPackage = u"/Script/OstrelleImportTests";

	// The values leave a gap between 1 and 7, so the number 5 can be imported as a value that has
	// no entry; it is then exported as an empty name, while 7 is exported as "ValueID".
	enum class EImportColor : uint8
	{
		Red = 0,
		Green = 1,
		ValueID = 7
	};

	void DescribeType(TEnumDescriber<EImportColor>& Type)
	{
		Type.Name(u"EImportColor").Package(TestPackage);
		Type.Entry(u"Red", EImportColor::Red).Entry(u"Green", EImportColor::Green).Entry(u"ValueID", EImportColor::ValueID);
	}

	// An entry whose value is -1, which is also what a failed lookup by name answers.
	enum class EImportState : int8
	{
		Unknown = -1,
		Ready = 0
	};

	void DescribeType(TEnumDescriber<EImportState>& Type)
	{
		Type.Name(u"EImportState").Package(TestPackage);
		Type.Entry(u"Unknown", EImportState::Unknown).Entry(u"Ready", EImportState::Ready);
	}

	struct FImportScalars
	{
		bool bBool = false;
		int8 Int8Value = 0;
		int16 Int16Value = 0;
		int32 Int32Value = 0;
		int64 Int64Value = 0;
		uint8 UInt8Value = 0;
		uint16 UInt16Value = 0;
		uint32 UInt32Value = 0;
		uint64 UInt64Value = 0;
		float FloatValue = 0.0f;
		double DoubleValue = 0.0;
		EImportColor EnumValue = EImportColor::Red;
		uint8 ByteEnumValue = 0;
		EImportState StateValue = EImportState::Ready;
		FString StringValue;
		FName NameValue;
		FText TextValue;
		FName LockedName;

		static void DescribeType(TStructDescriber<FImportScalars>& Type)
		{
			Type.Name(u"ImportScalars").Package(TestPackage);
			Type.Property(u"bBool", &FImportScalars::bBool);
			Type.Property(u"Int8Value", &FImportScalars::Int8Value);
			Type.Property(u"Int16Value", &FImportScalars::Int16Value);
			Type.Property(u"Int32Value", &FImportScalars::Int32Value);
			Type.Property(u"Int64Value", &FImportScalars::Int64Value);
			Type.Property(u"UInt8Value", &FImportScalars::UInt8Value);
			Type.Property(u"UInt16Value", &FImportScalars::UInt16Value);
			Type.Property(u"UInt32Value", &FImportScalars::UInt32Value);
			Type.Property(u"UInt64Value", &FImportScalars::UInt64Value);
			Type.Property(u"FloatValue", &FImportScalars::FloatValue);
			Type.Property(u"DoubleValue", &FImportScalars::DoubleValue);
			Type.Property(u"EnumValue", &FImportScalars::EnumValue);
			// ByteEnum attaches the enum to a plain uint8, which then takes entry names: "Green"
			// stores 1. Its failures are worded differently from those of EnumValue, with "numeric
			// value" in place of "string value", and the expected messages rely on that.
			Type.Property(u"ByteEnumValue", &FImportScalars::ByteEnumValue).ByteEnum<EImportColor>();
			Type.Property(u"StateValue", &FImportScalars::StateValue);
			Type.Property(u"StringValue", &FImportScalars::StringValue);
			Type.Property(u"NameValue", &FImportScalars::NameValue);
			Type.Property(u"TextValue", &FImportScalars::TextValue);
			// NoTextImport makes the member refuse a JSON string although it is an ordinary FName
			// otherwise; NameValue is the same type without the flag.
			Type.Property(u"LockedName", &FImportScalars::LockedName).Flags(EPropertyFlags::NoTextImport);
		}
	};

	// Eight one-bit flags in one byte; only the third is reflected.
	struct FImportBits
	{
		uint8 bFirst : 1 = 0;
		uint8 bSecond : 1 = 0;
		uint8 bThird : 1 = 0;
		uint8 bRest : 5 = 0;

		static void DescribeType(TStructDescriber<FImportBits>& Type)
		{
			Type.Name(u"ImportBits").Package(TestPackage);
			// C++ has no pointer to a bit-field member, so the member is described by a function
			// that sets it instead of by its address as in the other structs.
			Type.BitfieldProperty(u"bThird", [](FImportBits& Bits, bool bValue) { Bits.bThird = bValue; });
		}
	};

	// Has to stay an aggregate, because a test builds it as {10, 20, 30} in member order. The
	// different starting values make an untouched member recognizable in the exported text.
	struct FThreeMembers
	{
		int32 A = 1;
		int32 B = 2;
		int32 C = 3;

		static void DescribeType(TStructDescriber<FThreeMembers>& Type)
		{
			Type.Name(u"ThreeMembers").Package(TestPackage);
			Type.Property(u"A", &FThreeMembers::A);
			Type.Property(u"B", &FThreeMembers::B);
			Type.Property(u"C", &FThreeMembers::C);
		}
	};

	struct FNamedMembers
	{
		int32 Health = 0;
		int32 Umlaut = 0;

		static void DescribeType(TStructDescriber<FNamedMembers>& Type)
		{
			Type.Name(u"NamedMembers").Package(TestPackage);
			Type.Property(u"Health", &FNamedMembers::Health);
			Type.Property(u"\u00C4rger", &FNamedMembers::Umlaut);
		}
	};

	struct FFlaggedImport
	{
		int32 Plain = 0;
		int32 Marked = 0;
		int32 Other = 0;

		static void DescribeType(TStructDescriber<FFlaggedImport>& Type)
		{
			Type.Name(u"FlaggedImport").Package(TestPackage);
			Type.Property(u"Plain", &FFlaggedImport::Plain);
			// The masks in FlagMasks are written against these bits: 0x4 picks Marked alone and
			// 0x2000 picks Other alone. Plain is given neither.
			Type.Property(u"Marked", &FFlaggedImport::Marked).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Other", &FFlaggedImport::Other).Flags(static_cast<EPropertyFlags>(0x2000));
		}
	};

	struct FImportBase
	{
		int32 BaseValue = 0;

		static void DescribeType(TStructDescriber<FImportBase>& Type)
		{
			Type.Name(u"ImportBase").Package(TestPackage);
			Type.Property(u"BaseValue", &FImportBase::BaseValue);
		}
	};

	struct FImportDerived : FImportBase
	{
		int32 DerivedValue = 0;

		static void DescribeType(TStructDescriber<FImportDerived>& Type)
		{
			Type.Name(u"ImportDerived").Package(TestPackage).Super<FImportBase>();
			Type.Property(u"DerivedValue", &FImportDerived::DerivedValue);
		}
	};

	struct FImportStaticArrays
	{
		int32 Triple[3] = {7, 8, 9};
		int32 Single = 0;
		TArray<int32> List;
		TArray<int32> TwoLists[2];

		static void DescribeType(TStructDescriber<FImportStaticArrays>& Type)
		{
			Type.Name(u"ImportStaticArrays").Package(TestPackage);
			Type.Property(u"Triple", &FImportStaticArrays::Triple);
			Type.Property(u"Single", &FImportStaticArrays::Single);
			Type.Property(u"List", &FImportStaticArrays::List);
			Type.Property(u"TwoLists", &FImportStaticArrays::TwoLists);
		}
	};

	FProperty* FindMember(const UStruct* Struct, const char16_t* Name)
	{
		FProperty* Property = Struct->FindPropertyByName(FName(Name));
		EXPECT_NE(Property, nullptr) << "no member " << FString(Name).ToUtf8();
		return Property;
	}

	// The member's value as export writes it, to compare imports of every kind as text.
	std::string ExportMember(const UStruct* Struct, const void* Data, const char16_t* Name)
	{
		FProperty* Property = FindMember(Struct, Name);
		return ToCondensedText(FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(Data), 0, 0, nullptr));
	}

	// A failure gives the bare "<failed>" without the fields imported so far, unlike ExportFields,
	// which adds them. The parameter order differs from JsonObjectToUStruct: strict mode and
	// reason come before the flag masks here, so arguments cannot be copied from one call to the
	// other.
	std::string ImportToText(const UStruct* Struct, void* Data, const std::string& Json, bool bStrict = false, FText* OutFailureText = nullptr,
		int64 IncludeFlags = 0, int64 ExcludeFlags = 0)
	{
		if (!FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Json), Struct, Data, IncludeFlags, ExcludeFlags, bStrict, OutFailureText))
		{
			return "<failed>";
		}
		return ExportFields(Struct, Data);
	}
}

TEST(JsonObjectConverterImport, EveryScalarKindAgainstEveryJsonType)
{
	struct FCase
	{
		const char16_t* Member;
		const char* Json;
		// Success says little about the text: "abc" imports into a number as 0 and "42abc" as 42.
		// The rows that fail are an enum name without an entry and a text value given anything but
		// a string or an object with a usable culture.
		bool bImports;
		const char* Expected; // the member as exported afterwards
	};
	// Fractions are cut towards zero (2.9 becomes 2, -2.9 becomes -2) and numbers beyond the
	// member's range stop at its limits (-200 gives -128 for int8, 300 gives 255 for uint8). The
	// uint64 maximum given as a string comes out near 9.22e18, the signed 64-bit maximum, which
	// shows the text being limited to the signed range; the exponent form is the value written as
	// a double.
	const FCase Cases[] = {
		{u"EnumValue", "\"Green\"", true, "\"Green\""},
		{u"EnumValue", "\"gREEN\"", true, "\"Green\""},
		{u"EnumValue", "\"EImportColor::Green\"", true, "\"Green\""},
		{u"EnumValue", "\"Blue\"", false, "\"Red\""},
		{u"EnumValue", "\"\"", false, "\"Red\""},
		{u"EnumValue", "1.9", true, "\"Green\""},
		{u"EnumValue", "7", true, "\"ValueID\""},
		{u"EnumValue", "5", true, "\"\""},
		{u"EnumValue", "true", true, "\"Green\""},
		{u"EnumValue", "null", true, "\"Red\""},
		{u"EnumValue", "{}", true, "\"Red\""},
		{u"StateValue", "\"Unknown\"", true, "\"Unknown\""},
		{u"ByteEnumValue", "\"Green\"", true, "\"Green\""},
		{u"ByteEnumValue", "\"Blue\"", false, "\"Red\""},
		{u"ByteEnumValue", "1", true, "\"Green\""},
		{u"Int32Value", "2.9", true, "2"},
		{u"Int32Value", "-2.9", true, "-2"},
		{u"Int32Value", "\"42abc\"", true, "42"},
		{u"Int32Value", "\" -17\"", true, "-17"},
		{u"Int32Value", "\"abc\"", true, "0"},
		{u"Int32Value", "\"99999999999999999999\"", true, "2147483647"},
		{u"Int32Value", "1e300", true, "2147483647"},
		{u"Int32Value", "-1e300", true, "-2147483648"},
		{u"Int32Value", "true", true, "1"},
		{u"Int32Value", "null", true, "0"},
		{u"Int32Value", "{}", true, "0"},
		{u"Int8Value", "-200", true, "-128"},
		{u"Int16Value", "\"-300\"", true, "-300"},
		{u"UInt8Value", "300", true, "255"},
		{u"UInt8Value", "-5", true, "0"},
		{u"UInt16Value", "65535", true, "65535"},
		{u"UInt32Value", "\"4000000000\"", true, "4000000000"},
		{u"UInt64Value", "\"18446744073709551615\"", true, "9.2233720368547758e+18"},
		{u"FloatValue", "\"1.5\"", true, "1.5"},
		{u"FloatValue", "0.1", true, "0.10000000149011612"},
		{u"FloatValue", "\"abc\"", true, "0"},
		{u"FloatValue", "true", true, "1"},
		{u"FloatValue", "null", true, "0"},
		{u"DoubleValue", "0.1", true, "0.10000000000000001"},
		{u"DoubleValue", "[]", true, "0"},
		{u"bBool", "true", true, "true"},
		{u"bBool", "\"true\"", true, "true"},
		{u"bBool", "\"no\"", true, "false"},
		{u"bBool", "2", true, "true"},
		{u"bBool", "0", true, "false"},
		{u"bBool", "null", true, "false"},
		{u"bBool", "{}", true, "false"},
		{u"StringValue", "\"x\"", true, "\"x\""},
		{u"StringValue", "3", true, "\"3\""},
		{u"StringValue", "true", true, "\"true\""},
		{u"StringValue", "null", true, "\"\""},
		{u"StringValue", "{}", true, "\"\""},
		{u"NameValue", "\"Hello\"", true, "\"Hello\""},
		{u"NameValue", "\"Hello World\"", true, "\"Hello World\""},
		{u"NameValue", "\" a, (b) = \\\"c\\\" \"", true, "\" a, (b) = \\\"c\\\" \""},
		{u"NameValue", "3", true, "\"3\""},
		{u"NameValue", "null", true, "\"None\""},
		{u"TextValue", "\"Shown\"", true, "\"Shown\""},
		{u"TextValue", "{\"fr\": \"Salut\", \"en\": \"Hi\"}", true, "\"Hi\""},
		{u"TextValue", "{\"fr\": \"Salut\"}", false, "\"\""},
		{u"TextValue", "3", false, "\"\""},
		{u"TextValue", "true", false, "\"\""},
		{u"TextValue", "null", false, "\"\""},
	};
	const UStruct* Struct = StaticStruct<FImportScalars>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Member).ToUtf8() + " <- " + Case.Json);
		FImportScalars Scalars;
		FProperty* Property = FindMember(Struct, Case.Member);
		FLogCapture Capture;
		// The value is handed straight to the property, so a JSON null reaches the conversion and
		// an Int32 member becomes 0. In JsonObjectToUStruct a null field leaves its member alone
		// instead, as the strict mode cases show with "b": null.
		EXPECT_EQ(FJsonObjectConverter::JsonValueToUProperty(ParseValue(Case.Json), Property, Property->GetValueAddress(&Scalars)), Case.bImports);
		// Checked after failures as well, where the member has to keep its initial value. The
		// float 0.1 is expected as 0.10000000149011612 because the nearest float is widened to
		// double before it is written.
		EXPECT_EQ(ExportMember(Struct, &Scalars, Case.Member), Case.Expected);
	}
}

TEST(JsonObjectConverterImport, IntegersFromStringsKeepAll64Bits)
{
	FImportScalars Scalars;
	EXPECT_EQ(ImportToText(StaticStruct<FImportScalars>(), &Scalars, R"({"Int64Value": "9007199254740993"})").empty(), false);
	// 2^53 + 1 is the first integer a double cannot hold. As a string it arrives unchanged; as a
	// JSON number it passes through a double and is rounded to 2^53, which the next check expects.
	EXPECT_EQ(Scalars.Int64Value, (int64(1) << 53) + 1);
	ImportToText(StaticStruct<FImportScalars>(), &Scalars, R"({"Int64Value": 9007199254740993})");
	EXPECT_EQ(Scalars.Int64Value, int64(1) << 53);
	// The lowest int64 fits exactly. For the unsigned member "-1" stops at 0 instead of wrapping
	// round to the highest value.
	ImportToText(StaticStruct<FImportScalars>(), &Scalars, R"({"Int64Value": "-9223372036854775808", "UInt64Value": "-1"})");
	EXPECT_EQ(Scalars.Int64Value, INT64_MIN);
	EXPECT_EQ(Scalars.UInt64Value, 0u);
}

TEST(JsonObjectConverterImport, NonFiniteNumbersSaturateAndNaNStoresZero)
{
	const UStruct* Struct = StaticStruct<FImportScalars>();
	FProperty* Int64Property = FindMember(Struct, u"Int64Value");
	FProperty* EnumProperty = FindMember(Struct, u"EnumValue");
	const struct
	{
		double Number;
		// 9223372036854775808.0 is 2^63, one more than INT64_MAX. Casting it to int64 is undefined
		// in C++, so the limit has to be applied before the cast; the negative counterpart is
		// INT64_MIN itself and fits.
		int64 Expected;
		uint8 ExpectedEnum;
	} Cases[] = {
		{std::numeric_limits<double>::infinity(), INT64_MAX, 255},
		{-std::numeric_limits<double>::infinity(), INT64_MIN, 0},
		{std::numeric_limits<double>::quiet_NaN(), 0, 0},
		{9223372036854775808.0, INT64_MAX, 255},
		{-9223372036854775808.0, INT64_MIN, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Number);
		FImportScalars Scalars;
		Scalars.EnumValue = EImportColor::Green;
		const TSharedPtr<FJsonValue> Number = MakeShared<FJsonValueNumber>(Case.Number);
		EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Number, Int64Property, Int64Property->GetValueAddress(&Scalars)));
		EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Number, EnumProperty, EnumProperty->GetValueAddress(&Scalars)));
		EXPECT_EQ(Scalars.Int64Value, Case.Expected);
		EXPECT_EQ(static_cast<uint8>(Scalars.EnumValue), Case.ExpectedEnum);
	}
}

TEST(JsonObjectConverterImport, EnumNamesAreLookedUpWithoutGrowingTheNameTable)
{
	const UStruct* Struct = StaticStruct<FImportScalars>();
	// The test holds only while nothing else in the process makes a name of this text. Find looks
	// without adding, so the check itself does not spoil the result; the ASSERT below confirms the
	// starting point.
	const std::u16string Unseen = u"NoEntryOfAnyEnumIsNamed_5bd31c07";
	ASSERT_TRUE(FName::Find(Unseen).IsNone());
	FImportScalars Scalars;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject("{\"EnumValue\": \"" + FString(Unseen).ToUtf8() + "\"}"), Struct, &Scalars));
	// The byte enum is tried with the "EImportColor::" prefix, so the plain and the qualified
	// spelling are both looked up, and neither may leave the unknown text in the name table.
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject("{\"ByteEnumValue\": \"EImportColor::" + FString(Unseen).ToUtf8() + "\"}"), Struct, &Scalars));
	EXPECT_TRUE(FName::Find(Unseen).IsNone());
}

// In a child process: the name table fills up for good.
TEST(JsonObjectConverterImportDeathTest, FullNameTableFailsTheNameImport)
{
	GTEST_FLAG_SET(death_test_style, "fast");
	// The child exits with 0 only if a new name is refused, a name known before is still accepted
	// and stored, and the reason ends with the property's line. The warm-up import fails on
	// purpose at "TextValue": 1, so the path that logs and forms reasons has run once while names
	// could still be added. The last successful import is given no Reason, which keeps the text of
	// the refused one for the check.
	EXPECT_EXIT(
		{
			// Everything the import needs is made first: descriptors, the log category, the culture.
			FImportScalars Scalars;
			FText Reason;
			FLogCapture Capture;
			const FName Known(u"KnownBeforeTheTableFilled");
			FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"NameValue": "Before", "TextValue": 1})"), StaticStruct<FImportScalars>(), &Scalars, 0, 0,
				false, &Reason);
			char16_t Digits[16];
			for (uint32 Number = 0;; ++Number)
			{
				// Writes Number in base 36 with the lowest digit first: 36 becomes "01" and 37
				// becomes "11". The order does not matter, only that each number gives a different
				// text. Testing Length == 0 lets the loop run once for 0, which gives "0". A
				// uint32 needs at most seven digits, so the buffer of 16 is enough.
				int32 Length = 0;
				for (uint32 Rest = Number; Length == 0 || Rest != 0; Rest /= 36)
				{
					Digits[Length++] = u"0123456789abcdefghijklmnopqrstuvwxyz"[Rest % 36];
				}
				FName Added;
				if (!FName::TryAdd(std::u16string_view(Digits, static_cast<size_t>(Length)), Added))
				{
					break;
				}
			}
			const bool bNewRefused = !FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"NameValue": "NotInTheTable"})"),
				StaticStruct<FImportScalars>(), &Scalars, 0, 0, false, &Reason);
			const bool bKnownTaken = FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"NameValue": "KnownBeforeTheTableFilled"})"),
				StaticStruct<FImportScalars>(), &Scalars);
			const bool bReasonRight = ReasonLines(Reason).back() == "Unable to import JSON string into property NameValue";
			std::exit(bNewRefused && bKnownTaken && Scalars.NameValue == Known && bReasonRight ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
}

TEST(JsonObjectConverterImport, BoolIsOneBitOfASharedByte)
{
	const UStruct* Struct = StaticStruct<FImportBits>();
	// The byte starts as 0xF0, with the four upper bits set. With the first bit-field in the
	// lowest bit, bThird is 0x04, so true gives 0xF4 and false leaves 0xF0. A whole bool written
	// over the byte would give 0x01 or 0x00.
	for (const auto& [Json, Expected] : {std::pair{"true", 0xF4}, std::pair{"false", 0xF0}})
	{
		FImportBits Bits;
		uint8 Byte = 0xF0;
		// A bit-field has no address, so the byte is copied in and out as raw memory to see the
		// neighbouring bits that are not reflected.
		std::memcpy(&Bits, &Byte, 1);
		EXPECT_EQ(ImportToText(Struct, &Bits, std::string("{\"bThird\": ") + Json + "}").empty(), false);
		std::memcpy(&Byte, &Bits, 1);
		EXPECT_EQ(Byte, Expected) << Json;
	}
}

TEST(JsonObjectConverterImport, FieldsMatchMembersWithoutRegardToAsciiCase)
{
	const UStruct* Struct = StaticStruct<FNamedMembers>();
	const struct
	{
		// Only ASCII letters are compared without case. The bytes C3 84 are the capital letter the
		// member is registered with and match; C3 A4 is its small form, which matches nothing, so
		// the import succeeds and the member stays 0.
		const char* Json;
		int32 Health;
		int32 Umlaut;
	} Cases[] = {
		{R"({"health": 5})", 5, 0},
		{R"({"HEALTH": 6})", 6, 0},
		{"{\"\xC3\x84rger\": 7}", 0, 7},
		{"{\"\xC3\xA4rger\": 7}", 0, 0},
	};
	for (const auto& Case : Cases)
	{
		FNamedMembers Members;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), Struct, &Members)) << Case.Json;
		EXPECT_EQ(Members.Health, Case.Health) << Case.Json;
		EXPECT_EQ(Members.Umlaut, Case.Umlaut) << Case.Json;
	}
}

TEST(JsonObjectConverterImport, StrictModeAndTheWalkThatEndsWhenEveryFieldIsUsed)
{
	const UStruct* Struct = StaticStruct<FThreeMembers>();
	const struct
	{
		const char* Json;
		bool bStrict;
		const char* Expected;
		const char* Reason;
	} Cases[] = {
		{R"({})", true, R"({"a":1,"b":2,"c":3})", ""},
		{R"({"A": 5})", true, R"({"a":5,"b":2,"c":3})", ""},
		{R"({"B": 5})", true, "<failed>", "Missing JSON value named A"},
		{R"({"B": 5})", false, R"({"a":1,"b":5,"c":3})", ""},
		{R"({"A": 5, "Extra": 1})", true, "<failed>", "Missing JSON value named B"},
		{R"({"A": 5, "Extra": 1})", false, R"({"a":5,"b":2,"c":3})", ""},
		{R"({"a": 4, "b": null, "c": 6})", true, R"({"a":4,"b":2,"c":6})", ""},
		{R"({"c": 6, "a": 4, "b": 5})", true, R"({"a":4,"b":5,"c":6})", ""},
	};
	// With {"A": 5} in strict mode the only field is used up at A, so the walk ends and B and C
	// are not reported. An added "Extra" is never used up, so the walk goes on to B and fails
	// there. The null for "b" counts as present, so strict mode is satisfied, yet it leaves B at
	// 2.
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Json) + (Case.bStrict ? " strict" : ""));
		FThreeMembers Members;
		FText Reason = FText::FromString(u"untouched");
		FLogCapture Capture;
		EXPECT_EQ(ImportToText(Struct, &Members, Case.Json, Case.bStrict, &Reason), Case.Expected);
		EXPECT_EQ(Reason.ToString().ToUtf8(), *Case.Reason != '\0' ? Case.Reason : "untouched");
	}

	// Fields that match no member are ignored, also in strict mode, and a field can only stand for one member.
	FImportBase Single;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"BaseValue": 3, "Extra": 1})"), StaticStruct<FImportBase>(), &Single, 0, 0, true));
	EXPECT_EQ(Single.BaseValue, 3);
}

TEST(JsonObjectConverterImport, ImportMergesIntoDataAlreadyThere)
{
	FThreeMembers Members{10, 20, 30};
	EXPECT_EQ(ImportToText(StaticStruct<FThreeMembers>(), &Members, R"({"b": 5, "c": null})"), R"({"a":10,"b":5,"c":30})");

	FImportStaticArrays Arrays;
	Arrays.List = {1, 2, 3};
	// The two kinds of array differ. The static array writes slot 0 and keeps 8 and 9. The dynamic
	// array takes the length of the JSON array, so the 3 goes, and its null element keeps the 1
	// that was already there.
	EXPECT_EQ(ImportToText(StaticStruct<FImportStaticArrays>(), &Arrays, R"({"Triple": [1], "List": [null, 5]})"),
		R"({"triple":[1,8,9],"single":0,"list":[1,5],"twoLists":[[],[]]})");
}

TEST(JsonObjectConverterImport, FlagMasks)
{
	const UStruct* Struct = StaticStruct<FFlaggedImport>();
	const char* const Json = R"({"Plain": 1, "Marked": 2, "Other": 3})";
	const struct
	{
		// A zero include mask lets everything in. A non-zero one admits a member that shares a bit
		// with it, and the exclude mask wins when both match, as the last case with 0x4 on both
		// sides shows. The -1 cases take in or leave out Plain as well, although it is given no
		// flag in its description.
		int64 IncludeFlags;
		int64 ExcludeFlags;
		bool bStrict;
		const char* Expected;
	} Cases[] = {
		{0, 0, false, R"({"plain":1,"marked":2,"other":3})"},
		{0x4, 0, false, R"({"plain":0,"marked":2,"other":0})"},
		{0x4, 0, true, R"({"plain":0,"marked":2,"other":0})"},
		{-1, 0, false, R"({"plain":1,"marked":2,"other":3})"},
		{0, -1, true, R"({"plain":0,"marked":0,"other":0})"},
		{0, 0x2000, false, R"({"plain":1,"marked":2,"other":0})"},
		{0x4, 0x4, false, R"({"plain":0,"marked":0,"other":0})"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "include " << Case.IncludeFlags << " exclude " << Case.ExcludeFlags);
		FFlaggedImport Members;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Json), Struct, &Members, Case.IncludeFlags, Case.ExcludeFlags, Case.bStrict));
		EXPECT_EQ(ExportFields(Struct, &Members, 0, 1), Case.Expected);
	}
	// A member skipped by the masks is never reported missing in strict mode.
	FFlaggedImport Members;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Marked": 2})"), Struct, &Members, 0x4, 0, true));
}

TEST(JsonObjectConverterImport, DerivedMembersComeFirstThenTheSuperStructs)
{
	const UStruct* Struct = StaticStruct<FImportDerived>();
	FImportDerived Derived;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"BaseValue": 1, "DerivedValue": 2})"), Struct, &Derived, 0, 0, true));
	EXPECT_EQ(Derived.BaseValue, 1);
	EXPECT_EQ(Derived.DerivedValue, 2);

	// Strict: the derived member is looked for first.
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"BaseValue": 1})"), Struct, &Derived, 0, 0, true, &Reason));
	EXPECT_EQ(Reason.ToString().ToUtf8(), "Missing JSON value named DerivedValue");
	EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{"Error: JsonObjectToUStruct - Missing JSON value named DerivedValue"});
}

TEST(JsonObjectConverterImport, StaticArraysInBothModes)
{
	const UStruct* Struct = StaticStruct<FImportStaticArrays>();
	const struct
	{
		const char* Json;
		bool bStrict;
		// Holds the Triple member alone. Leniently, [1, 2] fills two slots and leaves the 9, a
		// fourth element is dropped with a warning, and a plain 7 counts as the value of slot 0.
		// Strict mode wants exactly three elements; a null element counts towards the three and
		// stores 0.
		const char* Expected;
		const char* Reason;
		std::vector<std::string> Log;
	} Cases[] = {
		{R"({"Triple": [1, 2]})", false, "[1,2,9]", "", {}},
		{R"({"Triple": [1, 2]})", true, "<failed>", "JSON array size is incorrect (has 2 elements, but needs 3)",
			{"Error: JsonValueToUProperty - JSON array size is incorrect (has 2 elements, but needs 3)",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Triple"}},
		{R"({"Triple": [1, 2, 3, 4]})", false, "[1,2,3]", "", {"Warning: Ignoring excess properties when deserializing Triple"}},
		{R"({"Triple": [1, 2, 3, 4]})", true, "<failed>", "JSON array size is incorrect (has 4 elements, but needs 3)",
			{"Error: JsonValueToUProperty - JSON array size is incorrect (has 4 elements, but needs 3)",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Triple"}},
		{R"({"Triple": 7})", false, "[7,8,9]", "", {"Warning: Ignoring excess properties when deserializing Triple"}},
		{R"({"Triple": 7})", true, "<failed>", "Property Triple is not an array but has 3 elements",
			{"Error: JsonValueToUProperty - Property Triple is not an array but has 3 elements",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Triple"}},
		{R"({"Triple": [1, null, 3]})", true, "[1,0,3]", "", {}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Json) + (Case.bStrict ? " strict" : ""));
		FImportStaticArrays Arrays;
		FText Reason = FText::FromString(u"untouched");
		FLogCapture Capture;
		const bool bImported = FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), Struct, &Arrays, 0, 0, Case.bStrict, &Reason);
		EXPECT_EQ(bImported ? ExportMember(Struct, &Arrays, u"Triple") : "<failed>", Case.Expected);
		const std::vector<std::string> ReasonText = ReasonLines(Reason);
		EXPECT_EQ(ReasonText.back(), *Case.Reason != '\0' ? Case.Reason : "untouched");
		EXPECT_EQ(LogJsonLines(Capture), Case.Log);
	}

	// A single-slot member takes a one-element array as its value; an empty array is exact only in strict mode.
	const struct
	{
		const char* Json;
		bool bStrict;
		bool bImports;
		// 4 is the value set beforehand. The empty array leaves it alone in either mode, but only
		// strict mode fails, since it counts 0 elements where 1 is needed.
		int32 Single;
	} SingleCases[] = {
		{"[5]", false, true, 5},
		{"[5]", true, true, 5},
		{"[]", false, true, 4},
		{"[]", true, false, 4},
	};
	FProperty* SingleProperty = FindMember(Struct, u"Single");
	for (const auto& Case : SingleCases)
	{
		FImportStaticArrays Arrays;
		Arrays.Single = 4;
		FText Reason;
		FLogCapture Capture;
		EXPECT_EQ(FJsonObjectConverter::JsonValueToUProperty(ParseValue(Case.Json), SingleProperty, &Arrays.Single, 0, 0, Case.bStrict, &Reason), Case.bImports)
			<< Case.Json;
		EXPECT_EQ(Arrays.Single, Case.Single) << Case.Json;
		if (!Case.bImports)
		{
			EXPECT_EQ(ReasonLines(Reason).back(), "JSON array size is incorrect (has 0 elements, but needs 1)");
		}
	}

	// A dynamic array member that is itself a static array takes an array of arrays.
	FImportStaticArrays Arrays;
	// The outer JSON array is spread over the two slots and each inner array becomes the list in
	// that slot. In the failing call below, the 1 reaches slot 0, whose value has to be an array
	// itself.
	EXPECT_EQ(ImportToText(Struct, &Arrays, R"({"TwoLists": [[1], [2, 3]]})"), R"({"triple":[7,8,9],"single":0,"list":[],"twoLists":[[1],[2,3]]})");
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"TwoLists": [1, [2]]})"), Struct, &Arrays, 0, 0, false, &Reason));
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property TwoLists",
									   "Unable to import non-array JSON value into Array property TwoLists"}));
}

TEST(JsonObjectConverterImport, ArrayMembersNeedAJsonArrayWhateverTheCallbackSays)
{
	// Answers true for every value, so a success here would mean the callback was asked before the
	// JSON type was checked. The failure expected below shows that a dynamic array member tests
	// for an array first.
	const ImportValueCallback TakesEverything = ImportValueCallback::CreateLambda([](TSharedPtr<FJsonValue>, FProperty*, void*) { return true; });
	FImportStaticArrays Arrays;
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"List": "1,2"})"), StaticStruct<FImportStaticArrays>(), &Arrays, 0, 0,
		false, &Reason, &TakesEverything));
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property List", "Expecting JSON array"}));
	EXPECT_EQ(LogJsonLines(Capture), (std::vector<std::string>{"Error: JsonValueToUProperty - Expecting JSON array",
										 "Error: JsonObjectToUStruct - Unable to import JSON value into property List"}));
}

TEST(JsonObjectConverterImport, CallbackComesFirstForEverySlot)
{
	// Takes every integer, doubling it, and leaves everything else to the built-in rules.
	std::vector<std::string> Seen;
	const ImportValueCallback Doubles = ImportValueCallback::CreateLambda([&Seen](TSharedPtr<FJsonValue> JsonValue, FProperty* Property, void* Value) {
		Seen.push_back(Property->GetAuthoredName().ToUtf8() + "=" + ToCondensedText(JsonValue));
		if (Property->GetKind() != EPropertyKind::Int32)
		{
			// False hands the value back to the built-in rule. For List that rule goes through the
			// elements, and each one comes back to the callback as an Int32 property.
			return false;
		}
		*static_cast<int32*>(Value) = 2 * static_cast<int32>(JsonValue->AsNumber());
		return true;
	});
	FImportStaticArrays Arrays;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Triple": [1, 2], "List": [3], "Single": 4})"),
		StaticStruct<FImportStaticArrays>(), &Arrays, 0, 0, false, nullptr, &Doubles));
	// Triple receives two doubled values and its third slot keeps 9, since the callback is not
	// called for slots without a JSON element.
	EXPECT_EQ(ExportFields(StaticStruct<FImportStaticArrays>(), &Arrays), R"({"triple":[2,4,9],"single":8,"list":[6],"twoLists":[[],[]]})");
	// The order is that of the struct's description, not of the JSON text, where List stands
	// before Single. List appears twice: once as a whole, which is declined, and once for its
	// element 3.
	EXPECT_EQ(Seen, (std::vector<std::string>{"Triple=1", "Triple=2", "Single=4", "List=[3]", "List=3"}));

	// Unbound, or answering false: the built-in rules run as without a callback.
	const ImportValueCallback Unbound;
	const ImportValueCallback Declines = ImportValueCallback::CreateLambda([](TSharedPtr<FJsonValue>, FProperty*, void*) { return false; });
	for (const ImportValueCallback* Callback : {&Unbound, &Declines})
	{
		FImportStaticArrays Plain;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Single": 4})"), StaticStruct<FImportStaticArrays>(), &Plain, 0, 0, false,
			nullptr, Callback));
		EXPECT_EQ(Plain.Single, 4);
	}

	// A callback that takes every value writes nothing of its own: every import succeeds and nothing changes.
	const ImportValueCallback TakesEverything = ImportValueCallback::CreateLambda([](TSharedPtr<FJsonValue>, FProperty*, void*) { return true; });
	FImportScalars Scalars;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"TextValue": 3, "EnumValue": "Blue", "Int32Value": 9})"),
		StaticStruct<FImportScalars>(), &Scalars, 0, 0, false, nullptr, &TakesEverything));
	// The callback claimed the 9 without storing it, so the member keeps its 0: true means that
	// the value is dealt with, and nothing is written afterwards.
	EXPECT_EQ(Scalars.Int32Value, 0);
}

TEST(JsonObjectConverterImport, ScalarFailuresLogAndGiveTheirReasons)
{
	const UStruct* Struct = StaticStruct<FImportScalars>();
	const struct
	{
		const char* Json;
		const char* Log;
		const char* Reason;
	} Cases[] = {
		{R"({"EnumValue": "Blue"})", "JsonValueToUProperty - Unable to import enum EImportColor from string value Blue for property EnumValue",
			"Unable to import enum EImportColor from string value Blue for property EnumValue"},
		{R"({"ByteEnumValue": "Blue"})", "JsonValueToUProperty - Unable to import enum EImportColor from numeric value Blue for property ByteEnumValue",
			"Unable to import enum EImportColor from numeric value Blue for property ByteEnumValue"},
		{R"({"TextValue": 3})", "JsonValueToUProperty - Unable to import JSON value that is neither string nor object into Text property TextValue",
			"Unable to import JSON value that is neither string nor object into Text property TextValue"},
		{R"({"TextValue": {"fr": "Salut"}})", "JsonValueToUProperty - Unable to import JSON object with invalid keys into Text property TextValue",
			"Unable to import JSON object with invalid keys into Text property TextValue"},
		{R"({"LockedName": "Any"})", "JsonValueToUProperty - Unable to import JSON string into property LockedName",
			"Unable to import JSON string into property LockedName"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		FImportScalars Scalars;
		Scalars.EnumValue = EImportColor::Green;
		Scalars.ByteEnumValue = 1;
		Scalars.TextValue = FText::FromString(u"kept");
		FText Reason = FText::FromString(u"earlier reason");
		FLogCapture Capture;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), Struct, &Scalars, 0, 0, false, &Reason));
		// The member's name is cut out of the JSON text, between position 2 and the next quote: in
		// {"EnumValue": "Blue"} that quote is at 11, so 9 characters are taken. A case therefore
		// has to begin with {" and the failing member.
		EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property " + std::string(Case.Json).substr(2, std::string(Case.Json).find('"', 2) - 2), Case.Reason}));
		const std::vector<std::string> Log = LogJsonLines(Capture);
		ASSERT_GE(Log.size(), 2u);
		// Counted from the end: the last line comes from the struct walk and the one before it
		// names the cause, whatever other lines come earlier.
		EXPECT_EQ(Log[Log.size() - 2], "Error: " + std::string(Case.Log));
		EXPECT_EQ(Scalars.EnumValue, EImportColor::Green);
		EXPECT_EQ(Scalars.ByteEnumValue, 1);
		EXPECT_EQ(Scalars.TextValue.ToString(), u"kept");
	}
}

TEST(JsonObjectConverterImport, FailuresWithoutFailureTextStillLog)
{
	FImportScalars Scalars;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"EnumValue": "Blue"})"), StaticStruct<FImportScalars>(), &Scalars));
	EXPECT_EQ(LogJsonLines(Capture).size(), 2u);

	// The lines are written only when LogJson lets Error through; the result does not depend on it.
	Capture.Clear();
	const ELogVerbosity Previous = LogJson.GetVerbosity();
	LogJson.SetVerbosity(ELogVerbosity::Fatal);
	FText Reason;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"EnumValue": "Blue"})"), StaticStruct<FImportScalars>(), &Scalars, 0, 0, false, &Reason));
	// Restored before the checks, because the level is shared by the process and later tests
	// compare Error lines.
	LogJson.SetVerbosity(Previous);
	EXPECT_TRUE(LogJsonLines(Capture).empty());
	EXPECT_EQ(ReasonLines(Reason).size(), 2u);
}

TEST(JsonObjectConverterImport, EntryPointsOnValuesAndFieldMaps)
{
	const UStruct* Struct = StaticStruct<FThreeMembers>();
	FThreeMembers Members;
	EXPECT_TRUE(FJsonObjectConverter::JsonAttributesToUStruct(ParseObject(R"({"a": 4})")->Values, Struct, &Members));
	EXPECT_EQ(Members.A, 4);

	// An empty pointer is no value at all.
	FProperty* Property = FindMember(Struct, u"B");
	FText Reason;
	FLogCapture Capture;
	// An empty pointer differs from a JSON null: null is a value that can be converted, while the
	// empty pointer fails with a reason that names no property.
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(TSharedPtr<FJsonValue>(), Property, Property->GetValueAddress(&Members), 0, 0, false, &Reason));
	EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");
	EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{"Error: JsonValueToUProperty - Invalid JSON value"});

	// Nor is an array element without a value, which goes to a slot as it is.
	FImportStaticArrays Arrays;
	FProperty* Triple = FindMember(StaticStruct<FImportStaticArrays>(), u"Triple");
	const TSharedPtr<FJsonValue> WithHole = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{MakeShared<FJsonValueNumber>(1), TSharedPtr<FJsonValue>()});
	// Slot 0 takes its 1 before slot 1 fails, and it keeps it. Without a struct walk around the
	// call, the reason consists of the inner line alone.
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(WithHole, Triple, Arrays.Triple, 0, 0, false, &Reason));
	EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");
	EXPECT_EQ(Arrays.Triple[0], 1);

	// No struct: nothing to fill.
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"a": 4})"), nullptr, &Members, 0, 0, true));
}

TEST(JsonObjectConverterImport, WrapperAsTheStructImported)
{
	const UStruct* Struct = FJsonObjectWrapper::StaticStruct();
	for (const char* Json : {R"({"a": 1, "B": [true]})", "{}"})
	{
		FJsonObjectWrapper Wrapper;
		Wrapper.JsonString = u"kept";
		const TSharedRef<FJsonObject> Object = ParseObject(Json);
		const TSharedPtr<FJsonObject> Previous = Wrapper.ParsedObject;
		// An exclude mask of -1 would skip every ordinary member, and strict mode could ask for
		// fields, yet the wrapper takes the object whole; the masks and strict mode have no effect
		// on it.
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Object, Struct, &Wrapper, 0x4, -1, true));
		ASSERT_TRUE(Wrapper.ParsedObject);
		EXPECT_NE(Wrapper.ParsedObject.Get(), Previous.Get());
		// The wrapper gets a new FJsonObject, neither its previous one nor the caller's, so fields
		// added to or removed from the input later do not show up in it.
		EXPECT_NE(Wrapper.ParsedObject.Get(), Object.Get());
		EXPECT_EQ(ToCondensedText(Wrapper.ParsedObject.ToSharedRef()), ToCondensedText(Object));
		EXPECT_EQ(Wrapper.JsonString, u"kept");
	}
	// The values are shared with the input, not copied.
	const TSharedRef<FJsonObject> Object = ParseObject(R"({"list": [1]})");
	FJsonObjectWrapper Wrapper;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Object, Struct, &Wrapper));
	// Equal pointers mean that both objects refer to the same value, so a change made inside the
	// list through one of them is seen through the other.
	EXPECT_EQ(Wrapper.ParsedObject->Values.Find(u"list")->Get(), Object->Values.Find(u"list")->Get());
}

TEST(JsonObjectConverterImport, TextToStruct)
{
	const UStruct* Struct = StaticStruct<FThreeMembers>();
	FThreeMembers Members;
	FText Reason = FText::FromString(u"untouched");
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(u"{\"a\": 4, \"c\": 6}", Struct, &Members, 0, 0, false, &Reason));
	EXPECT_EQ(ExportFields(Struct, &Members), R"({"a":4,"b":2,"c":6})");
	EXPECT_EQ(Reason.ToString(), u"untouched");

	const struct
	{
		const char16_t* Text;
		const char* Reason;
	} Cases[] = {
		{u"{\n\t\"a\": 5\n\t\"b\": 6\n}", "Unable to read JSON text: Comma token expected, but not found. Line: 3 Ch: 4"},
		{u"", "Unable to read JSON text: Null Stream Line: 1 Ch: 0"},
		{u"[1, 2]", "JSON text is not an object"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Text).ToUtf8());
		FThreeMembers Unchanged;
		FLogCapture Capture;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(Case.Text, Struct, &Unchanged, 0, 0, false, &Reason));
		EXPECT_EQ(Reason.ToString().ToUtf8(), Case.Reason);
		// The text is read completely before anything is imported, so unreadable text leaves the
		// struct as it was, even where "a": 5 could be read.
		EXPECT_EQ(ExportFields(Struct, &Unchanged), R"({"a":1,"b":2,"c":3})");
		ASSERT_EQ(LogJsonLines(Capture).size(), 1u);
		EXPECT_EQ(LogJsonLines(Capture)[0], "Error: JsonObjectStringToUStruct - " + std::string(Case.Reason));
	}

	// Strict mode and the other arguments are those of JsonObjectToUStruct.
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(u"{\"b\": 1}", Struct, &Members, 0, 0, true, &Reason));
	EXPECT_EQ(Reason.ToString(), u"Missing JSON value named A");
}

TEST(JsonObjectConverterImport, ReasonsFollowTranslationsAndTheCultureOfNumbers)
{
	FInternationalization& Internationalization = FInternationalization::Get();
	// The culture and the translations are shared by the process; the end of the test removes the
	// translations and sets this culture again, so that later tests are not affected by them.
	const FString PreviousCulture = Internationalization.GetCurrentCulture()->GetName();
	ASSERT_TRUE(Internationalization.AddTranslation(u"de", u"JsonObjectConverter", u"IncorrectArraySize",
		u"Falsche Feldgr\u00F6\u00DFe ({0} Elemente statt {1})"));
	// The line break between {0} and {1} matters because ReasonLines splits the reason into its
	// lines; {0} takes the property's name and {1} the inner reason.
	ASSERT_TRUE(Internationalization.AddTranslation(u"de", u"JsonObjectConverter", u"FailImportValueToProperty", u"Eigenschaft {0}:\n{1}"));

	FImportStaticArrays Arrays;
	FText Reason;
	FLogCapture Capture;
	const TSharedRef<FJsonObject> Object = ParseObject(R"({"Triple": [1, 2]})");
	ASSERT_TRUE(Internationalization.SetCurrentCulture(u"de-DE"));
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(Object, StaticStruct<FImportStaticArrays>(), &Arrays, 0, 0, true, &Reason));
	ASSERT_TRUE(Internationalization.SetCurrentCulture(u"en-US"));
	// The reason was formed while the culture was de-DE and keeps its German wording after the
	// switch to en-US, so a stored reason does not change with the culture. The next import forms
	// a new one in English.
	const FText EnglishReasonAfterwards = Reason;
	// The literal is split before the "e" because a hex escape takes in every hex digit that
	// follows: "\x9Fe" would be read as one number and not as the byte 9F and a letter.
	EXPECT_EQ(ReasonLines(EnglishReasonAfterwards), (std::vector<std::string>{"Eigenschaft Triple:", "Falsche Feldgr\xC3\xB6\xC3\x9F" "e (2 Elemente statt 3)"}));
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(Object, StaticStruct<FImportStaticArrays>(), &Arrays, 0, 0, true, &Reason));
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property Triple",
									   "JSON array size is incorrect (has 2 elements, but needs 3)"}));
	// The log line is never translated.
	EXPECT_EQ(LogJsonLines(Capture)[0], "Error: JsonValueToUProperty - JSON array size is incorrect (has 2 elements, but needs 3)");

	Internationalization.RemoveTranslation(u"de", u"JsonObjectConverter", u"IncorrectArraySize");
	Internationalization.RemoveTranslation(u"de", u"JsonObjectConverter", u"FailImportValueToProperty");
	Internationalization.SetCurrentCulture(PreviousCulture);
}

namespace
{
	struct FNamedThings
	{
		FName Value;
		TSet<FName> Set;
		TMap<FName, int32> Map;

		static void DescribeType(TStructDescriber<FNamedThings>& Type)
		{
			Type.Name(u"NamedThings").Package(TestPackage);
			Type.Property(u"Value", &FNamedThings::Value);
			Type.Property(u"Set", &FNamedThings::Set);
			Type.Property(u"Map", &FNamedThings::Map);
		}
	};
}

// A name goes out as its text and comes back from it whole, whatever it holds: as a value, a set element
// and a map key (whose text follows the member key rule).
TEST(JsonObjectConverterImport, NamesRoundTripAsTheirText)
{
	const struct
	{
		const char16_t* Name;
		// The map key begins with a small letter where the name begins with a capital: "Hello
		// World" becomes "hello World", while value and set element keep their case. The row with
		// the parentheses uses R"json(...)json" because its text contains )" and would end a plain
		// raw string early.
		const char* Json;
	} Rows[] = {
		{u"Hello World", R"({"value":"Hello World","set":["Hello World"],"map":{"hello World":1}})"},
		{u"Big Apple", R"({"value":"Big Apple","set":["Big Apple"],"map":{"big Apple":1}})"},
		{u"a, b", R"({"value":"a, b","set":["a, b"],"map":{"a, b":1}})"},
		{u"say \"hi\"", R"({"value":"say \"hi\"","set":["say \"hi\""],"map":{"say \"hi\"":1}})"},
		{u"\"quoted\"", R"({"value":"\"quoted\"","set":["\"quoted\""],"map":{"\"quoted\"":1}})"},
		{u"(left) (right)", R"json({"value":"(left) (right)","set":["(left) (right)"],"map":{"(left) (right)":1}})json"},
		{u" padded, ", R"({"value":" padded, ","set":[" padded, "],"map":{" padded, ":1}})"},
	};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Name).ToUtf8());
		FNamedThings Original;
		Original.Value = FName(Row.Name);
		Original.Set.Add(FName(Row.Name));
		Original.Map.Add(FName(Row.Name), 1);
		EXPECT_EQ(ExportFields(StaticStruct<FNamedThings>(), &Original), Row.Json);

		FNamedThings Imported;
		ASSERT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Row.Json), StaticStruct<FNamedThings>(), &Imported, 0, 0));
		EXPECT_EQ(Imported.Value.ToString(), FString(Row.Name));
		ASSERT_EQ(Imported.Set.Num(), 1);
		EXPECT_EQ(Imported.Set.begin()->ToString(), FString(Row.Name));
		ASSERT_EQ(Imported.Map.Num(), 1);
		// Compared as a name, not as text like the value and the set element: the key comes back
		// from "hello World", and names are equal without regard to case.
		EXPECT_EQ(Imported.Map.begin()->Key, FName(Row.Name));
		EXPECT_EQ(Imported.Map.begin()->Value, 1);
	}
}
