/*
 * Checks the text FJsonSerializer produces from documents built with the shared test helpers. The
 * table tests write whole documents in the pretty and condensed layouts and compare every
 * character, while the element tests feed WriteElements pieces on a writer that already has scopes
 * open, so the writer's state carries over from call to call. Small value classes stand in for
 * values the model's own classes do not cover. A string writer hands its text to the target only
 * on a close, so the tests that open one themselves must close it, or pass true as the last
 * argument, before they compare.
 */
#include "Serialization/JsonSerializer.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"
#include "Diagnostics/LogCapture.h"
#include "JsonLog.h"

using namespace JsonTest;

namespace
{
	// Description is streamed into each expectation, since the cases run in one loop and a failure
	// would not otherwise tell which of them it came from.
	struct FLayoutCase
	{
		const char* Description;
		TSharedRef<FJsonObject> Document;
		std::string Pretty;
		std::string Condensed;
	};

	// A value of a kind the writer cannot express.
	// A value of any kind number, the seven and those outside them.
	class FJsonValueUnset : public FJsonValue
	{
	public:
		explicit FJsonValueUnset(EJson Kind = EJson::None)
			: FJsonValue(Kind)
		{
		}

		FString GetTypeName() const override
		{
			return FString(u"Unset");
		}
	};

	// Containers of classes of their own, which answer only through the conversions.
	class FJsonValueComputedArray : public FJsonValue
	{
	public:
		explicit FJsonValueComputedArray(TArray<TSharedPtr<FJsonValue>> InElements)
			: FJsonValue(EJson::Array)
			, Elements(std::move(InElements))
		{
		}

		// Hands out a pointer to the member, so the result is valid only while this value lives.
		// The class reports EJson::Array without being the model's array class, so a writer that
		// cast on Type alone would read the wrong object.
		bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override
		{
			OutArray = &Elements;
			return true;
		}

		FString GetTypeName() const override
		{
			return FString(u"ComputedArray");
		}

	private:
		TArray<TSharedPtr<FJsonValue>> Elements;
	};

	// Adds nothing to its base: only the dynamic type differs, which matters to code that compares
	// exact classes before taking a shortcut.
	class FJsonValueComputedObject : public FJsonValueObject
	{
	public:
		using FJsonValueObject::FJsonValueObject;
	};

	// Scalars derived from the model's classes that answer differently from the value they store.
	class FJsonValueDoubledNumber : public FJsonValueNumber
	{
	public:
		using FJsonValueNumber::FJsonValueNumber;
		using FJsonValueNumber::TryGetNumber;

		// The using declaration for TryGetNumber keeps the base's other overloads visible, which
		// this override would otherwise hide by name. A stored 21 answers 42.
		bool TryGetNumber(double& OutNumber) const override
		{
			OutNumber = 2 * Value;
			return true;
		}
	};

	class FJsonValueNegatedBoolean : public FJsonValueBoolean
	{
	public:
		using FJsonValueBoolean::FJsonValueBoolean;

		bool TryGetBool(bool& OutBool) const override
		{
			OutBool = !Value;
			return true;
		}
	};

	class FJsonValueQuotedString : public FJsonValueString
	{
	public:
		using FJsonValueString::FJsonValueString;

		// A stored s answers <s>, so output without the brackets would show that the stored value
		// was read directly.
		bool TryGetString(FString& OutString) const override
		{
			OutString = FString(u"<") + Value + FString(u">");
			return true;
		}
	};
}

TEST(JsonSerializerWrite, DocumentsInBothLayouts)
{
	// The raw strings hold real tabs and line breaks that are compared as they stand, so
	// reindenting them changes the expected text. In the pretty layout plain numbers stay on the
	// bracket's line, as in [ 1, 2.5 ], while strings and objects start new lines. Numbers kept as
	// text put the closing bracket on its own line even after a single entry, and keep their
	// digits: 1.50 does not become 1.5.
	const FLayoutCase Cases[] = {
		{"members of every kind",
			MakeObject({
				{u"name", String(u"Box")},
				{u"size", Array({Number(1), Number(2.5)})},
				{u"inner", Object({{u"on", Bool(true)}, {u"off", Null()}})},
				{u"tags", Array({String(u"a"), String(u"b")})},
				{u"e", Object({})},
				{u"z", Array({})},
			}),
			R"({
	"name": "Box",
	"size": [ 1, 2.5 ],
	"inner":
	{
		"on": true,
		"off": null
	},
	"tags": [
		"a",
		"b"
	],
	"e":
	{
	},
	"z": []
})",
			R"({"name":"Box","size":[1,2.5],"inner":{"on":true,"off":null},"tags":["a","b"],"e":{},"z":[]})"},
		{"an object inside an array",
			MakeObject({{u"a", Array({Number(1), Object({{u"b", Null()}})})}, {u"c", String(u"x")}}),
			R"({
	"a": [ 1,
		{
			"b": null
		}
	],
	"c": "x"
})",
			R"({"a":[1,{"b":null}],"c":"x"})"},
		{"mixed array",
			MakeObject({{u"n", Array({Number(1), String(u"x"), Object({{u"q", Number(2)}})})}}),
			R"({
	"n": [ 1,
		"x",
		{
			"q": 2
		}
	]
})",
			R"({"n":[1,"x",{"q":2}]})"},
		{"numbers kept as text",
			MakeObject({{u"m", Array({NumberText(u"1"), NumberText(u"2")})}, {u"one", Array({NumberText(u"2")})}, {u"p", NumberText(u"1.50")}}),
			R"({
	"m": [ 1,
		2
	],
	"one": [ 2
	],
	"p": 1.50
})",
			R"({"m":[1,2],"one":[2],"p":1.50})"},
		{"empty object", MakeObject({}), "{\n}", "{}"},
		{"empty member name", MakeObject({{u"", Number(1)}}), "{\n\t\"\": 1\n}", R"({"":1})"},
		{"nested empty containers", MakeObject({{u"a", Array({Array({}), Object({})})}}),
			R"({
	"a": [
		[],
		{
		}
	]
})",
			R"({"a":[[],{}]})"},
		{"strings are escaped", MakeObject({{u"q\"", String(u"line\nbreak\\")}}), "{\n\t\"q\\\"\": \"line\\nbreak\\\\\"\n}",
			R"({"q\"":"line\nbreak\\"})"},
	};
	for (const FLayoutCase& Case : Cases)
	{
		const FWriteResult Pretty = Write<TPrettyJsonPrintPolicy<char16_t>>(Case.Document);
		EXPECT_TRUE(Pretty.bResult) << Case.Description;
		EXPECT_EQ(Pretty.Text, Case.Pretty) << Case.Description;
		const FWriteResult Condensed = Write<TCondensedJsonPrintPolicy<char16_t>>(Case.Document);
		EXPECT_TRUE(Condensed.bResult) << Case.Description;
		EXPECT_EQ(Condensed.Text, Case.Condensed) << Case.Description;
	}
}

TEST(JsonSerializerWrite, ValuesOfOtherClassesAreWrittenThroughTheirConversions)
{
	const TSharedPtr<FJsonValue> Elements = MakeShared<FJsonValueComputedArray>(TArray<TSharedPtr<FJsonValue>>{Number(1), String(u"x")});
	const TSharedPtr<FJsonValue> Fields = MakeShared<FJsonValueComputedObject>(TSharedPtr<FJsonObject>(MakeObject({{u"b", Bool(true)}})));
	// The same two values appear as named members and as array elements, so both the named and the
	// unnamed way of opening a container go through the conversions.
	EXPECT_EQ(WriteCondensed(MakeObject({{u"a", Elements}, {u"o", Fields}, {u"both", Array({Elements, Fields})}})),
		R"({"a":[1,"x"],"o":{"b":true},"both":[[1,"x"],{"b":true}]})");

	const TSharedPtr<FJsonValue> Scalars[] = {MakeShared<FJsonValueDoubledNumber>(21.0), MakeShared<FJsonValueNegatedBoolean>(false),
		MakeShared<FJsonValueQuotedString>(FString(u"s"))};
	// Stored 21, false and s must come out as 42, true and <s>, once with names and once without.
	EXPECT_EQ(WriteCondensed(MakeObject({{u"n", Scalars[0]}, {u"b", Scalars[1]}, {u"s", Scalars[2]}, {u"all", Array({Scalars[0], Scalars[1], Scalars[2]})}})),
		R"({"n":42,"b":true,"s":"<s>","all":[42,true,"<s>"]})");
}

TEST(JsonSerializerWrite, MembersFollowTheFieldOrder)
{
	TSharedRef<FJsonObject> Document = MakeObject({{u"a", Number(1)}, {u"b", Number(2)}, {u"c", Number(3)}});
	// Removing b frees the middle place, which d then takes, and A matches a without regard to
	// case and replaces its key and value. The members therefore come out as A, d, c, which is not
	// the order of insertion.
	Document->RemoveField(FString(u"b"));
	Document->SetField(FString(u"d"), Number(4));
	Document->SetField(FString(u"A"), Number(5));
	EXPECT_EQ(WriteCondensed(Document), R"({"A":5,"d":4,"c":3})");
	// A second write gives the same text, so writing leaves the document and its order as they
	// were.
	EXPECT_EQ(WriteCondensed(Document), R"({"A":5,"d":4,"c":3})");
}

TEST(JsonSerializerWrite, InitialIndentShiftsTheDocument)
{
	// The opening brace gets no tabs, because the text is meant to continue a line already begun.
	// The member gets one tab for the initial indent and one for its own level, the closing brace
	// only the first.
	EXPECT_EQ(WritePretty(MakeObject({{u"k", Number(1)}}), 1), "{\n\t\t\"k\": 1\n\t}");
}

TEST(JsonSerializerWrite, WithoutCloseTheWriterStaysOpen)
{
	FString Text(u"untouched");
	TSharedRef<TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>> Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Text);
	Writer->BeginArray();
	// With false as the last argument the object becomes one element of the array opened above,
	// and the writer can still take the EndArray that follows.
	EXPECT_TRUE(FJsonSerializer::WriteObject(MakeObject({{u"a", Null()}}), *Writer, false));
	EXPECT_EQ(Text, u"untouched");
	Writer->EndArray();
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Text, u"[{\"a\":null}]");

	// A writer that dies without Close delivers nothing, complete document or not.
	FString Untouched(u"untouched");
	{
		TSharedRef<TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>> Dropped = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Untouched);
		// The object is complete here, but the scope releases the only reference to the writer
		// before anything closes it.
		EXPECT_TRUE(FJsonSerializer::WriteObject(MakeObject({{u"a", Null()}}), *Dropped, false));
	}
	EXPECT_EQ(Untouched, u"untouched");
}

// An element remembers that its container was opened; one that comes opened only gets its closing, and a
// member element is written with its name, also an empty one.
TEST(JsonSerializerWrite, ElementsRecordTheirOpening)
{
	using FCondensedWriter = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>;
	using FElement = FJsonSerializer::FElement;
	FString Text;
	TSharedRef<FCondensedWriter> Writer = FCondensedWriter::Open(&Text);
	Writer->BeginArray();

	// The last argument tells whether the element is a member: false writes no name, true writes
	// the name even when it is empty.
	const TSharedRef<FElement> List = MakeShared<FElement>(FString(), Array({Number(1)}), false);
	EXPECT_FALSE(List->bOpened);
	EXPECT_TRUE(FJsonSerializer::WriteElements(List, *Writer, false));
	EXPECT_TRUE(List->bOpened);

	const TSharedRef<FElement> Scalar = MakeShared<FElement>(FString(), Number(2), false);
	EXPECT_TRUE(FJsonSerializer::WriteElements(Scalar, *Writer, false));
	// A scalar has no scope to open, so the flag stays false although the value has been written.
	EXPECT_FALSE(Scalar->bOpened);

	Writer->BeginObject();
	EXPECT_TRUE(FJsonSerializer::WriteElements(MakeShared<FElement>(FString(), Number(3), true), *Writer, false));
	// This element stands for the object begun by hand above. Marked as opened, it gets only its
	// closing brace, and its member unwritten must not show up in the text.
	const TSharedRef<FElement> Opened = MakeShared<FElement>(FString(), Object({{u"unwritten", Null()}}), false);
	Opened->bOpened = true;
	EXPECT_TRUE(FJsonSerializer::WriteElements(Opened, *Writer, false));

	// An unnamed number is allowed only outside an object, so this call also depends on the
	// closing brace having been written.
	Writer->PutNumber(4);
	const TSharedRef<FElement> OpenedList = MakeShared<FElement>(FString(), Array({Number(5)}), false);
	OpenedList->bOpened = true;
	// Closes the array begun at the top of the test without writing the 5. The true closes the
	// writer as well, which is why Text can be compared without a call to Close.
	EXPECT_TRUE(FJsonSerializer::WriteElements(OpenedList, *Writer, true));
	EXPECT_EQ(Text.ToUtf8(), R"([[1],2,{"":3},4])");
}

// A container without children is written whole in one step; as a starting element it is still
// recorded as opened, and a walk inside it continues with the next sibling.
TEST(JsonSerializerWrite, EmptyContainersAreOpenedAndClosedInOneStep)
{
	FString Text;
	TSharedRef<TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>> Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Text);
	Writer->BeginArray();
	// The third start is empty but of a class of its own, so its emptiness shows only through
	// TryGetArray. The fourth has empty containers as first, middle and last children, where the
	// walk must go on to the next sibling or back to the parent.
	const FValuePtr Starts[] = {Array({}), Object({}), MakeShared<FJsonValueComputedArray>(TArray<TSharedPtr<FJsonValue>>()),
		Array({Array({}), Object({{u"a", Array({})}, {u"b", Object({})}, {u"c", Number(1)}}), Array({})})};
	for (const FValuePtr& Start : Starts)
	{
		const TSharedRef<FJsonSerializer::FElement> Element = MakeShared<FJsonSerializer::FElement>(FString(), Start, false);
		EXPECT_TRUE(FJsonSerializer::WriteElements(Element, *Writer, false));
		// The flag means that the container was opened, not that it still is: here its closing has
		// been written too.
		EXPECT_TRUE(Element->bOpened);
	}
	Writer->EndArray();
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Text.ToUtf8(), R"([[],{},[],[[],{"a":[],"b":{},"c":1},[]]])");
}

namespace
{
	// A writer that quotes through its own WriteQuoted, as a derived writer may.
	template<class PrintPolicy>
	class TOwnQuotingWriter : public TJsonWriter<char16_t, PrintPolicy>
	{
	public:
		TOwnQuotingWriter()
			: TJsonWriter<char16_t, PrintPolicy>(&Buffer, 0)
		{
		}

		// Forwards unchanged, so the text must equal that of a plain writer. A serializer path
		// that depends on the writer's exact class or on its quoting would show up as a
		// difference.
		void WriteQuoted(const char16_t* Text, int32 Length) override
		{
			TJsonWriter<char16_t, PrintPolicy>::WriteQuoted(Text, Length);
		}

		std::string Text() const
		{
			// This writer has no target string to deliver to, so the text is gathered from the
			// buffer's blocks in the order they are visited.
			FString Written;
			Buffer.VisitBlocks([&Written](const char16_t* Characters, int32 Count) { Written.Append(Characters, Count); });
			return Written.ToUtf8();
		}

	private:
		TJsonWriterBuffer<char16_t> Buffer;
	};

	// Writes Value by the writer's own calls, one per token, as a reference for the serializer's text.
	template<class WriterType>
	void WriteByHand(WriterType& Writer, const FJsonValue& Value, const FString* Name)
	{
		// Name is a pointer because an empty string is a valid member name: null alone means an
		// array element or the root.
		if (Value.Type == EJson::Array)
		{
			Name != nullptr ? Writer.BeginArray(*Name) : Writer.BeginArray();
			for (const TSharedPtr<FJsonValue>& Element : Value.AsArray())
			{
				WriteByHand(Writer, *Element, nullptr);
			}
			Writer.EndArray();
		}
		else if (Value.Type == EJson::Object)
		{
			Name != nullptr ? Writer.BeginObject(*Name) : Writer.BeginObject();
			// Goes through the same map the document holds, so members come in its field order.
			for (const auto& Field : Value.AsObject()->Values)
			{
				WriteByHand(Writer, *Field.Value, &Field.Key);
			}
			Writer.EndObject();
		}
		else if (Value.Type == EJson::String)
		{
			Name != nullptr ? Writer.PutString(*Name, Value.AsString()) : Writer.PutString(Value.AsString());
		}
		else
		{
			// Takes every remaining kind as a number. Documents compared this way may hold only
			// arrays, objects, strings and numbers; a boolean or null would need a branch of its
			// own.
			Name != nullptr ? Writer.PutNumber(*Name, Value.AsNumber()) : Writer.PutNumber(Value.AsNumber());
		}
	}

	// Writes Document three times: by the writer's own calls, by the serializer into a string
	// writer, and by the serializer into the writer with its own quoting. The first text is the
	// reference for the other two.
	template<class PrintPolicy>
	void ExpectAsWrittenByHand(const TSharedRef<FJsonObject>& Document, int32 Depth)
	{
		// WriteByHand starts from a value, so the document is wrapped in one that shares it rather
		// than copying it.
		const FJsonValueObject Root{TSharedPtr<FJsonObject>(Document)};
		FString Expected;
		TSharedRef<TJsonStringWriter<PrintPolicy>> ByHand = TJsonStringWriter<PrintPolicy>::Open(&Expected);
		WriteByHand(*ByHand, Root, nullptr);
		EXPECT_TRUE(ByHand->Close());
		FString Written;
		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&Written);
		EXPECT_TRUE(FJsonSerializer::WriteObject(Document, *Writer, true));
		EXPECT_EQ(Written, Expected) << "depth " << Depth;
		TOwnQuotingWriter<PrintPolicy> OwnQuoting;
		EXPECT_TRUE(FJsonSerializer::WriteObject(Document, OwnQuoting, true));
		EXPECT_EQ(OwnQuoting.Text(), Expected.ToUtf8()) << "depth " << Depth;
	}
}

// Empty arrays after every kind of token, named and not, at every depth up to past the deepest
// indentation laid out in place, and through a writer with its own quoting: the text the writer's own
// calls give.
TEST(JsonSerializerWrite, EmptyArraysAreWrittenAsByTheWritersOwnCalls)
{
	for (int32 Depth = 0; Depth <= 40; ++Depth)
	{
		// In b an empty array follows the bracket, a number, a string and an empty object in turn,
		// and one stands alone inside another array. As members, a comes first, d opens a nested
		// object and f follows a string.
		TSharedRef<FJsonObject> Document = MakeObject({{u"a", Array({})},
			{u"b", Array({Array({}), Number(1), Array({}), String(FString(u"s")), Array({}), Object({}), Array({}), Array({Array({})})})},
			{u"c", Object({{u"d", Array({})}})}, {u"e", String(FString(u"t"))}, {u"f", Array({})}});
		for (int32 Level = 0; Level < Depth; ++Level)
		{
			// Each round wraps the document in an object, an array and another object, so it moves
			// three scopes deeper: at Depth 40 the innermost document begins 120 scopes down. The
			// new value takes its reference before Document is reassigned, which keeps the old
			// document alive.
			Document = MakeObject({{u"n", Array({Object({{u"m", MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Document))}})})}});
		}
		ExpectAsWrittenByHand<TPrettyJsonPrintPolicy<char16_t>>(Document, Depth);
		ExpectAsWrittenByHand<TCondensedJsonPrintPolicy<char16_t>>(Document, Depth);
	}
}

// The write stops at the first value it cannot express: what came before stays, the document is left
// open, and the error is logged once.
TEST(JsonSerializerWrite, DocumentsWithoutExpressibleValuesFail)
{
	struct FFailureCase
	{
		const char* Description;
		TSharedRef<FJsonObject> Document;
		std::string Text;
		std::string Message;
	};
	// Text ends right before the failing value, without its comma or name: a missing b after a
	// leaves {"a":1 and a bad first member leaves only the brace. A nullptr entry is a missing
	// value and fails, unlike Null(), which is written as null.
	const FFailureCase Cases[] = {
		{"array entry without a value", MakeObject({{u"a", Array({Number(1), nullptr, Number(3)})}}), R"({"a":[1)",
			"Could not print Json Value, the value is missing."},
		{"member without a value", MakeObject({{u"a", Number(1)}, {u"b", nullptr}, {u"c", Number(3)}}), R"({"a":1)",
			"Could not print Json Value, the value is missing."},
		{"value of kind None", MakeObject({{u"a", MakeShared<FJsonValueUnset>()}}), "{", "Could not print Json Value, its type is None."},
		{"object value without an object", MakeObject({{u"a", MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>())}}), "{",
			"Could not print Json Value, the object value holds no object."},
	};
	for (const FFailureCase& Case : Cases)
	{
		// A fresh capture for each case keeps the count of one record from including errors of
		// earlier cases.
		FLogCapture Capture;
		const FWriteResult Result = Write<TCondensedJsonPrintPolicy<char16_t>>(Case.Document);
		EXPECT_FALSE(Result.bResult) << Case.Description;
		EXPECT_EQ(Result.Text, Case.Text) << Case.Description;
		// Asserts rather than expects, because the lines below index the first record and would
		// read past the end of an empty list.
		ASSERT_EQ(Capture.GetRecords().size(), 1u) << Case.Description;
		EXPECT_EQ(Capture.GetRecords()[0].Category, u"LogJson") << Case.Description;
		EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Error) << Case.Description;
		EXPECT_EQ(Capture.GetRecords()[0].Message.ToUtf8(), Case.Message) << Case.Description;
	}
}

TEST(JsonSerializerWriteDeathTest, AValueOfAnUnknownKindIsFatal)
{
	// The statement runs in a child process, so the fatal error does not end the test run. Kind 7
	// lies outside the known kinds and terminates, whereas None only logs an error and returns
	// false.
	EXPECT_DEATH(WriteCondensed(MakeObject({{u"a", MakeShared<FJsonValueUnset>(static_cast<EJson>(7))}})),
		"LogJson: Fatal: Could not print Json Value, unrecognized type.");
}
