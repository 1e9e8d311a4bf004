/*
 * Tests FText::Format with ordered and named arguments, from the handling of braces and missing
 * arguments to formatted texts nested in one another. Small helpers turn literals into patterns
 * and texts and return results as UTF-8. Number arguments are written in the style of the current
 * culture, so tests whose output has grouped digits fix that culture first with an FCultureScope.
 */
#include "Internationalization/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

#include "CultureScope.h"
#include "Internationalization/Internationalization.h"

namespace
{
	FTextFormat Pattern(const char16_t* Text)
	{
		return FTextFormat::FromString(FString(Text));
	}

	FText TextOf(const char16_t* Text)
	{
		return FText::FromString(FString(Text));
	}

	std::string Utf8(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}
}

TEST(TextFormat, FillsOrderedPlaceholders)
{
	const FCultureScope English(u"en-US");
	struct FRow
	{
		const char16_t* Pattern;
		const char* Expected;
	};
	// A doubled brace yields one literal brace, and a brace that belongs to no valid placeholder
	// is kept. In {a{0}} the outer pair is therefore plain text around the filled {0}. {00} counts
	// as index 0, but the spaces in { 0 } keep it from being a placeholder.
	const FRow Rows[] = {
		{u"{0} has {1} items", "Box has 1,234 items"},
		{u"{1} {0} {1}", "1,234 Box 1,234"},
		{u"{0}{1}", "Box1,234"},
		{u"{00}", "Box"},
		{u"no placeholders", "no placeholders"},
		{u"", ""},
		// Without an argument a placeholder stays as written.
		{u"{2} and {Name} and {-1}", "{2} and {Name} and {-1}"},
		{u"{{0}} is {0}", "{0} is Box"},
		{u"}} {{ } { {}", "} { } { {}"},
		{u"{0", "{0"},
		{u"{a{0}}", "{aBox}"},
		{u"{ 0 }", "{ 0 }"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Pattern).ToUtf8());
		EXPECT_EQ(Utf8(FText::Format(Pattern(Row.Pattern), TextOf(u"Box"), 1234)), Row.Expected);
		// The same row again through an argument list, which must give the same result as passing
		// the values directly.
		FFormatOrderedArguments Arguments;
		Arguments.Add(TextOf(u"Box"));
		Arguments.Add(1234);
		EXPECT_EQ(Utf8(FText::Format(Pattern(Row.Pattern), Arguments)), Row.Expected);
	}
}

TEST(TextFormat, FillsNamedPlaceholdersCaseSensitively)
{
	const FCultureScope English(u"en-US");
	FFormatNamedArguments Arguments;
	Arguments.Add(FString(u"Name"), TextOf(u"Ada"));
	Arguments.Add(FString(u"Count"), 5);
	Arguments.Add(FString(u"0"), TextOf(u"zero"));
	Arguments.Add(FString(u"date-start"), TextOf(u"Dec 20, 2026"));
	EXPECT_EQ(Utf8(FText::Format(Pattern(u"{Name} has {Count} items since {date-start}"), Arguments)),
		"Ada has 5 items since Dec 20, 2026");
	// A name that misses, by case or altogether, leaves its placeholder visible instead of a gap
	// in the text.
	EXPECT_EQ(Utf8(FText::Format(Pattern(u"{name} {COUNT} {Missing}"), Arguments)), "{name} {COUNT} {Missing}");
	// With named arguments, digits are names too.
	EXPECT_EQ(Utf8(FText::Format(Pattern(u"{0}"), Arguments)), "zero");
	EXPECT_EQ(Utf8(FText::Format(Pattern(u"{Name}"), FFormatNamedArguments())), "{Name}");
}

TEST(TextFormat, NamedArgumentsAreOrderedByCaseSensitiveName)
{
	FFormatNamedArguments Arguments;
	for (const char16_t* Name : {u"b", u"A", u"a", u"B"})
	{
		Arguments.Add(FString(Name), TextOf(Name));
	}
	std::string Order;
	for (const auto& Pair : Arguments)
	{
		Order += Pair.Key.ToUtf8();
	}
	// Upper case sorts before lower case, whatever the order of insertion, which was b, A, a, B.
	EXPECT_EQ(Order, "ABab");
	// Adding a present name replaces its value.
	Arguments.Add(FString(u"a"), 7);
	EXPECT_EQ(Arguments.Num(), 4);
	// The entry for a held a text before, so the type changes along with the value.
	EXPECT_EQ(Arguments[FString(u"a")].GetType(), EFormatArgumentType::Int);
}

TEST(TextFormat, ArgumentValuesHoldNumbersAndTexts)
{
	const FCultureScope German(u"de-DE");
	const FFormatArgumentValue Values[] = {
		FFormatArgumentValue(std::numeric_limits<int64>::min()),
		FFormatArgumentValue(std::numeric_limits<uint64>::max()),
		FFormatArgumentValue(2.5f),
		FFormatArgumentValue(1234.5678),
		FFormatArgumentValue(TextOf(u"Text")),
		FFormatArgumentValue(),
	};
	// The type expected for each entry of Values, index by index. A default-constructed value
	// counts as an empty text, hence Text twice at the end.
	const EFormatArgumentType::Type Types[] = {
		EFormatArgumentType::Int, EFormatArgumentType::UInt, EFormatArgumentType::Float, EFormatArgumentType::Double,
		EFormatArgumentType::Text, EFormatArgumentType::Text};
	for (int32 Index = 0; Index < 6; ++Index)
	{
		EXPECT_EQ(Values[Index].GetType(), Types[Index]);
	}
	EXPECT_EQ(Values[0].GetIntValue(), std::numeric_limits<int64>::min());
	EXPECT_EQ(Values[1].GetUIntValue(), std::numeric_limits<uint64>::max());
	EXPECT_EQ(Values[2].GetFloatValue(), 2.5f);
	EXPECT_EQ(Values[3].GetDoubleValue(), 1234.5678);
	EXPECT_EQ(Values[4].GetTextValue().ToString(), u"Text");
	EXPECT_TRUE(Values[5].GetTextValue().IsEmpty());
	EXPECT_EQ(Values[4], FFormatArgumentValue(TextOf(u"Text")));
	// Values of different types are unequal even when the numbers match: 2.5f is held as Float and
	// 2.5 as Double.
	EXPECT_FALSE(Values[2] == FFormatArgumentValue(2.5));

	FFormatOrderedArguments Arguments;
	for (const FFormatArgumentValue& Value : Values)
	{
		Arguments.Add(Value);
	}
	// Under de-DE the point groups and the comma separates fractions, so 2.5 reads 2,5 and
	// 1234.5678 is rounded to 1.234,568. The empty last value leaves nothing after the final bar.
	EXPECT_EQ(Utf8(FText::Format(Pattern(u"{0}|{1}|{2}|{3}|{4}|{5}"), Arguments)),
		"-9.223.372.036.854.775.808|18.446.744.073.709.551.615|2,5|1.234,568|Text|");
}

// Flags and characters are not numbers: they do not silently become digits.
static_assert(std::is_constructible_v<FFormatArgumentValue, int32> && std::is_constructible_v<FFormatArgumentValue, uint8>);
// Both types convert to int32 implicitly, so an ordinary int32 constructor would accept them and
// fail this check.
static_assert(!std::is_constructible_v<FFormatArgumentValue, bool> && !std::is_constructible_v<FFormatArgumentValue, char16_t>);

TEST(TextFormatDeathTest, AskingAValueForAnotherTypeAsserts)
{
	// The getters do not convert. A caller has to know the type, from GetType for instance,
	// because asking this Int value for a text ends the process.
	const FFormatArgumentValue Number(5);
	EXPECT_DEATH(Number.GetTextValue(), "Type == EFormatArgumentType::Text");
}

TEST(TextFormat, ArgumentsAreNotExpandedAgainAndLinesNest)
{
	// A failure reason wraps the reason of the level below it, which may itself hold braces.
	const FText Inner = FText::Format(Pattern(u"JSON array size is incorrect (has {0} elements, but needs {1})"), 3, 2);
	// The value "Count {1}" looks as if it held a placeholder. It is inserted as finished text and
	// not scanned again, neither here nor when Middle becomes an argument of Outer, so its braces
	// survive.
	const FText Middle = FText::Format(Pattern(u"Unable to import JSON value into property {0}\n{1}"), TextOf(u"Count {1}"), Inner);
	const FText Outer = FText::Format(Pattern(u"Unable to import Array element {0} for property {1}\n{2}"), 3, TextOf(u"Items"), Middle);
	EXPECT_EQ(Utf8(Outer),
		"Unable to import Array element 3 for property Items\n"
		"Unable to import JSON value into property Count {1}\n"
		"JSON array size is incorrect (has 3 elements, but needs 2)");
}

TEST(TextFormat, LiteralPatternsUseTheirTranslation)
{
	// The pattern is looked up by namespace and key when it is formatted, not when it is created.
	// The same Source therefore gives English and then German, although its translation is added
	// only afterwards.
	const FText Source = FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(
		u"Missing JSON value named {0}", u"JsonObjectConverter", u"MissingJsonField");
	ASSERT_TRUE(FInternationalization::Get().AddTranslation(FString(u"de"), FString(u"JsonObjectConverter"), FString(u"MissingJsonField"),
		FString(u"Fehlender JSON-Wert namens {0}")));
	{
		const FCultureScope English(u"en-US");
		EXPECT_EQ(Utf8(FText::Format(Source, TextOf(u"count"))), "Missing JSON value named count");
	}
	{
		// Nothing is registered for de-DE itself, so the entry for its parent de is used.
		const FCultureScope German(u"de-DE");
		EXPECT_EQ(Utf8(FText::Format(Source, TextOf(u"count"))), "Fehlender JSON-Wert namens count");
	}
	// Translations stay registered until removed, and one left behind could show up in other tests
	// that use this namespace and key.
	EXPECT_TRUE(FInternationalization::Get().RemoveTranslation(FString(u"de"), FString(u"JsonObjectConverter"), FString(u"MissingJsonField")));
}

TEST(TextFormat, ListsArgumentNamesOnce)
{
	TArray<FString> Names;
	// Names are listed in the order of their first appearance. The second {b} adds nothing, and
	// the escaped {{skip}} is literal text.
	Pattern(u"{b} {0} {{skip}} {b} {a}").GetFormatArgumentNames(Names);
	ASSERT_EQ(Names.Num(), 3);
	EXPECT_EQ(Names[0], u"b");
	EXPECT_EQ(Names[1], u"0");
	EXPECT_EQ(Names[2], u"a");
}
