/*
 * Checks the documents built from JSON text in two ways: against fixed expected output, and
 * against a plain reference builder that takes the reader's events one at a time. For the second
 * way, the same text goes through two separate readers, one driven by BuildEventByEvent and one by
 * FJsonSerializer::ReadDocument, and the resulting trees, error messages and error positions must
 * agree. The std::string overload of ExpectReadLikeEventByEvent repeats this for two reader types,
 * and the template repeats it with numbers as doubles and as text. Small generators supply scalar
 * runs of a chosen length, so that runs can end, nest or be cut at many places.
 */
#include "Serialization/JsonSerializer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"
#include "JsonDocumentEquality.h"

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

	// The result is a reference into the object's map, or to a static empty pointer on a miss, so
	// that a reference can be returned in both cases. A miss records a test failure but doesn't
	// stop the test, so callers that dereference the result rely on the field being there. The
	// lookup ignores letter case: u"f1" finds a field spelled F1.
	const TSharedPtr<FJsonValue>& Field(const TSharedPtr<FJsonObject>& Object, const char16_t* Name)
	{
		const TSharedPtr<FJsonValue>* Value = Object->Values.Find(FString(Name));
		EXPECT_NE(Value, nullptr) << FString(Name).ToUtf8();
		static const TSharedPtr<FJsonValue> Missing;
		return Value != nullptr ? *Value : Missing;
	}

	// The document as the reader's events build it one by one through the public accessors: each field
	// set in document order, each element appended, a container stored under the name it opened with.
	// Empty when an event is an error or the root is missing.
	TSharedPtr<FJsonValue> BuildEventByEvent(TJsonReader<char16_t>& Reader, EJsonReadFlags Flags)
	{
		struct FScope
		{
			// Kept from the opening event, because by the time the container closes the reader has
			// gone on to the names of the members inside it.
			FString Name;
			// Set for an object and null for an array; this is how closing a container and adding
			// a value tell the two kinds apart.
			TSharedPtr<FJsonObject> Object;
			TArray<TSharedPtr<FJsonValue>> Elements;
		};
		// The containers still open, outermost first. The last one receives the next value.
		std::vector<FScope> Scopes;
		TSharedPtr<FJsonValue> Root;
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		while (Reader.Advance(Event))
		{
			const FString Name = Reader.GetMemberName();
			TSharedPtr<FJsonValue> Value;
			switch (Event)
			{
			case EJsonReadEvent::ObjectOpened:
				// A container is only pushed here and joins its parent when it closes. The
				// continue skips the code after the switch, which would file an empty Value in the
				// new scope.
				Scopes.push_back({Name, MakeShared<FJsonObject>(), {}});
				continue;
			case EJsonReadEvent::ArrayOpened:
				Scopes.push_back({Name, nullptr, {}});
				continue;
			case EJsonReadEvent::ObjectClosed:
			case EJsonReadEvent::ArrayClosed:
			{
				// Moved out before the pop, which destroys the stack's entry; the name and
				// contents are still needed to store the container in its parent. Taking the last
				// scope without comparing kinds relies on the reader reporting a mismatched closer
				// as an error.
				FScope Closed = std::move(Scopes.back());
				Scopes.pop_back();
				// Both arms are converted to the base pointer because the conditional operator
				// needs one common type.
				Value = Closed.Object.IsValid() ? TSharedPtr<FJsonValue>(MakeShared<FJsonValueObject>(Closed.Object))
												: TSharedPtr<FJsonValue>(MakeShared<FJsonValueArray>(Closed.Elements));
				// With no scope left, this was the root. The loop goes on instead of returning, so
				// that input after the root is still noticed: [1,2]x sets Root here and then fails
				// at the next event.
				if (Scopes.empty())
				{
					Root = Value;
					continue;
				}
				FScope& Parent = Scopes.back();
				if (Parent.Object.IsValid())
				{
					Parent.Object->SetField(Closed.Name, Value);
				}
				else
				{
					Parent.Elements.Add(Value);
				}
				continue;
			}
			case EJsonReadEvent::BooleanRead:
				Value = MakeShared<FJsonValueBoolean>(Reader.GetBoolValue());
				break;
			case EJsonReadEvent::StringRead:
				Value = MakeShared<FJsonValueString>(Reader.GetStringValue());
				break;
			case EJsonReadEvent::NumberRead:
				Value = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None
					? TSharedPtr<FJsonValue>(MakeShared<FJsonValueNumberString>(Reader.GetNumberText()))
					: TSharedPtr<FJsonValue>(MakeShared<FJsonValueNumber>(Reader.GetNumberValue()));
				break;
			case EJsonReadEvent::NullRead:
				Value = MakeShared<FJsonValueNull>();
				break;
			case EJsonReadEvent::ReadError:
				// Whatever was built so far is dropped, even a finished root.
				return nullptr;
			}
			// There is an open scope here because the reader refuses a scalar as the root: the
			// text true gives an error, not a BooleanRead.
			FScope& Current = Scopes.back();
			if (Current.Object.IsValid())
			{
				Current.Object->SetField(Name, Value);
			}
			else
			{
				Current.Elements.Add(Value);
			}
		}
		// Advance returns false both after a complete document and after an error already
		// reported; the error text tells the two apart. Root is still empty if no outermost
		// container has closed.
		return Reader.GetErrorText().IsEmpty() ? Root : nullptr;
	}

	// What ReadDocument gives: the root as a value, or empty on failure.
	TSharedPtr<FJsonValue> BuildWithReadDocument(TJsonReader<char16_t>& Reader, EJsonReadFlags Flags)
	{
		FJsonSerializer::StackState Root;
		if (!FJsonSerializer::ReadDocument(Reader, Root, Flags))
		{
			return nullptr;
		}
		// Type says which member holds the root; after a successful read, anything but an object
		// is taken as an array.
		if (Root.Type == EJson::Object)
		{
			return MakeShared<FJsonValueObject>(Root.Object);
		}
		return MakeShared<FJsonValueArray>(Root.Array);
	}

	// ReadDocument against the events read one by one, for both forms of the source and both ways of
	// reading numbers: the same document, or the same failure with the same message and position.
	template<class ReaderType>
	void ExpectReadLikeEventByEvent(const FString& Text, const std::string& Description)
	{
		for (const EJsonReadFlags Flags : {EJsonReadFlags::None, EJsonReadFlags::NumbersAsText})
		{
			// Reading uses a reader up, so each way of building gets its own over the same text.
			ReaderType ByEvents(Text);
			ReaderType ByDocument(Text);
			const TSharedPtr<FJsonValue> Expected = BuildEventByEvent(ByEvents, Flags);
			const TSharedPtr<FJsonValue> Actual = BuildWithReadDocument(ByDocument, Flags);
			EXPECT_EQ(Expected.IsValid(), Actual.IsValid()) << Description;
			// For a text that must fail both pointers are empty, and that has to count as no
			// difference.
			EXPECT_EQ(DescribeJsonDifference(Expected, Actual), "") << Description;
			EXPECT_EQ(ByDocument.GetErrorText().ToUtf8(), ByEvents.GetErrorText().ToUtf8()) << Description;
			EXPECT_EQ(ByDocument.GetErrorLine(), ByEvents.GetErrorLine()) << Description;
			EXPECT_EQ(ByDocument.GetErrorCharInLine(), ByEvents.GetErrorCharInLine()) << Description;
			// Both readers are done: another step reports the same.
			EJsonReadEvent EventByEvents = EJsonReadEvent::NullRead;
			// Both events start as NullRead, a value the extra step doesn't set: a reader at the
			// end of a complete document leaves it alone, while one that has failed sets
			// ReadError.
			EJsonReadEvent EventByDocument = EJsonReadEvent::NullRead;
			EXPECT_EQ(ByDocument.Advance(EventByDocument), ByEvents.Advance(EventByEvents)) << Description;
			EXPECT_EQ(EventByDocument, EventByEvents) << Description;
			EXPECT_EQ(ByDocument.GetErrorText().ToUtf8(), ByEvents.GetErrorText().ToUtf8()) << Description;
		}
	}

	// Calls with two strings and no template argument come here, since ReaderType can't be deduced
	// from them.
	void ExpectReadLikeEventByEvent(const std::string& Utf8Text, const std::string& Description)
	{
		const FString Text = FString::FromUtf8(Utf8Text);
		ExpectReadLikeEventByEvent<FJsonStringReader>(Text, Description + " (string reader)");
		ExpectReadLikeEventByEvent<FWideTextReader>(Text, Description + " (16-bit characters)");
	}

	// Scalars of every kind in turn, numbers among them at the edges of the reader's exact conversions.
	std::string ScalarNumber(int32 Index)
	{
		// 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
		// 9007199254740992. 1e22 is the largest power of ten that a double holds exactly, so 1e23
		// has to be rounded.
		static const char* const Scalars[] = {"1", "\"s\"", "true", "null", "-0.5", "FALSE", "9007199254740993", "\"\\u00e9\\n\"",
			"1e22", "1e23", "123456789012345678901", "0.30000000000000004", "-4.9e-324", "1.7976931348623157e308", "0", "\"\""};
		// The list repeats after its 16 entries, so index 17 gives "s" again. Index must not be
		// negative.
		return Scalars[Index % (sizeof(Scalars) / sizeof(Scalars[0]))];
	}

	// A count of 0 gives [], and 3 gives [1,"s",true].
	std::string ScalarArray(int32 Count)
	{
		std::string Text = "[";
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Text += (Index > 0 ? "," : "") + ScalarNumber(Index);
		}
		return Text + "]";
	}

	// The names run from f0 to f6 and then repeat, so from eight fields on the object holds
	// duplicates: the eighth field is f0 again and replaces the value 1 of the first.
	std::string ScalarObject(int32 Count)
	{
		std::string Text = "{";
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Text += (Index > 0 ? "," : "") + std::string("\"f") + std::to_string(Index % 7) + "\":" + ScalarNumber(Index);
		}
		return Text + "}";
	}
}

TEST(JsonSerializerRead, TextsAndTheirDocuments)
{
	// Parse gives an object, so a root array counts as a failure here although ReadDocument
	// accepts one. A member without a value is no failure: it is left out, and {"a":} becomes {}.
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
		// An empty string can stand for failure because even an empty object is written as {}.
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
	// Names are compared without letter case, so a and A are one field.
	ASSERT_EQ(Document->Values.Num(), 1);
	// The pair is reached by iterating because a lookup by name would accept either spelling and
	// so couldn't show which one was kept.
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
		// F1 repeats f1 from the loop and adds no field, while last adds one: with a count of 8
		// the object ends with 9 fields.
		Text += "\"F1\":-1,\"last\":true}";
		const TSharedPtr<FJsonObject> Document = Parse(Text.c_str());
		ASSERT_TRUE(Document.IsValid());
		ASSERT_EQ(Document->Values.Num(), Count + 1);
		std::vector<std::u16string> Names;
		for (const auto& Pair : Document->Values)
		{
			Names.push_back(std::u16string(Pair.Key.View()));
		}
		// Index 1 is where f1 stood. Removing the old field and appending the new one would put F1
		// further back.
		EXPECT_EQ(Names[1], u"F1");
		EXPECT_EQ(Names.back(), u"last");
		EXPECT_EQ(Field(Document, u"f1")->AsNumber(), -1.0);
		EXPECT_EQ(Field(Document, u"f0")->AsNumber(), 0.0);
		// The map must still take and find new names after the read. Count + 1 fields fill indices
		// 0 to Count, so the added one gets index Count + 1.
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
	// The closing zero shows that the source text was kept; a double would not remember it.
	EXPECT_EQ(Field(AsText, u"n")->AsString(), u"0.10");
	EXPECT_EQ(Field(AsText, u"n")->AsNumber(), 0.1);
	EXPECT_EQ(WriteCondensed(AsText.ToSharedRef()), Text);

	const TSharedPtr<FJsonObject> AsDouble = Parse(Text);
	ASSERT_TRUE(AsDouble.IsValid());
	EXPECT_EQ(Field(AsDouble, u"n")->GetTypeName(), u"Number");
	EXPECT_EQ(Field(AsDouble, u"n")->AsNumber(), 0.1);
	// Read as doubles, the numbers are written with up to 17 significant digits, so 0.10 comes
	// back as 0.10000000000000001 and -1E+2 as -100.
	EXPECT_EQ(WriteCondensed(AsDouble.ToSharedRef()), R"({"n":0.10000000000000001,"big":1.2345678901234568e+20,"e":-100})");
}

TEST(JsonSerializerRead, DocumentOfARootArray)
{
	FJsonStringReader Reader(FString(u"[1,2]"));
	FJsonSerializer::StackState Root;
	ASSERT_TRUE(FJsonSerializer::ReadDocument(Reader, Root));
	EXPECT_EQ(Root.Type, EJson::Array);
	// An array root fills Array and leaves Object null.
	EXPECT_FALSE(Root.Object.IsValid());
	ASSERT_EQ(Root.Array.Num(), 2);
	EXPECT_EQ(Root.Array[1]->AsNumber(), 2.0);
}

TEST(JsonSerializerRead, FailureLeavesTheOutputUnchanged)
{
	const TSharedPtr<FJsonObject> Previous = MakeObject({{u"kept", Null()}});
	// The three texts fail at different stages: a sound document with the wrong kind of root, a
	// text cut off inside the object, and a complete object followed by one closer too many. The
	// last shows that the output may be set only once the end of the text has been checked.
	for (const char16_t* Text : {u"[1,2]", u"{\"a\":1", u"{\"a\":1}}"})
	{
		TSharedPtr<FJsonObject> Object = Previous;
		FJsonStringReader Reader{FString(Text)};
		EXPECT_FALSE(FJsonSerializer::ReadObject(Reader, Object)) << FString(Text).ToUtf8();
		EXPECT_EQ(Object, Previous);
	}

	FJsonStringReader Reader(FString(u"{\"a\":[}"));
	FJsonSerializer::StackState State;
	// A name set beforehand makes any write to the state visible; Type is expected to keep its
	// initial None.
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
	// The comparison is with the first output, not the input: -1.5e-07 has become
	// -1.4999999999999999e-07, which reads back as the same double, so the text no longer changes
	// from here on.
	EXPECT_EQ(WriteCondensed(FromPretty.ToSharedRef()), Written);
	EXPECT_EQ(WritePretty(FromPretty.ToSharedRef()), Pretty);
	const TSharedPtr<FJsonObject> FromCondensed = Parse(Written.c_str());
	ASSERT_TRUE(FromCondensed.IsValid());
	EXPECT_EQ(WriteCondensed(FromCondensed.ToSharedRef()), Written);
}

// The deserializer takes the reader's events in runs; documents and failures are those of reading the
// events one by one, whatever the length of a run of scalars and wherever a run is cut.
TEST(JsonSerializerRead, RunsOfEveryLengthBuildWhatSingleEventsBuild)
{
	for (int32 Count = 0; Count <= 40; ++Count)
	{
		const std::string Description = std::to_string(Count) + " scalars";
		ExpectReadLikeEventByEvent(ScalarArray(Count), "array of " + Description);
		ExpectReadLikeEventByEvent(ScalarObject(Count), "object of " + Description);
		ExpectReadLikeEventByEvent("{\"a\":" + ScalarArray(Count) + ",\"b\":" + ScalarObject(Count) + ",\"c\":[" + ScalarObject(Count) + "," + ScalarArray(Count) + "]}",
			"containers of " + Description);
		ExpectReadLikeEventByEvent("[" + ScalarArray(Count) + "," + ScalarNumber(Count) + ",[],{},[[{}]]," + ScalarObject(Count) + "]",
			"scalars and containers mixed, " + Description);
	}
	// Containers without scalars, leniently accepted forms such as [1,] and {"a":}, and one
	// failure each for many grammar and token errors.
	const char* const Texts[] = {"[[],[[]],{},[{}],{\"a\":{}},{\"a\":[]}]", "{\"a\":[[[[]]]],\"b\":{\"c\":{\"d\":{}}}}", "{\"a\":}", "{\"x\":[{\"a\":1,\"b\":}]}",
		"[1,]", "{\"a\":1,\"A\":2,\"a\":[3]}", " [ 1 , \"a\" ,\n\ttrue ] \n", "[1,2]x", "{\"a\":[1}}", "{\"a\":{]}", "[,1]", "[1,,2]", "[1 2]",
		"{\"a\" 1}", "{\"a\":1 \"b\":2}", "{1:2}", "[tru]", "[01]", "[1", "[\"a\"", "[\"a\\x\"]", "[\"\\u00G0\"]", "{\"a\":1}}", "]"};
	for (const char* Text : Texts)
	{
		ExpectReadLikeEventByEvent(Text, Text);
	}
}

TEST(JsonSerializerRead, RunsCutAnywhereFailAsSingleEventsFail)
{
	// Every prefix ends the text inside or between tokens; every replaced character breaks a token or
	// the grammar at that place, inside runs longer than the deserializer's and at their edges.
	const std::string Text = "{\"a\":" + ScalarArray(36) + ",\"b\":[" + ScalarObject(3) + ",[]," + ScalarArray(2) + "],\"c\":" + ScalarObject(34) + "}";
	// Starts with the empty text and stops one short of the full one, so each prefix really is
	// cut.
	for (size_t Length = 0; Length < Text.size(); ++Length)
	{
		ExpectReadLikeEventByEvent(Text.substr(0, Length), "first " + std::to_string(Length) + " characters");
	}
	for (size_t Position = 0; Position < Text.size(); ++Position)
	{
		// Some replacements leave the text valid, such as x inside a string, and some change
		// nothing. That does no harm, since the two ways of reading are compared with each other
		// and not with a fixed result.
		for (const char Replacement : {'x', ',', ']', '}', ' ', '\n'})
		{
			std::string Broken = Text;
			Broken[Position] = Replacement;
			ExpectReadLikeEventByEvent(Broken, "character " + std::to_string(Position) + " replaced by " + std::string(1, Replacement));
		}
	}
}

// A caller may read a reader's first events itself before handing it over: the document is then built
// from the first container that opens among the events left, and a scalar before it is no one's.
TEST(JsonSerializerRead, AReaderAlreadyAdvancedBuildsFromTheNextContainer)
{
	FJsonStringReader Reader(FString(u"{\"x\":1,\"y\":\"s\",\"a\":{\"b\":[2,3],\"c\":true},\"d\":4}"));
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	ASSERT_TRUE(Reader.Advance(Event));
	ASSERT_EQ(Event, EJsonReadEvent::ObjectOpened);
	FJsonSerializer::StackState Root;
	ASSERT_TRUE(FJsonSerializer::ReadDocument(Reader, Root));
	// The root keeps the name it opened with, as a nested container would.
	EXPECT_EQ(Root.Name, u"a");
	ASSERT_EQ(Root.Type, EJson::Object);
	// The field d stands after the closer of a, in the outer object whose opening event the caller
	// took; it still lands in the root that was read.
	EXPECT_EQ(WriteCondensed(Root.Object.ToSharedRef()), R"({"b":[2,3],"c":true,"d":4})");

	FJsonStringReader ScalarsOnly(FString(u"[1,\"a\",null]"));
	ASSERT_TRUE(ScalarsOnly.Advance(Event));
	// No container opens among the events left, so there is no root to give. The text itself is
	// sound: ReadDocument returns false while the reader's error text stays empty, so callers
	// can't rely on a message after each failure.
	EXPECT_FALSE(FJsonSerializer::ReadDocument(ScalarsOnly, Root));
	EXPECT_EQ(ScalarsOnly.GetErrorText(), u"");
}
