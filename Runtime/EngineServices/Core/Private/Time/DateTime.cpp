/*
 * Converts between a count of 100-nanosecond ticks since 0001-01-01, calendar fields and two text
 * forms. Reading a date splits the ticks into whole days and the time of day, then turns the day
 * number into year, month and day; building one runs the other way. Parsing collects the fields
 * with a bounded reader, checks them, subtracts the text's offset from UTC and stores the result
 * only if it is in range, so a failed parse leaves the output date alone. Formatting stops at
 * milliseconds, so finer ticks are lost in text.
 */
#include "Time/DateTime.h"

#include <ctime>
#include <string_view>

#include "Diagnostics/Assertion.h"
#include "Strings/Char.h"
#include "Strings/String.h"

// Calendar arithmetic uses day numbers counted from 1970-01-01 in the proleptic Gregorian calendar,
// computed era by era (400-year cycles of 146097 days), which is exact for every int64 tick count.
namespace
{
	// Ticks count from year 1 but the calendar functions from 1970, so this is added or subtracted
	// whenever a day number passes between them.
	constexpr int64 DaysFromYearOneToUnixEpoch = 719162;
	// Seven decimals of a second reach down to one tick.
	constexpr int32 MaxFractionDigits = 7;

	// Lets the year start in March, so that the leap day comes last and does not shift the months
	// before it. 1970-01-01 becomes year 1969: era 4, year of era 369, day of year 306, day of era
	// 135080, and 4 * 146097 + 135080 - 719468 = 0.
	int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
	{
		Year -= Month <= 2 ? 1 : 0;
		// Division truncates toward zero, so negative years are moved down by 399 to land in their
		// own era.
		const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
		const int64 YearOfEra = Year - Era * 400;
		// With months counted from March as 0, (153 * m + 2) / 5 gives the days before month m: 0,
		// 31, 61, 92 and so on.
		const int64 DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
		const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
		return Era * 146097 + DayOfEra - 719468;
	}

	// The inverse of DaysFromCivil, with the same March-based years and eras.
	void CivilFromDays(int64 DaysSinceUnixEpoch, int32& OutYear, int32& OutMonth, int32& OutDay)
	{
		const int64 Shifted = DaysSinceUnixEpoch + 719468;
		const int64 Era = (Shifted >= 0 ? Shifted : Shifted - 146096) / 146097;
		const int64 DayOfEra = Shifted - Era * 146097;
		// Takes the leap days out before dividing by 365. On the last day of an era, (146096 - 100
		// + 4 - 1) / 365 gives 399, where 146096 / 365 would give 400.
		const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
		const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
		const int64 MonthFromMarch = (5 * DayOfYear + 2) / 153;
		OutDay = static_cast<int32>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
		OutMonth = static_cast<int32>(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
		// January and February belong to the March-based year before, so the calendar year is one
		// higher.
		OutYear = static_cast<int32>(YearOfEra + Era * 400 + (OutMonth <= 2 ? 1 : 0));
	}

	// Splits ticks into whole days since year 1 and the ticks of the day, rounding toward minus infinity
	// without a multiplication that could overflow.
	void SplitTicks(int64 Ticks, int64& OutDay, int64& OutTimeOfDay)
	{
		OutDay = Ticks / FDateTime::TicksPerDay;
		OutTimeOfDay = Ticks % FDateTime::TicksPerDay;
		// The remainder takes the sign of Ticks: -1 gives day 0 and remainder -1, which become day
		// -1 and the last tick of that day.
		if (OutTimeOfDay < 0)
		{
			OutTimeOfDay += FDateTime::TicksPerDay;
			--OutDay;
		}
	}

	struct FCalendarDate
	{
		int32 Year = 0;
		int32 Month = 0;
		int32 Day = 0;
	};

	FCalendarDate CalendarDateOf(int64 Ticks)
	{
		int64 Day = 0;
		int64 TimeOfDay = 0;
		SplitTicks(Ticks, Day, TimeOfDay);
		FCalendarDate Date;
		CivilFromDays(Day - DaysFromYearOneToUnixEpoch, Date.Year, Date.Month, Date.Day);
		return Date;
	}

	// Checks nothing itself; both callers validate the fields first.
	int64 TicksFromParts(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int64 FractionTicks)
	{
		const int64 Days = DaysFromCivil(Year, Month, Day) + DaysFromYearOneToUnixEpoch;
		return Days * FDateTime::TicksPerDay + Hour * FDateTime::TicksPerHour + Minute * FDateTime::TicksPerMinute
			+ Second * FDateTime::TicksPerSecond + FractionTicks;
	}

	// The separators of a text form: year<Date>month<Date>day<DateTime>hour<Time>minute<Time>second.fff<Suffix>.
	struct FDateTimeLayout
	{
		char16_t DateSeparator;
		char16_t DateTimeSeparator;
		char16_t TimeSeparator;
		const char16_t* Suffix;
	};

	constexpr FDateTimeLayout Iso8601Layout{u'-', u'T', u':', u"Z"};
	constexpr FDateTimeLayout EngineLayout{u'.', u'-', u'.', u""};

	// Writes Value with at least Width digits (a minus sign first when negative).
	char16_t* WriteNumber(char16_t* Cursor, int64 Value, int32 Width)
	{
		uint64 Magnitude = Value < 0 ? 0 - static_cast<uint64>(Value) : static_cast<uint64>(Value);
		if (Value < 0)
		{
			*Cursor++ = u'-';
		}
		// Twenty digits hold the largest uint64. They come out lowest first and are copied in
		// reverse below.
		char16_t Digits[20];
		int32 Count = 0;
		do
		{
			Digits[Count++] = static_cast<char16_t>(u'0' + Magnitude % 10);
			Magnitude /= 10;
		}
		while (Magnitude != 0);
		// The minus sign does not count toward Width: -5 with a width of 4 gives "-0005".
		for (int32 Pad = Count; Pad < Width; ++Pad)
		{
			*Cursor++ = u'0';
		}
		while (Count > 0)
		{
			*Cursor++ = Digits[--Count];
		}
		// No terminator is written; the returned position is where the next field starts.
		return Cursor;
	}

	FString FormatWithLayout(const FDateTime& DateTime, const FDateTimeLayout& Layout)
	{
		int32 Year = 0;
		int32 Month = 0;
		int32 Day = 0;
		DateTime.GetDate(Year, Month, Day);
		// An int64 of ticks spans years of at most five digits and a sign, so the longest text
		// takes 26 units.
		char16_t Buffer[48];
		char16_t* Cursor = WriteNumber(Buffer, Year, 4);
		*Cursor++ = Layout.DateSeparator;
		Cursor = WriteNumber(Cursor, Month, 2);
		*Cursor++ = Layout.DateSeparator;
		Cursor = WriteNumber(Cursor, Day, 2);
		*Cursor++ = Layout.DateTimeSeparator;
		Cursor = WriteNumber(Cursor, DateTime.GetHour(), 2);
		*Cursor++ = Layout.TimeSeparator;
		Cursor = WriteNumber(Cursor, DateTime.GetMinute(), 2);
		*Cursor++ = Layout.TimeSeparator;
		Cursor = WriteNumber(Cursor, DateTime.GetSecond(), 2);
		*Cursor++ = u'.';
		Cursor = WriteNumber(Cursor, DateTime.GetMillisecond(), 3);
		for (const char16_t* Suffix = Layout.Suffix; *Suffix != 0; ++Suffix)
		{
			*Cursor++ = *Suffix;
		}
		return FString(Buffer, static_cast<int32>(Cursor - Buffer));
	}

	// Reads fixed-width fields from a bounded text; every read checks the end first.
	class FDateTimeTextReader
	{
	public:
		explicit FDateTimeTextReader(std::u16string_view Text)
			: Cursor(Text.data())
			, End(Text.data() + Text.size())
		{
		}

		bool AtEnd() const { return Cursor == End; }

		bool IsNextDigit() const { return Cursor != End && FChar::IsDigit(*Cursor); }

		// Consumes the next character when it is Expected or Alternative.
		bool Skip(char16_t Expected, char16_t Alternative)
		{
			if (Cursor != End && (*Cursor == Expected || *Cursor == Alternative))
			{
				++Cursor;
				return true;
			}
			return false;
		}

		bool Skip(char16_t Expected) { return Skip(Expected, Expected); }

		// Needs exactly Count digits. On failure OutValue is unchanged, but digits already read
		// stay consumed, so callers give up instead of trying another form.
		bool ReadDigits(int32 Count, int32& OutValue)
		{
			int32 Value = 0;
			for (int32 Index = 0; Index < Count; ++Index)
			{
				if (!IsNextDigit())
				{
					return false;
				}
				Value = Value * 10 + (*Cursor++ - u'0');
			}
			OutValue = Value;
			return true;
		}

		// One or more digits of a decimal fraction of a second, as ticks; digits below a tick are dropped.
		bool ReadFractionTicks(int64& OutTicks)
		{
			if (!IsNextDigit())
			{
				return false;
			}
			int64 Ticks = 0;
			int32 Digits = 0;
			for (; IsNextDigit(); ++Cursor)
			{
				// Further digits are consumed without effect: "123456789" gives 1234567 ticks.
				if (Digits < MaxFractionDigits)
				{
					Ticks = Ticks * 10 + (*Cursor - u'0');
					++Digits;
				}
			}
			// Fills the missing places: "5" becomes 5000000 ticks, half a second.
			for (; Digits < MaxFractionDigits; ++Digits)
			{
				Ticks *= 10;
			}
			OutTicks = Ticks;
			return true;
		}

	private:
		const char16_t* Cursor;
		const char16_t* End;
	};

	// The fields of a parsed text, before validation.
	struct FParsedDateTime
	{
		int32 Year = 0;
		int32 Month = 0;
		int32 Day = 0;
		int32 Hour = 0;
		int32 Minute = 0;
		int32 Second = 0;
		int64 FractionTicks = 0;
		// The offset of the text's local time from UTC: 01:00 at +01:00.
		int64 OffsetTicks = 0;
	};

	// yyyy<Separator>mm<Separator>dd
	bool ReadDate(FDateTimeTextReader& Reader, char16_t Separator, FParsedDateTime& Parsed)
	{
		// The chain stops at the first mismatch, which may leave Parsed partly filled; callers
		// then discard it.
		return Reader.ReadDigits(4, Parsed.Year) && Reader.Skip(Separator) && Reader.ReadDigits(2, Parsed.Month) && Reader.Skip(Separator)
			&& Reader.ReadDigits(2, Parsed.Day);
	}

	// Range-checks the fields and stores their UTC value, which must lie in [MinValue, MaxValue].
	bool StoreParsed(const FParsedDateTime& Parsed, FDateTime& OutDateTime)
	{
		// Milliseconds are passed as 0 because the readers already keep FractionTicks below one
		// second.
		if (!FDateTime::Validate(Parsed.Year, Parsed.Month, Parsed.Day, Parsed.Hour, Parsed.Minute, Parsed.Second, 0))
		{
			return false;
		}
		// 12:00 at +02:00 becomes 10:00 UTC. The offset can push a valid local date out of range,
		// hence the second check.
		const int64 Ticks = TicksFromParts(Parsed.Year, Parsed.Month, Parsed.Day, Parsed.Hour, Parsed.Minute, Parsed.Second, Parsed.FractionTicks)
			- Parsed.OffsetTicks;
		if (Ticks < FDateTime::MinValue().GetTicks() || Ticks > FDateTime::MaxValue().GetTicks())
		{
			return false;
		}
		OutDateTime = FDateTime(Ticks);
		return true;
	}

	// Accepts "Z", a signed offset such as "+05", "+0530" or "+05:30", or nothing at all, so a
	// text without a zone is taken as UTC.
	bool ReadIso8601Zone(FDateTimeTextReader& Reader, int64& OutOffsetTicks)
	{
		OutOffsetTicks = 0;
		if (Reader.AtEnd() || Reader.Skip(u'Z', u'z'))
		{
			return true;
		}
		const bool bNegative = Reader.Skip(u'-');
		if (!bNegative && !Reader.Skip(u'+'))
		{
			return false;
		}
		int32 Hours = 0;
		int32 Minutes = 0;
		if (!Reader.ReadDigits(2, Hours))
		{
			return false;
		}
		// A colon makes the minutes mandatory, so "+05:" fails.
		const bool bHasMinutes = Reader.Skip(u':') || Reader.IsNextDigit();
		if (bHasMinutes && !Reader.ReadDigits(2, Minutes))
		{
			return false;
		}
		if (Hours > 23 || Minutes > 59)
		{
			return false;
		}
		const int64 Offset = Hours * FDateTime::TicksPerHour + Minutes * FDateTime::TicksPerMinute;
		OutOffsetTicks = bNegative ? -Offset : Offset;
		return true;
	}

	// A date alone means midnight UTC. With a time, hours and minutes are required, seconds are
	// optional, and a fraction can follow only seconds. Anything left behind the zone makes the
	// parse fail.
	bool ParseIso8601Text(std::u16string_view Text, FDateTime& OutDateTime)
	{
		FDateTimeTextReader Reader(Text);
		FParsedDateTime Parsed;
		if (!ReadDate(Reader, u'-', Parsed))
		{
			return false;
		}
		if (!Reader.AtEnd())
		{
			if (!Reader.Skip(u'T', u't') || !Reader.ReadDigits(2, Parsed.Hour) || !Reader.Skip(u':') || !Reader.ReadDigits(2, Parsed.Minute))
			{
				return false;
			}
			if (Reader.Skip(u':'))
			{
				if (!Reader.ReadDigits(2, Parsed.Second) || (Reader.Skip(u'.') && !Reader.ReadFractionTicks(Parsed.FractionTicks)))
				{
					return false;
				}
			}
			if (!ReadIso8601Zone(Reader, Parsed.OffsetTicks) || !Reader.AtEnd())
			{
				return false;
			}
		}
		return StoreParsed(Parsed, OutDateTime);
	}

	bool ParseEngineText(std::u16string_view Text, FDateTime& OutDateTime)
	{
		FDateTimeTextReader Reader(Text);
		FParsedDateTime Parsed;
		if (!ReadDate(Reader, u'.', Parsed))
		{
			return false;
		}
		if (!Reader.AtEnd())
		{
			int32 Millisecond = 0;
			if (!Reader.Skip(u'-') || !Reader.ReadDigits(2, Parsed.Hour) || !Reader.Skip(u'.') || !Reader.ReadDigits(2, Parsed.Minute)
				|| !Reader.Skip(u'.') || !Reader.ReadDigits(2, Parsed.Second) || (Reader.Skip(u'.') && !Reader.ReadDigits(3, Millisecond))
				|| !Reader.AtEnd())
			{
				return false;
			}
			Parsed.FractionTicks = Millisecond * FDateTime::TicksPerMillisecond;
		}
		return StoreParsed(Parsed, OutDateTime);
	}
}

// The fields must form a valid date; callers that are not sure of theirs should ask Validate
// first.
FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	OSTRELLE_CHECK(Validate(Year, Month, Day, Hour, Minute, Second, Millisecond));
	Ticks = TicksFromParts(Year, Month, Day, Hour, Minute, Second, Millisecond * TicksPerMillisecond);
}

FDateTime FDateTime::UtcNow()
{
	timespec Now{};
	clock_gettime(CLOCK_REALTIME, &Now);
	// The system clock counts from 1970, so the days since year 1 are added, and nanoseconds are
	// cut down to ticks.
	const int64 UnixEpochTicks = DaysFromYearOneToUnixEpoch * TicksPerDay;
	return FDateTime(UnixEpochTicks + static_cast<int64>(Now.tv_sec) * TicksPerSecond + static_cast<int64>(Now.tv_nsec) / 100);
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month)
		&& Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59
		&& Millisecond >= 0 && Millisecond <= 999;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	// By this rule 1900 is not a leap year, but 2000 is.
	return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	static constexpr int32 Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	if (Month < 1 || Month > 12)
	{
		// Zero days make every day of an invalid month fail a range check.
		return 0;
	}
	return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// Gets all three fields from one calendar conversion. GetYear, GetMonth and GetDay each run their
// own, so prefer this when more than one is needed.
void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	const FCalendarDate Date = CalendarDateOf(Ticks);
	OutYear = Date.Year;
	OutMonth = Date.Month;
	OutDay = Date.Day;
}

int32 FDateTime::GetYear() const
{
	return CalendarDateOf(Ticks).Year;
}

int32 FDateTime::GetMonth() const
{
	return CalendarDateOf(Ticks).Month;
}

int32 FDateTime::GetDay() const
{
	return CalendarDateOf(Ticks).Day;
}

int32 FDateTime::GetHour() const
{
	// The time of day is never negative, so this stays within 0 to 23 even for ticks before year
	// 1.
	return static_cast<int32>(GetTimeOfDayTicks() / TicksPerHour);
}

int32 FDateTime::GetMinute() const
{
	// 13:05 is 785 whole minutes into the day, and 785 % 60 leaves 5.
	return static_cast<int32>(GetTimeOfDayTicks() / TicksPerMinute % 60);
}

int32 FDateTime::GetSecond() const
{
	return static_cast<int32>(GetTimeOfDayTicks() / TicksPerSecond % 60);
}

int32 FDateTime::GetMillisecond() const
{
	return static_cast<int32>(GetTimeOfDayTicks() / TicksPerMillisecond % 1000);
}

EDayOfWeek FDateTime::GetDayOfWeek() const
{
	int64 Day = 0;
	int64 TimeOfDay = 0;
	SplitTicks(Ticks, Day, TimeOfDay);
	// 0001-01-01 was a Monday.
	const int64 Weekday = Day % 7;
	// Relies on EDayOfWeek numbering Monday as 0. 1970-01-01 is day 719162, which leaves 3, a
	// Thursday.
	return static_cast<EDayOfWeek>(Weekday < 0 ? Weekday + 7 : Weekday);
}

// Returns midnight at the start of the same day, also for ticks before year 1.
FDateTime FDateTime::GetDate() const
{
	// Unsigned so that a value outside the valid range wraps instead of overflowing.
	return FDateTime(static_cast<int64>(static_cast<uint64>(Ticks) - static_cast<uint64>(GetTimeOfDayTicks())));
}

int64 FDateTime::GetTimeOfDayTicks() const
{
	int64 Day = 0;
	int64 TimeOfDay = 0;
	SplitTicks(Ticks, Day, TimeOfDay);
	return TimeOfDay;
}

// The ticks are written as they stand with a "Z", so they must already be in UTC.
FString FDateTime::ToIso8601() const
{
	return FormatWithLayout(*this, Iso8601Layout);
}

FString FDateTime::ToString() const
{
	return FormatWithLayout(*this, EngineLayout);
}

bool FDateTime::ParseIso8601(const char16_t* DateTimeString, FDateTime& OutDateTime)
{
	// Null counts as a failed parse; the test must come first because a view cannot be built from
	// a null pointer.
	return DateTimeString != nullptr && ParseIso8601Text(std::u16string_view(DateTimeString), OutDateTime);
}

bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	// The view goes by length, so an embedded NUL makes the parse fail instead of ending the text
	// early.
	return ParseEngineText(DateTimeString.View(), OutDateTime);
}
