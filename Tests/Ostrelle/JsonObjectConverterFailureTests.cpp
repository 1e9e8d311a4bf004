// Export failures: a struct whose own text export reports failure converts to nothing. The member that
// holds it fails with one Error line, each enclosing struct or object member fails in turn with its own
// line, and containers absorb the failure by leaving the element or pair out. Also the caller error that
// both directions catch: a struct type without its data.
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonLog.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Objects/ObjectGlobals.h"
#include "TestObjects.h"
#include "Types/Class.h"

using namespace ExportTestSupport;

namespace
{
	// UnhandledLine builds its expected lines from this path, so a changed value follows there by
	// itself. The data assertion on UStructToJsonObjectString near the end spells the path out and
	// has to be changed by hand.
	const char16_t* const TestPackage = u"/Script/OstrelleFailureTests";

	struct FRefusesExport
	{
		int32 Value = 0;

		// Appends text before it reports failure, so an export that used OutText without looking
		// at the result would put "partial" into the JSON. None of the expected results contains
		// it, nor the member Value, so a refused text export does not fall back to the members
		// either.
		bool ExportTextItem(FString& OutText, const FRefusesExport&, UObject*, int32, UObject*) const
		{
			OutText += u"partial";
			return false;
		}

		static void DescribeType(TStructDescriber<FRefusesExport>& Type)
		{
			Type.Name(u"RefusesExport").Package(TestPackage);
			Type.Property(u"Value", &FRefusesExport::Value);
		}
	};

	// Broken stands between two plain members to show where the walk stops: Before is already
	// written as 1, Broken fails, and After never appears, which leaves {"before":1}.
	struct FFailingMember
	{
		int32 Before = 1;
		FRefusesExport Broken;
		int32 After = 2;

		static void DescribeType(TStructDescriber<FFailingMember>& Type)
		{
			Type.Name(u"FailingMember").Package(TestPackage);
			Type.Property(u"Before", &FFailingMember::Before);
			Type.Property(u"Broken", &FFailingMember::Broken);
			Type.Property(u"After", &FFailingMember::After);
		}
	};

	struct FFailingOuter
	{
		bool bFirst = true;
		FFailingMember Middle;

		static void DescribeType(TStructDescriber<FFailingOuter>& Type)
		{
			Type.Name(u"FailingOuter").Package(TestPackage);
			Type.Property(u"bFirst", &FFailingOuter::bFirst);
			Type.Property(u"Middle", &FFailingOuter::Middle);
		}
	};

	// Each of the three containers holds nothing but entries that fail, and Tail comes last, so
	// "tail":3 in the result shows that the walk went on past all three.
	struct FFailureAbsorbers
	{
		TArray<FRefusesExport> List = {FRefusesExport(), FRefusesExport()};
		TArray<FFailingMember> Members = {FFailingMember()};
		TMap<int32, FRefusesExport> Keyed;
		int32 Tail = 3;

		static void DescribeType(TStructDescriber<FFailureAbsorbers>& Type)
		{
			Type.Name(u"FailureAbsorbers").Package(TestPackage);
			Type.Property(u"List", &FFailureAbsorbers::List);
			Type.Property(u"Members", &FFailureAbsorbers::Members);
			Type.Property(u"Keyed", &FFailureAbsorbers::Keyed);
			Type.Property(u"Tail", &FFailureAbsorbers::Tail);
		}
	};

	// Both slots refuse to export, yet the expected log has one line, because the array is one
	// property and the line names the property, not the slot.
	struct FFailingStaticArray
	{
		FRefusesExport Pair[2];

		static void DescribeType(TStructDescriber<FFailingStaticArray>& Type)
		{
			Type.Name(u"FailingStaticArray").Package(TestPackage);
			Type.Property(u"Pair", &FFailingStaticArray::Pair);
		}
	};

	class UFailingObject : public UObject
	{
	public:
		using UObject::UObject;

		FRefusesExport Broken;

		static void DescribeType(TClassDescriber<UFailingObject>& Type)
		{
			Type.Name(u"FailingObject").Package(TestPackage);
			Type.Property(u"Broken", &UFailingObject::Broken);
		}
	};

	struct FFailingObjectHolder
	{
		UFailingObject* Object = nullptr;

		static void DescribeType(TStructDescriber<FFailingObjectHolder>& Type)
		{
			Type.Name(u"FailingObjectHolder").Package(TestPackage);
			// With this flag set the export goes into the object's own members, so the failure of
			// Broken inside it can reach this member.
			Type.Property(u"Object", &FFailingObjectHolder::Object).Flags(EPropertyFlags::NestedObject);
		}
	};

	// Kind is the property's type name and PathInPackage is "Struct:Member"; package and dot are
	// put in front. "StructProperty" with "FailingMember:Broken" gives "Error: UStructToJsonObject
	// - Unhandled property type 'StructProperty':
	// /Script/OstrelleFailureTests.FailingMember:Broken".
	std::string UnhandledLine(const char* Kind, const char* PathInPackage)
	{
		return std::string("Error: UStructToJsonObject - Unhandled property type '") + Kind + "': " + FString(TestPackage).ToUtf8() + "." + PathInPackage;
	}
}

TEST(JsonObjectConverterFailure, FailuresPropagateOutwardsAndContainersAbsorbThem)
{
	FFailureAbsorbers Absorbers;
	Absorbers.Keyed.Add(1, FRefusesExport());
	const FFailingMember Member;
	const FFailingOuter Outer;
	const FFailingStaticArray StaticArray;

	struct FCase
	{
		const char* Description;
		const UStruct* Struct;
		const void* Data;
		// A failed export reads "<failed> " followed by the fields written before the failure, so
		// partial output is compared too.
		std::string Expected;
		std::vector<std::string> Lines;
	};
	// In the absorbers' case the two List elements and the Keyed pair fail as entries and write no
	// line. The element of Members fails through its member Broken, and that member writes the
	// single expected line.
	const FCase Cases[] = {
		{"members before the failure stay, later ones are not visited", StaticStruct<FFailingMember>(), &Member, R"(<failed> {"before":1})",
			{UnhandledLine("StructProperty", "FailingMember:Broken")}},
		{"each enclosing member fails with its own line", StaticStruct<FFailingOuter>(), &Outer, R"(<failed> {"bFirst":true})",
			{UnhandledLine("StructProperty", "FailingMember:Broken"), UnhandledLine("StructProperty", "FailingOuter:Middle")}},
		{"elements and pairs are left out; only the nested member's line is written", StaticStruct<FFailureAbsorbers>(), &Absorbers,
			R"({"list":[],"members":[],"keyed":{},"tail":3})", {UnhandledLine("StructProperty", "FailingMember:Broken")}},
		{"one failing element fails the whole static array", StaticStruct<FFailingStaticArray>(), &StaticArray, "<failed> {}",
			{UnhandledLine("StructProperty", "FailingStaticArray:Pair")}},
	};
	for (const FCase& Case : Cases)
	{
		FLogCapture Capture;
		EXPECT_EQ(ExportFields(Case.Struct, Case.Data), Case.Expected) << Case.Description;
		EXPECT_EQ(LogJsonLines(Capture), Case.Lines) << Case.Description;
	}

	// Whether a line is written never decides a result: with LogJson silenced, the same results.
	const ELogVerbosity Verbosity = LogJson.GetVerbosity();
	LogJson.SetVerbosity(ELogVerbosity::NoLogging);
	for (const FCase& Case : Cases)
	{
		FLogCapture Capture;
		EXPECT_EQ(ExportFields(Case.Struct, Case.Data), Case.Expected) << Case.Description << ", silenced";
		EXPECT_TRUE(LogJsonLines(Capture).empty()) << Case.Description << ", silenced";
	}
	// LogJson is shared by the whole process, so later tests that expect Error lines would find
	// none if the level stayed at NoLogging. The loop uses EXPECT macros, which do not return
	// early, so this line is reached after a mismatch too.
	LogJson.SetVerbosity(Verbosity);
}

TEST(JsonObjectConverterFailure, NestedObjectFails)
{
	FFailingObjectHolder Holder;
	FTestObjects Objects;
	Holder.Object = Objects.Make<UFailingObject>(nullptr, u"FailingInstance");
	FLogCapture Capture;
	EXPECT_EQ(ExportFields(StaticStruct<FFailingObjectHolder>(), &Holder), "<failed> {}");
	// The inner failure is logged first: Broken fails inside the object, then the member that
	// holds the object fails because of it.
	EXPECT_EQ(LogJsonLines(Capture),
		(std::vector<std::string>{UnhandledLine("StructProperty", "FailingObject:Broken"), UnhandledLine("ObjectProperty", "FailingObjectHolder:Object")}));
}

TEST(JsonObjectConverterFailure, CallbackValueReplacesAFailingRule)
{
	// An empty pointer leaves the value to the built-in rule, so only Broken is replaced; Before
	// and After are exported as usual. With a value in hand for Broken nothing fails, and the walk
	// reaches After.
	const ExportValueCallback Rescue = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		return Property->GetKind() == EPropertyKind::Struct ? MakeShared<FJsonValueString>(u"rescued") : TSharedPtr<FJsonValue>();
	});
	const FFailingMember Member;
	FLogCapture Capture;
	EXPECT_EQ(ExportFields(StaticStruct<FFailingMember>(), &Member, 0, 0, &Rescue), R"({"before":1,"broken":"rescued","after":2})");
	EXPECT_TRUE(LogJsonLines(Capture).empty());
}

TEST(JsonObjectConverterFailure, TextIsUntouchedWhenTheExportFails)
{
	const FFailingMember Member;
	for (const bool bPretty : {true, false})
	{
		FString Text = u"kept";
		FLogCapture Capture;
		EXPECT_FALSE(FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FFailingMember>(), &Member, Text, 0, 0, 0, nullptr, bPretty));
		EXPECT_EQ(Text, u"kept");
		EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{UnhandledLine("StructProperty", "FailingMember:Broken")});
	}
}

// A struct type given without its data is the caller's error in either direction: an assertion naming
// the argument, not a crash somewhere inside the walk. A null type needs no data.
TEST(JsonObjectConverterFailureDeathTest, StructTypeWithoutDataIsAnAssertion)
{
	const UStruct* const Struct = StaticStruct<FRefusesExport>();
	TMap<FString, TSharedPtr<FJsonValue>> Attributes;
	FString Text;
	EXPECT_DEATH(FJsonObjectConverter::UStructToJsonAttributes(Struct, nullptr, Attributes), "StructData != nullptr");
	EXPECT_DEATH(FJsonObjectConverter::UStructToJsonObject(Struct, nullptr, MakeShared<FJsonObject>()), "StructData != nullptr");
	// This entry point has a message of its own that names the struct, so it tests the data before
	// it reaches the check the other calls report.
	EXPECT_DEATH(FJsonObjectConverter::UStructToJsonObjectString(Struct, nullptr, Text), "StructData is null for the struct /Script/OstrelleFailureTests.RefusesExport");
	EXPECT_DEATH(FJsonObjectConverter::UStructToJsonAttributes(FJsonObjectWrapper::StaticStruct(), nullptr, Attributes), "StructData != nullptr");
	EXPECT_DEATH(FJsonObjectConverter::JsonObjectToUStruct(MakeShared<FJsonObject>(), Struct, nullptr), "StructData != nullptr");

	EXPECT_TRUE(FJsonObjectConverter::UStructToJsonAttributes(nullptr, nullptr, Attributes));
	EXPECT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(nullptr, nullptr, Text, 0, 0, 0, nullptr, false));
	EXPECT_EQ(Text, u"{}");
}
