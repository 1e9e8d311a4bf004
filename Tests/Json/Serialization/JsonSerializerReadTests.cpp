#include "Serialization/JsonSerializer.h"

#include <string>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

using namespace JsonTest;

namespace
{
	struct FDocumentCase
	{
		const char* Description;
		const char* Input;
		// The document written back condensed; empty when reading must fail.
		const char* Condensed;
	};

	const TSharedPtr<FJsonValue>& Field(const TSharedPtr<FJsonObject>& Object, const char16_t* Name)
	{
		const TSharedPtr<FJsonValue>* Value = Object->Values.Find(FString(Name));
		EXPECT_NE(Value, nullptr) << FString(Name).ToUtf8();
		static const TSharedPtr<FJsonValue> Missing;
		return Value != nullptr ? *Value : Missing;
	}
}

TEST(JsonSerializerRead, TextsAndTheirDocuments)
{
	const FDocumentCase Cases[] = {
		{"members of every kind", R"({"a":1,"b":[true,null,"x"],"c":{}})", R"({"a":1,"b":[true,null,"x"],"c":{}})"},
		{"white space and nesting", " {\n\t\"a\" : [ [ ] , { \"b\" : { } } ] } \n", R"({"a":[[],{"b":{}}]})"},
		{"a later name replaces an earlier one in its place", R"({"a":1,"b":2,"A":3})", R"({"A":3,"b":2})"},
		{"trailing comma in an array", R"({"a":[1,]})", R"({"a":[1]})"},
		{"member without a value", R"({"a":})", "{}"},
		{"member without a value after others", R"({"x":[{"a":1,"b":}]})", R"({"x":[{"a":1}]})"},
		{"escaped text", R"({"\u0041\n":"\"\/"})", R"({"A\n":"\"/"})"},
		{"root array", "[1,2]", ""},
		{"input after the root", R"({"a":1} x)", ""},
		{"empty text", "", ""},
		{"white space only", " \n ", ""},
		{"mismatched closer", R"({"a":[1}})", ""},
		{"unclosed object", R"({"a":{})", ""},
	};
	for (const FDocumentCase& Case : Cases)
	{
		const TSharedPtr<FJsonObject> Document = Parse(Case.Input);
		if (*Case.Condensed == 0)
		{
			EXPECT_FALSE(Document.IsValid()) << Case.Description;
			continue;
		}
		ASSERT_TRUE(Document.IsValid()) << Case.Description;
		EXPECT_EQ(WriteCondensed(Document.ToSharedRef()), Case.Condensed) << Case.Description;
	}
}

TEST(JsonSerializerRead, ValuesOfEachKind)
{
	const TSharedPtr<FJsonObject> Document = Parse(R"({"a":1,"b":[true,null,"x"],"c":{},"d":-0.25})");
	ASSERT_TRUE(Document.IsValid());
	ASSERT_EQ(Document->Values.Num(), 4);
	EXPECT_EQ(Field(Document, u"a")->GetTypeName(), u"Number");
	EXPECT_EQ(Field(Document, u"a")->AsNumber(), 1.0);
	EXPECT_EQ(Field(Document, u"d")->AsNumber(), -0.25);
	const TArray<TSharedPtr<FJsonValue>>& Elements = Field(Document, u"b")->AsArray();
	ASSERT_EQ(Elements.Num(), 3);
	EXPECT_EQ(Elements[0]->Type, EJson::Boolean);
	EXPECT_TRUE(Elements[0]->AsBool());
	EXPECT_EQ(Elements[1]->Type, EJson::Null);
	EXPECT_EQ(Elements[2]->AsString(), u"x");
	EXPECT_EQ(Field(Document, u"c")->Type, EJson::Object);
	EXPECT_EQ(Field(Document, u"c")->AsObject()->Values.Num(), 0);
}

TEST(JsonSerializerRead, DuplicateNamesKeepTheLaterSpellingAndValue)
{
	const TSharedPtr<FJsonObject> Document = Parse(R"({"a":1,"A":2})");
	ASSERT_TRUE(Document.IsValid());
	ASSERT_EQ(Document->Values.Num(), 1);
	for (const auto& Pair : Document->Values)
	{
		EXPECT_EQ(Pair.Key, u"A");
		EXPECT_EQ(Pair.Value->AsNumber(), 2.0);
	}
}

TEST(JsonSerializerRead, DuplicateNamesInLargeObjectsKeepTheFirstPlace)
{
	// Past eight fields a map indexes its names in buckets; a repeated name is found either way. The
	// largest object also outgrows the first room of the stack its fields wait on.
	for (const int32 Count : {8, 9, 30, 200})
	{
		SCOPED_TRACE(testing::Message() << Count << " fields");
		std::string Text = "{";
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Text += "\"f" + std::to_string(Index) + "\":" + std::to_string(Index) + ",";
		}
		Text += "\"F1\":-1,\"last\":true}";
		const TSharedPtr<FJsonObject> Document = Parse(Text.c_str());
		ASSERT_TRUE(Document.IsValid());
		ASSERT_EQ(Document->Values.Num(), Count + 1);
		std::vector<std::u16string> Names;
		for (const auto& Pair : Document->Values)
		{
			Names.push_back(std::u16string(Pair.Key.View()));
		}
		EXPECT_EQ(Names[1], u"F1");
		EXPECT_EQ(Names.back(), u"last");
		EXPECT_EQ(Field(Document, u"f1")->AsNumber(), -1.0);
		EXPECT_EQ(Field(Document, u"f0")->AsNumber(), 0.0);
		Document->SetNumberField(u"added", 5);
		EXPECT_EQ(Document->Values.GetPairs().FindIndex(FString(u"ADDED")), Count + 1);
	}
}

TEST(JsonSerializerRead, NumbersAsTextKeepTheirText)
{
	const char* Text = R"({"n":0.10,"big":123456789012345678901,"e":-1E+2})";
	const TSharedPtr<FJsonObject> AsText = Parse(Text, EJsonReadFlags::NumbersAsText);
	ASSERT_TRUE(AsText.IsValid());
	EXPECT_EQ(Field(AsText, u"n")->GetTypeName(), u"NumberString");
	EXPECT_EQ(Field(AsText, u"n")->Type, EJson::Number);
	EXPECT_EQ(Field(AsText, u"n")->AsString(), u"0.10");
	EXPECT_EQ(Field(AsText, u"n")->AsNumber(), 0.1);
	EXPECT_EQ(WriteCondensed(AsText.ToSharedRef()), Text);

	const TSharedPtr<FJsonObject> AsDouble = Parse(Text);
	ASSERT_TRUE(AsDouble.IsValid());
	EXPECT_EQ(Field(AsDouble, u"n")->GetTypeName(), u"Number");
	EXPECT_EQ(Field(AsDouble, u"n")->AsNumber(), 0.1);
	EXPECT_EQ(WriteCondensed(AsDouble.ToSharedRef()), R"({"n":0.10000000000000001,"big":1.2345678901234568e+20,"e":-100})");
}

TEST(JsonSerializerRead, DocumentOfARootArray)
{
	FJsonStringReader Reader(FString(u"[1,2]"));
	FJsonSerializer::StackState Root;
	ASSERT_TRUE(FJsonSerializer::ReadDocument(Reader, Root));
	EXPECT_EQ(Root.Type, EJson::Array);
	EXPECT_FALSE(Root.Object.IsValid());
	ASSERT_EQ(Root.Array.Num(), 2);
	EXPECT_EQ(Root.Array[1]->AsNumber(), 2.0);
}

TEST(JsonSerializerRead, FailureLeavesTheOutputUnchanged)
{
	const TSharedPtr<FJsonObject> Previous = MakeObject({{u"kept", Null()}});
	for (const char16_t* Text : {u"[1,2]", u"{\"a\":1", u"{\"a\":1}}"})
	{
		TSharedPtr<FJsonObject> Object = Previous;
		FJsonStringReader Reader{FString(Text)};
		EXPECT_FALSE(FJsonSerializer::ReadObject(Reader, Object)) << FString(Text).ToUtf8();
		EXPECT_EQ(Object, Previous);
	}

	FJsonStringReader Reader(FString(u"{\"a\":[}"));
	FJsonSerializer::StackState State;
	State.Name = FString(u"kept");
	EXPECT_FALSE(FJsonSerializer::ReadDocument(Reader, State));
	EXPECT_EQ(State.Type, EJson::None);
	EXPECT_EQ(State.Name, u"kept");
	EXPECT_EQ(Reader.GetErrorText().ToUtf8(), "Mismatched closing token. Line: 1 Ch: 7");
}

// Text to document to text gives the same text, and documents hold no trace of the input's layout.
TEST(JsonSerializerRead, RoundTrips)
{
	const char* Condensed = R"({"id":12,"name":"\u00e9t\u00e9 \"\ud83d\ude00\"","tags":["a",[],{}],"nested":{"deep":[[[true,false,null]]],"n":-1.5e-07},"empty":""})";
	const TSharedPtr<FJsonObject> Document = Parse(Condensed);
	ASSERT_TRUE(Document.IsValid());
	const std::string Written = WriteCondensed(Document.ToSharedRef());
	const std::string Pretty = WritePretty(Document.ToSharedRef());
	// Pinned, so that a fault the reader and the writer share cannot cancel out.
	EXPECT_EQ(Written, "{\"id\":12,\"name\":\"\u00e9t\u00e9 \\\"\U0001F600\\\"\",\"tags\":[\"a\",[],{}],"
		"\"nested\":{\"deep\":[[[true,false,null]]],\"n\":-1.4999999999999999e-07},\"empty\":\"\"}");
	EXPECT_EQ(Pretty, "{\n\t\"id\": 12,\n\t\"name\": \"\u00e9t\u00e9 \\\"\U0001F600\\\"\",\n\t\"tags\": [\n\t\t\"a\",\n\t\t[],\n\t\t{\n\t\t}\n\t],\n"
		"\t\"nested\":\n\t{\n\t\t\"deep\": [\n\t\t\t[\n\t\t\t\t[ true, false, null ]\n\t\t\t]\n\t\t],\n\t\t\"n\": -1.4999999999999999e-07\n\t},\n"
		"\t\"empty\": \"\"\n}");
	const TSharedPtr<FJsonObject> FromPretty = Parse(Pretty.c_str());
	ASSERT_TRUE(FromPretty.IsValid());
	EXPECT_EQ(WriteCondensed(FromPretty.ToSharedRef()), Written);
	EXPECT_EQ(WritePretty(FromPretty.ToSharedRef()), Pretty);
	const TSharedPtr<FJsonObject> FromCondensed = Parse(Written.c_str());
	ASSERT_TRUE(FromCondensed.IsValid());
	EXPECT_EQ(WriteCondensed(FromCondensed.ToSharedRef()), Written);
}
