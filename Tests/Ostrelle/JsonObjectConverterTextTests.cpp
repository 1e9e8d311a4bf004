// Export of a struct as JSON text: exact pretty and condensed layouts, the initial indent, and what the
// output string holds afterwards.
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"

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
