// Display text from JSON: culture-keyed objects, numbers, ISO 8601 dates and named format arguments,
// under the cultures en-US, fr-FR and de-DE, with the Error lines they log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CultureScope.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

using ExportTestSupport::LogJsonLines;

namespace
{
	// A parse failure is recorded as a non-fatal test failure that prints the JSON text, and the
	// caller gets an empty object instead of a null reference, so the remaining rows of a table
	// still run.
	TSharedRef<FJsonObject> ParseObject(const char16_t* Text)
	{
		TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(FString(Text));
		TSharedPtr<FJsonObject> Object;
		EXPECT_TRUE(FJsonSerializer::ReadObject(*Reader, Object)) << FString(Text).ToUtf8();
		return Object ? Object.ToSharedRef() : MakeShared<FJsonObject>();
	}

	// The value of the field "v" of a one-field document.
	TSharedPtr<FJsonValue> ParseValue(const FString& ValueText)
	{
		// The reader is asked for an object, so a bare value such as 5 is wrapped first: "5"
		// becomes {"v":5}, and the value is then taken back out by its field name.
		const FString Document = FString(u"{\"v\":") + ValueText + u"}";
		return ParseObject(Document.GetChars())->Values.FindRef(FString(u"v"));
	}

	// Preset for the output argument. A call that returns false must leave it as it was, so a miss
	// that still writes to the text shows up as a mismatch.
	const FText Untouched = FText::FromString(FString(u"untouched"));

	// "name=display;" for each argument, in the map's order.
	std::string ArgumentsText(const NamedFormatArguments& Arguments)
	{
		std::string Text;
		for (const auto& Argument : Arguments)
		{
			// The order of the pairs is part of the result, so comparing the string checks names,
			// texts and sorting at once, as in "A=upper;b=lower;count=5;".
			Text += Argument.Key.ToUtf8() + "=" + Argument.Value.GetTextValue().ToString().ToUtf8() + ";";
		}
		return Text;
	}
}

TEST(JsonObjectConverterLocalizedText, CultureObjectLookup)
{
	struct FRow
	{
		const char* Description;
		const char16_t* Culture;
		const char16_t* Object;
		const char* Expected; // null for a miss
	};
	// The rows expect two passes. The first tries the culture's names from specific to general,
	// for en-US "en-US" and then "en". The second takes the first field that starts with the
	// language and contains a dash. With {"fr","en-GB"} under en-US, neither exact name is there,
	// so "en-GB" is found through "en". "enx-US" also passes that test, while "english" has no
	// dash and is a miss.
	const FRow Rows[] = {
		{"the full name wins over the language", u"en-US", uR"({"en":"en","en-US":"en-US"})", "en-US"},
		{"the language wins over another region", u"en-US", uR"({"en-GB":"en-GB","en":"en"})", "en"},
		{"another region through the language", u"en-US", uR"({"fr":"fr","en-GB":"en-GB"})", "en-GB"},
		{"the lookup list en reaches a region", u"en", uR"({"en-GB":"en-GB"})", "en-GB"},
		{"field names match ignoring case", u"fr-FR", uR"({"FR-fr":"Bonjour"})", "Bonjour"},
		{"the language pass ignores case", u"de-DE", uR"({"DE-AT":"Servus"})", "Servus"},
		{"the first regional field in field order", u"en-US", uR"({"en-GB":"first","en-AU":"second"})", "first"},
		{"the prefix test has no boundary", u"en-US", uR"({"enx-US":"enx"})", "enx"},
		{"a field without a dash only matches exactly", u"en-US", uR"({"english":"no"})", nullptr},
		{"another language", u"de-DE", uR"({"en":"Hello","fr":"Bonjour"})", nullptr},
		{"the empty object", u"en-US", u"{}", nullptr},
		{"the exact pass takes text of a number", u"en-US", uR"({"en":5})", "5"},
		{"a field that holds no text is passed over", u"en-US", uR"({"en-US":[1],"en":"en"})", "en"},
		{"the language pass takes what the value gives as text", u"en-US", uR"({"en-GB":true})", "true"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Description);
		// The lookup reads the current culture at the time of the call, so the culture has to be
		// set before GetTextFromObject runs.
		const FCultureScope Culture(Row.Culture);
		FText Text = Untouched;
		const bool bFound = FJsonObjectConverter::GetTextFromObject(ParseObject(Row.Object), Text);
		EXPECT_EQ(bFound, Row.Expected != nullptr);
		// The null of a miss is replaced before the comparison, because comparing a std::string
		// with a null pointer is undefined.
		EXPECT_EQ(Text.ToString().ToUtf8(), Row.Expected != nullptr ? Row.Expected : "untouched");
	}
}

TEST(JsonObjectConverterLocalizedText, FieldValuesInEachCulture)
{
	struct FRow
	{
		const char* Description;
		const char16_t* Key;
		const char16_t* Value; // JSON text; null for an empty pointer
		const char* English;   // null where the field gives no text
		const char* French;
		const char* German;
		const char* Error; // the LogJson line, or null
	};
	const FRow Rows[] = {
		{"a number", u"count", u"5", "5", "5", "5", nullptr},
		{"a number with a fraction and groups", u"amount", u"1234.5", "1,234.5", "1\u202F234,5", "1.234,5", nullptr},
		{"a date, the prefix ignoring case", u"DATE-start", uR"("2026-12-20")", "Dec 20, 2026", "20 déc. 2026", "20.12.2026", nullptr},
		{"a date and time", u"datetime-at", uR"("2026-12-20T18:58:05Z")", "Dec 20, 2026, 6:58:05 PM", "20 déc. 2026 18:58:05",
			"20.12.2026, 18:58:05", nullptr},
		{"a date that is no ISO 8601 date", u"date-start", uR"("20.12.2026")", nullptr, nullptr, nullptr, nullptr},
		{"a date and time that is no ISO 8601 date", u"datetime-at", uR"("soon")", nullptr, nullptr, nullptr, nullptr},
		{"no dash after date", u"date", uR"("2026-12-20")", "2026-12-20", "2026-12-20", "2026-12-20", nullptr},
		{"a string", u"name", uR"("Mira")", "Mira", "Mira", "Mira", nullptr},
		{"a culture-keyed object", u"greeting", uR"({"en":"Hello","fr":"Bonjour"})", "Hello", "Bonjour", nullptr,
			"Error: Unable to apply JSON parameter greeting (could not parse object)"},
		{"a boolean", u"flag", u"true", nullptr, nullptr, nullptr, "Error: Unable to apply JSON parameter flag (bad type)"},
		{"a null", u"nothing", u"null", nullptr, nullptr, nullptr, "Error: Unable to apply JSON parameter nothing (bad type)"},
		{"an array", u"list", u"[\"a\"]", nullptr, nullptr, nullptr, "Error: Unable to apply JSON parameter list (bad type)"},
		{"no value", u"missing", nullptr, nullptr, nullptr, nullptr, nullptr},
	};
	struct FCultureColumn
	{
		const char16_t* Culture;
		// Pointer to the member of FRow that holds this culture's expected text, so one loop body
		// serves all three columns.
		const char* FRow::*Expected;
	};
	const FCultureColumn Columns[] = {{u"en-US", &FRow::English}, {u"fr-FR", &FRow::French}, {u"de-DE", &FRow::German}};
	for (const FCultureColumn& Column : Columns)
	{
		const FCultureScope Culture(Column.Culture);
		for (const FRow& Row : Rows)
		{
			SCOPED_TRACE(FString(Column.Culture).ToUtf8() + ": " + Row.Description);
			// An empty pointer is a different case from a JSON null: the "missing" row expects
			// silence, the "nothing" row a "bad type" line.
			const TSharedPtr<FJsonValue> Value = Row.Value != nullptr ? ParseValue(FString(Row.Value)) : TSharedPtr<FJsonValue>();
			const char* Expected = Row.*Column.Expected;
			// A new capture for each row, opened after the value is parsed, so the lines compared
			// below come from this conversion alone.
			FLogCapture Capture;
			FText Text = Untouched;
			EXPECT_EQ(FJsonObjectConverter::GetTextFromField(FString(Row.Key), Value, Text), Expected != nullptr);
			EXPECT_EQ(Text.ToString().ToUtf8(), Expected != nullptr ? Expected : "untouched");
			// The error belongs only to cultures without a text. "greeting" finds "en" and "fr",
			// so its line is expected under de-DE alone.
			const bool bLogs = Row.Error != nullptr && Expected == nullptr;
			EXPECT_EQ(LogJsonLines(Capture), bLogs ? std::vector<std::string>{Row.Error} : std::vector<std::string>{});
		}
	}
}

TEST(JsonObjectConverterLocalizedText, ArgumentsAreTheFieldsWithTextsOrderedByName)
{
	// The fields are deliberately out of name order, and "date-end" holds no date, so it must drop
	// out without an error line.
	const TSharedRef<FJsonObject> Arguments = ParseObject(uR"({
		"count": 5,
		"greeting": {"en": "Hello", "fr": "Bonjour"},
		"DATE-start": "2026-12-20",
		"date-end": "not a date",
		"flag": true,
		"b": "lower",
		"A": "upper",
		"nothing": null,
		"list": [1]
	})");
	struct FRow
	{
		const char16_t* Culture;
		const char* Expected;
		std::vector<std::string> Errors;
	};
	// Arguments sort by name with case counting: "DATE-start" comes before "b", which an order
	// ignoring case would reverse. Errors follow the order of the fields in the document instead,
	// so under de-DE "greeting" is reported before "flag".
	const FRow Rows[] = {
		{u"en-US", "A=upper;DATE-start=Dec 20, 2026;b=lower;count=5;greeting=Hello;",
			{"Error: Unable to apply JSON parameter flag (bad type)", "Error: Unable to apply JSON parameter nothing (bad type)",
				"Error: Unable to apply JSON parameter list (bad type)"}},
		{u"fr-FR", "A=upper;DATE-start=20 déc. 2026;b=lower;count=5;greeting=Bonjour;",
			{"Error: Unable to apply JSON parameter flag (bad type)", "Error: Unable to apply JSON parameter nothing (bad type)",
				"Error: Unable to apply JSON parameter list (bad type)"}},
		{u"de-DE", "A=upper;DATE-start=20.12.2026;b=lower;count=5;",
			{"Error: Unable to apply JSON parameter greeting (could not parse object)", "Error: Unable to apply JSON parameter flag (bad type)",
				"Error: Unable to apply JSON parameter nothing (bad type)", "Error: Unable to apply JSON parameter list (bad type)"}},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Culture).ToUtf8());
		const FCultureScope Culture(Row.Culture);
		FLogCapture Capture;
		// This call produces the log lines checked next, so the two expectations can't be swapped.
		EXPECT_EQ(ArgumentsText(FJsonObjectConverter::ParseTextArgumentsFromJson(Arguments)), Row.Expected);
		EXPECT_EQ(LogJsonLines(Capture), Row.Errors);
	}
}

TEST(JsonObjectConverterLocalizedText, NoObjectOrAnEmptyOneGivesNoArguments)
{
	// One capture spans both calls: neither a null pointer nor an object without fields counts as
	// an error.
	FLogCapture Capture;
	EXPECT_TRUE(FJsonObjectConverter::ParseTextArgumentsFromJson(TSharedPtr<const FJsonObject>()).IsEmpty());
	EXPECT_TRUE(FJsonObjectConverter::ParseTextArgumentsFromJson(MakeShared<FJsonObject>()).IsEmpty());
	EXPECT_TRUE(LogJsonLines(Capture).empty());
}

TEST(JsonObjectConverterLocalizedText, ACultureChangeBetweenTwoCallsChangesTheSecond)
{
	const FCultureScope English(u"en-US");
	// The object and the amount are parsed once and used under both cultures, so a result
	// remembered from the first call would make the second half fail.
	const TSharedRef<FJsonObject> Greeting = ParseObject(uR"({"en":"Hello","fr":"Bonjour","de":"Hallo"})");
	const TSharedPtr<FJsonValue> Amount = ParseValue(FString(u"1234.5"));
	FText First;
	FText FirstAmount;
	ASSERT_TRUE(FJsonObjectConverter::GetTextFromObject(Greeting, First));
	ASSERT_TRUE(FJsonObjectConverter::GetTextFromField(FString(u"amount"), Amount, FirstAmount));

	// Switches the culture inside the English scope, between two calls with the same inputs.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(FString(u"de-DE")));
	FText Second;
	FText SecondAmount;
	ASSERT_TRUE(FJsonObjectConverter::GetTextFromObject(Greeting, Second));
	ASSERT_TRUE(FJsonObjectConverter::GetTextFromField(FString(u"amount"), Amount, SecondAmount));

	// The first texts are read only after the switch to German and still have to be English: a
	// text keeps the culture of the call that made it, so 1234.5 stays "1,234.5" here and is
	// "1.234,5" only in the second result.
	EXPECT_EQ(First.ToString().ToUtf8(), "Hello");
	EXPECT_EQ(Second.ToString().ToUtf8(), "Hallo");
	EXPECT_EQ(FirstAmount.ToString().ToUtf8(), "1,234.5");
	EXPECT_EQ(SecondAmount.ToString().ToUtf8(), "1.234,5");
}
