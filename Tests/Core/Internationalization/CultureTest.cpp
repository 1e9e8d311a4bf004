/*
 * Compares the number, date and time formatting of several cultures with literal expected strings,
 * largely laid out as tables of rows. CultureNamed fetches each culture by name from
 * FInternationalization, and results are compared as UTF-8. The style and zone tables share one
 * fixed moment, Evening, which is taken as UTC and shifted only when a known time zone is
 * requested.
 */
#include "Internationalization/Culture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Internationalization/Internationalization.h"
#include "Time/DateTime.h"

namespace
{
	// An unknown name is recorded as a failure, but the invariant culture is returned in its
	// place, so the caller still gets a usable reference and no invalid pointer is converted.
	FCultureRef CultureNamed(const char16_t* Name)
	{
		const FCulturePtr Culture = FInternationalization::Get().GetCulture(FString(Name));
		EXPECT_TRUE(Culture.IsValid()) << FString(Name).ToUtf8();
		return Culture.IsValid() ? Culture.ToSharedRef() : FInternationalization::Get().GetInvariantCulture();
	}

	std::string Joined(const TArray<FString>& Names)
	{
		std::string Result;
		for (const FString& Name : Names)
		{
			// The separator is added only once Result holds text, so a single name comes out as
			// "en" without a leading comma.
			Result += (Result.empty() ? "" : ", ") + Name.ToUtf8();
		}
		return Result;
	}

	// 2026-12-20 was a Sunday.
	const FDateTime Evening(2026, 12, 20, 18, 58, 5, 123);
}

TEST(Culture, PrioritizedParentNamesGoFromSpecificToLanguage)
{
	struct FRow
	{
		const char16_t* Culture;
		const char* Expected;
	};
	// When a name has both script and region, the form with the region comes before the one with
	// the script: zh-Hans-CN, zh-CN, zh-Hans, zh.
	const FRow Rows[] = {
		{u"en-US", "en-US, en"},
		{u"en", "en"},
		{u"en-GB", "en-GB, en"},
		{u"fr-FR", "fr-FR, fr"},
		{u"de-DE", "de-DE, de"},
		{u"ja-JP", "ja-JP, ja"},
		{u"zh-Hans", "zh-Hans, zh"},
		{u"zh-Hans-CN", "zh-Hans-CN, zh-CN, zh-Hans, zh"},
		{u"", ""},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Culture).ToUtf8());
		const FCultureRef Culture = CultureNamed(Row.Culture);
		EXPECT_EQ(Culture->GetName(), Row.Culture);
		EXPECT_EQ(Joined(Culture->GetPrioritizedParentCultureNames()), Row.Expected);
	}
}

TEST(Culture, GroupsAndSeparatesNumbersByCulture)
{
	struct FRow
	{
		const char16_t* Culture;
		const char* Integer;
		const char* Fraction;
	};
	// Fractions are rounded to three digits by default, so -1234.5678 ends in 568 in each row.
	// French groups with the narrow no-break space U+202F, which looks like an ordinary space but
	// does not compare equal to one.
	const FRow Rows[] = {
		{u"en-US", "1,234,567", "-1,234.568"},
		{u"en-GB", "1,234,567", "-1,234.568"},
		{u"de-DE", "1.234.567", "-1.234,568"},
		{u"fr-FR", "1\u202F234\u202F567", "-1\u202F234,568"},
		{u"ja-JP", "1,234,567", "-1,234.568"},
		{u"", "1,234,567", "-1,234.568"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Culture).ToUtf8());
		const FCultureRef Culture = CultureNamed(Row.Culture);
		EXPECT_EQ(Culture->FormatNumber(int64{1234567}).ToUtf8(), Row.Integer);
		EXPECT_EQ(Culture->FormatNumber(-1234.5678).ToUtf8(), Row.Fraction);
	}
}

TEST(Culture, NumberEdgesAndOptions)
{
	const FCultureRef English = CultureNamed(u"en-US");
	struct FRow
	{
		FString Text;
		const char* Expected;
	};
	FNumberFormattingOptions NoGrouping;
	NoGrouping.bUseGrouping = false;
	// Minimum digits pad with zeros on both sides of the separator: 5 becomes 005.00 and 1.5
	// becomes 001.50.
	FNumberFormattingOptions Padded;
	Padded.MinimumIntegralDigits = 3;
	Padded.MinimumFractionalDigits = 2;
	// Without fractional digits a tie goes to the even neighbour: 1234.5 gives 1,234 but 1235.5
	// gives 1,236.
	FNumberFormattingOptions Whole;
	Whole.MaximumFractionalDigits = 0;
	// Where the two limits contradict each other the minimum wins, so four digits are kept and
	// 1.23456 becomes 1.2346.
	FNumberFormattingOptions MinimumAboveMaximum;
	MinimumAboveMaximum.MinimumFractionalDigits = 4;
	MinimumAboveMaximum.MaximumFractionalDigits = 1;
	// A value that rounds to zero loses its sign, so -0.0004 and -0.0 both print as 0. The lowest
	// int64 is an edge of its own: its magnitude 9223372036854775808 does not fit in int64, so it
	// cannot be formatted by simply negating it.
	const FRow Rows[] = {
		{English->FormatNumber(int64{0}), "0"},
		{English->FormatNumber(int64{999}), "999"},
		{English->FormatNumber(int64{1000}), "1,000"},
		{English->FormatNumber(int64{-1000}), "-1,000"},
		{English->FormatNumber(std::numeric_limits<int64>::min()), "-9,223,372,036,854,775,808"},
		{English->FormatNumber(std::numeric_limits<uint64>::max()), "18,446,744,073,709,551,615"},
		{English->FormatNumber(5.0), "5"},
		{English->FormatNumber(0.5), "0.5"},
		{English->FormatNumber(2.0 / 3.0), "0.667"},
		{English->FormatNumber(-0.0004), "0"},
		{English->FormatNumber(-0.0), "0"},
		{English->FormatNumber(1e20), "100,000,000,000,000,000,000"},
		{English->FormatNumber(std::numeric_limits<double>::quiet_NaN()), "NaN"},
		{English->FormatNumber(-std::numeric_limits<double>::infinity()), "-∞"},
		{English->FormatNumber(int64{1234567}, &NoGrouping), "1234567"},
		{English->FormatNumber(int64{5}, &Padded), "005.00"},
		{English->FormatNumber(1.5, &Padded), "001.50"},
		{English->FormatNumber(1234.5, &Whole), "1,234"},
		{English->FormatNumber(1235.5, &Whole), "1,236"},
		{English->FormatNumber(1.23456, &MinimumAboveMaximum), "1.2346"},
	};
	for (const FRow& Row : Rows)
	{
		EXPECT_EQ(Row.Text.ToUtf8(), Row.Expected);
	}
	// Largest double: every integral digit, grouped.
	const std::string Largest = English->FormatNumber(std::numeric_limits<double>::max()).ToUtf8();
	EXPECT_EQ(Largest.substr(0, 8), "179,769,");
	// The largest double, about 1.797e308, has 309 integral digits. They form 103 groups of three
	// with 102 commas between them, each one byte long.
	EXPECT_EQ(Largest.size(), 309u + 102u);
}

TEST(Culture, FormatsDatesAndTimesInEachStyle)
{
	struct FRow
	{
		const char16_t* Culture;
		EDateTimeStyle::Type Style;
		const char* Date;
		const char* Time;
	};
	// Default gives the same result as Medium. Long and Full add the zone to the time, after it in
	// most rows but before it for zh-Hans-CN.
	const FRow Rows[] = {
		{u"en-US", EDateTimeStyle::Short, "12/20/26", "6:58 PM"},
		{u"en-US", EDateTimeStyle::Default, "Dec 20, 2026", "6:58:05 PM"},
		{u"en-US", EDateTimeStyle::Medium, "Dec 20, 2026", "6:58:05 PM"},
		{u"en-US", EDateTimeStyle::Long, "December 20, 2026", "6:58:05 PM UTC"},
		{u"en-US", EDateTimeStyle::Full, "Sunday, December 20, 2026", "6:58:05 PM UTC"},
		{u"en-GB", EDateTimeStyle::Short, "20/12/2026", "18:58"},
		{u"en-GB", EDateTimeStyle::Full, "Sunday, 20 December 2026", "18:58:05 UTC"},
		{u"fr-FR", EDateTimeStyle::Medium, "20 déc. 2026", "18:58:05"},
		{u"fr-FR", EDateTimeStyle::Full, "dimanche 20 décembre 2026", "18:58:05 UTC"},
		{u"de-DE", EDateTimeStyle::Short, "20.12.26", "18:58"},
		{u"de-DE", EDateTimeStyle::Long, "20. Dezember 2026", "18:58:05 UTC"},
		{u"ja-JP", EDateTimeStyle::Medium, "2026/12/20", "18:58:05"},
		{u"ja-JP", EDateTimeStyle::Full, "2026年12月20日日曜日", "18:58:05 UTC"},
		{u"zh-Hans-CN", EDateTimeStyle::Full, "2026年12月20日星期日", "UTC 18:58:05"},
		{u"", EDateTimeStyle::Short, "12/20/2026", "18:58"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Culture).ToUtf8() + " style " + std::to_string(Row.Style));
		const FCultureRef Culture = CultureNamed(Row.Culture);
		EXPECT_EQ(Culture->FormatDate(Evening, Row.Style, FString()).ToUtf8(), Row.Date);
		EXPECT_EQ(Culture->FormatTime(Evening, Row.Style, FString()).ToUtf8(), Row.Time);
	}
	// Date and time take separate styles, so a short date may be joined with a medium time, as in
	// the German case below.
	EXPECT_EQ(CultureNamed(u"en-US")->FormatDateTime(Evening, EDateTimeStyle::Default, EDateTimeStyle::Default, FString()).ToUtf8(),
		"Dec 20, 2026, 6:58:05 PM");
	EXPECT_EQ(CultureNamed(u"de-DE")->FormatDateTime(Evening, EDateTimeStyle::Short, EDateTimeStyle::Medium, FString()).ToUtf8(),
		"20.12.26, 18:58:05");
}

TEST(Culture, TwelveHourClockAroundMidnightAndNoon)
{
	const FCultureRef English = CultureNamed(u"en-US");
	// Hours 0 and 12 both read as 12 and differ only in AM and PM, while 23 reads as 23 - 12 = 11.
	EXPECT_EQ(English->FormatTime(FDateTime(2026, 1, 1, 0, 5), EDateTimeStyle::Short, FString()).ToUtf8(), "12:05 AM");
	EXPECT_EQ(English->FormatTime(FDateTime(2026, 1, 1, 12, 5), EDateTimeStyle::Short, FString()).ToUtf8(), "12:05 PM");
	EXPECT_EQ(English->FormatTime(FDateTime(2026, 1, 1, 23, 59), EDateTimeStyle::Short, FString()).ToUtf8(), "11:59 PM");
}

TEST(Culture, ShowsTimesInTheRequestedZone)
{
	const FCultureRef English = CultureNamed(u"en-GB");
	struct FRow
	{
		const char16_t* Zone;
		const char* Expected;
	};
	// An offset may carry a UTC or GMT prefix, leave out the colon or give hours alone; the label
	// is written uniformly as UTC-08:00, or as plain UTC for zero. The shift can change the date
	// too: 18:58:05 plus 5:30 is 24:28:05, which is 00:28:05 on Monday the 21st.
	const FRow Rows[] = {
		{u"", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"UTC", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"gmt", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"Z", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"+00:00", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"+01:00", "Sunday, 20 December 2026, 19:58:05 UTC+01:00"},
		{u"UTC+05:30", "Monday, 21 December 2026, 00:28:05 UTC+05:30"},
		{u"-0800", "Sunday, 20 December 2026, 10:58:05 UTC-08:00"},
		{u"GMT-11", "Sunday, 20 December 2026, 07:58:05 UTC-11:00"},
		// Zones not known here are shown, and labelled, as UTC.
		{u"Europe/Paris", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"+25:00", "Sunday, 20 December 2026, 18:58:05 UTC"},
		{u"+01:0", "Sunday, 20 December 2026, 18:58:05 UTC"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Zone).ToUtf8());
		EXPECT_EQ(English->FormatDateTime(Evening, EDateTimeStyle::Full, EDateTimeStyle::Full, FString(Row.Zone)).ToUtf8(), Row.Expected);
	}
}
