/*
 * Checks a date-time value held as 100-nanosecond ticks counted from the start of year 1. The
 * tests go from calendar parts and ticks through formatting to two parsers, one for ISO 8601 and
 * one for the dotted engine form, and end with a comparison against the system clock. Both parsers
 * follow one contract: true with the result written, or false with the output unchanged, which is
 * checked by presetting the output to a marker value. Results are mostly compared as ISO text, so
 * many parser checks also rely on the formatter being right.
 */
#include "Time/DateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "Strings/String.h"

namespace
{
	// Narrow text lets expectations be ordinary literals and makes failures readable in the test
	// output.
	std::string Iso(const FDateTime& DateTime)
	{
		return DateTime.ToIso8601().ToUtf8();
	}

	// A value no parser produces, to see that failures leave their output alone.
	constexpr FDateTime Untouched(123456789);
}

TEST(DateTime, PartsAndTicksAgree)
{
	struct FRow
	{
		int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
		int64 Ticks;
		EDayOfWeek DayOfWeek;
	};
	// A millisecond is 10000 ticks, so the last row, built to the millisecond, lies 9999 ticks
	// below the maximum. The first row fixes the origin: tick 0 is a Monday.
	const FRow Rows[] = {
		{1, 1, 1, 0, 0, 0, 0, 0, EDayOfWeek::Monday},
		{1970, 1, 1, 0, 0, 0, 0, 621355968000000000, EDayOfWeek::Thursday},
		{2000, 2, 29, 12, 0, 0, 0, 630874224000000000, EDayOfWeek::Tuesday},
		{2026, 12, 20, 18, 58, 5, 123, 639333898851230000, EDayOfWeek::Sunday},
		{9999, 12, 31, 23, 59, 59, 999, FDateTime::MaxValue().GetTicks() - 9999, EDayOfWeek::Friday},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Ticks);
		const FDateTime DateTime(Row.Year, Row.Month, Row.Day, Row.Hour, Row.Minute, Row.Second, Row.Millisecond);
		EXPECT_EQ(DateTime.GetTicks(), Row.Ticks);
		EXPECT_EQ(DateTime.GetYear(), Row.Year);
		EXPECT_EQ(DateTime.GetMonth(), Row.Month);
		EXPECT_EQ(DateTime.GetDay(), Row.Day);
		EXPECT_EQ(DateTime.GetHour(), Row.Hour);
		EXPECT_EQ(DateTime.GetMinute(), Row.Minute);
		EXPECT_EQ(DateTime.GetSecond(), Row.Second);
		EXPECT_EQ(DateTime.GetMillisecond(), Row.Millisecond);
		EXPECT_EQ(DateTime.GetDayOfWeek(), Row.DayOfWeek);
		// GetDate has to drop the time of day and give the same value as building the date from
		// its three parts.
		EXPECT_EQ(DateTime.GetDate(), FDateTime(Row.Year, Row.Month, Row.Day));
	}
	EXPECT_EQ(FDateTime::MaxValue().GetTicks(), 3155378975999999999);
	EXPECT_EQ(Iso(FDateTime::MaxValue()), "9999-12-31T23:59:59.999Z");
	EXPECT_EQ(Iso(FDateTime::MinValue()), "0001-01-01T00:00:00.000Z");
}

TEST(DateTime, CalendarRules)
{
	EXPECT_TRUE(FDateTime::IsLeapYear(2024));
	EXPECT_TRUE(FDateTime::IsLeapYear(2000));
	// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
	EXPECT_FALSE(FDateTime::IsLeapYear(1900));
	EXPECT_FALSE(FDateTime::IsLeapYear(2023));
	EXPECT_EQ(FDateTime::DaysInMonth(2024, 2), 29);
	EXPECT_EQ(FDateTime::DaysInMonth(2100, 2), 28);
	EXPECT_EQ(FDateTime::DaysInMonth(2026, 4), 30);
	// An invalid month gives 0 days instead of asserting, so the function can be asked about
	// unchecked input.
	EXPECT_EQ(FDateTime::DaysInMonth(2026, 13), 0);
	EXPECT_TRUE(FDateTime::Validate(2024, 2, 29, 23, 59, 59, 999));
	EXPECT_FALSE(FDateTime::Validate(2023, 2, 29, 0, 0, 0, 0));
	// Years run from 1 to 9999, and the upper bounds of the time fields are exclusive: hour 24 and
	// millisecond 1000 are refused.
	EXPECT_FALSE(FDateTime::Validate(0, 1, 1, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(10000, 1, 1, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2026, 1, 1, 24, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2026, 1, 1, 0, 0, 0, 1000));
}

TEST(DateTimeDeathTest, ConstructionFromInvalidPartsAsserts)
{
	// The three-part constructor asserts on an impossible date, so unchecked parts have to go
	// through Validate first.
	EXPECT_DEATH(FDateTime(2026, 2, 30), "Validate");
}

TEST(DateTime, TicksOutsideTheValidRangeAreStillWellDefined)
{
	// Not produced by any parser, but reflection may hold such bytes: formatting must not overflow.
	for (const int64 Ticks : {std::numeric_limits<int64>::min(), int64{-1}, std::numeric_limits<int64>::max()})
	{
		const FDateTime DateTime(Ticks);
		EXPECT_FALSE(DateTime.ToIso8601().IsEmpty());
		EXPECT_FALSE(DateTime.ToString().IsEmpty());
		// For negative ticks the C++ remainder is negative too. The time of day has to be wrapped
		// into its day: tick -1 is the last tick of the day before, not -1.
		EXPECT_GE(DateTime.GetTimeOfDayTicks(), 0);
		EXPECT_LT(DateTime.GetTimeOfDayTicks(), FDateTime::TicksPerDay);
	}
	EXPECT_EQ(Iso(FDateTime(-1)), "0000-12-31T23:59:59.999Z");
}

TEST(DateTime, WritesIsoAndEngineForms)
{
	const FDateTime DateTime(2026, 12, 20, 18, 58, 5, 123);
	EXPECT_EQ(Iso(DateTime), "2026-12-20T18:58:05.123Z");
	EXPECT_EQ(DateTime.ToString().ToUtf8(), "2026.12.20-18.58.05.123");
	// Short fields are padded with zeros, the year to four digits and milliseconds to three, which
	// keeps the text at a fixed width.
	EXPECT_EQ(Iso(FDateTime(7, 3, 9, 1, 2, 3, 4)), "0007-03-09T01:02:03.004Z");
	// Ticks below a millisecond are dropped, not rounded.
	EXPECT_EQ(Iso(FDateTime(DateTime.GetTicks() + 9999)), "2026-12-20T18:58:05.123Z");
}

TEST(DateTime, ParsesIso8601Forms)
{
	struct FRow
	{
		const char16_t* Text;
		const char* ExpectedIso;
	};
	// The result is in UTC, so the offset is subtracted: 00:30 at +0100 becomes 23:30 the day
	// before, and 23:30 at -05 becomes 04:30 the day after. Text without a zone is taken as UTC.
	// The last row lands exactly on tick 0, the lowest value still accepted.
	const FRow Rows[] = {
		{u"2026-12-20", "2026-12-20T00:00:00.000Z"},
		{u"2026-12-20T18:58:05.123Z", "2026-12-20T18:58:05.123Z"},
		{u"2026-12-20T18:58:05Z", "2026-12-20T18:58:05.000Z"},
		{u"2026-12-20T18:58:05", "2026-12-20T18:58:05.000Z"},
		{u"2026-12-20T18:58Z", "2026-12-20T18:58:00.000Z"},
		{u"2026-12-20t18:58:05z", "2026-12-20T18:58:05.000Z"},
		{u"2026-12-20T18:58:05.5Z", "2026-12-20T18:58:05.500Z"},
		{u"2026-12-20T18:58:05+01:00", "2026-12-20T17:58:05.000Z"},
		{u"2026-12-20T00:30:00+0100", "2026-12-19T23:30:00.000Z"},
		{u"2026-12-20T23:30:00-05", "2026-12-21T04:30:00.000Z"},
		{u"2026-12-31T23:30:00.250-00:45", "2027-01-01T00:15:00.250Z"},
		{u"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
		{u"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
		{u"0001-01-01T00:30:00+00:30", "0001-01-01T00:00:00.000Z"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Text).ToUtf8());
		FDateTime Parsed = Untouched;
		ASSERT_TRUE(FDateTime::ParseIso8601(Row.Text, Parsed));
		EXPECT_EQ(Iso(Parsed), Row.ExpectedIso);
	}
}

TEST(DateTime, KeepsFractionsToTheTick)
{
	FDateTime Parsed;
	ASSERT_TRUE(FDateTime::ParseIso8601(u"2026-12-20T18:58:05.1234567Z", Parsed));
	// Seven fraction digits are exactly ticks: .1234567 of a second is 1234567 of them.
	EXPECT_EQ(Parsed.GetTicks(), FDateTime(2026, 12, 20, 18, 58, 5).GetTicks() + 1234567);
	// Digits beyond the tick are truncated.
	ASSERT_TRUE(FDateTime::ParseIso8601(u"2026-12-20T18:58:05.123456789Z", Parsed));
	EXPECT_EQ(Parsed.GetTicks(), FDateTime(2026, 12, 20, 18, 58, 5).GetTicks() + 1234567);
	// Digits at the very top of the range must reach the maximum without carrying into year 10000.
	ASSERT_TRUE(FDateTime::ParseIso8601(u"9999-12-31T23:59:59.9999999Z", Parsed));
	EXPECT_EQ(Parsed, FDateTime::MaxValue());
}

TEST(DateTime, RefusesMalformedAndOutOfRangeIso8601)
{
	// Fields need their full width and separators, nothing may follow the end, and neither hour 24
	// nor second 60 is accepted.
	const char16_t* const Rejected[] = {
		u"",
		u"yesterday",
		u"2026",
		u"2026-12",
		u"26-12-20",
		u"2026-1-20",
		u"+2026-12-20",
		u"20261220",
		u"2026-13-01",
		u"2026-00-10",
		u"2026-12-00",
		u"2026-04-31",
		u"2023-02-29",
		u"0000-01-01",
		u"2026-12-20T",
		u"2026-12-20T18",
		u"2026-12-20T18:5",
		u"2026-12-20 18:58:05",
		u"2026-12-20T24:00:00Z",
		u"2026-12-20T23:60:00Z",
		u"2026-12-20T23:59:60Z",
		u"2026-12-20T18:58:05.",
		u"2026-12-20T18:58:05.Z",
		u"2026-12-20T18:58:05Zjunk",
		u"2026-12-20T18:58:05 ",
		u"2026-12-20T18:58:05+1",
		u"2026-12-20T18:58:05+01:",
		u"2026-12-20T18:58:05+24:00",
		u"2026-12-20T18:58:05+01:60",
		u"2026-12-20junk",
		// Valid fields whose UTC value falls outside the representable range.
		u"0001-01-01T00:00:00+00:01",
		u"9999-12-31T23:59:59-00:01",
	};
	for (const char16_t* Text : Rejected)
	{
		SCOPED_TRACE(FString(Text).ToUtf8());
		// The marker is set anew for each text, so a parser that writes partial results before
		// failing is caught on the row that causes it.
		FDateTime Parsed = Untouched;
		EXPECT_FALSE(FDateTime::ParseIso8601(Text, Parsed));
		EXPECT_EQ(Parsed, Untouched);
	}
	FDateTime Parsed = Untouched;
	// A null pointer is an ordinary failure, with the output left as it was.
	EXPECT_FALSE(FDateTime::ParseIso8601(nullptr, Parsed));
	EXPECT_EQ(Parsed, Untouched);
}

TEST(DateTime, ParsersStopAtTheEndOfTheirText)
{
	// A heap block of exactly the text and its NUL: reading one unit further is caught by the sanitizer.
	const std::u16string Truncated = u"2026-12-20T18:5";
	const std::unique_ptr<char16_t[]> Block(new char16_t[Truncated.size() + 1]);
	Truncated.copy(Block.get(), Truncated.size());
	// u16string::copy writes no terminator, so it is added by hand. The text ends after one digit
	// of the minutes, where a two-digit read would run past the NUL.
	Block[Truncated.size()] = 0;
	FDateTime Parsed = Untouched;
	EXPECT_FALSE(FDateTime::ParseIso8601(Block.get(), Parsed));

	// The engine form reads the string's own length: text behind an embedded NUL still counts.
	const char16_t WithNul[] = u"2026.12.20\0-18.58.05";
	// std::size also counts the literal's closing NUL, hence the minus one. A parser stopping at
	// the embedded NUL would see only "2026.12.20", a valid date, and wrongly succeed.
	EXPECT_FALSE(FDateTime::Parse(FString(WithNul, static_cast<int32>(std::size(WithNul) - 1)), Parsed));
	EXPECT_EQ(Parsed, Untouched);
}

TEST(DateTime, ParsesAndRefusesTheEngineForm)
{
	FDateTime Parsed;
	ASSERT_TRUE(FDateTime::Parse(FString(u"2026.12.20-18.58.05"), Parsed));
	EXPECT_EQ(Iso(Parsed), "2026-12-20T18:58:05.000Z");
	ASSERT_TRUE(FDateTime::Parse(FString(u"2026.12.20-18.58.05.123"), Parsed));
	EXPECT_EQ(Iso(Parsed), "2026-12-20T18:58:05.123Z");
	ASSERT_TRUE(FDateTime::Parse(FString(u"2026.12.20"), Parsed));
	EXPECT_EQ(Iso(Parsed), "2026-12-20T00:00:00.000Z");

	// In this form the time is optional, but once begun it needs its seconds, and milliseconds are
	// either absent or exactly three digits.
	const char16_t* const Rejected[] = {
		u"",
		u"now",
		u"2026.12.20-18.58",
		u"2026.12.20-18.58.05.12",
		u"2026.12.20-18.58.05.1234",
		u"2026.12.20-18.58.05.",
		u"2026.12.20-",
		u"2026-12-20T18:58:05Z",
		u"2026.13.20-00.00.00",
		u"2026.02.30-00.00.00",
		u"2026.12.20-24.00.00",
		u"2026.12.20-23.59.60",
		u"0000.01.01",
		u"2026.12.20-18.58.05 ",
	};
	for (const char16_t* Text : Rejected)
	{
		SCOPED_TRACE(FString(Text).ToUtf8());
		Parsed = Untouched;
		EXPECT_FALSE(FDateTime::Parse(FString(Text), Parsed));
		EXPECT_EQ(Parsed, Untouched);
	}
}

TEST(DateTime, BothTextFormsRoundTripAtMillisecondPrecision)
{
	std::mt19937_64 Random(20261220);
	// Both text forms stop at milliseconds, so only whole ones are drawn; finer ticks would be
	// lost and the comparison would fail. The distribution includes its upper bound, the last
	// whole millisecond of year 9999.
	std::uniform_int_distribution<int64> Milliseconds(0, FDateTime::MaxValue().GetTicks() / FDateTime::TicksPerMillisecond);
	for (int32 Iteration = 0; Iteration < 2000; ++Iteration)
	{
		const FDateTime Original(Milliseconds(Random) * FDateTime::TicksPerMillisecond);
		FDateTime FromIso;
		FDateTime FromEngine;
		// The temporary string lives until the end of the full expression, so the pointer from
		// GetChars stays valid during the parse.
		ASSERT_TRUE(FDateTime::ParseIso8601(Original.ToIso8601().GetChars(), FromIso)) << Iso(Original);
		ASSERT_TRUE(FDateTime::Parse(Original.ToString(), FromEngine)) << Iso(Original);
		ASSERT_EQ(FromIso, Original);
		ASSERT_EQ(FromEngine, Original);
	}
}

TEST(DateTime, UtcNowFollowsTheSystemClock)
{
	// Both bounds come from the clock UtcNow reads: time() reads a coarser clock that can lag it by a
	// tick just after a second boundary.
	const auto ReadTicks = []
	{
		timespec Now{};
		clock_gettime(CLOCK_REALTIME, &Now);
		// Seconds and nanoseconds are combined into ticks since the Unix epoch, with the
		// nanoseconds cut down to whole ticks.
		return static_cast<int64>(Now.tv_sec) * FDateTime::TicksPerSecond + static_cast<int64>(Now.tv_nsec) / 100;
	};
	const int64 UnixEpochTicks = FDateTime(1970, 1, 1).GetTicks();
	const int64 Before = ReadTicks();
	// The call sits between two clock readings, so its result must lie between them however long
	// the test is delayed. Subtracting the epoch's ticks brings it to the same origin as the
	// readings.
	const FDateTime Now = FDateTime::UtcNow();
	const int64 After = ReadTicks();
	EXPECT_GE(Now.GetTicks() - UnixEpochTicks, Before);
	EXPECT_LE(Now.GetTicks() - UnixEpochTicks, After);
}
