/*
 * Holds the constant data behind every built-in culture and hands it out as one span. Each culture
 * row points to a set of formats, and each set of formats points to the calendar words of its
 * language, so related cultures share both. The date formatter reads the patterns and picks words
 * by index, which makes the order inside each array part of the contract.
 */
#include "CultureData.h"

namespace
{
	// Months run from January, days from Monday, and the morning marker precedes the afternoon
	// one; the formatter indexes by these positions.
	constexpr FCalendarNames EnglishNames{
		{u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October", u"November", u"December"},
		{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
		{u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
		{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
		{u"AM", u"PM"}};

	// Of the formats below, only the United States ones contain the field 'a', so the markers here
	// are not reached through the French patterns.
	constexpr FCalendarNames FrenchNames{
		{u"janvier", u"février", u"mars", u"avril", u"mai", u"juin", u"juillet", u"août", u"septembre", u"octobre", u"novembre", u"décembre"},
		{u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"août", u"sept.", u"oct.", u"nov.", u"déc."},
		{u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
		{u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."},
		{u"AM", u"PM"}};

	constexpr FCalendarNames GermanNames{
		{u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"},
		{u"Jan.", u"Feb.", u"März", u"Apr.", u"Mai", u"Juni", u"Juli", u"Aug.", u"Sept.", u"Okt.", u"Nov.", u"Dez."},
		{u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
		{u"Mo.", u"Di.", u"Mi.", u"Do.", u"Fr.", u"Sa.", u"So."},
		{u"AM", u"PM"}};

	// The Japanese date patterns write the month as a number followed by a literal 月, so they use
	// the weekday names but neither month list.
	constexpr FCalendarNames JapaneseNames{
		{u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
		{u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
		{u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日", u"日曜日"},
		{u"月", u"火", u"水", u"木", u"金", u"土", u"日"},
		{u"午前", u"午後"}};

	constexpr FCalendarNames ChineseNames{
		{u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"},
		{u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
		{u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"},
		{u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"},
		{u"上午", u"下午"}};

	// Order of each row: decimal and grouping separators; date patterns and time patterns by style
	// (Short, Medium, Long, Full); the date-time separator; the calendar words.
	constexpr FCultureFormats InvariantFormats{
		u".", u",",
		{u"MM/dd/yyyy", u"dd MMM yyyy", u"dd MMMM yyyy", u"EEEE, dd MMMM yyyy"},
		{u"HH:mm", u"HH:mm:ss", u"HH:mm:ss z", u"HH:mm:ss z"},
		u" ", &EnglishNames};

	// 7 March 2024, 09:05 UTC reads "3/7/24, 9:05 AM" in Short style and "Thursday, March 7, 2024,
	// 9:05:00 AM UTC" in Full.
	constexpr FCultureFormats EnglishUnitedStatesFormats{
		u".", u",",
		{u"M/d/yy", u"MMM d, y", u"MMMM d, y", u"EEEE, MMMM d, y"},
		{u"h:mm a", u"h:mm:ss a", u"h:mm:ss a z", u"h:mm:ss a z"},
		u", ", &EnglishNames};

	// Shares the English words but puts the day first and uses the 24-hour clock: the same Short
	// date is "07/03/2024".
	constexpr FCultureFormats EnglishUnitedKingdomFormats{
		u".", u",",
		{u"dd/MM/y", u"d MMM y", u"d MMMM y", u"EEEE, d MMMM y"},
		{u"HH:mm", u"HH:mm:ss", u"HH:mm:ss z", u"HH:mm:ss z"},
		u", ", &EnglishNames};

	// French groups digits with a narrow no-break space (U+202F).
	constexpr FCultureFormats FrenchFormats{
		u",", u"\u202F",
		{u"dd/MM/y", u"d MMM y", u"d MMMM y", u"EEEE d MMMM y"},
		{u"HH:mm", u"HH:mm:ss", u"HH:mm:ss z", u"HH:mm:ss z"},
		u" ", &FrenchNames};

	// The separators swap roles compared with English, so 1234.5 is written "1.234,5" when
	// grouped. The full stop after 'd' is literal text: "7. März 2024".
	constexpr FCultureFormats GermanFormats{
		u",", u".",
		{u"dd.MM.yy", u"dd.MM.y", u"d. MMMM y", u"EEEE, d. MMMM y"},
		{u"HH:mm", u"HH:mm:ss", u"HH:mm:ss z", u"HH:mm:ss z"},
		u", ", &GermanNames};

	// Short and Medium dates are the same. Full puts the weekday straight after the date:
	// "2024年3月7日木曜日".
	constexpr FCultureFormats JapaneseFormats{
		u".", u",",
		{u"y/MM/dd", u"y/MM/dd", u"y年M月d日", u"y年M月d日EEEE"},
		{u"H:mm", u"H:mm:ss", u"H:mm:ss z", u"H:mm:ss z"},
		u" ", &JapaneseNames};

	// The zone label comes before the time here, as in "UTC 09:05:00".
	constexpr FCultureFormats ChineseSimplifiedFormats{
		u".", u",",
		{u"y/M/d", u"y年M月d日", u"y年M月d日", u"y年M月d日EEEE"},
		{u"HH:mm", u"HH:mm:ss", u"z HH:mm:ss", u"z HH:mm:ss"},
		u" ", &ChineseNames};

	// The invariant row must stay first, because GetInvariantCulture returns index 0, and the row
	// for DefaultCultureName must exist, because FInternationalization checks for it at
	// construction. Lookup canonicalizes the requested name but not these, so write new names in
	// canonical spelling, such as "zh-Hans-CN".
	constexpr FCultureData BuiltInCultures[] = {
		{u"", u"Invariant Language (Invariant Country)", &InvariantFormats},
		{u"en", u"English", &EnglishUnitedStatesFormats},
		{u"en-US", u"English (United States)", &EnglishUnitedStatesFormats},
		{u"en-GB", u"English (United Kingdom)", &EnglishUnitedKingdomFormats},
		{u"fr", u"French", &FrenchFormats},
		{u"fr-FR", u"French (France)", &FrenchFormats},
		{u"de", u"German", &GermanFormats},
		{u"de-DE", u"German (Germany)", &GermanFormats},
		{u"ja", u"Japanese", &JapaneseFormats},
		{u"ja-JP", u"Japanese (Japan)", &JapaneseFormats},
		{u"zh", u"Chinese", &ChineseSimplifiedFormats},
		{u"zh-Hans", u"Chinese (Simplified)", &ChineseSimplifiedFormats},
		{u"zh-Hans-CN", u"Chinese (Simplified, China)", &ChineseSimplifiedFormats},
	};
}

// The span takes its length from the array, so a new row needs no other change here. The rows have
// static storage, which keeps the references held by FCulture valid.
std::span<const FCultureData> GetBuiltInCultureData()
{
	return BuiltInCultures;
}
