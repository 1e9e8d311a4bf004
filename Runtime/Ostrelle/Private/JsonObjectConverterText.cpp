// Display text from JSON values: culture-keyed objects, numbers and ISO 8601 dates, and a JSON object's
// fields as named format arguments. Nothing here is kept between calls: the current culture is read
// each time.
#include "JsonObjectConverter.h"

#include "Internationalization/Internationalization.h"
#include "JsonLog.h"
#include "Time/DateTime.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	constexpr const char16_t* DatePrefix = u"date-";
	constexpr const char16_t* DateTimePrefix = u"datetime-";

	// The language pass: the first field, in field order, whose name holds a "-" and starts with
	// Language ignoring case. The prefix test has no boundary check, so en matches enx-US as well as
	// en-GB. A field without a value has nothing to show and is passed over, as the exact pass does.
	const TSharedPtr<FJsonValue>* FindRegionalField(const FJsonObject& CultureObject, const FString& Language)
	{
		for (const auto& Field : CultureObject.Values)
		{
			if (Field.Value && Field.Key.Contains(u"-") && Field.Key.StartsWith(Language, ESearchCase::IgnoreCase))
			{
				return &Field.Value;
			}
		}
		return nullptr;
	}
}

bool FJsonObjectConverter::GetTextFromObject(const TSharedRef<FJsonObject>& CultureObject, FText& OutText)
{
	const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
	const TArray<FString>& CultureNames = Culture->GetPrioritizedParentCultureNames();

	for (const FString& CultureName : CultureNames)
	{
		FString Text;
		if (CultureObject->TryGetStringField(CultureName, Text))
		{
			OutText = FText::FromString(std::move(Text));
			return true;
		}
	}

	for (const FString& CultureName : CultureNames)
	{
		if (CultureName.Contains(u"-"))
		{
			continue;
		}
		if (const TSharedPtr<FJsonValue>* Field = FindRegionalField(*CultureObject, CultureName))
		{
			OutText = FText::FromString((*Field)->AsString());
			return true;
		}
	}
	return false;
}

bool FJsonObjectConverter::GetTextFromField(const FString& Key, const TSharedPtr<FJsonValue>& JsonValue, FText& OutText)
{
	if (!JsonValue)
	{
		return false;
	}
	switch (JsonValue->Type)
	{
	case EJson::Object:
	{
		const TSharedPtr<FJsonObject>& CultureObject = JsonValue->AsObject();
		if (CultureObject && GetTextFromObject(CultureObject.ToSharedRef(), OutText))
		{
			return true;
		}
		OSTRELLE_LOG(LogJson, Error, u"Unable to apply JSON parameter %s (could not parse object)", Key);
		return false;
	}
	case EJson::Number:
		OutText = FText::AsNumber(JsonValue->AsNumber(), nullptr, nullptr);
		return true;
	case EJson::String:
	{
		const bool bDate = Key.StartsWith(DatePrefix, ESearchCase::IgnoreCase);
		if (bDate || Key.StartsWith(DateTimePrefix, ESearchCase::IgnoreCase))
		{
			FDateTime DateTime;
			if (!FDateTime::ParseIso8601(JsonValue->AsString().GetChars(), DateTime))
			{
				return false;
			}
			OutText = bDate ? FText::AsDate(DateTime, EDateTimeStyle::Default, FString(), nullptr)
							: FText::AsDateTime(DateTime, EDateTimeStyle::Default, EDateTimeStyle::Default, FString(), nullptr);
			return true;
		}
		OutText = FText::FromString(JsonValue->AsString());
		return true;
	}
	default:
		OSTRELLE_LOG(LogJson, Error, u"Unable to apply JSON parameter %s (bad type)", Key);
		return false;
	}
}

NamedFormatArguments FJsonObjectConverter::ParseTextArgumentsFromJson(const TSharedPtr<const FJsonObject>& ArgumentsObject)
{
	NamedFormatArguments Arguments;
	if (!ArgumentsObject)
	{
		return Arguments;
	}
	for (const auto& Field : ArgumentsObject->Values)
	{
		FText Text;
		if (GetTextFromField(Field.Key, Field.Value, Text))
		{
			Arguments.Add(Field.Key, FFormatArgumentValue(std::move(Text)));
		}
	}
	return Arguments;
}
