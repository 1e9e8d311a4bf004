/*
 * Tests what each kind of JSON value reports about itself, how it converts to numbers, text and
 * booleans, and how values share and release their children. The number tests are tables run
 * through ExpectConversions, which compares both the returned result and the output left behind.
 * The rules depend on how a number is held: text is cut to the low bits of a narrow integer, while
 * a double is rounded and then range-checked. The last two tests count references and follow weak
 * pointers, so the order of their statements matters.
 */
#include "Values/JsonValue.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

using namespace JsonTest;

namespace
{
	// The result of one conversion: whether it succeeded and the output afterwards, which starts at
	// Untouched so that an unchanged output shows.
	template<class NumberType>
	struct TConversion
	{
		bool bResult;
		NumberType Output;

		bool operator==(const TConversion&) const = default;
	};

	// The type of Untouched selects the TryGetNumber overload under test. Value is dereferenced
	// unchecked, so it must not be a null pointer.
	template<class NumberType>
	TConversion<NumberType> Convert(const FValuePtr& Value, NumberType Untouched)
	{
		NumberType Output = Untouched;
		const bool bResult = Value->TryGetNumber(Output);
		return {bResult, Output};
	}

	template<class NumberType>
	std::ostream& operator<<(std::ostream& Stream, const TConversion<NumberType>& Conversion)
	{
		// The unary plus promotes int8 and uint8 to int; without it the stream would print them as
		// characters.
		return Stream << (Conversion.bResult ? "true, " : "false, ") << +Conversion.Output;
	}

	template<class NumberType>
	struct TNumberCase
	{
		const char* Description;
		FValuePtr Value;
		TConversion<NumberType> Expected;
	};

	// Callers name NumberType explicitly because a plain 7 would otherwise be deduced as int,
	// which is wrong for the int64 table, for example.
	template<class NumberType>
	void ExpectConversions(std::initializer_list<TNumberCase<NumberType>> Cases, NumberType Untouched)
	{
		for (const TNumberCase<NumberType>& Case : Cases)
		{
			EXPECT_EQ(Convert(Case.Value, Untouched), Case.Expected) << Case.Description;
		}
	}

	FValuePtr EmptyArray()
	{
		return Array({});
	}
}

TEST(JsonValue, KindsAndTypeNames)
{
	struct FKindCase
	{
		FValuePtr Value;
		EJson Type;
		const char16_t* TypeName;
		bool bPrefersText;
	};
	// Numbers held as a double and as text share EJson::Number. Only the type name and
	// PrefersTextForm tell them apart.
	const FKindCase Cases[] = {
		{Null(), EJson::Null, u"Null", false},
		{String(u"s"), EJson::String, u"String", false},
		{Number(1), EJson::Number, u"Number", false},
		{NumberText(u"1"), EJson::Number, u"NumberString", true},
		{Bool(true), EJson::Boolean, u"Boolean", false},
		{EmptyArray(), EJson::Array, u"Array", false},
		{Object({}), EJson::Object, u"Object", false},
	};
	for (const FKindCase& Case : Cases)
	{
		EXPECT_EQ(Case.Value->Type, Case.Type) << FString(Case.TypeName).ToUtf8();
		EXPECT_EQ(Case.Value->GetTypeName(), Case.TypeName);
		EXPECT_EQ(Case.Value->PrefersTextForm(), Case.bPrefersText) << FString(Case.TypeName).ToUtf8();
	}
}

TEST(JsonValue, DoubleConversions)
{
	// Numbers kept as text set the output to 0 when they fail, while the other kinds leave 7. A
	// result of zero succeeds only if the text really starts with a zero after optional space,
	// sign and point: "0abc" and ".0" pass, while "." and ". 0" fail.
	ExpectConversions<double>({
		{"numeric string", String(u"2.5"), {true, 2.5}},
		{"non-numeric string", String(u"abc"), {false, 7.0}},
		{"number", Number(-3.25), {true, -3.25}},
		{"boolean true", Bool(true), {true, 1.0}},
		{"boolean false", Bool(false), {true, 0.0}},
		{"null", Null(), {false, 7.0}},
		{"array", EmptyArray(), {false, 7.0}},
		{"object", Object({}), {false, 7.0}},
		{"text 0.000", NumberText(u"0.000"), {true, 0.0}},
		{"text 1.50", NumberText(u"1.50"), {true, 1.5}},
		{"text abc", NumberText(u"abc"), {false, 0.0}},
		{"empty text", NumberText(u""), {false, 0.0}},
		{"text -0", NumberText(u"-0"), {true, -0.0}},
		{"text .0", NumberText(u".0"), {true, 0.0}},
		{"text 0abc", NumberText(u"0abc"), {true, 0.0}},
		{"text after a space and a sign", NumberText(u" +0.000"), {true, 0.0}},
		{"lone point", NumberText(u"."), {false, 0.0}},
		{"point, space, zero", NumberText(u". 0"), {false, 0.0}},
	}, 7.0);
}

TEST(JsonValue, FloatConversions)
{
	// Narrowing to float has no range check: 1e300 becomes infinity and still counts as a success.
	ExpectConversions<float>({
		{"text", NumberText(u"1.5"), {true, 1.5f}},
		{"text zero", NumberText(u"0"), {true, 0.0f}},
		{"text abc", NumberText(u"abc"), {false, 0.0f}},
		{"number", Number(0.1), {true, 0.1f}},
		{"number beyond the float range", Number(1e300), {true, std::numeric_limits<float>::infinity()}},
		{"numeric string", String(u"-2"), {true, -2.0f}},
		{"null", Null(), {false, 7.0f}},
	}, 7.0f);
}

TEST(JsonValue, IntegerConversionsOfStrings)
{
	// At this width a string is parsed directly: leading digits are enough, and a string without
	// digits gives 0 and still succeeds. At int8 the string "12abc" goes through the double and
	// fails, as a later test shows.
	ExpectConversions<int32>({
		{"leading digits", String(u"12abc"), {true, 12}},
		{"empty string", String(u""), {true, 0}},
		{"no digits", String(u"x"), {true, 0}},
		{"negative", String(u"-42"), {true, -42}},
	}, 7);
	ExpectConversions<int64>({{"beyond 32 bits", String(u"-9000000000"), {true, -9000000000}}}, 7);
	// 4294967297 is 2^32 + 1, so its low 32 bits are 1.
	ExpectConversions<uint32>({{"low 32 bits", String(u"4294967297"), {true, 1u}}}, 7u);
	// The prefix picks the base: 0x10 is 16 and 010 is 8. The decimal row is 2^64 - 1, the largest
	// uint64.
	ExpectConversions<uint64>({
		{"hexadecimal prefix", String(u"0x10"), {true, 16u}},
		{"octal prefix", String(u"010"), {true, 8u}},
		{"decimal", String(u"18446744073709551615"), {true, 18446744073709551615u}},
	}, 7u);
}

TEST(JsonValue, IntegerConversionsOfNumbersKeptAsText)
{
	ExpectConversions<int8>({
		{"300 keeps its low bits", NumberText(u"300"), {true, int8(44)}},
		{"empty", NumberText(u""), {false, int8(0)}},
	}, int8(7));
	// The low byte of 256 is 0, but the text doesn't start with a zero, so the conversion fails
	// and leaves 0. For -1 the low byte is 255, which is not zero, so it succeeds.
	ExpectConversions<uint8>({
		{"256 is zero but does not spell it", NumberText(u"256"), {false, uint8(0)}},
		{"-1", NumberText(u"-1"), {true, uint8(255)}},
	}, uint8(7));
	ExpectConversions<int16>({{"+5", NumberText(u"+5"), {true, int16(5)}}}, int16(7));
	ExpectConversions<uint16>({{"word", NumberText(u"abc"), {false, uint16(0)}}}, uint16(7));
	// Text stops at the first character that doesn't fit, so 2.9 gives 2, whereas a number held as
	// a double is rounded.
	ExpectConversions<int32>({
		{"-0", NumberText(u"-0"), {true, 0}},
		{"zero after space", NumberText(u" 0x"), {true, 0}},
		{"fraction", NumberText(u"2.9"), {true, 2}},
	}, 7);
	ExpectConversions<int64>({{"large", NumberText(u"-9000000000"), {true, -9000000000}}}, 7);
	ExpectConversions<uint32>({{"above int32", NumberText(u"4294967295"), {true, 4294967295u}}}, 7u);
	ExpectConversions<uint64>({{"hexadecimal", NumberText(u"0x1F"), {true, 31u}}}, 7u);
}

// Widths a class does not convert itself go through the double: rounded to nearest, halves away from
// zero, failing outside the type's range.
TEST(JsonValue, IntegerConversionsThroughTheDouble)
{
	// Rounding comes before the range check: 127.4 becomes 127 and fits, while 127.5 becomes 128
	// and fails with the output unchanged.
	ExpectConversions<int8>({
		{"rounds half away from zero", Number(-2.5), {true, int8(-3)}},
		{"just inside", Number(127.4), {true, int8(127)}},
		{"outside", Number(127.5), {false, int8(7)}},
		{"boolean", Bool(true), {true, int8(1)}},
		{"null", Null(), {false, int8(7)}},
		{"non-numeric string", String(u"12abc"), {false, int8(7)}},
	}, int8(7));
	ExpectConversions<uint8>({{"negative", Number(-1), {false, uint8(7)}}}, uint8(7));
	ExpectConversions<int32>({
		{"NaN", Number(std::numeric_limits<double>::quiet_NaN()), {false, 7}},
		{"number", Number(1e9), {true, 1000000000}},
	}, 7);
	// The largest int64, 2^63 - 1, has no exact double and rounds up to 2^63, so the upper bound
	// must exclude that value. The lower bound, -2^63, is exact and belongs to the range. The
	// uint64 limit 2^64 below is excluded for the same reason.
	ExpectConversions<int64>({
		{"2^63 is outside", Number(9223372036854775808.0), {false, 7}},
		{"-2^63 is inside", Number(-9223372036854775808.0), {true, std::numeric_limits<int64>::lowest()}},
	}, 7);
	ExpectConversions<uint64>({{"2^64 is outside", Number(18446744073709551616.0), {false, 7u}}}, 7u);
}

TEST(JsonValue, TextConversions)
{
	struct FTextCase
	{
		const char* Description;
		FValuePtr Value;
		bool bResult;
		const char16_t* Text;
	};
	const FTextCase Cases[] = {
		{"string", String(u"abc"), true, u"abc"},
		{"number", Number(2.5), true, u"2.5"},
		{"integral number", Number(3), true, u"3"},
		{"number kept as text", NumberText(u"1.50"), true, u"1.50"},
		{"boolean false", Bool(false), true, u"false"},
		{"boolean true", Bool(true), true, u"true"},
		{"null", Null(), false, u"untouched"},
		{"array", EmptyArray(), false, u"untouched"},
		{"object", Object({}), false, u"untouched"},
	};
	for (const FTextCase& Case : Cases)
	{
		FString Text(u"untouched");
		EXPECT_EQ(Case.Value->TryGetString(Text), Case.bResult) << Case.Description;
		EXPECT_EQ(Text, Case.Text) << Case.Description;
		// AsString has no result flag: where TryGetString fails and leaves its output alone,
		// AsString returns an empty string.
		EXPECT_EQ(Case.Value->AsString(), Case.bResult ? FString(Case.Text) : FString()) << Case.Description;
	}
}

TEST(JsonValue, BoolConversions)
{
	struct FBoolCase
	{
		const char* Description;
		FValuePtr Value;
		bool bResult;
		bool bOutput;
	};
	const FBoolCase Cases[] = {
		{"NaN", Number(std::numeric_limits<double>::quiet_NaN()), true, true},
		{"zero", Number(0.0), true, false},
		{"negative zero", Number(-0.0), true, false},
		{"other number", Number(0.5), true, true},
		{"string true", String(u"true"), true, true},
		{"string no", String(u"no"), true, false},
		{"number text 1", NumberText(u"1"), true, true},
		{"boolean", Bool(true), true, true},
		{"null", Null(), false, true},
		{"array", EmptyArray(), false, true},
		{"object", Object({}), false, true},
	};
	for (const FBoolCase& Case : Cases)
	{
		// Starting at true makes a written false visible. NaN counts as true and negative zero as
		// false, and the string "no" is a successful conversion to false, not a failure.
		bool bOutput = true;
		EXPECT_EQ(Case.Value->TryGetBool(bOutput), Case.bResult) << Case.Description;
		EXPECT_EQ(bOutput, Case.bOutput) << Case.Description;
	}
}

TEST(JsonValue, OnlyArraysGiveArraysAndOnlyObjectsGiveObjects)
{
	// The array holds one element so that its count differs from the empty array that AsArray
	// gives for the other kinds.
	const FValuePtr Values[] = {Null(), String(u"s"), Number(1), NumberText(u"1"), Bool(true), Array({Number(1)}), Object({{u"k", Null()}})};
	for (const FValuePtr& Value : Values)
	{
		const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		const TSharedPtr<FJsonObject>* ObjectPointer = nullptr;
		EXPECT_EQ(Value->TryGetArray(Elements), Value->Type == EJson::Array) << Value->GetTypeName().ToUtf8();
		EXPECT_EQ(Value->TryGetObject(ObjectPointer), Value->Type == EJson::Object) << Value->GetTypeName().ToUtf8();
		EXPECT_EQ(Value->AsArray().Num(), Value->Type == EJson::Array ? 1 : 0);
		EXPECT_EQ(Value->AsObject().IsValid(), Value->Type == EJson::Object);
		if (Elements != nullptr)
		{
			// Both ways of access must lead to the same container, not to a copy.
			EXPECT_EQ(Elements, &Value->AsArray());
		}
		if (ObjectPointer != nullptr)
		{
			EXPECT_EQ(ObjectPointer, &Value->AsObject());
		}
	}
}

TEST(JsonValue, ArraysShareTheirElements)
{
	const FValuePtr Element = Number(1);
	TArray<TSharedPtr<FJsonValue>> Elements;
	Elements.Add(Element);
	const FValuePtr First = MakeShared<FJsonValueArray>(Elements);
	const FValuePtr Second = MakeShared<FJsonValueArray>(First->AsArray());
	EXPECT_EQ(Second->AsArray()[0], Element);
	// The four references are Element itself, the local Elements array, First and Second. Each
	// array value copies the list of pointers but not the number behind them.
	EXPECT_EQ(Element.GetSharedReferenceCount(), 4);
}

// Releasing a document empties only the containers nobody else can reach; one that a weak pointer
// watches keeps its children until it dies, so a pin taken meanwhile sees it whole.
TEST(JsonValue, ReleasingADocumentSparesWhatOthersHoldOrWatch)
{
	const FValuePtr Kept = Array({Number(1), String(FString(u"two"))});
	FValuePtr Watched = Array({Object({{u"x", Number(3)}}), Kept});
	const TWeakPtr<FJsonValue> WatchedWeak = Watched;
	// Watches the number deep inside the first child, to show later whether the children were
	// released along with their container.
	const TWeakPtr<FJsonValue> ScalarWeak = Watched->AsArray()[0]->AsObject()->Values.FindRef(FString(u"x"));
	FValuePtr Document = Object({{u"w", Watched}, {u"k", Kept}});
	// From here the document holds the only strong reference to the watched array, so the pin must
	// be taken before Document is reset; afterwards there would be nothing left to pin.
	Watched.Reset();

	FValuePtr Pinned = WatchedWeak.Pin();
	Document.Reset();
	ASSERT_TRUE(Pinned.IsValid());
	ASSERT_EQ(Pinned->AsArray().Num(), 2);
	EXPECT_EQ(Pinned->AsArray()[0]->AsObject()->Values.FindRef(FString(u"x"))->AsNumber(), 3.0);
	EXPECT_EQ(Pinned->AsArray()[1], Kept);
	EXPECT_TRUE(ScalarWeak.IsValid());

	// Dropping the last strong reference now releases the array, its inner object and the number
	// x. Kept loses the reference from this array, having already lost the document's, but its own
	// handle keeps both elements in place.
	Pinned.Reset();
	EXPECT_FALSE(WatchedWeak.IsValid());
	EXPECT_FALSE(ScalarWeak.IsValid());
	EXPECT_FALSE(ScalarWeak.Pin().IsValid());
	EXPECT_TRUE(Kept.IsSoleReference());
	EXPECT_EQ(Kept->AsArray().Num(), 2);
	EXPECT_EQ(Kept->AsArray()[1]->AsString(), FString(u"two"));
}
