/*
 * Exercises a UTF-16 string type from storage up to its use as a map key: termination, growth,
 * moving and relocation first, then text operations, number and UTF-8 conversion, and finally
 * comparison and hashing. The tests share no state, so they can run alone or in any order. Tables
 * of rows drive the functions with many small cases, and a failing row prints its text or value.
 * Ignoring case means ASCII letters only throughout, and the later tests tie that rule to the hash
 * and to TMap lookups, which must agree with each other.
 */
#include "Strings/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include "Containers/Map.h"
#include "Strings/PlatformString.h"

TEST(String, EmptyStringsAllocateNothingAndGiveEmptyText)
{
	const FString Empty;
	EXPECT_EQ(Empty.Len(), 0);
	EXPECT_TRUE(Empty.IsEmpty());
	EXPECT_EQ(std::u16string_view(Empty.GetChars()), u"");
	EXPECT_EQ(Empty.begin(), Empty.end());
	EXPECT_EQ(FString(nullptr), Empty);
	EXPECT_EQ(FString(u"abc", 0), Empty);
	// A const read at index Len yields the terminator, here at 0. The non-const operator is
	// stricter: the death test further down asserts at that same position.
	EXPECT_EQ(Empty[0], u'\0');
}

TEST(String, GrowsKeepingTheTerminatorAndSurvivesCopiesAndMoves)
{
	FString Text;
	std::u16string Expected;
	// Adding one unit at a time passes through each length from 1 to 5000, so a terminator lost in
	// a reallocation fails at the very length where it happens.
	for (int32 Index = 0; Index < 5000; ++Index)
	{
		const char16_t Unit = static_cast<char16_t>(u'a' + Index % 26);
		Text.AppendChar(Unit);
		Expected.push_back(Unit);
		ASSERT_EQ(Text.GetChars()[Text.Len()], u'\0');
	}
	EXPECT_EQ(Text.View(), Expected);
	FString Copy(Text);
	// The cast does what std::move does and selects the move constructor. The source must be left
	// empty yet usable, since Copy is assigned to again below.
	FString Moved(static_cast<FString&&>(Copy));
	EXPECT_TRUE(Copy.IsEmpty());
	EXPECT_EQ(Moved, Text);
	Copy = Moved;
	// Overwriting Moved after copying it shows that the two strings do not share a buffer: Copy
	// must still hold the long text.
	Moved = u"short";
	EXPECT_EQ(Copy, Text);
	EXPECT_EQ(Moved, u"short");
	// Assigning a part of the string's own text to it.
	Moved = Moved.GetChars() + 2;
	EXPECT_EQ(Moved, u"ort");
}

TEST(String, AppendingItsOwnTextSurvivesGrowth)
{
	FString Text(u"abcdefg");
	for (int32 Round = 0; Round < 6; ++Round)
	{
		// Source and destination are one object, so growth must not free the old buffer before its
		// text has been copied. Six doublings turn 7 units into 7 * 64 = 448.
		Text += Text;
	}
	EXPECT_EQ(Text.Len(), 7 * 64);
	// The last eight units are the final "abcdefg" plus the "g" that ends the repetition before
	// it.
	EXPECT_EQ(Text.Right(8), u"gabcdefg");
	// The pointer form must also cope with a source inside its own buffer: three units from index
	// 1 are "bcd", which land behind the closing "g".
	Text.Append(Text.GetChars() + 1, 3);
	EXPECT_TRUE(Text.EndsWith(u"gbcd"));
}

// Bytes become the characters of the same value, in whole blocks and in the rest alike.
TEST(String, AppendAsciiWidensEveryByte)
{
	std::string Bytes;
	for (int32 Value = 0; Value < 256; ++Value)
	{
		Bytes.push_back(char(Value));
	}
	// The lengths sit on both sides of a 16-byte block: nothing, less than one, exactly one, one
	// and a byte, and sixteen blocks.
	for (const size_t Length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(256)})
	{
		FString Text(u"x");
		// Taking the tail keeps the short runs among the high bytes: length 15 covers 241 to 255.
		// A sign-extending conversion would turn byte 0xF1 into 0xFFF1 and fail. The leading "x"
		// makes the widened text start at index 1, an odd place in the buffer.
		Text.AppendAscii(std::string_view(Bytes).substr(256 - Length));
		ASSERT_EQ(Text.Len(), int32(Length) + 1);
		for (size_t Index = 0; Index < Length; ++Index)
		{
			EXPECT_EQ(Text[int32(Index) + 1], char16_t(256 - Length + Index)) << "length " << Length << ", index " << Index;
		}
		EXPECT_EQ(Text.GetChars()[Text.Len()], 0);
	}
}

TEST(String, ResetKeepsCapacityEmptyReleasesIt)
{
	FString Text(u"some text that needs a buffer");
	const char16_t* Buffer = Text.GetChars();
	Text.Reset();
	EXPECT_TRUE(Text.IsEmpty());
	// An unchanged address proves that the buffer was kept, not released and allocated anew.
	EXPECT_EQ(Text.GetChars(), Buffer);
	Text.Append(u"again", 5);
	EXPECT_EQ(Text, u"again");
	Text.Empty();
	EXPECT_TRUE(Text.IsEmpty());
	// Even with its buffer released, the string has to hand out a readable, terminated empty text.
	EXPECT_EQ(std::u16string_view(Text.GetChars()), u"");
}

TEST(String, IsRelocatableByMemcpy)
{
	// Containers move elements as bytes; a string must not point into itself.
	alignas(FString) unsigned char Storage[sizeof(FString)];
	FString Original(u"relocated text");
	std::memcpy(Storage, static_cast<void*>(&Original), sizeof(FString));
	// Storage now owns the buffer, so Original is overwritten with a fresh empty string without
	// running its destructor first. Otherwise the buffer would be freed twice, once through each
	// set of bytes.
	new (&Original) FString();
	FString& Relocated = *std::launder(reinterpret_cast<FString*>(Storage));
	EXPECT_EQ(Relocated, u"relocated text");
	// Storage is a plain byte array, so nothing destroys the string in it automatically; without
	// this call its buffer would leak.
	Relocated.~FString();
	EXPECT_EQ(sizeof(FString), 16u);
}

TEST(String, ConcatenationAndComparison)
{
	FString Text = FString(u"ab") + u"cd" + FString(u"ef") + u'g';
	Text += u"h";
	Text += FString(u"i");
	Text += u'j';
	EXPECT_EQ(Text, u"abcdefghij");
	EXPECT_EQ(u"x" + FString(u"y"), u"xy");
	EXPECT_NE(FString(u"abc"), u"abd");
	EXPECT_LT(FString(u"ab"), FString(u"abc"));
	// Ordering follows code unit values, not the alphabet: "B" is 0x42 and "a" is 0x61.
	EXPECT_LT(FString(u"B"), FString(u"a"));
	EXPECT_TRUE(FString(u"Hello").Equals(u"hELLO", ESearchCase::IgnoreCase));
	EXPECT_FALSE(FString(u"Hello").Equals(u"hELLO"));
	EXPECT_FALSE(FString(u"\u00e9").Equals(u"\u00c9", ESearchCase::IgnoreCase));
	EXPECT_EQ(FString(u"abc").Compare(u"ABD", ESearchCase::IgnoreCase) < 0, true);
	EXPECT_EQ(FString(u"abc").Compare(u"ABC", ESearchCase::IgnoreCase), 0);
	EXPECT_GT(FString(u"abc").Compare(u"ABC"), 0);
	// Embedded NULs count as ordinary units. A comparison that stopped at the NUL would see "a"
	// and "A" and report equality, whereas the full one goes on to find b before C.
	EXPECT_LT(FString(std::u16string_view(u"a\0b", 3)).Compare(FString(std::u16string_view(u"A\0C", 3)), ESearchCase::IgnoreCase), 0);
	EXPECT_LT(FString(u"ab").Compare(u"ABC", ESearchCase::IgnoreCase), 0);
}

TEST(String, SearchAndSubstrings)
{
	const FString Text(u"Hello, hello world");
	EXPECT_TRUE(Text.StartsWith(u"Hello"));
	EXPECT_FALSE(Text.StartsWith(u"hello"));
	EXPECT_TRUE(Text.StartsWith(u"hello", ESearchCase::IgnoreCase));
	EXPECT_TRUE(Text.EndsWith(FString(u"WORLD"), ESearchCase::IgnoreCase));
	// The suffix is one unit longer than the text, so the length has to be checked before
	// computing where it would start.
	EXPECT_FALSE(Text.EndsWith(u"Hello, hello world!"));
	EXPECT_EQ(Text.Find(u"hello"), 7);
	EXPECT_EQ(Text.Find(u"hello", ESearchCase::IgnoreCase), 0);
	// Starting at 1 skips the match at 0, so the next one at 7 is found; the result still counts
	// from the start of the text.
	EXPECT_EQ(Text.Find(u"hello", ESearchCase::IgnoreCase, 1), 7);
	EXPECT_EQ(Text.Find(u"xyz"), -1);
	// An empty search text matches right at the start position, while a start beyond the end, as
	// in the next line, finds nothing.
	EXPECT_EQ(Text.Find(u"", ESearchCase::CaseSensitive, 3), 3);
	EXPECT_EQ(Text.Find(u"d", ESearchCase::CaseSensitive, 100), -1);
	EXPECT_TRUE(Text.Contains(u"WORLD", ESearchCase::IgnoreCase));
	EXPECT_EQ(Text.Left(5), u"Hello");
	EXPECT_EQ(Text.Left(-1), u"");
	EXPECT_EQ(Text.Mid(7, 5), u"hello");
	EXPECT_EQ(Text.Mid(13), u"world");
	// A negative start is moved to 0 and the count stays whole, giving two units instead of none.
	EXPECT_EQ(Text.Mid(-5, 2), u"He");
	EXPECT_EQ(Text.Mid(100), u"");
	EXPECT_EQ(Text.Right(5), u"world");
	EXPECT_EQ(Text.Right(100), Text);
}

TEST(String, ReplaceInline)
{
	// Count is the number of replacements returned. Matches do not overlap, and the search goes on
	// behind the inserted text: "aaa" with "aa" to "aaa" becomes "aaa" plus the leftover "a", one
	// replacement. An empty From matches nothing, which also keeps the loop from running forever.
	const struct { const char16_t* Text; const char16_t* From; const char16_t* To; ESearchCase::Type Case; const char16_t* Expected; int32 Count; } Rows[] = {
		{u"a.b.c", u".", u"::", ESearchCase::CaseSensitive, u"a::b::c", 2},
		{u"aaaa", u"aa", u"b", ESearchCase::CaseSensitive, u"bb", 2},
		{u"aaa", u"aa", u"aaa", ESearchCase::CaseSensitive, u"aaaa", 1},
		{u"IDx idY", u"id", u"Id", ESearchCase::IgnoreCase, u"Idx IdY", 2},
		{u"IDx idY", u"ID", u"Id", ESearchCase::CaseSensitive, u"Idx idY", 1},
		{u"abc", u"", u"x", ESearchCase::CaseSensitive, u"abc", 0},
		{u"abc", u"b", u"", ESearchCase::CaseSensitive, u"ac", 1},
		{u"", u"b", u"x", ESearchCase::CaseSensitive, u"", 0},
	};
	for (const auto& Row : Rows)
	{
		FString Text(Row.Text);
		EXPECT_EQ(Text.ReplaceInline(Row.From, Row.To, Row.Case), Row.Count) << Text.ToUtf8();
		EXPECT_EQ(Text, Row.Expected);
		// Replace starts from a new string because Text has already been changed by the in-place
		// call.
		EXPECT_EQ(FString(Row.Text).Replace(Row.From, Row.To, Row.Case), Row.Expected);
	}
}

TEST(String, CaseMappingAndTrimmingTouchAsciiOnly)
{
	EXPECT_EQ(FString(u"Mixed Case \u00e9\u00c9 09").ToUpper(), u"MIXED CASE \u00e9\u00c9 09");
	EXPECT_EQ(FString(u"Mixed Case \u00e9\u00c9 09").ToLower(), u"mixed case \u00e9\u00c9 09");
	EXPECT_EQ(FString(u" \t\r\n\v\f text \t ").TrimStartAndEnd(), u"text");
	// The no-break space and the ideographic space are Unicode blanks outside ASCII, so trimming
	// leaves them in place.
	EXPECT_EQ(FString(u"\u00a0text\u3000").TrimStartAndEnd(), u"\u00a0text\u3000");
	EXPECT_EQ(FString(u"   ").TrimStartAndEnd(), u"");
}

TEST(String, IsNumeric)
{
	// Accepted is one optional sign, then digits with at most one point and at least one digit on
	// either side of it. Exponents, blanks and digits outside ASCII, such as U+0661, are refused.
	const struct { const char16_t* Text; bool bExpected; } Rows[] = {
		{u"0", true}, {u"123", true}, {u"-2.5", true}, {u"+.5", true}, {u"3.", true}, {u"-0", true},
		{u"", false}, {u"-", false}, {u"+", false}, {u".", false}, {u"1.2.3", false}, {u"1e5", false},
		{u" 1", false}, {u"1 ", false}, {u"0x1", false}, {u"--1", false}, {u"1-", false}, {u"abc", false},
		{u"\u0661", false}, {u"inf", false},
	};
	for (const auto& Row : Rows)
	{
		EXPECT_EQ(FString(Row.Text).IsNumeric(), Row.bExpected) << FString(Row.Text).ToUtf8();
	}
}

TEST(String, ToBool)
{
	// The words true, yes and on count in any case; other text is true when its leading integer is
	// not zero. So "2x" reads as 2, while "0x10" and "0.5" read as 0. A leading blank is skipped
	// before a number but not before a word.
	const struct { const char16_t* Text; bool bExpected; } Rows[] = {
		{u"true", true}, {u"TRUE", true}, {u"True", true}, {u"yes", true}, {u"YeS", true}, {u"on", true}, {u"ON", true},
		{u"1", true}, {u"-3", true}, {u" 42", true}, {u"2x", true}, {u"0x10", false},
		{u"false", false}, {u"no", false}, {u"off", false}, {u"0", false}, {u"", false}, {u"abc", false},
		{u"0.5", false}, {u" true", false}, {u"truthy", false},
	};
	for (const auto& Row : Rows)
	{
		EXPECT_EQ(FString(Row.Text).ToBool(), Row.bExpected) << FString(Row.Text).ToUtf8();
	}
}

TEST(String, SanitizeFloat)
{
	// The output uses plain decimal notation, never an exponent for finite values. The second
	// column is a minimum, not a limit: 2.5 with 3 is padded to "2.500", 123456.789 with 2 keeps
	// all three digits, and -3 acts like 0.
	const struct { double Value; int32 MinFractionalDigits; const char16_t* Expected; } Rows[] = {
		{1.0, 1, u"1.0"}, {1.0, 0, u"1"}, {0.5, 1, u"0.5"}, {0.5, 0, u"0.5"}, {2.5, 3, u"2.500"}, {-0.0, 1, u"-0.0"},
		{0.0, 0, u"0"}, {0.1, 0, u"0.1"}, {1.0 / 3.0, 0, u"0.3333333333333333"}, {1e20, 0, u"100000000000000000000"},
		{1e20, 1, u"100000000000000000000.0"}, {1e-7, 1, u"0.0000001"}, {123456.789, 2, u"123456.789"},
		{-42.0, 1, u"-42.0"}, {1.0, -3, u"1"},
		{std::numeric_limits<double>::infinity(), 1, u"inf"}, {-std::numeric_limits<double>::infinity(), 0, u"-inf"},
		{std::numeric_limits<double>::quiet_NaN(), 1, u"nan"},
	};
	for (const auto& Row : Rows)
	{
		EXPECT_EQ(FString::SanitizeFloat(Row.Value, Row.MinFractionalDigits), Row.Expected) << Row.Value;
	}
}

TEST(String, SanitizeFloatRoundTripsThroughIsNumericAndAtod)
{
	std::mt19937_64 Random(12345);
	// Range ends and rounding cases: the smallest subnormal, the smallest normal and the largest
	// finite double, then 0.1 and 2^53 + 1, which no double holds and which becomes
	// 9007199254740992. The loop's limit of 5 must match the size of this array.
	const double Fixed[] = {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 9007199254740993.0};
	for (int32 Index = 0; Index < 2000; ++Index)
	{
		double Value = Index < 5 ? Fixed[Index] : 0.0;
		if (Index >= 5)
		{
			const uint64 Bits = Random();
			// Random bits taken as a double reach all magnitudes and both signs. Infinities and
			// NaNs are skipped because their texts are not numeric.
			std::memcpy(&Value, &Bits, sizeof(Value));
			if (!std::isfinite(Value))
			{
				continue;
			}
		}
		const FString Text = FString::SanitizeFloat(Value, 0);
		ASSERT_TRUE(Text.IsNumeric()) << Text.ToUtf8();
		const double Back = FGenericWidePlatformString::Atod(Text.GetChars());
		// Comparing bytes also tells -0.0 from 0.0, which == treats as equal.
		ASSERT_EQ(std::memcmp(&Back, &Value, sizeof(Value)), 0) << Text.ToUtf8();
	}
}

TEST(String, FromIntAndUtf8)
{
	EXPECT_EQ(FString::FromInt(0), u"0");
	// The magnitude of this value does not fit in int64, so negating it before writing the digits
	// would overflow.
	EXPECT_EQ(FString::FromInt(std::numeric_limits<int64>::min()), u"-9223372036854775808");
	EXPECT_EQ(FString::FromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80"), u"caf\u00e9 \U0001F600");
	EXPECT_EQ(FString(u"caf\u00e9").ToUtf8(), "caf\xc3\xa9");
}

TEST(String, HashesAgreeWithTheirEquality)
{
	EXPECT_EQ(GetTypeHash(FString(u"Key")), GetTypeHash(FString(u"Key")));
	EXPECT_NE(GetTypeHash(FString(u"Key")), GetTypeHash(FString(u"key")));
	EXPECT_EQ(FStringCaseInsensitiveKeyTraits::GetKeyHash(FString(u"Key")), FStringCaseInsensitiveKeyTraits::GetKeyHash(FString(u"kEY")));
	EXPECT_TRUE(FStringCaseInsensitiveKeyTraits::Matches(FString(u"Key"), FString(u"kEY")));
	EXPECT_FALSE(FStringCaseInsensitiveKeyTraits::Matches(FString(u"Key"), FString(u"Keys")));
	// Plain FString keys thus ignore ASCII case in maps, although == and GetTypeHash distinguish
	// it. The extra parentheses keep the macro from splitting its argument at the template comma.
	EXPECT_TRUE((std::is_base_of_v<FStringCaseInsensitiveKeyTraits, TDefaultKeyTraits<FString>>));
}

// Texts are compared and hashed a word of four units at a time, the last word overlapping the one before
// it: at every length and position, a change of case alone keeps them equal and alike in hash, and any
// other change tells them apart.
TEST(String, CaseFoldedComparisonSeesEveryUnit)
{
	// Lengths 1 to 12 cover texts shorter than a word, whole words and every remainder. At length
	// 6, for example, the last word spans units 2 to 5 and overlaps the first in units 2 and 3.
	for (int32 Length = 1; Length <= 12; ++Length)
	{
		FString Text;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Text.AppendChar(char16_t(u'a' + Index));
		}
		for (int32 Position = 0; Position < Length; ++Position)
		{
			FString Capital = Text;
			// Clearing 0x20 turns a lowercase ASCII letter into its capital: 0x61 becomes 0x41.
			// The text holds only a to l, so the subtraction is valid at each position.
			Capital[Position] = char16_t(Capital[Position] - 0x20);
			FString Other = Text;
			Other[Position] = u'~';
			EXPECT_TRUE(Text.Equals(Capital, ESearchCase::IgnoreCase)) << Length << " at " << Position;
			EXPECT_EQ(FStringCaseInsensitiveKeyTraits::GetKeyHash(Text), FStringCaseInsensitiveKeyTraits::GetKeyHash(Capital));
			EXPECT_FALSE(Text.Equals(Capital)) << Length << " at " << Position;
			EXPECT_FALSE(Text.Equals(Other, ESearchCase::IgnoreCase)) << Length << " at " << Position;
		}
	}
}

TEST(StringDeathTest, IndexIsChecked)
{
	FString Text(u"ab");
	EXPECT_DEATH(Text[2] = u'x', "Assertion failed: .*Index");
}

TEST(String, PlainMapsMatchKeysWithoutAsciiCase)
{
	TMap<FString, int32> Map;
	Map.Add(FString(u"Name"), 1);
	// The second Add finds the first key despite its case and replaces the value, so the map keeps
	// one entry holding 2.
	Map.Add(FString(u"NAME"), 2);
	EXPECT_EQ(Map.Num(), 1);
	ASSERT_NE(Map.Find(FString(u"name")), nullptr);
	EXPECT_EQ(*Map.Find(FString(u"name")), 2);
	EXPECT_EQ(Map.Find(FString(u"N\u00c1ME")), nullptr);
}

// The case-folding hash also merges a few units that are not letters of one another's case ("[" and
// "{", "@" and "`", "_" and DEL, a control unit and the unit 0x20 above it, and so in other lanes):
// keys that differ only there hash alike but stay different keys of a map that ignores case.
TEST(String, UnitsTheFoldingHashMergesStayDifferentKeys)
{
	const std::u16string_view Pairs[][2] = {
		{u"a[b", u"a{b"}, {u"x@", u"x`"}, {u"_name", u"\u007fname"}, {u"\u0001abcdefgh", u"!abcdefgh"}, {u"\u00c9t\u00e9", u"\u00e9t\u00c9"}};
	TMap<FString, int32> Map;
	int32 Value = 0;
	for (const auto& Pair : Pairs)
	{
		const FString Left(Pair[0]);
		const FString Right(Pair[1]);
		EXPECT_FALSE(Left.Equals(Right, ESearchCase::IgnoreCase)) << Left.ToUtf8();
		// Each key gets its own number, 0 to 9 over the five pairs. If a pair were merged, Right
		// would overwrite the value of Left and the count would fall below ten.
		Map.Add(Left, Value++);
		Map.Add(Right, Value++);
	}
	EXPECT_EQ(Map.Num(), 2 * int32(std::size(Pairs)));
	// Counting restarts so that the lookups expect the numbers in the order in which they were
	// handed out.
	Value = 0;
	for (const auto& Pair : Pairs)
	{
		for (const std::u16string_view Key : Pair)
		{
			const int32* Found = Map.Find(FString(Key));
			ASSERT_NE(Found, nullptr) << FString(Key).ToUtf8();
			EXPECT_EQ(*Found, Value++);
		}
	}
}
