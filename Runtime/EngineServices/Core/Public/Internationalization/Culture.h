// FCulture: one culture of the built-in table (a language, optionally a script and a region) with its
// number and date formats. Cultures are created once by FInternationalization, never change and live
// as long as the process, so they may be read from any thread; callers hold them through FCultureRef.
#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"

class FDateTime;
struct FCultureData;

namespace EDateTimeStyle
{
	// How much of a date or time a text shows. Default is the culture's usual form (Medium).
	enum Type : uint8
	{
		Default = 0,
		Short,
		Medium,
		Long,
		Full
	};
}

// How a number is written. The defaults give the culture's usual form: grouped integral digits and up
// to three fractional digits, trailing zeros dropped.
struct FNumberFormattingOptions
{
	bool bUseGrouping = true;
	// Integral digits are padded with leading zeros up to this count (1 to 64).
	int32 MinimumIntegralDigits = 1;
	// Fractional digits are padded with trailing zeros up to this count (at most 20).
	int32 MinimumFractionalDigits = 0;
	// Fractional digits beyond this count are rounded to nearest, an exact tie to the even digit, as
	// decimal formatting usually does (at most 20; never below the minimum).
	int32 MaximumFractionalDigits = 3;
};

class OSTRELLE_CORE_EXPORT FCulture
{
public:
	// Made by FInternationalization from its built-in table.
	explicit FCulture(const FCultureData& InData);

	// The culture's IETF-style name, for example "en-US" or "zh-Hans-CN"; empty for the invariant culture.
	const FString& GetName() const { return Name; }

	// For example "English (United States)".
	const FString& GetEnglishName() const { return EnglishName; }

	// The names to try, most specific first, when looking something up for this culture: the name itself,
	// then without the region when there is a script (zh-Hans-CN gives zh-CN), then without the region,
	// then the language alone. en-US gives en-US, en; zh-Hans-CN gives zh-Hans-CN, zh-CN, zh-Hans, zh.
	// The invariant culture has no names to try (the list is empty).
	const TArray<FString>& GetPrioritizedParentCultureNames() const { return PrioritizedParentCultureNames; }

	const FString& GetDecimalSeparator() const { return DecimalSeparator; }
	const FString& GetGroupingSeparator() const { return GroupingSeparator; }

	// The number in this culture's format: minus sign, integral digits grouped by three with the grouping
	// separator, decimal separator and fractional digits. A null Options means the defaults. Not-a-number
	// is written "NaN" and infinities "∞" and "-∞".
	FString FormatNumber(int64 Value, const FNumberFormattingOptions* Options = nullptr) const;
	FString FormatNumber(uint64 Value, const FNumberFormattingOptions* Options = nullptr) const;
	FString FormatNumber(double Value, const FNumberFormattingOptions* Options = nullptr) const;

	// The date, time of day, or both, in this culture's pattern for the style. TimeZone selects the
	// zone the value is shown in (the value itself is UTC): empty, "UTC", "GMT" or "Z" for UTC, or a
	// fixed offset "+hh:mm", "-hh:mm", "+hhmm", "+hh", optionally after "UTC" or "GMT" ("UTC+05:30").
	// Names of other zones are not known here: the value is then shown in UTC and labelled "UTC", so
	// the text never claims a zone it was not converted to. Long and Full times show the zone label.
	FString FormatDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, const FString& TimeZone) const;
	FString FormatTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle, const FString& TimeZone) const;
	FString FormatDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, EDateTimeStyle::Type TimeStyle,
		const FString& TimeZone) const;

private:
	const FCultureData& Data;
	FString Name;
	FString EnglishName;
	FString DecimalSeparator;
	FString GroupingSeparator;
	TArray<FString> PrioritizedParentCultureNames;
};

using FCultureRef = TSharedRef<const FCulture>;
using FCulturePtr = TSharedPtr<const FCulture>;
