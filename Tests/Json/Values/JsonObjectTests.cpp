#include "Values/JsonObject.h"

#include <string>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

using namespace JsonTest;

namespace
{
	std::string FieldNames(const FJsonObject& Object)
	{
		std::string Names;
		for (const auto& Pair : Object.Values)
		{
			Names += (Names.empty() ? "" : ",") + Pair.Key.ToUtf8();
		}
		return Names;
	}
}

TEST(JsonObject, NamesMatchIgnoringOnlyAsciiCase)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"Name", Number(1)}});
	Object->SetField(FString(u"name"), Number(2));
	EXPECT_EQ(FieldNames(*Object), "name");
	EXPECT_EQ(Object->Values.FindRef(FString(u"NAME"))->AsNumber(), 2.0);

	Object->SetField(FString(u"\u00e9"), Number(3));
	Object->SetField(FString(u"\u00c9"), Number(4));
	EXPECT_EQ(Object->Values.Num(), 3);
}

TEST(JsonObject, RemovedSlotsAreReusedLastFreedFirst)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"a", Number(1)}, {u"b", Number(2)}, {u"c", Number(3)}});
	Object->RemoveField(FString(u"b"));
	Object->SetField(FString(u"d"), Number(4));
	EXPECT_EQ(FieldNames(*Object), "a,d,c");
	Object->RemoveField(FString(u"missing"));
	EXPECT_EQ(FieldNames(*Object), "a,d,c");

	// Two slots freed: the one freed last is taken first, then the other, then new slots at the end.
	Object->RemoveField(FString(u"a"));
	Object->RemoveField(FString(u"c"));
	Object->SetField(FString(u"e"), Number(5));
	EXPECT_EQ(FieldNames(*Object), "d,e");
	Object->SetField(FString(u"f"), Number(6));
	Object->SetField(FString(u"g"), Number(7));
	EXPECT_EQ(FieldNames(*Object), "f,d,e,g");
}

TEST(JsonObject, ReplacingAFieldReleasesTheOldValue)
{
	const FValuePtr Old = Number(1);
	TSharedRef<FJsonObject> Object = MakeObject({{u"a", Old}});
	EXPECT_EQ(Old.GetSharedReferenceCount(), 2);
	Object->SetField(FString(u"A"), Number(2));
	EXPECT_EQ(Old.GetSharedReferenceCount(), 1);
}

TEST(JsonObject, StringFields)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"n", Number(2.5)}, {u"a", Array({})}, {u"v", nullptr}});
	Object->SetStringField(FString(u"s"), FString(u"text"));
	EXPECT_EQ(Object->Values.FindRef(FString(u"s"))->Type, EJson::String);

	EXPECT_EQ(Object->GetStringField(FString(u"S")), u"text");
	EXPECT_EQ(Object->GetStringField(FString(u"n")), u"2.5");
	EXPECT_EQ(Object->GetStringField(FString(u"a")), u"");
	EXPECT_EQ(Object->GetStringField(FString(u"missing")), u"");
	EXPECT_EQ(Object->GetStringField(FString(u"v")), u"");

	struct FTryCase
	{
		const char16_t* Name;
		bool bResult;
		const char16_t* Text;
	};
	for (const FTryCase& Case : {FTryCase{u"s", true, u"text"}, FTryCase{u"n", true, u"2.5"}, FTryCase{u"a", false, u"kept"},
			 FTryCase{u"missing", false, u"kept"}, FTryCase{u"v", false, u"kept"}})
	{
		FString Text(u"kept");
		EXPECT_EQ(Object->TryGetStringField(FString(Case.Name), Text), Case.bResult) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Text, Case.Text) << FString(Case.Name).ToUtf8();
	}
}

TEST(JsonObject, CopiesShareTheirValues)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"a", Number(1)}});
	const FJsonObject Copy = *Object;
	Object->SetField(FString(u"b"), Number(2));
	EXPECT_EQ(Copy.Values.Num(), 1);
	EXPECT_EQ(Copy.Values.FindRef(FString(u"a")), Object->Values.FindRef(FString(u"a")));
}
