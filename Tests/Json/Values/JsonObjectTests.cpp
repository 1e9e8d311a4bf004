/*
 * Tests a JSON object as a map from names to shared value pointers: how names match, the order in
 * which fields come out, and how fields are read back as strings, numbers, booleans, arrays and
 * objects. Each test builds its own object, so the tests share no state and need no fixed order.
 * Where a failed lookup must leave its output alone, that output starts at a marker value, so an
 * unwanted write shows.
 */
#include "Values/JsonObject.h"

#include <string>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

using namespace JsonTest;

namespace
{
	// Joins the keys with commas in iteration order, so one comparison checks both their spelling
	// and their slot order.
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
	// The names differ only in ASCII case, so this replaces the value instead of adding a field.
	// The key takes the new spelling too.
	Object->SetField(FString(u"name"), Number(2));
	EXPECT_EQ(FieldNames(*Object), "name");
	EXPECT_EQ(Object->Values.FindRef(FString(u"NAME"))->AsNumber(), 2.0);

	// These are the small and capital forms of one letter, but outside ASCII they count as
	// different names: two more fields, 3 in total.
	Object->SetField(FString(u"\u00e9"), Number(3));
	Object->SetField(FString(u"\u00c9"), Number(4));
	EXPECT_EQ(Object->Values.Num(), 3);
}

TEST(JsonObject, RemovedSlotsAreReusedLastFreedFirst)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"a", Number(1)}, {u"b", Number(2)}, {u"c", Number(3)}});
	Object->RemoveField(FString(u"b"));
	// b left a hole in slot 1, and d fills it instead of going to the end, so field order can
	// differ from insertion order after a removal.
	Object->SetField(FString(u"d"), Number(4));
	EXPECT_EQ(FieldNames(*Object), "a,d,c");
	Object->RemoveField(FString(u"missing"));
	EXPECT_EQ(FieldNames(*Object), "a,d,c");

	// Two slots freed: the one freed last is taken first, then the other, then new slots at the end.
	Object->RemoveField(FString(u"a"));
	// Slot 0 was freed first and slot 2 second, so e takes slot 2, behind d in slot 1. Then f
	// takes slot 0, and g, with no hole left, opens slot 3.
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
	// Old and the object hold one reference each; the list passed to MakeObject is gone by the end
	// of that statement. Replacing the field must drop the object's reference, which leaves 1.
	EXPECT_EQ(Old.GetSharedReferenceCount(), 2);
	Object->SetField(FString(u"A"), Number(2));
	EXPECT_EQ(Old.GetSharedReferenceCount(), 1);
}

TEST(JsonObject, StringFields)
{
	TSharedRef<FJsonObject> Object = MakeObject({{u"n", Number(2.5)}, {u"a", Array({})}, {u"v", nullptr}});
	Object->SetStringField(FString(u"s"), FString(u"text"));
	EXPECT_EQ(Object->Values.FindRef(FString(u"s"))->Type, EJson::String);

	// The getter converts where it can, so the number reads as "2.5". An array, a missing name and
	// a null pointer give an empty string, and only TryGetStringField tells these from a field
	// holding empty text.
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
	// The copy gets its own map, so b never appears in it, but its entries are pointers to the
	// same values as in the original.
	const FJsonObject Copy = *Object;
	Object->SetField(FString(u"b"), Number(2));
	EXPECT_EQ(Copy.Values.Num(), 1);
	EXPECT_EQ(Copy.Values.FindRef(FString(u"a")), Object->Values.FindRef(FString(u"a")));
}

TEST(JsonObject, TypedFieldsAreSetAndFoundIgnoringAsciiCase)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	const TSharedRef<FJsonObject> Inner = MakeObject({{u"x", Number(1)}});
	Object->SetNumberField(FString(u"Count"), 3.5);
	Object->SetBoolField(FString(u"Done"), true);
	Object->SetArrayField(FString(u"Items"), {Number(1), String(FString(u"two"))});
	Object->SetObjectField(FString(u"Inner"), Inner);
	Object->SetObjectField(FString(u"Nothing"), nullptr);
	EXPECT_EQ(WriteCondensed(Object), R"({"Count":3.5,"Done":true,"Items":[1,"two"],"Inner":{"x":1},"Nothing":null})");

	double Count = 0.0;
	EXPECT_TRUE(Object->TryGetNumberField(FString(u"COUNT"), Count));
	EXPECT_EQ(Count, 3.5);
	bool bDone = false;
	EXPECT_TRUE(Object->TryGetBoolField(FString(u"done"), bDone));
	EXPECT_TRUE(bDone);
	const TArray<FValuePtr>* Items = nullptr;
	ASSERT_TRUE(Object->TryGetArrayField(FString(u"items"), Items));
	EXPECT_EQ(Items->Num(), 2);
	const TSharedPtr<FJsonObject>* Found = nullptr;
	ASSERT_TRUE(Object->TryGetObjectField(FString(u"INNER"), Found));
	// The object is shared, not copied.
	EXPECT_EQ(*Found, TSharedPtr<FJsonObject>(Inner));

	EXPECT_EQ(Object->TryGetField(FString(u"items")), Object->Values.FindRef(FString(u"Items")));
	EXPECT_FALSE(Object->TryGetField(FString(u"missing")).IsValid());
	// A null pointer set directly makes HasField report false, whereas the null object set above
	// became a JSON null, which counts as present.
	Object->SetField(FString(u"Empty"), nullptr);
	for (const auto& [Name, bHas] : {std::pair{u"count", true}, std::pair{u"nothing", true}, std::pair{u"empty", false}, std::pair{u"missing", false}})
	{
		EXPECT_EQ(Object->HasField(FString(Name)), bHas) << FString(Name).ToUtf8();
	}
}

TEST(JsonObject, NumberFieldsConvertAtEachWidthAndLeaveTheOutputAloneOnFailure)
{
	const TSharedRef<FJsonObject> Object = MakeObject({{u"Big", Number(300)}, {u"Negative", Number(-1)}, {u"Text", NumberText(u"300")},
		{u"BadText", NumberText(u"abc")}, {u"Flag", Bool(true)}, {u"List", Array({})}, {u"Null", Null()}});
	// Every width: the value's own conversion, or false with the output untouched (7 stands for it).
	auto Read = [&Object]<class NumberType>(const char16_t* Name, NumberType) -> std::string
	{
		// The unnamed second parameter only selects the type to read; its value is ignored.
		// std::to_string prints int8 and uint8 as digits and gives floating-point values six
		// decimals, hence 7.000000.
		NumberType Number = 7;
		const bool bFound = Object->TryGetNumberField(FString(Name), Number);
		return (bFound ? "true " : "false ") + std::to_string(Number);
	};
	struct FCase
	{
		const char16_t* Name;
		std::string Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double;
	};
	// The double 300 fails at eight bits, while the text "300" keeps its low byte: 300 - 256 = 44.
	// The text abc must leave 7 here, although the value's own TryGetNumber sets its output to 0
	// on that failure, so the field lookup must not pass the 0 on.
	const FCase Cases[] = {
		{u"big", "false 7", "false 7", "true 300", "true 300", "true 300", "true 300", "true 300", "true 300", "true 300.000000", "true 300.000000"},
		{u"negative", "true -1", "false 7", "true -1", "false 7", "true -1", "false 7", "true -1", "false 7", "true -1.000000", "true -1.000000"},
		{u"text", "true 44", "true 44", "true 300", "true 300", "true 300", "true 300", "true 300", "true 300", "true 300.000000", "true 300.000000"},
		{u"badtext", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7.000000", "false 7.000000"},
		{u"flag", "true 1", "true 1", "true 1", "true 1", "true 1", "true 1", "true 1", "true 1", "true 1.000000", "true 1.000000"},
		{u"list", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7.000000", "false 7.000000"},
		{u"null", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7.000000", "false 7.000000"},
		{u"missing", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7", "false 7.000000", "false 7.000000"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name).ToUtf8());
		EXPECT_EQ(Read(Case.Name, int8()), Case.Int8);
		EXPECT_EQ(Read(Case.Name, uint8()), Case.UInt8);
		EXPECT_EQ(Read(Case.Name, int16()), Case.Int16);
		EXPECT_EQ(Read(Case.Name, uint16()), Case.UInt16);
		EXPECT_EQ(Read(Case.Name, int32()), Case.Int32);
		EXPECT_EQ(Read(Case.Name, uint32()), Case.UInt32);
		EXPECT_EQ(Read(Case.Name, int64()), Case.Int64);
		EXPECT_EQ(Read(Case.Name, uint64()), Case.UInt64);
		EXPECT_EQ(Read(Case.Name, float()), Case.Float);
		EXPECT_EQ(Read(Case.Name, double()), Case.Double);
	}
}

TEST(JsonObject, BoolArrayAndObjectFieldsOfAnotherKindFailWithTheOutputUntouched)
{
	// The number 0 converts to false, which differs from the starting true and proves the write.
	// The string converts to true, so there only the returned result shows success.
	const TSharedRef<FJsonObject> Document = MakeObject({{u"n", Number(0)}, {u"s", String(FString(u"true"))}, {u"a", Array({Number(1)})},
		{u"o", Object({})}, {u"v", nullptr}});
	struct FCase
	{
		const char16_t* Name;
		bool bBoolFound;
		bool bBool;
		bool bArrayFound;
		bool bObjectFound;
	};
	for (const FCase& Case : {FCase{u"n", true, false, false, false}, FCase{u"s", true, true, false, false}, FCase{u"a", false, true, true, false},
			 FCase{u"o", false, true, false, true}, FCase{u"v", false, true, false, false}, FCase{u"missing", false, true, false, false}})
	{
		SCOPED_TRACE(FString(Case.Name).ToUtf8());
		bool bValue = true;
		EXPECT_EQ(Document->TryGetBoolField(FString(Case.Name), bValue), Case.bBoolFound);
		EXPECT_EQ(bValue, Case.bBool);
		const TArray<FValuePtr> Untouched;
		// Starting at the address of a local array instead of null reveals any write on failure,
		// even a write of null. The object lookup below is checked the same way.
		const TArray<FValuePtr>* Array = &Untouched;
		EXPECT_EQ(Document->TryGetArrayField(FString(Case.Name), Array), Case.bArrayFound);
		EXPECT_EQ(Array != &Untouched, Case.bArrayFound);
		const TSharedPtr<FJsonObject> NoObject;
		const TSharedPtr<FJsonObject>* Found = &NoObject;
		EXPECT_EQ(Document->TryGetObjectField(FString(Case.Name), Found), Case.bObjectFound);
		EXPECT_EQ(Found != &NoObject, Case.bObjectFound);
	}
}
