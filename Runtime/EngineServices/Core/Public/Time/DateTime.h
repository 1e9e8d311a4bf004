// FDateTime: a point in time in UTC, as a count of 100-nanosecond ticks since 00:00:00 on 1 January of
// year 1 of the proleptic Gregorian calendar. A value type of eight bytes; every function is
// thread-safe. Valid values lie in [MinValue(), MaxValue()] (years 1 to 9999); the text forms:
//   ISO 8601 (ToIso8601, ParseIso8601): 2026-12-20T18:58:05.123Z
//   the engine form (ToString, Parse):  2026.12.20-18.58.05.123
#pragma once

#include <compare>

#include "CoreTypes.h"

class FString;

// Days of the week, Monday first as ISO 8601 counts them.
enum class EDayOfWeek : uint8
{
	Monday = 0,
	Tuesday,
	Wednesday,
	Thursday,
	Friday,
	Saturday,
	Sunday
};

class OSTRELLE_CORE_EXPORT FDateTime
{
public:
	static constexpr int64 TicksPerMillisecond = 10'000;
	static constexpr int64 TicksPerSecond = 10'000'000;
	static constexpr int64 TicksPerMinute = 60 * TicksPerSecond;
	static constexpr int64 TicksPerHour = 60 * TicksPerMinute;
	static constexpr int64 TicksPerDay = 24 * TicksPerHour;

	// 0001-01-01T00:00:00.
	constexpr FDateTime() = default;

	constexpr explicit FDateTime(int64 InTicks)
		: Ticks(InTicks)
	{
	}

	// The given calendar date and time of day. The parts must form a valid date and time
	// (see Validate); an invalid combination is a broken precondition and asserts.
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	static constexpr FDateTime MinValue() { return FDateTime(0); }

	// The last tick of 9999-12-31.
	static constexpr FDateTime MaxValue() { return FDateTime(3155378975999999999); }

	// The current time in UTC, from the system's real-time clock.
	static FDateTime UtcNow();

	// True when the parts name an existing date of years 1 to 9999 and a time of day
	// (hours 0-23, minutes and seconds 0-59, milliseconds 0-999).
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

	static bool IsLeapYear(int32 Year);

	// The number of days of Month (1-12) in Year; 0 for a month outside 1-12.
	static int32 DaysInMonth(int32 Year, int32 Month);

	constexpr int64 GetTicks() const { return Ticks; }

	// Calendar parts. Meaningful for valid values; any other value yields parts of the proleptic
	// calendar extended both ways, never undefined behaviour.
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	int32 GetDay() const;
	int32 GetHour() const;
	int32 GetMinute() const;
	int32 GetSecond() const;
	int32 GetMillisecond() const;
	EDayOfWeek GetDayOfWeek() const;

	// Midnight of the same day.
	FDateTime GetDate() const;

	// Ticks since midnight of the same day.
	int64 GetTimeOfDayTicks() const;

	// "yyyy-mm-ddThh:mm:ss.fffZ", always with milliseconds (ticks below a millisecond are dropped).
	FString ToIso8601() const;

	// "yyyy.mm.dd-hh.mm.ss.fff", the engine's own form, always with milliseconds.
	FString ToString() const;

	// Parses an ISO 8601 date or date and time in the extended format and stores it, converted to
	// UTC, in OutDateTime. Accepted, and nothing after it:
	//   yyyy-mm-dd                                  (midnight)
	//   yyyy-mm-ddThh:mm[:ss[.f...]][zone]          (T or t; any number of fraction digits, digits
	//                                                beyond the seventh are truncated)
	//   zone: Z or z (UTC), +hh:mm, -hh:mm, +hhmm, -hhmm, +hh, -hh; a time without zone is UTC.
	// Refused (false, OutDateTime unchanged): null or malformed text, fields out of range (month 13,
	// 31 April, hour 24, second 60, offset beyond 23:59), and a result outside [MinValue, MaxValue].
	// Never reads past the terminating NUL.
	static bool ParseIso8601(const char16_t* DateTimeString, FDateTime& OutDateTime);

	// Parses the engine form "yyyy.mm.dd-hh.mm.ss" with an optional ".fff" (exactly three digits of
	// milliseconds), or the date alone "yyyy.mm.dd" (midnight). Fields are range-checked as for
	// ParseIso8601; on failure returns false and leaves OutDateTime unchanged.
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);

	constexpr friend bool operator==(FDateTime A, FDateTime B) { return A.Ticks == B.Ticks; }
	constexpr friend std::strong_ordering operator<=>(FDateTime A, FDateTime B) { return A.Ticks <=> B.Ticks; }

private:
	int64 Ticks = 0;
};

inline uint32 GetTypeHash(FDateTime DateTime)
{
	const uint64 Ticks = static_cast<uint64>(DateTime.GetTicks());
	return static_cast<uint32>(Ticks ^ (Ticks >> 32));
}
