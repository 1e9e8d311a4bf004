// FJsonObjectWrapper: its text import (cursor, warnings on the caller's device), export, parsing,
// post-serialize step and truth value; its native struct operations as the reflection system sees them;
// and its text form inside structs and arrays of structs.
#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "Declaration/ReflectedType.h"
#include "Diagnostics/LogCapture.h"
#include "Diagnostics/OutputDevice.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Properties/StructProperty.h"
#include "Serialization/BufferReader.h"
#include "Serialization/MemoryWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	// Keeps each message it receives as one line of text in arrival order, so a test can compare
	// the whole list and catch a missing, extra or misplaced warning.
	class FRecordingDevice : public FOutputDevice
	{
	public:
		void Serialize(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category) override
		{
			// A message sent with a category would show it; the wrapper's warnings have none.
			const std::string Prefix = Category.IsNone() ? "" : Category.ToString().ToUtf8() + ": ";
			// A warning without a category and with the text "x" is stored as "Warning: x". The
			// message is kept as it came, so a closing line break in it shows up in the expected
			// texts.
			Lines.push_back(Prefix + FString(ToString(Verbosity)).ToUtf8() + ": " + FString(Message).ToUtf8());
		}
		std::vector<std::string> Lines;
	};

	// Condensed text of the wrapper's object, or "<none>".
	std::string ObjectText(const FJsonObjectWrapper& Wrapper)
	{
		// The pointer is tested first because a shared reference cannot be made from a null
		// pointer, and several tests reset the object on purpose.
		return Wrapper.ParsedObject ? ExportTestSupport::ToCondensedText(Wrapper.ParsedObject.ToSharedRef()) : "<none>";
	}

	// A wrapper that already holds a document, so that what an import keeps or replaces shows.
	FJsonObjectWrapper MakeOldWrapper()
	{
		FJsonObjectWrapper Wrapper;
		Wrapper.JsonString = u"{\"old\":true}";
		// Parsing fills ParsedObject but leaves JsonString alone, so the text is set separately
		// above. This is EXPECT and not ASSERT because gtest's fatal assertions return without a
		// value and do not compile in a function that returns one.
		EXPECT_TRUE(Wrapper.JsonObjectFromString(Wrapper.JsonString));
		return Wrapper;
	}

	// Places a wrapper both as a direct member and as an array element, beside a plain number, so
	// the text form shows where a wrapper's value starts and ends among its neighbours.
	struct FWrapperHolder
	{
		int32 Count = 0;
		FJsonObjectWrapper Payload;
		TArray<FJsonObjectWrapper> Payloads;

		// The names and their order here decide the expected texts: the struct's text form reads
		// "(Count=3,Payload=...,Payloads=...)". Renaming or reordering a property means changing
		// those strings too.
		static void DescribeType(TStructDescriber<FWrapperHolder>& Type)
		{
			Type.Name(u"WrapperHolder").Package(u"/Script/OstrelleWrapperTests");
			Type.Property(u"Count", &FWrapperHolder::Count);
			Type.Property(u"Payload", &FWrapperHolder::Payload);
			Type.Property(u"Payloads", &FWrapperHolder::Payloads);
		}
	};

	// Adds one more level, an array of structs, so that a wrapper's text has to survive being
	// embedded in a larger text with other elements after it.
	struct FHolderList
	{
		TArray<FWrapperHolder> Holders;

		static void DescribeType(TStructDescriber<FHolderList>& Type)
		{
			Type.Name(u"HolderList").Package(u"/Script/OstrelleWrapperTests");
			Type.Property(u"Holders", &FHolderList::Holders);
		}
	};

	// A misspelled name is caught by the check here, before a caller would use the null pointer.
	const FProperty* PropertyOf(const UStruct* Struct, const char16_t* Name)
	{
		const FProperty* Property = Struct->FindPropertyByName(FName(Name));
		OSTRELLE_CHECK(Property != nullptr);
		return Property;
	}

	// Container is the address of the struct that owns the property, not of the value;
	// GetValueAddress makes the step from one to the other. No default value is passed for
	// comparison, and the round trip expects even an empty array to be written, as "Payloads=()".
	FString ExportText(const FProperty* Property, const void* Container)
	{
		FString Text;
		Property->ExportTextItem(Text, Property->GetValueAddress(Container), nullptr, nullptr, 0);
		return Text;
	}
}

// The wrapper's public members with their exact types.
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::ImportTextItem), bool (FJsonObjectWrapper::*)(const char16_t*&, int32, UObject*, FOutputDevice*)>);
// Comparing member pointer types fixes the parameters, the return type and the const together. A
// second overload of the same name would also stop the build, because the address would then be
// ambiguous.
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::ExportTextItem),
	bool (FJsonObjectWrapper::*)(FString&, const FJsonObjectWrapper&, UObject*, int32, UObject*) const>);
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::JsonObjectToString), bool (FJsonObjectWrapper::*)(FString&) const>);
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::JsonObjectFromString), bool (FJsonObjectWrapper::*)(const FString&)>);
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::PostSerialize), void (FJsonObjectWrapper::*)(const FArchive&)>);
static_assert(std::is_same_v<decltype(&FJsonObjectWrapper::StaticStruct), UScriptStruct* (*)()>);
static_assert(std::is_same_v<decltype(FJsonObjectWrapper::JsonString), FString>);
static_assert(std::is_same_v<decltype(FJsonObjectWrapper::ParsedObject), TSharedPtr<FJsonObject>>);
// Its truth value is explicit: wrappers neither compare nor hash as booleans.
static_assert(std::is_constructible_v<bool, const FJsonObjectWrapper&> && !std::is_convertible_v<const FJsonObjectWrapper&, bool>);
// With an implicit conversion to bool this concept would hold, since == would compare the two
// truth values, and two wrappers with different non-empty objects would count as equal.
static_assert(!std::equality_comparable<FJsonObjectWrapper>);

// Each row starts from a wrapper that already holds {"old":true}, so a refused import can be seen
// to leave both text and object as they were. Every row runs with and without a device, as the
// result, the cursor and the wrapper must not depend on who listens.
TEST(JsonObjectWrapper, ImportTextItem)
{
	struct FRow
	{
		const char* Description;
		const char16_t* Text;
		bool bResult;
		// Counted in char16_t units from the start of Text. In the row with ",Next=1" the quoted
		// value takes 21 units, both quotes and the two backslashes included, which leaves the
		// cursor on the comma.
		int32 CursorAdvance; // -1: to the end of the text
		const char* JsonString; // null: unchanged
		const char* Object;     // null: unchanged
		const char* Warning;    // null: none
	};
	// A refused import can still move the cursor. Text that was read but is no JSON is consumed:
	// "nope" with its quotes moves it by 6. A missing closing quote leaves it at 0, because no
	// value could be read. An empty input is a success and replaces the old object with a new
	// empty one.
	const FRow Rows[] = {
		{"a quoted empty string", u"\"\"", true, 2, "", "{}", nullptr},
		{"a quoted object, escapes resolved", u"\"{\\\"a\\\":1}\"", true, -1, "{\"a\":1}", "{\"a\":1}", nullptr},
		{"a quoted value stops at its closing quote", u"\"{\\\"b\\\":[true,null]}\",Next=1", true, 21, "{\"b\":[true,null]}", "{\"b\":[true,null]}",
			nullptr},
		{"an unquoted object", u"{\"a\":1}", true, -1, "{\"a\":1}", "{\"a\":1}", nullptr},
		{"an unquoted value takes the rest of the text", u"{\"a\":1},B=2", false, -1, nullptr, nullptr,
			"Warning: FJsonObjectWrapper::ImportTextItem - Unable to parse json: {\"a\":1},B=2\n"},
		{"an unquoted array", u"[1,2]", false, -1, nullptr, nullptr, "Warning: FJsonObjectWrapper::ImportTextItem - Unable to parse json: [1,2]\n"},
		{"a quoted text that is no JSON", u"\"nope\" tail", false, 6, nullptr, nullptr,
			"Warning: FJsonObjectWrapper::ImportTextItem - Unable to parse json: nope\n"},
		{"the end of the input", u"", true, 0, "", "{}", nullptr},
		{"a quoted value without its closing quote", u"\"{\\\"a\\\":1}", false, 0, nullptr, nullptr,
			"Warning: FJsonObjectWrapper::ImportTextItem: Bad quoted string: \"{\\\"a\\\":1}\n"},
	};
	for (const FRow& Row : Rows)
	{
		for (const bool bWithDevice : {true, false})
		{
			SCOPED_TRACE(std::string(Row.Description) + (bWithDevice ? ", with a device" : ", without a device"));
			FJsonObjectWrapper Wrapper = MakeOldWrapper();
			// This second reference keeps the old object alive during the import, so a new object
			// cannot turn up at the same address and pass for the old one.
			const TSharedPtr<FJsonObject> OldObject = Wrapper.ParsedObject;
			FRecordingDevice Device;
			FLogCapture Capture;
			const char16_t* Cursor = Row.Text;
			EXPECT_EQ(Wrapper.ImportTextItem(Cursor, 0, nullptr, bWithDevice ? &Device : nullptr), Row.bResult);
			const int32 Length = FString(Row.Text).Len();
			EXPECT_EQ(Cursor - Row.Text, Row.CursorAdvance < 0 ? Length : Row.CursorAdvance);
			EXPECT_EQ(Wrapper.JsonString.ToUtf8(), Row.JsonString != nullptr ? Row.JsonString : "{\"old\":true}");
			EXPECT_EQ(ObjectText(Wrapper), Row.Object != nullptr ? Row.Object : "{\"old\":true}");
			// Compares identity, not content: a successful import must bring a new object, and a
			// failed one must keep the very same object, not an equal rebuild.
			EXPECT_EQ(Wrapper.ParsedObject == OldObject, Row.Object == nullptr);
			EXPECT_EQ(Device.Lines, Row.Warning != nullptr && bWithDevice ? std::vector<std::string>{Row.Warning} : std::vector<std::string>{});
			// The warnings go to the caller's device only, never to a log.
			EXPECT_TRUE(Capture.GetRecords().empty());
		}
	}
}

TEST(JsonObjectWrapper, ExportAndParsing)
{
	FJsonObjectWrapper Wrapper;
	// No object is created first, because a default wrapper already holds an empty one.
	Wrapper.ParsedObject->SetField(u"a", MakeShared<FJsonValueNumber>(1.0));
	Wrapper.ParsedObject->SetStringField(u"b", u"x");
	const FJsonObjectWrapper Default;
	// The text starts non-empty to show that the wrapper's own export replaces it. The struct
	// operation tested further down appends to its output instead.
	FString Text = u"replaced";
	EXPECT_TRUE(Wrapper.ExportTextItem(Text, Default, nullptr, 0, nullptr));
	EXPECT_EQ(Text.ToUtf8(), "{\"a\":1,\"b\":\"x\"}");
	// Export reads the object, not the text.
	EXPECT_TRUE(Wrapper.JsonString.IsEmpty());
	Text = u"replaced";
	EXPECT_TRUE(Wrapper.JsonObjectToString(Text));
	EXPECT_EQ(Text.ToUtf8(), "{\"a\":1,\"b\":\"x\"}");

	FJsonObjectWrapper Reset;
	Reset.ParsedObject.Reset();
	Text = u"replaced";
	// Without an object the two exports differ in their result but both clear the text:
	// ExportTextItem reports success with an empty value, while JsonObjectToString reports
	// failure.
	EXPECT_TRUE(Reset.ExportTextItem(Text, Default, nullptr, 0, nullptr));
	EXPECT_TRUE(Text.IsEmpty());
	Text = u"replaced";
	EXPECT_FALSE(Reset.JsonObjectToString(Text));
	EXPECT_TRUE(Text.IsEmpty());

	struct FRow
	{
		const char16_t* Json;
		bool bParses;
	};
	// The text must be one complete object with at most white space around it: "{} x" fails for
	// what follows the object, "[1]" because its root is an array. The empty text fails here,
	// although ImportTextItem accepts it as an empty object.
	const FRow Rows[] = {{u"{\"a\":1}", true}, {u" { } ", true}, {u"[1]", false}, {u"", false}, {u"{} x", false}, {u"{\"a\":1", false}};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Json).ToUtf8());
		FJsonObjectWrapper Parsed = MakeOldWrapper();
		const TSharedPtr<FJsonObject> OldObject = Parsed.ParsedObject;
		FLogCapture Capture;
		EXPECT_EQ(Parsed.JsonObjectFromString(FString(Row.Json)), Row.bParses);
		EXPECT_EQ(Parsed.ParsedObject == OldObject, !Row.bParses);
		// Holds for the rows that parse as well: after {"a":1} has been read, JsonString still
		// says {"old":true}. A caller who wants the two in step has to set the text itself.
		EXPECT_EQ(Parsed.JsonString.ToUtf8(), "{\"old\":true}");
		EXPECT_TRUE(Capture.GetRecords().empty());
	}
}

// A wrapper is true when its object exists and has at least one field. A valid but empty object is
// false, the same as no object.
TEST(JsonObjectWrapper, TruthValue)
{
	FJsonObjectWrapper Wrapper;
	EXPECT_FALSE(static_cast<bool>(Wrapper));
	// A named pointer is needed because ImportTextItem takes the cursor by reference and moves it.
	const char16_t* Empty = u"{}";
	ASSERT_TRUE(Wrapper.ImportTextItem(Empty, 0, nullptr, nullptr));
	EXPECT_FALSE(static_cast<bool>(Wrapper));
	const char16_t* Full = u"{\"a\":1}";
	ASSERT_TRUE(Wrapper.ImportTextItem(Full, 0, nullptr, nullptr));
	EXPECT_TRUE(static_cast<bool>(Wrapper));
	// JsonString still holds {"a":1} after this, so the false below shows that the truth value
	// comes from the object and not from the text.
	Wrapper.ParsedObject.Reset();
	EXPECT_FALSE(static_cast<bool>(Wrapper));
}

TEST(JsonObjectWrapper, PostSerializeRebuildsTheObjectFromTheText)
{
	struct FRow
	{
		const char* Description;
		const char16_t* JsonString;
		const char* ExpectedString;
		const char* ExpectedObject; // null: the old object is kept
	};
	// The second row leaves text and object apart: the unusable text is emptied, while the object
	// from before stays in place.
	const FRow Rows[] = {
		{"a JSON object", u"{\"a\":[1]}", "{\"a\":[1]}", "{\"a\":[1]}"},
		{"a text that does not parse is dropped", u"not json", "", nullptr},
		{"an empty text leaves the object", u"", "", nullptr},
	};
	TArray<uint8> Bytes;
	FMemoryWriter Saving(Bytes);
	uint8 Byte = 0;
	// PostSerialize gets no data from either archive here; they differ in direction. The last
	// argument keeps the reader from freeing Byte, which lives on the stack.
	FBufferReader Loading(&Byte, 1, false);
	for (const FRow& Row : Rows)
	{
		// The casts give both pointers one type, without which the loop's initializer list could
		// not be deduced.
		for (const FArchive* Archive : {static_cast<const FArchive*>(&Saving), static_cast<const FArchive*>(&Loading)})
		{
			SCOPED_TRACE(std::string(Row.Description) + (Archive->IsSaving() ? ", saving" : ", loading"));
			FJsonObjectWrapper Wrapper = MakeOldWrapper();
			const TSharedPtr<FJsonObject> OldObject = Wrapper.ParsedObject;
			// Replaces the text without parsing it, so that text and object disagree until
			// PostSerialize runs.
			Wrapper.JsonString = Row.JsonString;
			Wrapper.PostSerialize(*Archive);
			EXPECT_EQ(Wrapper.JsonString.ToUtf8(), Row.ExpectedString);
			EXPECT_EQ(ObjectText(Wrapper), Row.ExpectedObject != nullptr ? Row.ExpectedObject : "{\"old\":true}");
			EXPECT_EQ(Wrapper.ParsedObject == OldObject, Row.ExpectedObject == nullptr);
		}
	}
}

TEST(JsonObjectWrapper, NativeOperationsAnnounceOnlyWhatTheWrapperProvides)
{
	UScriptStruct* Struct = FJsonObjectWrapper::StaticStruct();
	ASSERT_EQ(Struct, StaticStruct<FJsonObjectWrapper>());
	UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
	using E = EStructOpsCapabilities;
	// The whole set is compared, so a capability gained by accident fails the test just as a lost
	// one does.
	EXPECT_EQ(Ops->GetCapabilities(), E::Copy | E::ExportTextItem | E::ImportTextItem | E::PostSerialize);
	EXPECT_TRUE(Ops->HasDestructor());
	// Zeroed memory is no substitute for the constructor, which has to create the empty object
	// that a default wrapper holds.
	EXPECT_FALSE(Ops->HasZeroConstructor());
	EXPECT_FALSE(Ops->IsPlainOldData());
	EXPECT_FALSE(Ops->HasIdentical());
	EXPECT_FALSE(Ops->HasGetTypeHash());
	EXPECT_EQ(Ops->GetComputedPropertyFlags(), EPropertyFlags::None);
	EXPECT_EQ(Ops->GetSize(), static_cast<int32>(sizeof(FJsonObjectWrapper)));
	EXPECT_EQ(Ops->GetAlignment(), static_cast<int32>(alignof(FJsonObjectWrapper)));
}

TEST(JsonObjectWrapper, NativeOperationsRunTheWrapper)
{
	UScriptStruct::ICppStructOps* Ops = FJsonObjectWrapper::StaticStruct()->GetCppStructOps();
	// Raw memory, so the operations alone start and end the lifetime of both values. Values may be
	// used only between the Construct calls and the Destruct calls at the end.
	alignas(FJsonObjectWrapper) unsigned char Storage[2][sizeof(FJsonObjectWrapper)];
	Ops->Construct(Storage[0]);
	Ops->ConstructForTests(Storage[1]);
	FJsonObjectWrapper* Values = reinterpret_cast<FJsonObjectWrapper*>(Storage);
	EXPECT_TRUE(Values[0].ParsedObject.IsValid());
	// Each constructed wrapper needs an object of its own; with a shared one, a field set in one
	// wrapper would appear in the other.
	EXPECT_NE(Values[0].ParsedObject, Values[1].ParsedObject);

	const char16_t* Text = u"\"{\\\"a\\\":1}\"";
	FRecordingDevice Device;
	ASSERT_TRUE(Ops->ImportTextItem(Text, &Values[0], 0, nullptr, &Device));
	EXPECT_EQ(*Text, u'\0');
	// Only the text changes here. The object still holds {"a":1} until the PostSerialize operation
	// rebuilds it, which the next check depends on.
	Values[0].JsonString = u"{\"b\":2}";
	TArray<uint8> Bytes;
	FMemoryWriter Archive(Bytes);
	Ops->PostSerialize(Archive, &Values[0]);
	EXPECT_EQ(ObjectText(Values[0]), "{\"b\":2}");

	// Unlike the wrapper's own method, the operation must keep what is already in the output,
	// since a larger text is built up piece by piece. It also takes a null default, where the
	// wrapper's method wants a reference.
	FString Exported = u"prefix:";
	EXPECT_TRUE(Ops->ExportTextItem(Exported, &Values[0], nullptr, nullptr, 0, nullptr));
	EXPECT_EQ(Exported.ToUtf8(), "prefix:{\"b\":2}");

	// Copies share the object; a later import gives the copy a new one and leaves the source alone.
	FJsonObjectWrapper Copies[2];
	ASSERT_TRUE(Ops->Copy(Copies, Values, 2));
	EXPECT_EQ(Copies[0].ParsedObject, Values[0].ParsedObject);
	EXPECT_EQ(Copies[1].ParsedObject, Values[1].ParsedObject);
	EXPECT_EQ(Copies[0].JsonString.ToUtf8(), "{\"b\":2}");
	const char16_t* Other = u"{\"c\":3}";
	// Works because an import swaps in a new object and does not fill the existing one; filling it
	// would change Values[0] through the shared pointer.
	ASSERT_TRUE(Ops->ImportTextItem(Other, &Copies[0], 0, nullptr, nullptr));
	EXPECT_EQ(ObjectText(Copies[0]), "{\"c\":3}");
	EXPECT_EQ(ObjectText(Values[0]), "{\"b\":2}");
	EXPECT_TRUE(Device.Lines.empty());

	bool bSuccess = true;
	// These three operations are not provided by the wrapper either, but they answer neutrally:
	// false, no dependencies and hash 0. The ones in the death test below assert instead, so
	// callers must check the capabilities before using them.
	EXPECT_FALSE(Ops->NetSerialize(Archive, bSuccess, &Values[0]));
	TArray<UObject*> Dependencies;
	Ops->GetPreloadDependencies(&Values[0], Dependencies);
	EXPECT_TRUE(Dependencies.IsEmpty());
	EXPECT_EQ(Ops->GetStructTypeHash(&Values[0]), 0u);

	Ops->Destruct(Storage[0]);
	Ops->Destruct(Storage[1]);
}

// Each EXPECT_DEATH runs its statement in a child process, so one failed assertion does not
// prevent the next from being tested.
TEST(JsonObjectWrapperDeathTest, OperationsItDoesNotProvideAssert)
{
	UScriptStruct::ICppStructOps* Ops = FJsonObjectWrapper::StaticStruct()->GetCppStructOps();
	FJsonObjectWrapper Value;
	TArray<uint8> Bytes;
	FMemoryWriter Archive(Bytes);
	// Stand-ins for the engine services this layer does not carry; the operations assert before they
	// would look at them.
	alignas(16) unsigned char Opaque[64] = {};
	FStructuredArchive& Slot = *reinterpret_cast<FStructuredArchive*>(Opaque);
	FPropertyTag& Tag = *reinterpret_cast<FPropertyTag*>(Opaque);
	bool bIdentical = true;
	const FProperty* InnerProperty = nullptr;
	const void* InnerData = nullptr;
	// The patterns are regular expressions matched against the error output. The space at the end
	// closes the trait's name, so a longer name with the same beginning does not match.
	EXPECT_DEATH(Ops->Serialize(Archive, &Value), "Assertion failed: TTraits::WithSerializer ");
	EXPECT_DEATH(Ops->Serialize(Slot, &Value), "Assertion failed: TTraits::WithStructuredSerializer ");
	EXPECT_DEATH(Ops->PostScriptConstruct(&Value), "Assertion failed: TTraits::WithPostScriptConstruct ");
	EXPECT_DEATH(Ops->Identical(&Value, &Value, 0, bIdentical), "Assertion failed: \\(TTraits::WithIdentical \\|\\| TTraits::WithIdenticalViaEquality\\) ");
	EXPECT_DEATH(Ops->FindInnerPropertyInstance(FName(u"JsonString"), &Value, InnerProperty, InnerData),
		"Assertion failed: TTraits::WithFindInnerPropertyInstance ");
	EXPECT_DEATH(Ops->AddStructReferencedObjects(), "Assertion failed: TTraits::WithAddStructReferencedObjects ");
	EXPECT_DEATH(Ops->SerializeFromMismatchedTag(Tag, Archive, &Value), "Assertion failed: TTraits::WithSerializeFromMismatchedTag ");
	EXPECT_DEATH(Ops->StructuredSerializeFromMismatchedTag(Tag, Slot, &Value), "Assertion failed: TTraits::WithStructuredSerializeFromMismatchedTag ");
}

TEST(JsonObjectWrapper, RoundTripsThroughTheReflectedTextForm)
{
	const UStruct* HolderStruct = StaticStruct<FWrapperHolder>();
	FWrapperHolder Original;
	Original.Count = 3;
	// The string value holds a quote, a backslash and a raw DEL character, which take different
	// paths through the JSON escapes and the quoting around them.
	const char16_t* Payload = u"{\"a\":1,\"s\":\"q\\\"b\\\\ \u007F\"}";
	ASSERT_TRUE(Original.Payload.ImportTextItem(Payload, 0, nullptr, nullptr));
	Original.Payloads.SetNum(2);
	// Changes the object alone and leaves JsonString empty. The exports below still show the
	// field, because they read the object.
	Original.Payloads[1].ParsedObject->SetField(u"n", MakeShared<FJsonValueNull>());

	// On its own a wrapper shows as its JSON text; inside a larger text that text is quoted.
	EXPECT_EQ(ExportText(PropertyOf(HolderStruct, u"Payload"), &Original).ToUtf8(), "{\"a\":1,\"s\":\"q\\\"b\\\\ \x7F\"}");
	EXPECT_EQ(ExportText(PropertyOf(HolderStruct, u"Payloads"), &Original).ToUtf8(), "(\"{}\",\"{\\\"n\\\":null}\")");

	FHolderList List;
	List.Holders.Add(Original);
	List.Holders.AddDefaulted();
	List.Holders[1].Count = 4;
	// Leaves this holder without an object, which is written as Payload="" and not left out.
	List.Holders[1].Payload.ParsedObject.Reset();
	const FProperty* Holders = PropertyOf(StaticStruct<FHolderList>(), u"Holders");
	const FString Text = ExportText(Holders, &List);
	EXPECT_EQ(Text.ToUtf8(),
		"((Count=3,Payload=\"{\\\"a\\\":1,\\\"s\\\":\\\"q\\\\\\\"b\\\\\\\\ \\u007F\\\"}\",Payloads=(\"{}\",\"{\\\"n\\\":null}\")),"
		"(Count=4,Payload=\"\",Payloads=()))");

	FHolderList Imported;
	FRecordingDevice Device;
	const char16_t* End = Holders->ImportText(Text.GetChars(), Holders->GetValueAddress(&Imported), 0, nullptr, &Device);
	// ImportText returns the position after the value, or null on failure, so this check must come
	// before End is read.
	ASSERT_NE(End, nullptr) << Device.Lines.size();
	EXPECT_EQ(*End, u'\0');
	EXPECT_TRUE(Device.Lines.empty());
	ASSERT_EQ(Imported.Holders.Num(), 2);
	const FWrapperHolder& First = Imported.Holders[0];
	EXPECT_EQ(First.Count, 3);
	// Equal text, not just an equal object, shows that the quoting was fully undone, down to the
	// raw DEL character.
	EXPECT_EQ(First.Payload.JsonString, Original.Payload.JsonString);
	EXPECT_EQ(ObjectText(First.Payload), ObjectText(Original.Payload));
	ASSERT_EQ(First.Payloads.Num(), 2);
	EXPECT_EQ(ObjectText(First.Payloads[0]), "{}");
	EXPECT_EQ(ObjectText(First.Payloads[1]), "{\"n\":null}");
	// The original's JsonString was empty here; import sets it from the exported text, so after a
	// round trip text and object agree.
	EXPECT_EQ(First.Payloads[1].JsonString.ToUtf8(), "{\"n\":null}");
	// An exported wrapper without an object comes back as an empty text and a new empty object.
	EXPECT_EQ(Imported.Holders[1].Count, 4);
	EXPECT_TRUE(Imported.Holders[1].Payload.JsonString.IsEmpty());
	EXPECT_EQ(ObjectText(Imported.Holders[1].Payload), "{}");

	// The wrapper's own text back through its property, alone and quoted as the wrapper reads it.
	const FProperty* PayloadProperty = PropertyOf(HolderStruct, u"Payload");
	FWrapperHolder Single;
	const FString Alone = ExportText(PayloadProperty, &Original);
	// The unquoted form can be read back because nothing follows it; an unquoted value takes all
	// the remaining text.
	EXPECT_NE(PayloadProperty->ImportText(Alone.GetChars(), PayloadProperty->GetValueAddress(&Single), 0, nullptr, &Device), nullptr);
	EXPECT_EQ(ObjectText(Single.Payload), ObjectText(Original.Payload));
	// The key stands in single quotes, which JSON does not accept. The import is refused and
	// Single keeps the payload read just before.
	const char16_t* Quoted = u"\"{\\'k\\':\\\"v\\\"}\"";
	EXPECT_EQ(PayloadProperty->ImportText(Quoted, PayloadProperty->GetValueAddress(&Single), 0, nullptr, &Device), nullptr);
	EXPECT_EQ(ObjectText(Single.Payload), ObjectText(Original.Payload));
}

// A wrapper's failure must fail the import of the whole array and not just skip the member. Two
// lines are expected in order: the wrapper's own, with the text it tried to parse, then the
// property system's, with the outer property's name and the text from where the wrapper's value
// began.
TEST(JsonObjectWrapper, AWrapperInsideALargerTextThatDoesNotParseFailsTheImport)
{
	const FProperty* Holder = PropertyOf(StaticStruct<FHolderList>(), u"Holders");
	struct FRow
	{
		const char* Description;
		const char16_t* Text;
		std::vector<std::string> Lines;
	};
	// In the second row the wrapper takes {"a":1}),(Count=2)) as its value, closing brackets and
	// next element included, and that is no JSON. Inside a struct the JSON therefore has to be
	// quoted.
	const FRow Rows[] = {
		{"quoted text that is no JSON", u"((Payload=\"[1]\"))",
			{"Warning: FJsonObjectWrapper::ImportTextItem - Unable to parse json: [1]\n",
				"Warning: ImportText (Holders): the struct's own text import refused the text at \"\"[1]\"))\""}},
		{"unquoted JSON takes the rest of the text", u"((Payload={\"a\":1}),(Count=2))",
			{"Warning: FJsonObjectWrapper::ImportTextItem - Unable to parse json: {\"a\":1}),(Count=2))\n",
				"Warning: ImportText (Holders): the struct's own text import refused the text at \"{\"a\":1}),(Count=2))\""}},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Description);
		FHolderList Imported;
		FRecordingDevice Device;
		EXPECT_EQ(Holder->ImportText(Row.Text, Holder->GetValueAddress(&Imported), 0, nullptr, &Device), nullptr);
		EXPECT_EQ(Device.Lines, Row.Lines);
	}
}

// The converter writes a wrapper as nested JSON, not as a string or as a struct with its members,
// so nested arrays and nulls come through unchanged.
TEST(JsonObjectWrapper, TheConverterCarriesTheObjectAWrapperParsed)
{
	FWrapperHolder Original;
	Original.Count = 2;
	const char16_t* Payload = u"{\"a\":[1,{\"b\":null}],\"c\":\"d\"}";
	ASSERT_TRUE(Original.Payload.ImportTextItem(Payload, 0, nullptr, nullptr));
	Original.Payloads.SetNum(1);
	FString Json;
	// The zeros set no property filters and no indent, the null passes no export callback, and
	// false turns pretty printing off, which puts the result on a single line.
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FWrapperHolder>(), &Original, Json, 0, 0, 0, nullptr, false));
	EXPECT_EQ(Json.ToUtf8(), R"({"count":2,"payload":{"a":[1,{"b":null}],"c":"d"},"payloads":[{}]})");

	FWrapperHolder Imported;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Json, StaticStruct<FWrapperHolder>(), &Imported));
	EXPECT_EQ(ObjectText(Imported.Payload), ObjectText(Original.Payload));
	ASSERT_EQ(Imported.Payloads.Num(), 1);
	// The element was never given any text, so its default empty object is what travels, as {},
	// and comes back as an object and not as a null pointer.
	EXPECT_EQ(ObjectText(Imported.Payloads[0]), "{}");
}
