// The rows of the built-in culture table: names and the number and date formats of each culture.
// Plain constant data with static storage; FCulture keeps a reference to its row.
//
// Date and time patterns are made of fields and literal text. A field is a run of one pattern letter:
//   y year (yy: two digits), M month (M, MM: number; MMM: abbreviation; MMMM: name), d day,
//   E weekday (E: abbreviation; EEEE: name), H hour 0-23, h hour 1-12, m minute, s second,
//   a the AM/PM marker, z the zone label.
// A numeric field of two letters (yy aside) is padded to two digits (dd, MM, HH, mm, ss) and yyyy to
// four. Text between single quotes is literal, and so is every character that is not an ASCII letter.
#pragma once

#include <span>

#include "CoreTypes.h"

// The words of a language's calendar.
struct FCalendarNames
{
	const char16_t* MonthNames[12];
	const char16_t* MonthAbbreviations[12];
	// Monday first.
	const char16_t* DayNames[7];
	const char16_t* DayAbbreviations[7];
	const char16_t* AmPmMarkers[2];
};

struct FCultureFormats
{
	const char16_t* DecimalSeparator;
	const char16_t* GroupingSeparator;
	// Indexed by style: Short, Medium, Long, Full.
	const char16_t* DatePatterns[4];
	const char16_t* TimePatterns[4];
	// Between the date and the time of a date-and-time text.
	const char16_t* DateTimeSeparator;
	const FCalendarNames* Names;
};

struct FCultureData
{
	const char16_t* Name;
	const char16_t* EnglishName;
	const FCultureFormats* Formats;
};

// Every built-in culture; the first row is the invariant culture.
std::span<const FCultureData> GetBuiltInCultureData();

// The name of the culture that is current until a caller chooses another.
inline constexpr const char16_t* DefaultCultureName = u"en-US";
