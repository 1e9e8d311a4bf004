#include "Serialization/JsonReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

namespace
{
	struct FReadCase
	{
		const char* Description;
		const char* Input;
		const char* Events;
	};

	void ExpectEvents(std::initializer_list<FReadCase> Cases)
	{
		for (const FReadCase& Case : Cases)
		{
			EXPECT_EQ(JsonTest::ReadEvents(Case.Input), Case.Events) << Case.Description << ": " << Case.Input;
		}
	}
}

TEST(JsonReader, DocumentsAndTheirEvents)
{
	ExpectEvents({
		{"empty object", "{}", "{ }"},
		{"trailing white space", "{} \t\r\n", "{ }"},
		{"members of every kind", R"({"a":1,"b":[true,null,"x"],"c":{}})", R"({ a=1 b=[ true null "x" ] c={ } })"},
		{"nested arrays", "[[1],[2,[3]]]", "[ [ 1 ] [ 2 [ 3 ] ] ]"},
		{"white space between tokens", "[\t1\r\n,\n2 ]", "[ 1 2 ]"},
		{"numbers keep their text", "[1e5, -0.5E+2, 0, -0, 0.25, 123456789012345678901]",
			"[ 1e5 -0.5E+2 0 -0 0.25 123456789012345678901 ]"},
		{"words in any letter case", "[TRUE, Null, fAlSe]", "[ true null false ]"},
		{"comma before the closing bracket", "[1,]", "[ 1 ]"},
		{"member without a value", R"({"a":})", "{ a=}"},
		{"empty member name", R"({"":1,"":"x"})", R"({ 1 "x" })"},
		{"escapes", R"(["\"\\\/\b\f\n\r\t"])", "[ \"\"\\/\b\f\n\r\t\" ]"},
		{"unicode escape", R"(["\u0041\u00e9"])", "[ \"A\xC3\xA9\" ]"},
		{"unicode escape in upper-case hex", R"(["\u00E9\u00C9\uABCD"])", "[ \"\xC3\xA9\xC3\x89\xEA\xAF\x8D\" ]"},
		{"escaped surrogate pair", R"(["\ud83d\ude00"])", "[ \"\xF0\x9F\x98\x80\" ]"},
		{"control characters pass unescaped", "[\"a\nb\x01\"]", "[ \"a\nb\x01\" ]"},
		{"text below U+0100 only", "{\"\xC3\xA9\":\"\xC3\xBF\xC2\x80\"}", "{ \xC3\xA9=\"\xC3\xBF\xC2\x80\" }"},
		{"non-ASCII text", "{\"\xC3\xA9t\xC3\xA9\":\"\xE6\x97\xA5\xE6\x9C\xAC\"}", "{ \xC3\xA9t\xC3\xA9=\"\xE6\x97\xA5\xE6\x9C\xAC\" }"},
	});
}

TEST(JsonReader, ErrorsWithTheirPositions)
{
	ExpectEvents({
		{"white space only", "   ", "!Invalid Json Token. Line: 1 Ch: 3"},
		{"input after the root", "{}x", "{ } !Unexpected additional input found. Line: 1 Ch: 2"},
		{"input after the root on a later line", "[1]\n\nx", "[ 1 ] !Unexpected additional input found. Line: 3 Ch: 0"},
		{"second root", R"({"a":1}{})", "{ a=1 } !Unexpected additional input found. Line: 1 Ch: 7"},
		{"unclosed object", "{", "{ !Improperly formatted. Line: 1 Ch: 1"},
		{"unclosed object after a member", R"({"a":"x")", R"({ a="x" !Improperly formatted. Line: 1 Ch: 8)"},
		{"scalar root", "true", "!Open Curly or Square Brace token expected, but not found. Line: 1 Ch: 4"},
		{"string root", R"("a")", "!Open Curly or Square Brace token expected, but not found. Line: 1 Ch: 3"},
		{"number root", "5", "!Number Token Abruptly Ended. Line: 1 Ch: 1"},
		{"closing bracket as root", "]", "!Unknown state reached while parsing Json token. Line: 1 Ch: 1"},
		{"missing comma in array", "[1 2]", "[ 1 !Comma token expected, but not found. Line: 1 Ch: 4"},
		{"missing comma in object", R"({"a":1 "b":2})", "{ a=1 !Comma token expected, but not found. Line: 1 Ch: 10"},
		{"leading comma in array", "[,1]", "[ !Unknown Error Occurred Line: 1 Ch: 2"},
		{"double comma in array", "[1,,2]", "[ 1 !Unknown Error Occurred Line: 1 Ch: 4"},
		{"colon as a member value", R"({"a"::1})", "{ !Unknown Error Occurred Line: 1 Ch: 6"},
		{"comma before the closing brace", R"({"a":1,})", "{ a=1 !String token expected, but not found. Line: 1 Ch: 8"},
		{"unquoted name starting like no word", "{a:1}", "{ !Invalid Json Token. Line: 1 Ch: 2"},
		{"unquoted name starting like a word", "{name:1}",
			"{ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 5"},
		{"truncated word", "[nul]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 4"},
		{"missing colon", R"({"a" 1})", "{ !Colon token expected, but not found. Line: 1 Ch: 6"},
		{"number at the end of the input", "[1", "[ !Number Token Abruptly Ended. Line: 1 Ch: 2"},
		{"number member at the end of the input", R"({"a":1)", "{ !Number Token Abruptly Ended. Line: 1 Ch: 6"},
		{"lone minus", "[-]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 2"},
		{"leading zero", "[01]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 3"},
		{"plus sign", "[+1]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 2"},
		{"leading point", "[.5]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 2"},
		{"exponent mark first", "[e]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 2"},
		{"point without digits", "[1.]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 3"},
		{"exponent without digits", "[1e]", "[ !Poorly formed Json Number Token. Line: 1 Ch: 3"},
		{"bad escape", R"(["\x"])", "[ !Bad Json escaped char. Line: 1 Ch: 4"},
		{"bad hexadecimal digit", R"(["\u00G0"])", "[ !Invalid Hexadecimal digit parsed. Line: 1 Ch: 7"},
		{"unterminated string", R"(["abc)", "[ !String Token Abruptly Ended. Line: 1 Ch: 5"},
		{"input ends after a backslash", R"(["abc\)", "[ !String Token Abruptly Ended. Line: 1 Ch: 6"},
		{"input ends inside a unicode escape", R"(["\u12)", "[ !String Token Abruptly Ended. Line: 1 Ch: 6"},
		{"input ends after an escape", R"(["\n)", "[ !String Token Abruptly Ended. Line: 1 Ch: 4"},
		{"lines count line feeds", "[\n\nx", "[ !Invalid Json Token. Line: 3 Ch: 1"},
		{"line feeds inside strings do not count", "[\"a\nb\", x]", "[ \"a\nb\" !Invalid Json Token. Line: 1 Ch: 9"},
		{"input ends after a line feed", "[1\n", "[ 1 !Invalid Json Token. Line: 2 Ch: 0"},
		{"input ends after white space", "[1, ", "[ 1 !Invalid Json Token. Line: 1 Ch: 4"},
	});
}

// A closing bracket of the other kind never closes a container; where the ordinary steps fail first,
// their message stands.
TEST(JsonReader, MismatchedClosersAreErrors)
{
	ExpectEvents({
		{"brace closing an array", "[}", "[ !Mismatched closing token. Line: 1 Ch: 2"},
		{"brace after an element", "[1,}", "[ 1 !Mismatched closing token. Line: 1 Ch: 4"},
		{"brace after a nested array", "[[1],}", "[ [ 1 ] !Mismatched closing token. Line: 1 Ch: 6"},
		{"bracket as a member value", R"({"a":])", "{ !Mismatched closing token. Line: 1 Ch: 6"},
		{"bracket as the first member", "{]", "{ !String token expected, but not found. Line: 1 Ch: 2"},
		{"brace without a comma", "[1}", "[ 1 !Comma token expected, but not found. Line: 1 Ch: 3"},
		{"matching closers still work", R"({"a":[{}],"b":{"c":[]}})", "{ a=[ { } ] b={ c=[ ] } }"},
	});
}

// A closing bracket right after an element or member is read without the general token dispatch; it
// closes as one after white space does, at the end of the text too.
TEST(JsonReader, ClosersRightAfterTheirLastValue)
{
	ExpectEvents({
		{"after each kind of element", "[[1],[\"a\"],[true],[null],[[]],[{}]]", "[ [ 1 ] [ \"a\" ] [ true ] [ null ] [ [ ] ] [ { } ] ]"},
		{"after each kind of member", R"({"a":{"n":1},"b":{"s":"x"},"c":{"t":false},"d":{"z":null},"e":{"o":{}},"f":{"l":[]}})",
			"{ a={ n=1 } b={ s=\"x\" } c={ t=false } d={ z=null } e={ o={ } } f={ l=[ ] } }"},
		{"after white space", "[ [1 ] ,{\"a\":2\n} ]", "[ [ 1 ] { a=2 } ]"},
		{"empty containers", "[[],{},[ ],{ }]", "[ [ ] { } [ ] { } ]"},
		{"the root's closer at the end", "[1]", "[ 1 ]"},
		{"the root's closer before more", "[1]]", "[ 1 ] !Unexpected additional input found. Line: 1 Ch: 3"},
		{"a closer after a comma", "[[1,],{\"a\":1,}]", "[ [ 1 ] { a=1 !String token expected, but not found. Line: 1 Ch: 14"},
	});
}

// true, false and null are tried four letters at a time when the text is long enough, and letter by
// letter near its end; either way a word runs over every ASCII letter, and only those three words are
// tokens.
TEST(JsonReader, WordsAtTheEndAndBeyondTheirLetters)
{
	ExpectEvents({
		{"every letter case", "[tRuE,FALSE,nULL,False]", "[ true false null false ]"},
		{"longer words", "[truex]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 6"},
		{"longer false", "[falsey]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 7"},
		{"longer null", "[nullnull]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 9"},
		{"a word of another letter", "[trUx]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 5"},
		{"fals alone", "[fals]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 5"},
		{"a digit ends a word", "[true1]", "[ true !Comma token expected, but not found. Line: 1 Ch: 6"},
		{"a non-ASCII letter ends a word", "[null\xC3\xA9]", "[ null !Invalid Json Token. Line: 1 Ch: 6"},
		{"a wide character whose low byte is a letter", "[tru\xC5\xA5]",
			"[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 4"},
		{"a word at the end", "[true", "[ true !Improperly formatted. Line: 1 Ch: 5"},
		{"false at the end", "[false", "[ false !Improperly formatted. Line: 1 Ch: 6"},
		{"a short word at the end", "[tru", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 4"},
		{"a short false at the end", "[fals", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 5"},
		{"a single letter at the end", "[n", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 2"},
		{"null at the end", "[NULL", "[ null !Improperly formatted. Line: 1 Ch: 5"},
		{"the letters of true after n", "[nrue]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 5"},
		{"the letters of null after f", "[fnull]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 6"},
		{"the letters of alse after t", "[talse]", "[ !Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 6"},
		{"words as member values", R"({"a":True,"b":fALSE,"c":Null})", "{ a=true b=false c=null }"},
	});
}

TEST(JsonReader, NullCharacterIsAnInvalidToken)
{
	const char16_t Text[] = {u'[', 0, u']'};
	EXPECT_EQ(JsonTest::ReadEvents(FString(Text, 3)), "[ !Invalid Json Token. Line: 1 Ch: 2");
	const char16_t AfterASpace[] = {u'[', u' ', 0, u']'};
	EXPECT_EQ(JsonTest::ReadEvents(FString(AfterASpace, 4)), "[ !Invalid Json Token. Line: 1 Ch: 3");
}

// One space before a token is stepped over without the white-space loop; what follows it is read as
// after any other white space.
TEST(JsonReader, OneSpaceBeforeEachKindOfToken)
{
	ExpectEvents({
		{"before values", R"({"a": 1,"b": "x","c": true,"d": null,"e": [ 2],"f": { "g": -3}})", R"({ a=1 b="x" c=true d=null e=[ 2 ] f={ g=-3 } })"},
		{"before separators and closers", R"({"a" :1 ,"b":[1 ,2 ] })", "{ a=1 b=[ 1 2 ] }"},
		{"before a line feed", "[1, \n 2]", "[ 1 2 ]"},
		{"before a tab and a space", "[1, \t 2]", "[ 1 2 ]"},
		{"before the end", "[1, ", "[ 1 !Invalid Json Token. Line: 1 Ch: 4"},
		{"before a wide character", "[ \xC5\xA5]", "[ !Invalid Json Token. Line: 1 Ch: 3"},
		{"before a character that starts no token", "[1, x]", "[ 1 !Invalid Json Token. Line: 1 Ch: 5"},
	});
}

// The reader keeps text below U+0100 in a narrower copy and falls back to the text as it is once it meets
// a wider character: wherever that character stands, the string read is the one written.
TEST(JsonReader, WideCharacterAtAnyPositionIsRead)
{
	for (int32 Position = 0; Position < 48; ++Position)
	{
		FString Value;
		for (int32 Index = 0; Index < 48; ++Index)
		{
			Value.AppendChar(Index == Position ? u'\u4E2D' : char16_t(u'a' + Index % 26));
		}
		FJsonStringReader Reader(FString(u"[\"") + Value + u"\", 1]");
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		ASSERT_TRUE(Reader.Advance(Event) && Event == EJsonReadEvent::ArrayOpened);
		ASSERT_TRUE(Reader.Advance(Event) && Event == EJsonReadEvent::StringRead) << Reader.GetErrorText().ToUtf8();
		EXPECT_EQ(Reader.GetStringValue(), Value) << "wide character at " << Position;
	}
}

TEST(JsonReader, EmptyTextHasNoStream)
{
	FJsonStringReader Reader(FString{});
	EJsonReadEvent Event = EJsonReadEvent::ObjectOpened;
	EXPECT_TRUE(Reader.Advance(Event));
	EXPECT_EQ(Event, EJsonReadEvent::ReadError);
	EXPECT_EQ(Reader.GetErrorText().ToUtf8(), "Null Stream Line: 1 Ch: 0");
	EXPECT_EQ(Reader.GetErrorLine(), 1u);
	EXPECT_EQ(Reader.GetErrorCharInLine(), 0u);
	Event = EJsonReadEvent::ObjectOpened;
	EXPECT_FALSE(Reader.Advance(Event));
	EXPECT_EQ(Event, EJsonReadEvent::ReadError);
}

TEST(JsonReader, FirstErrorIsSticky)
{
	FJsonStringReader Reader(FString(u"[1 2] ]"));
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	EXPECT_EQ(Reader.GetErrorLine(), 0u);
	EXPECT_EQ(Reader.GetErrorCharInLine(), 0u);
	while (Reader.Advance(Event))
	{
	}
	EXPECT_EQ(Event, EJsonReadEvent::ReadError);
	EXPECT_EQ(Reader.GetErrorText().ToUtf8(), "Comma token expected, but not found. Line: 1 Ch: 4");
	EXPECT_FALSE(Reader.Advance(Event));
	EXPECT_EQ(Reader.GetErrorText().ToUtf8(), "Comma token expected, but not found. Line: 1 Ch: 4");
	EXPECT_EQ(Reader.GetErrorLine(), 1u);
	EXPECT_EQ(Reader.GetErrorCharInLine(), 4u);
}

TEST(JsonReader, CompleteDocumentEndsWithoutTouchingTheEvent)
{
	FJsonStringReader Reader(FString(u"[] "));
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	EXPECT_TRUE(Reader.Advance(Event));
	EXPECT_EQ(Event, EJsonReadEvent::ArrayOpened);
	EXPECT_TRUE(Reader.Advance(Event));
	EXPECT_EQ(Event, EJsonReadEvent::ArrayClosed);
	Event = EJsonReadEvent::NullRead;
	EXPECT_FALSE(Reader.Advance(Event));
	EXPECT_EQ(Event, EJsonReadEvent::NullRead);
	EXPECT_TRUE(Reader.GetErrorText().IsEmpty());
}

TEST(JsonReader, ValuesOfScalarEvents)
{
	FJsonStringReader Reader(FString(u"{\"n\":-2.5e3,\"b\":false,\"s\":\"\\ud800x\"}"));
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	ASSERT_TRUE(Reader.Advance(Event));
	ASSERT_TRUE(Reader.Advance(Event));
	ASSERT_EQ(Event, EJsonReadEvent::NumberRead);
	EXPECT_EQ(Reader.GetMemberName(), u"n");
	EXPECT_EQ(Reader.GetNumberValue(), -2500.0);
	EXPECT_EQ(Reader.GetNumberText(), u"-2.5e3");
	ASSERT_TRUE(Reader.Advance(Event));
	ASSERT_EQ(Event, EJsonReadEvent::BooleanRead);
	EXPECT_FALSE(Reader.GetBoolValue());
	ASSERT_TRUE(Reader.Advance(Event));
	ASSERT_EQ(Event, EJsonReadEvent::StringRead);
	// A lone surrogate stays as its code unit.
	const char16_t Expected[] = {0xD800, u'x'};
	EXPECT_EQ(Reader.GetStringValue(), FString(Expected, 2));
}

TEST(JsonReader, NumbersAreCorrectlyRounded)
{
	struct FNumberCase
	{
		const char16_t* Text;
		double Expected;
	};
	const FNumberCase Cases[] = {
		{u"0.1", 0.1},
		{u"-0", -0.0},
		{u"9007199254740993", 9007199254740992.0},
		{u"18446744073709551615", 18446744073709551615.0},
		// Digits whose value is a multiple of 2^64.
		{u"18446744073709551616", 18446744073709551616.0},
		{u"-36893488147419103232", -36893488147419103232.0},
		{u"0.18446744073709551616", 0.18446744073709551616},
		{u"2.2250738585072014e-308", 2.2250738585072014e-308},
		{u"4.9e-324", 4.9e-324},
		{u"1e400", HUGE_VAL},
		{u"-1e400", -HUGE_VAL},
		{u"1e-400", 0.0},
		{u"0.30000000000000004", 0.30000000000000004},
		{u"123456789012345678901234567890", 123456789012345678901234567890.0},
	};
	for (const FNumberCase& Case : Cases)
	{
		FJsonStringReader Reader(FString(u"[") + Case.Text + u"]");
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		ASSERT_TRUE(Reader.Advance(Event));
		ASSERT_TRUE(Reader.Advance(Event));
		ASSERT_EQ(Event, EJsonReadEvent::NumberRead) << FString(Case.Text).ToUtf8();
		const double Number = Reader.GetNumberValue();
		EXPECT_EQ(Number, Case.Expected) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(std::signbit(Number), std::signbit(Case.Expected)) << FString(Case.Text).ToUtf8();
	}
}

TEST(JsonReaderDeathTest, AccessorsCheckTheCurrentToken)
{
	FJsonStringReader Reader(FString(u"[1]"));
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	Reader.Advance(Event);
	Reader.Advance(Event);
	EXPECT_DEATH(Reader.GetStringValue(), "CurrentToken == EJsonToken::String");
	EXPECT_DEATH(Reader.GetBoolValue(), R"(\(CurrentToken == EJsonToken::True\) \|\| \(CurrentToken == EJsonToken::False\))");
	Reader.Advance(Event);
	EXPECT_DEATH(Reader.GetNumberValue(), "CurrentToken == EJsonToken::Number");
}

// Numbers read as the C library's strtod reads them, over texts of every length and magnitude.
TEST(JsonReader, NumbersMatchStrtod)
{
	std::mt19937_64 Random(7);
	std::vector<std::string> Texts = {"0", "-0", "0.0", "1e0", "5e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
		"1.7976931348623157e308", "1.7976931348623159e308", "9007199254740993", "9007199254740992.5", "0.1e-310"};
	for (int32 Index = 0; Index < 200000; ++Index)
	{
		char Text[64];
		if (Index % 2 == 0)
		{
			// The shortest texts that give back random doubles, and their 17-digit forms.
			const double Value = std::bit_cast<double>(Random());
			if (!std::isfinite(Value))
			{
				continue;
			}
			std::snprintf(Text, sizeof(Text), Index % 4 == 0 ? "%.17g" : "%.15g", Value);
		}
		else
		{
			// Random digits with a point and an exponent.
			const int32 Digits = int32(Random() % 25) + 1;
			std::string Mantissa;
			for (int32 Digit = 0; Digit < Digits; ++Digit)
			{
				Mantissa += char('0' + Random() % 10);
			}
			Mantissa.erase(0, std::min(Mantissa.find_first_not_of('0'), Mantissa.size() - 1));
			const size_t Point = size_t(Random() % (Mantissa.size() + 1));
			std::string Number = Mantissa.substr(0, Point == 0 ? 1 : Point);
			if (Point != 0 && Point < Mantissa.size())
			{
				Number += "." + Mantissa.substr(Point);
			}
			std::snprintf(Text, sizeof(Text), "%s%se%d", Random() % 2 ? "-" : "", Number.c_str(), int32(Random() % 700) - 350);
		}
		Texts.push_back(Text);
	}
	int32 Mismatches = 0;
	for (const std::string& Text : Texts)
	{
		FJsonStringReader Reader(FString::FromUtf8("[" + Text + "]"));
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		Reader.Advance(Event);
		Reader.Advance(Event);
		const double Expected = std::strtod(Text.c_str(), nullptr);
		const bool bSame = Event == EJsonReadEvent::NumberRead && std::bit_cast<uint64>(Reader.GetNumberValue()) == std::bit_cast<uint64>(Expected);
		if (!bSame && ++Mismatches <= 10)
		{
			ADD_FAILURE() << Text << " reads as " << (Event == EJsonReadEvent::NumberRead ? Reader.GetNumberValue() : -1.0);
		}
	}
	EXPECT_EQ(Mismatches, 0);
}

// Runs of spaces and of string characters are taken several at a time; positions and texts come out as
// if they were read one by one.
TEST(JsonReader, LongRunsKeepTextsAndPositions)
{
	for (int32 Spaces = 0; Spaces < 12; ++Spaces)
	{
		const std::string Run(size_t(Spaces), ' ');
		EXPECT_EQ(JsonTest::ReadEvents(("[" + Run + "1," + Run + "\n" + Run + "x").c_str()),
			"[ 1 !Invalid Json Token. Line: 2 Ch: " + std::to_string(Spaces + 1))
			<< Spaces;
		EXPECT_EQ(JsonTest::ReadEvents(("{" + Run + "\"a\"" + Run + ":" + Run + "2" + Run + "}").c_str()), "{ a=2 }") << Spaces;
	}
	// An escaped quote at every position, and a string cut off at every length, read from the narrow copy
	// and, where a string of one wide character comes first, from the text as it is.
	for (const bool bWide : {false, true})
	{
		const std::string Before = bWide ? "\"\xE4\xB8\xAD\"," : "";
		const std::string BeforeEvents = bWide ? " \"\xE4\xB8\xAD\"" : "";
		const int32 BeforeCharacters = bWide ? 4 : 0;
		for (const int32 Length : {11, 40})
		{
			for (int32 Position = 0; Position < Length; ++Position)
			{
				std::string Text(size_t(Length), 'a');
				std::string Escaped = Text;
				Text[size_t(Position)] = '"';
				Escaped.replace(size_t(Position), 1, "\\\"");
				EXPECT_EQ(JsonTest::ReadEvents(("[" + Before + "\"" + Escaped + "\"]").c_str()), "[" + BeforeEvents + " \"" + Text + "\" ]")
					<< Position << " of " << Length;
			}
		}
		for (int32 Position = 0; Position < 40; ++Position)
		{
			EXPECT_EQ(JsonTest::ReadEvents(("[" + Before + "\"" + std::string(size_t(Position), 'b')).c_str()),
				"[" + BeforeEvents + " !String Token Abruptly Ended. Line: 1 Ch: " + std::to_string(Position + 2 + BeforeCharacters))
				<< Position;
		}
	}
}

namespace
{
	// The value of the only element of a one-element array, or NaN when it is not a number.
	template<class ReaderType>
	double ReadOnlyNumber(const FString& Text)
	{
		ReaderType Reader(Text);
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		if (!Reader.Advance(Event) || !Reader.Advance(Event) || Event != EJsonReadEvent::NumberRead)
		{
			return std::nan("");
		}
		return Reader.GetNumberValue();
	}
}

// Digit runs are taken eight at a time while eight units are left; whatever the run's length and however
// close the text's end, the value is the one strtod gives, read from bytes and from 16-bit characters.
TEST(JsonReader, DigitRunsOfEveryLengthNearTheEnd)
{
	const std::string Digits = "918273645546372819918273645";
	for (size_t Length = 1; Length <= 26; ++Length)
	{
		for (const char* Form : {"%s", "-%s", "0.%s", "%s.5", "1.%se-3", "%se2"})
		{
			char Number[64];
			std::snprintf(Number, sizeof(Number), Form, Digits.substr(0, Length).c_str());
			const double Expected = std::strtod(Number, nullptr);
			for (size_t Trailing = 0; Trailing < 10; ++Trailing)
			{
				const FString Text = FString::FromUtf8(std::string("[") + Number + "]" + std::string(Trailing, ' '));
				EXPECT_EQ(ReadOnlyNumber<FJsonStringReader>(Text), Expected) << Number << " with " << Trailing << " spaces after";
				EXPECT_EQ(ReadOnlyNumber<JsonTest::FWideTextReader>(Text), Expected) << Number << " with " << Trailing << " spaces after";
			}
		}
	}
}

// A 16-bit character above U+00FF whose low byte is a digit ends a digit run like any other character.
TEST(JsonReader, WideCharacterWithDigitLowByteEndsANumber)
{
	for (int32 Position = 1; Position <= 12; ++Position)
	{
		FString Text(u"[");
		for (int32 Index = 0; Index < Position; ++Index)
		{
			Text.AppendChar(char16_t(u'1' + Index % 9));
		}
		Text.AppendChar(u'\u0135');
		Text.Append(u"0000000000]");
		EXPECT_EQ(JsonTest::ReadEvents(Text), "[ " + std::string(Text.ToUtf8().substr(1, size_t(Position))) +
			" !Invalid Json Token. Line: 1 Ch: " + std::to_string(Position + 2))
			<< Position;
	}
}

// Runs of spaces are taken sixteen bytes at a time: runs that end in every lane of a first, second or
// third block, after a line feed or a tab, keep the positions of reading them one by one.
TEST(JsonReader, SpaceRunsAcrossBlockEdges)
{
	for (int32 Spaces = 12; Spaces <= 50; ++Spaces)
	{
		const std::string Run(size_t(Spaces), ' ');
		EXPECT_EQ(JsonTest::ReadEvents(("{\n" + Run + "\"a\":" + Run + "1,\t" + Run + "\"b\"\r\n" + Run + ":x").c_str()),
			"{ a=1 !Invalid Json Token. Line: 3 Ch: " + std::to_string(Spaces + 2))
			<< Spaces;
		EXPECT_EQ(JsonTest::ReadEvents(("[" + Run + "true" + Run + "]" + Run).c_str()), "[ true ]") << Spaces;
	}
}

// Names, texts and number texts are copied into their strings in moves of 16, 8, 4 or 2 bytes that
// overlap at the end: every length from 1 to 40 keeps every character in its place, from bytes and from
// 16-bit characters, with and without an escape before it.
TEST(JsonReader, NamesTextsAndNumbersOfEveryLength)
{
	const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
	const std::string Digits = "1234567890";
	for (size_t Length = 1; Length <= 40; ++Length)
	{
		const std::string Name = Letters.substr(0, Length);
		const std::string Text = Letters.substr(Letters.size() - Length);
		std::string Number;
		for (size_t Index = 0; Index < Length; ++Index)
		{
			Number += Digits[Index % Digits.size()];
		}
		const std::string Input = "{\"" + Name + "\":\"" + Text + "\",\"\\t" + Name + "\":[\"\\n" + Text + "\"," + Number + "]}";
		const std::string Events = "{ " + Name + "=\"" + Text + "\" \t" + Name + "=[ \"\n" + Text + "\" " + Number + " ] }";
		EXPECT_EQ(JsonTest::ReadEvents(Input.c_str()), Events) << Length;
	}
}

namespace
{
	// The member name a reader of ReaderType holds once reading Text has stopped, at an error or the end.
	template<class ReaderType>
	std::string MemberNameWhereReadingStops(const char* Utf8Text)
	{
		ReaderType Reader(FString::FromUtf8(Utf8Text));
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		while (Reader.Advance(Event) && Event != EJsonReadEvent::ReadError)
		{
		}
		return Reader.GetMemberName().ToUtf8();
	}
}

// A name after a comma is read straight as the member name when its quote mark comes first (after any
// white space), else as any token; either way the events, the errors and the name the reader holds
// where reading stops are those of reading it as any token.
TEST(JsonReader, NamesAfterACommaReadEitherWay)
{
	ExpectEvents({
		{"one space", R"({"a":1, "b":2})", "{ a=1 b=2 }"},
		{"white space and line feeds", "{\"a\":1,\n\t  \"b\":2}", "{ a=1 b=2 }"},
		{"escape in the name", R"({"a":1,"b\"c":2})", "{ a=1 b\"c=2 }"},
		{"empty name", R"({"a":1,"":2})", "{ a=1 2 }"},
		{"number as the name", R"({"a":1,2:3})", "{ a=1 !String token expected, but not found. Line: 1 Ch: 8"},
		{"name cut off", R"({"a":1,"bc)", "{ a=1 !String Token Abruptly Ended. Line: 1 Ch: 10"},
		{"bad escape in the name", R"({"a":1,"b\x":2})", "{ a=1 !Bad Json escaped char. Line: 1 Ch: 11"},
		{"name without a colon", R"({"a":1,"b"})", "{ a=1 !Colon token expected, but not found. Line: 1 Ch: 11"},
		{"name without a value", R"({"a":1,"b":)", "{ a=1 !Invalid Json Token. Line: 1 Ch: 11"},
	});
	for (const auto& [Text, Name] : std::initializer_list<std::pair<const char*, const char*>>{
			 {R"({"a":1,2:3})", ""},
			 {R"({"a":1,"bc)", ""},
			 {R"({"a":1,"b"})", "b"},
			 {R"({"a":1,"b":)", "b"},
			 {R"({"a":1,"b":})", "b"},
			 {R"({"a":"x" , "b":])", "b"},
			 {R"({"a":1})", ""},
		 })
	{
		EXPECT_EQ(MemberNameWhereReadingStops<FJsonStringReader>(Text), Name) << Text;
		EXPECT_EQ(MemberNameWhereReadingStops<JsonTest::FWideTextReader>(Text), Name) << Text;
	}
}
