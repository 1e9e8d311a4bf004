/*
 * Turns a point in time into text for a culture, date style, time style and time zone. The three
 * public methods choose patterns from the culture's row and pass them to FormatParts, where a null
 * pattern means that part is left out. FormatParts resolves the zone text to an offset and a
 * label, shifts the value by the offset and splits it into calendar parts. It then walks each
 * pattern, replacing runs of letters with fields and copying the rest.
 */
#include "Internationalization/Culture.h"

#include <string_view>

#include "Internationalization/CultureData.h"
#include "Strings/Char.h"
#include "Time/DateTime.h"

namespace
{
	// The zone a value is shown in: its offset from UTC and the label a Long or Full time shows.
	struct FDisplayZone
	{
		int64 OffsetTicks = 0;
		// An offset is appended to this text, giving for example "UTC+05:30".
		FString Label = FString(u"UTC");
	};

	// Only Text is converted to upper case, so Prefix must already be upper case.
	bool StartsWithIgnoringCase(std::u16string_view Text, std::u16string_view Prefix)
	{
		if (Text.size() < Prefix.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < Prefix.size(); ++Index)
		{
			const char16_t Character = FChar::ToUpper(Text[Index]);
			if (Character != Prefix[Index])
			{
				return false;
			}
		}
		return true;
	}

	bool IsDigitAt(std::u16string_view Text, size_t Index)
	{
		return Index < Text.size() && FChar::IsDigit(Text[Index]);
	}

	// Does no checks of its own: both positions must have passed IsDigitAt.
	int32 TwoDigitsAt(std::u16string_view Text, size_t Index)
	{
		return (Text[Index] - u'0') * 10 + (Text[Index + 1] - u'0');
	}

	// +hh, +hhmm or +hh:mm (or with '-'), hours 0-23 and minutes 0-59, and nothing after it.
	bool ParseZoneOffset(std::u16string_view Text, int64& OutOffsetTicks)
	{
		if (Text.size() < 3 || (Text[0] != u'+' && Text[0] != u'-') || !IsDigitAt(Text, 1) || !IsDigitAt(Text, 2))
		{
			return false;
		}
		const int32 Hours = TwoDigitsAt(Text, 1);
		int32 Minutes = 0;
		// Minutes start at index 4 in "+05:30" and at index 3 in "+0530". The exact length test
		// below then rejects "+05:", "+05:3" and trailing text.
		size_t MinutesAt = Text.size() > 3 && Text[3] == u':' ? 4 : 3;
		if (Text.size() > 3)
		{
			if (Text.size() != MinutesAt + 2 || !IsDigitAt(Text, MinutesAt) || !IsDigitAt(Text, MinutesAt + 1))
			{
				return false;
			}
			Minutes = TwoDigitsAt(Text, MinutesAt);
		}
		if (Hours > 23 || Minutes > 59)
		{
			return false;
		}
		const int64 Offset = Hours * FDateTime::TicksPerHour + Minutes * FDateTime::TicksPerMinute;
		// The sign covers hours and minutes together: "-03:30" is minus 210 minutes.
		OutOffsetTicks = Text[0] == u'-' ? -Offset : Offset;
		return true;
	}

	// Width counts digits and not the sign, so -5 with width 2 gives "-05". A number longer than
	// Width is written in full.
	void AppendPaddedNumber(FString& Out, int64 Value, int32 Width)
	{
		char16_t Digits[24];
		int32 Count = 0;
		// Negating in unsigned arithmetic gives the most negative value a magnitude too.
		uint64 Magnitude = Value < 0 ? 0 - static_cast<uint64>(Value) : static_cast<uint64>(Value);
		// Digits come out lowest first and are written back in reverse below. Testing at the end
		// of the loop lets zero produce one digit; the longest magnitude has 20, which fits the
		// buffer.
		do
		{
			Digits[Count++] = static_cast<char16_t>(u'0' + Magnitude % 10);
			Magnitude /= 10;
		}
		while (Magnitude != 0);
		if (Value < 0)
		{
			Out.AppendChar(u'-');
		}
		for (int32 Pad = Count; Pad < Width; ++Pad)
		{
			Out.AppendChar(u'0');
		}
		while (Count > 0)
		{
			Out.AppendChar(Digits[--Count]);
		}
	}

	// Accepts an offset with or without a UTC or GMT prefix in any case: "gmt-0330" and "-03:30"
	// both give the label "UTC-03:30".
	FDisplayZone ResolveDisplayZone(const FString& TimeZone)
	{
		std::u16string_view Text = TimeZone.View();
		if (StartsWithIgnoringCase(Text, u"UTC") || StartsWithIgnoringCase(Text, u"GMT"))
		{
			Text.remove_prefix(3);
		}
		FDisplayZone Zone;
		if (!ParseZoneOffset(Text, Zone.OffsetTicks) || Zone.OffsetTicks == 0)
		{
			// Empty, "Z", a zero offset, and every zone name not known here: UTC.
			Zone.OffsetTicks = 0;
			return Zone;
		}
		// The sign is removed before dividing, so that it appears once in the label: 210 minutes
		// become 3 and 30.
		const int64 Minutes = (Zone.OffsetTicks < 0 ? -Zone.OffsetTicks : Zone.OffsetTicks) / FDateTime::TicksPerMinute;
		Zone.Label.AppendChar(Zone.OffsetTicks < 0 ? u'-' : u'+');
		AppendPaddedNumber(Zone.Label, Minutes / 60, 2);
		Zone.Label.AppendChar(u':');
		AppendPaddedNumber(Zone.Label, Minutes % 60, 2);
		return Zone;
	}

	// The calendar parts of a value as seen in a zone.
	struct FLocalParts
	{
		int32 Year = 0;
		int32 Month = 0;
		int32 Day = 0;
		int32 Hour = 0;
		int32 Minute = 0;
		int32 Second = 0;
		int32 DayOfWeek = 0;
	};

	// The offset is added before the split, so it can carry into the day, month and year: 23:30 on
	// 31 December shown at +01:00 is 00:30 on 1 January.
	FLocalParts MakeLocalParts(const FDateTime& DateTime, const FDisplayZone& Zone)
	{
		// Unsigned addition: a value outside the valid range wraps instead of overflowing.
		const FDateTime Local(static_cast<int64>(static_cast<uint64>(DateTime.GetTicks()) + static_cast<uint64>(Zone.OffsetTicks)));
		FLocalParts Parts;
		Local.GetDate(Parts.Year, Parts.Month, Parts.Day);
		Parts.Hour = Local.GetHour();
		Parts.Minute = Local.GetMinute();
		Parts.Second = Local.GetSecond();
		// Used as an index into the Monday-first day names, so 0 has to mean Monday.
		Parts.DayOfWeek = static_cast<int32>(Local.GetDayOfWeek());
		return Parts;
	}

	// Writes one field; Count is the length of the letter run and selects the padding or the form
	// of the word.
	void AppendField(FString& Out, char16_t Letter, int32 Count, const FLocalParts& Parts, const FCalendarNames& Names, const FDisplayZone& Zone)
	{
		switch (Letter)
		{
		case u'y':
			// Only "yy" shortens the year: 2024 gives "24", while "y" and "yyyy" give "2024".
			Count == 2 ? AppendPaddedNumber(Out, Parts.Year % 100, 2) : AppendPaddedNumber(Out, Parts.Year, Count);
			return;
		case u'M':
			if (Count >= 3)
			{
				Out += (Count == 3 ? Names.MonthAbbreviations : Names.MonthNames)[Parts.Month - 1];
				return;
			}
			AppendPaddedNumber(Out, Parts.Month, Count);
			return;
		case u'd': AppendPaddedNumber(Out, Parts.Day, Count); return;
		case u'E': Out += (Count >= 4 ? Names.DayNames : Names.DayAbbreviations)[Parts.DayOfWeek]; return;
		case u'H': AppendPaddedNumber(Out, Parts.Hour, Count); return;
		// Hours 0 and 12 both show as 12, and 13 shows as 1.
		case u'h': AppendPaddedNumber(Out, Parts.Hour % 12 == 0 ? 12 : Parts.Hour % 12, Count); return;
		case u'm': AppendPaddedNumber(Out, Parts.Minute, Count); return;
		case u's': AppendPaddedNumber(Out, Parts.Second, Count); return;
		case u'a': Out += Names.AmPmMarkers[Parts.Hour >= 12 ? 1 : 0]; return;
		case u'z': Out += Zone.Label; return;
		// A letter with no meaning here is copied as often as it occurred.
		default:
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Out.AppendChar(Letter);
			}
			return;
		}
	}

	// Interprets a pattern of the culture table (see CultureData.h).
	void AppendPattern(FString& Out, const char16_t* Pattern, const FLocalParts& Parts, const FCalendarNames& Names, const FDisplayZone& Zone)
	{
		// The loop header does not advance the cursor; each branch must move it. With "h:mm a" at
		// 13:05 in English, the steps write "1", ":", "05", " " and "PM".
		for (const char16_t* Cursor = Pattern; *Cursor != 0;)
		{
			if (*Cursor == u'\'')
			{
				for (++Cursor; *Cursor != 0 && *Cursor != u'\''; ++Cursor)
				{
					Out.AppendChar(*Cursor);
				}
				// Steps over the closing quote only if there is one. An unclosed quote runs to the
				// terminator, and stepping past that would read beyond the pattern.
				Cursor += *Cursor == u'\'' ? 1 : 0;
			}
			else if (FChar::IsAlpha(*Cursor))
			{
				const char16_t Letter = *Cursor;
				int32 Count = 0;
				for (; *Cursor == Letter; ++Cursor)
				{
					++Count;
				}
				AppendField(Out, Letter, Count, Parts, Names, Zone);
			}
			else
			{
				Out.AppendChar(*Cursor++);
			}
		}
	}

	// Index into a pattern table (Short, Medium, Long, Full); Default and unknown values are Medium.
	int32 PatternIndex(EDateTimeStyle::Type Style)
	{
		switch (Style)
		{
		case EDateTimeStyle::Short: return 0;
		case EDateTimeStyle::Long: return 2;
		case EDateTimeStyle::Full: return 3;
		default: return 1;
		}
	}

	FString FormatParts(const FCultureFormats& Formats, const FDateTime& DateTime, const char16_t* DatePattern, const char16_t* TimePattern,
		const FString& TimeZone)
	{
		const FDisplayZone Zone = ResolveDisplayZone(TimeZone);
		const FLocalParts Parts = MakeLocalParts(DateTime, Zone);
		FString Result;
		if (DatePattern != nullptr)
		{
			AppendPattern(Result, DatePattern, Parts, *Formats.Names, Zone);
		}
		// The separator is written only between two parts, so a date or a time alone has none at
		// its edge.
		if (DatePattern != nullptr && TimePattern != nullptr)
		{
			Result += Formats.DateTimeSeparator;
		}
		if (TimePattern != nullptr)
		{
			AppendPattern(Result, TimePattern, Parts, *Formats.Names, Zone);
		}
		return Result;
	}
}

// The zone matters even without a time, because the shift can change the day.
FString FCulture::FormatDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, const FString& TimeZone) const
{
	return FormatParts(*Data.Formats, DateTime, Data.Formats->DatePatterns[PatternIndex(DateStyle)], nullptr, TimeZone);
}

FString FCulture::FormatTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle, const FString& TimeZone) const
{
	return FormatParts(*Data.Formats, DateTime, nullptr, Data.Formats->TimePatterns[PatternIndex(TimeStyle)], TimeZone);
}

// The two styles are independent: a Short date with a Medium time in en-US gives "1/5/24, 1:05:09
// PM".
FString FCulture::FormatDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, EDateTimeStyle::Type TimeStyle,
	const FString& TimeZone) const
{
	const FCultureFormats& Formats = *Data.Formats;
	return FormatParts(Formats, DateTime, Formats.DatePatterns[PatternIndex(DateStyle)], Formats.TimePatterns[PatternIndex(TimeStyle)], TimeZone);
}
