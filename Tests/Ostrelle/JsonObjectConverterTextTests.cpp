// Export of a struct as JSON text: exact pretty and condensed layouts, the initial indent, and what the
// output string holds afterwards.
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonLog.h"
#include "JsonObjectConverter.h"
#include "Objects/ObjectGlobals.h"
#include "Types/CoreStructs.h"
#include "Types/Class.h"

using namespace ExportTestSupport;

namespace
{
	const char16_t* const TestPackage = u"/Script/OstrelleTextTests";

	struct FCounter
	{
		int32 Count = 7;

		static void DescribeType(TStructDescriber<FCounter>& Type)
		{
			Type.Name(u"Counter").Package(TestPackage);
			Type.Property(u"Count", &FCounter::Count);
		}
	};

	struct FCrate
	{
		FString Name = u"Box";
		double Size[2] = {1, 2.5};
		FCounter Inner;
		TArray<FString> Tags = {u"a", u"b"};
		TArray<int32> Empty;
		TMap<FString, int32> NoEntries;

		static void DescribeType(TStructDescriber<FCrate>& Type)
		{
			Type.Name(u"Crate").Package(TestPackage);
			Type.Property(u"Name", &FCrate::Name);
			Type.Property(u"Size", &FCrate::Size);
			Type.Property(u"Inner", &FCrate::Inner);
			Type.Property(u"Tags", &FCrate::Tags);
			Type.Property(u"Empty", &FCrate::Empty);
			Type.Property(u"NoEntries", &FCrate::NoEntries);
		}
	};

	// Fails as a member: its own text export reports failure.
	struct FRefusing
	{
		int32 Value = 0;

		bool ExportTextItem(FString&, const FRefusing&, UObject*, int32, UObject*) const { return false; }

		static void DescribeType(TStructDescriber<FRefusing>& Type)
		{
			Type.Name(u"Refusing").Package(TestPackage);
			Type.Property(u"Value", &FRefusing::Value);
		}
	};

	struct FShelfBase
	{
		int32 Shared = 1;

		static void DescribeType(TStructDescriber<FShelfBase>& Type)
		{
			Type.Name(u"ShelfBase").Package(TestPackage);
			Type.Property(u"Shared", &FShelfBase::Shared);
		}
	};

	// Members of every shape at the top level: arrays (of structs, of arrays, static), a set, a map, a
	// member that a base member shadows, and members that only some masks admit.
	struct FShelf : FShelfBase
	{
		TArray<FCrate> Crates = {FCrate(), FCrate()};
		TArray<TArray<int32>> Grid = {{1, 2}, {}, {3}};
		TArray<FString> Labels[2] = {{u"x"}, {}};
		TSet<int32> Ids = {4, 5};
		TMap<FString, FCounter> Counters;
		int32 Shared = 2;
		int32 Hidden = 3;
		TArray<FRefusing> Refusing = {FRefusing()};
		TArray<FDateTime> Dates = {FDateTime(2030, 1, 2)};

		static void DescribeType(TStructDescriber<FShelf>& Type)
		{
			Type.Name(u"Shelf").Package(TestPackage).Super<FShelfBase>();
			Type.Property(u"Crates", &FShelf::Crates).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Grid", &FShelf::Grid);
			Type.Property(u"Labels", &FShelf::Labels);
			Type.Property(u"Ids", &FShelf::Ids);
			Type.Property(u"Counters", &FShelf::Counters).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Shared", &FShelf::Shared);
			Type.Property(u"Hidden", &FShelf::Hidden).Flags(EPropertyFlags::Transient);
			Type.Property(u"Refusing", &FShelf::Refusing);
			Type.Property(u"Dates", &FShelf::Dates);
		}
	};

	struct FShelfWithoutShadow
	{
		TArray<FCrate> Crates = {FCrate()};
		FRefusing Broken;

		static void DescribeType(TStructDescriber<FShelfWithoutShadow>& Type)
		{
			Type.Name(u"ShelfWithoutShadow").Package(TestPackage);
			Type.Property(u"Crates", &FShelfWithoutShadow::Crates);
			Type.Property(u"Broken", &FShelfWithoutShadow::Broken);
		}
	};

	class UShelfObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 Weight = 5;
		TArray<UShelfObject*> Children;

		static void DescribeType(TClassDescriber<UShelfObject>& Type)
		{
			Type.Name(u"ShelfObject").Package(TestPackage);
			Type.Property(u"Weight", &UShelfObject::Weight);
			Type.Property(u"Children", &UShelfObject::Children).Flags(EPropertyFlags::NestedObject);
		}
	};

	// The result, text and LogJson lines of UStructToJsonObjectString, and of exporting the whole
	// object first and writing it with the serializer.
	struct FTextResult
	{
		bool bResult;
		std::string Text;
		std::vector<std::string> Lines;

		bool operator==(const FTextResult&) const = default;

		friend void PrintTo(const FTextResult& Result, std::ostream* Out)
		{
			*Out << (Result.bResult ? "true" : "false") << " " << Result.Text;
			for (const std::string& Line : Result.Lines)
			{
				*Out << "\n  " << Line;
			}
		}
	};

	FTextResult ConvertToText(const UStruct* Struct, const void* Data, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* Callback, bool bPretty, int32 Indent)
	{
		FLogCapture Capture;
		FString Text = u"previous text";
		const bool bResult = FJsonObjectConverter::UStructToJsonObjectString(Struct, Data, Text, IncludeFlags, ExcludeFlags, Indent, Callback, bPretty);
		return {bResult, Text.ToUtf8(), LogJsonLines(Capture)};
	}

	template<class PrintPolicy>
	bool WriteWhole(const TSharedRef<FJsonObject>& Object, FString& Text, int32 Indent)
	{
		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&Text, Indent);
		return FJsonSerializer::WriteObject(Object, *Writer, true);
	}

	FTextResult ExportThenWrite(const UStruct* Struct, const void* Data, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* Callback, bool bPretty, int32 Indent)
	{
		FLogCapture Capture;
		FString Text = u"previous text";
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		bool bResult = FJsonObjectConverter::UStructToJsonAttributes(Struct, Data, Object->Values, IncludeFlags, ExcludeFlags, Callback);
		if (bResult)
		{
			bResult = bPretty ? WriteWhole<TPrettyJsonPrintPolicy<char16_t>>(Object, Text, Indent) : WriteWhole<TCondensedJsonPrintPolicy<char16_t>>(Object, Text, Indent);
			if (!bResult)
			{
				OSTRELLE_LOG(LogJson, Warning, u"UStructToJsonObjectString - Unable to write out JSON");
			}
		}
		return {bResult, Text.ToUtf8(), LogJsonLines(Capture)};
	}

	std::string ToText(const UStruct* Struct, const void* Data, bool bPretty, int32 InitialIndent = 0)
	{
		FString Text = u"previous text";
		const bool bWritten = FJsonObjectConverter::UStructToJsonObjectString(Struct, Data, Text, 0, 0, InitialIndent, nullptr, bPretty);
		return (bWritten ? "" : "<failed> ") + Text.ToUtf8();
	}
}

TEST(JsonObjectConverterText, Layouts)
{
	struct FCase
	{
		const char* Description;
		const UStruct* Struct;
		bool bPretty;
		int32 InitialIndent;
		const char* Expected;
	};
	const FCounter Counter;
	const FCase Cases[] = {
		{"condensed", StaticStruct<FCounter>(), false, 0, R"({"count":7})"},
		{"pretty", StaticStruct<FCounter>(), true, 0, "{\n\t\"count\": 7\n}"},
		{"pretty, indented from 2", StaticStruct<FCounter>(), true, 2, "{\n\t\t\t\"count\": 7\n\t\t}"},
		{"condensed ignores the indent", StaticStruct<FCounter>(), false, 2, R"({"count":7})"},
		{"no struct, pretty", nullptr, true, 0, "{\n}"},
		{"no struct, condensed", nullptr, false, 0, "{}"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ToText(Case.Struct, &Counter, Case.bPretty, Case.InitialIndent), Case.Expected) << Case.Description;
	}
}

TEST(JsonObjectConverterText, NestedMembers)
{
	const FCrate Crate;
	EXPECT_EQ(ToText(StaticStruct<FCrate>(), &Crate, false), R"({"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}})");
	EXPECT_EQ(ToText(StaticStruct<FCrate>(), &Crate, true, 1), "{\n"
																"\t\t\"name\": \"Box\",\n"
																"\t\t\"size\": [ 1, 2.5 ],\n"
																"\t\t\"inner\":\n"
																"\t\t{\n"
																"\t\t\t\"count\": 7\n"
																"\t\t},\n"
																"\t\t\"tags\": [\n"
																"\t\t\t\"a\",\n"
																"\t\t\t\"b\"\n"
																"\t\t],\n"
																"\t\t\"empty\": [],\n"
																"\t\t\"noEntries\":\n"
																"\t\t{\n"
																"\t\t}\n"
																"\t}");
}

TEST(JsonObjectConverterText, SameAsExportingTheWholeObjectFirst)
{
	FShelf Shelf;
	Shelf.Counters.Add(u"first", FCounter());
	const FShelfWithoutShadow WithoutShadow;
	UShelfObject* Root = CreateObject<UShelfObject>(nullptr, FName(u"ShelfRoot"));
	Root->Children.Add(CreateObject<UShelfObject>(Root, FName(u"Child")));
	Root->Children.Add(Root);
	const ExportValueCallback* const Dates = &FJsonObjectConverter::ExportCallback_WriteISO8601Dates;
	// Values the writer cannot express (an object value without an object) and plain replacements.
	const ExportValueCallback Unwritable = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		return Property->GetAuthoredName() == u"Count" ? MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>()) : TSharedPtr<FJsonValue>();
	});
	const ExportValueCallback ReplaceArrays = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		return Property->GetKind() == EPropertyKind::Array ? MakeShared<FJsonValueString>(u"array") : TSharedPtr<FJsonValue>();
	});

	struct FCase
	{
		const char* Description;
		const UStruct* Struct;
		const void* Data;
		int64 IncludeFlags;
		int64 ExcludeFlags;
		const ExportValueCallback* Callback;
	};
	const FCase Cases[] = {
		{"a shadowed member", StaticStruct<FShelf>(), &Shelf, 0, 0, nullptr},
		{"masks", StaticStruct<FShelf>(), &Shelf, 0x4, 0x1, nullptr},
		{"nothing admitted", StaticStruct<FShelf>(), &Shelf, 0, -1, nullptr},
		{"callback replacing arrays", StaticStruct<FShelf>(), &Shelf, 0, 0, &ReplaceArrays},
		{"unwritable value", StaticStruct<FShelf>(), &Shelf, 0, 0, &Unwritable},
		{"unwritable value, then a failing member", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, &Unwritable},
		{"a failing member after an array", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, nullptr},
		{"a failing member excluded", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0x4, 0, nullptr},
		{"nested arrays and maps", StaticStruct<FCrate>(), &WithoutShadow.Crates[0], 0, 0, &ReplaceArrays},
		{"dates", StaticStruct<FShelf>(), &Shelf, 0, 0, Dates},
		{"an object with a cycle", StaticClass<UShelfObject>(), Root, 0, 0, nullptr},
		{"a failing member, dates", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, Dates},
	};
	for (const FCase& Case : Cases)
	{
		for (const bool bPretty : {false, true})
		{
			const FTextResult Expected = ExportThenWrite(Case.Struct, Case.Data, Case.IncludeFlags, Case.ExcludeFlags, Case.Callback, bPretty, 1);
			EXPECT_EQ(ConvertToText(Case.Struct, Case.Data, Case.IncludeFlags, Case.ExcludeFlags, Case.Callback, bPretty, 1), Expected)
				<< Case.Description << (bPretty ? ", pretty: " : ", condensed: ") << Expected.Text;
		}
	}
	DestroyObject(Root);
}
