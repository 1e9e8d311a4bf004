#include "Serialization/JsonWriter.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"
#include "Diagnostics/LogCapture.h"

namespace
{
	using FPrettyWriter = TJsonStringWriter<TPrettyJsonPrintPolicy<char16_t>>;
	using FCondensedWriter = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>;

	// Runs the same calls on a pretty and a condensed writer and checks both texts and Close() results.
	template<class CallsType>
	void ExpectLayouts(const char* Description, CallsType Calls, const std::string& Pretty, const std::string& Condensed,
		bool bComplete = true, int32 InitialIndent = 0)
	{
		FString PrettyText;
		TSharedRef<FPrettyWriter> PrettyWriter = FPrettyWriter::Open(&PrettyText, InitialIndent);
		Calls(*PrettyWriter);
		EXPECT_EQ(PrettyWriter->Close(), bComplete) << Description;
		EXPECT_EQ(PrettyText.ToUtf8(), Pretty) << Description;

		FString CondensedText;
		TSharedRef<FCondensedWriter> CondensedWriter = FCondensedWriter::Open(&CondensedText, InitialIndent);
		Calls(*CondensedWriter);
		EXPECT_EQ(CondensedWriter->Close(), bComplete) << Description;
		EXPECT_EQ(CondensedText.ToUtf8(), Condensed) << Description;
	}

	// A layout of its own made of the five primitives alone: two spaces per level of indentation.
	struct FTwoSpaceJsonPrintPolicy
	{
		static void EmitChar(TJsonWriterBuffer<char16_t>& Output, char16_t Character)
		{
			Output.Put(Character);
		}

		static void EmitText(TJsonWriterBuffer<char16_t>& Output, const char16_t* Text, int32 Count)
		{
			Output.Put(Text, Count);
		}

		static void EmitLineBreak(TJsonWriterBuffer<char16_t>& Output)
		{
			Output.Put(u'\n');
		}

		static void EmitTabs(TJsonWriterBuffer<char16_t>& Output, int32 Count)
		{
			for (int32 Level = 0; Level < Count; ++Level)
			{
				Output.Put(u"  ", 2);
			}
		}

		static void EmitSpace(TJsonWriterBuffer<char16_t>& Output)
		{
			Output.Put(u' ');
		}
	};

	// The condensed text of an array holding the one string Value.
	FString CondensedStringInArray(const FString& Value)
	{
		FString Text;
		TSharedRef<FCondensedWriter> Writer = FCondensedWriter::Open(&Text);
		Writer->BeginArray();
		Writer->PutString(Value);
		Writer->EndArray();
		Writer->Close();
		return Text;
	}

	std::string CondensedNumber(double Value)
	{
		FString Text;
		TSharedRef<FCondensedWriter> Writer = FCondensedWriter::Open(&Text);
		Writer->BeginArray();
		Writer->PutNumber(Value);
		Writer->EndArray();
		Writer->Close();
		const std::string Written = Text.ToUtf8();
		return Written.substr(1, Written.size() - 2);
	}
}

TEST(JsonWriter, LayoutsOfDirectCalls)
{
	ExpectLayouts("nothing written", [](auto&) {}, "", "");
	ExpectLayouts("empty object", [](auto& Writer) { Writer.BeginObject(); Writer.EndObject(); }, "{\n}", "{}");
	ExpectLayouts("empty array", [](auto& Writer) { Writer.BeginArray(); Writer.EndArray(); }, "[]", "[]");
	ExpectLayouts("short values stay on one line",
		[](auto& Writer)
		{
			Writer.BeginArray();
			Writer.PutNumber(1);
			Writer.PutBool(true);
			Writer.PutNull();
			Writer.EndArray();
		},
		"[ 1, true, null ]", "[1,true,null]");
	ExpectLayouts("strings start new lines, also after the bracket",
		[](auto& Writer)
		{
			Writer.BeginArray();
			Writer.PutString(FString(u"a"));
			Writer.PutNumber(2);
			Writer.PutString(FString());
			Writer.EndArray();
		},
		"[\n\t\"a\",\n\t2,\n\t\"\"\n]", "[\"a\",2,\"\"]");
	ExpectLayouts("raw values after true and after the bracket get a space",
		[](auto& Writer)
		{
			Writer.BeginArray();
			Writer.PutRawJson(FString(u"1.50"));
			Writer.PutBool(true);
			Writer.PutRawJson(FString(u"2"));
			Writer.PutRawJson(FString(u"3"));
			Writer.EndArray();
		},
		"[ 1.50,\n\ttrue, 2,\n\t3\n]", "[1.50,true,2,3]");
	ExpectLayouts("named members of every kind",
		[](auto& Writer)
		{
			Writer.BeginObject();
			Writer.PutNull(FString(u"n"));
			Writer.PutBool(FString(u"b"), false);
			Writer.PutNumber(FString(u"x"), -0.5);
			Writer.PutString(FString(u"s"), FString(u"t"));
			Writer.PutRawJson(FString(u"r"), FString(u"7"));
			Writer.BeginArray(FString(u"a"));
			Writer.EndArray();
			Writer.BeginObject(FString());
			Writer.EndObject();
			Writer.EndObject();
		},
		"{\n\t\"n\": null,\n\t\"b\": false,\n\t\"x\": -0.5,\n\t\"s\": \"t\",\n\t\"r\": 7,\n\t\"a\": [],\n\t\"\":\n\t{\n\t}\n}",
		"{\"n\":null,\"b\":false,\"x\":-0.5,\"s\":\"t\",\"r\":7,\"a\":[],\"\":{}}");
	ExpectLayouts("initial indent shifts every line but the first",
		[](auto& Writer)
		{
			Writer.BeginObject();
			Writer.PutNumber(FString(u"k"), 1);
			Writer.EndObject();
		},
		"{\n\t\t\"k\": 1\n\t}", "{\"k\":1}", true, 1);
	ExpectLayouts("a negative initial indent writes no tabs until it is made up",
		[](auto& Writer)
		{
			Writer.BeginArray();
			Writer.BeginArray();
			Writer.PutString(FString(u"x"));
			Writer.EndArray();
			Writer.EndArray();
		},
		"[\n[\n\t\"x\"\n]\n]", "[[\"x\"]]", true, -1);
	ExpectLayouts("a top-level scalar is not a complete document", [](auto& Writer) { Writer.PutNumber(1); }, ",\n1", ",1", false);
	ExpectLayouts("an open scope is not a complete document", [](auto& Writer) { Writer.BeginArray(); }, "[", "[", false);
}

// Lines break with and without a comma before them, at depths on both sides of any run of tabs that the
// writer may copy in one piece.
// The writer composes every layout from the policy's five primitives; the fused forms of the library's
// own policies are only faster. So a policy with nothing but the primitives lays out a document of every
// value kind as the pretty one does, with its own indentation.
TEST(JsonWriter, PolicyOfPrimitivesOnly)
{
	auto WriteEveryKind = [](auto& Writer)
	{
		Writer.BeginObject();
		Writer.PutString(FString(u"text"), FString(u"a\"b\n"));
		Writer.PutNumber(FString(u"number"), 2.5);
		Writer.PutBool(FString(u"yes"), true);
		Writer.PutBool(FString(u"no"), false);
		Writer.PutNull(FString(u"none"));
		Writer.PutRawJson(FString(u"raw"), FString(u"1.50"));
		Writer.PutNumber(FString(u"notANumber"), std::numeric_limits<double>::quiet_NaN());
		Writer.BeginArray(FString(u"list"));
		Writer.PutNumber(1);
		Writer.PutBool(false);
		Writer.PutNull();
		Writer.PutString(FString(u"x"));
		Writer.PutRawJson(FString(u"7"));
		Writer.BeginArray();
		Writer.EndArray();
		Writer.BeginObject();
		Writer.PutNumber(FString(u"q"), -0.0);
		Writer.EndObject();
		Writer.EndArray();
		Writer.BeginObject(FString(u"nested"));
		Writer.BeginObject(FString(u""));
		Writer.EndObject();
		Writer.EndObject();
		Writer.EndObject();
	};
	FLogCapture Quiet;
	FString Text;
	TSharedRef<TJsonStringWriter<FTwoSpaceJsonPrintPolicy>> Writer = TJsonStringWriter<FTwoSpaceJsonPrintPolicy>::Open(&Text, 1);
	WriteEveryKind(*Writer);
	EXPECT_TRUE(Writer->Close());
	const std::string Expected = "{\n"
								 "    \"text\": \"a\\\"b\\n\",\n"
								 "    \"number\": 2.5,\n"
								 "    \"yes\": true,\n"
								 "    \"no\": false,\n"
								 "    \"none\": null,\n"
								 "    \"raw\": 1.50,\n"
								 "    \"notANumber\": null,\n"
								 "    \"list\": [ 1, false, null,\n"
								 "      \"x\",\n"
								 "      7,\n"
								 "      [],\n"
								 "      {\n"
								 "        \"q\": -0\n"
								 "      }\n"
								 "    ],\n"
								 "    \"nested\":\n"
								 "    {\n"
								 "      \"\":\n"
								 "      {\n"
								 "      }\n"
								 "    }\n"
								 "  }";
	EXPECT_EQ(Text.ToUtf8(), Expected);

	FString PrettyText;
	TSharedRef<FPrettyWriter> PrettyWriter = FPrettyWriter::Open(&PrettyText, 1);
	WriteEveryKind(*PrettyWriter);
	EXPECT_TRUE(PrettyWriter->Close());
	std::string PrettyWithSpaces;
	for (const char Character : PrettyText.ToUtf8())
	{
		PrettyWithSpaces += Character == '\t' ? std::string("  ") : std::string(1, Character);
	}
	EXPECT_EQ(PrettyWithSpaces, Expected);
}

TEST(JsonWriter, IndentsAtEveryDepth)
{
	for (int32 Depth = 0; Depth <= 40; ++Depth)
	{
		const std::string Inner(size_t(Depth) + 1, '\t');
		const std::string Outer(size_t(Depth), '\t');
		ExpectLayouts(("depth " + std::to_string(Depth)).c_str(),
			[](auto& Writer)
			{
				Writer.BeginObject();
				Writer.PutNumber(FString(u"k"), 1);
				Writer.PutString(FString(u"l"), FString(u"m"));
				Writer.EndObject();
			},
			"{\n" + Inner + "\"k\": 1,\n" + Inner + "\"l\": \"m\"\n" + Outer + "}", "{\"k\":1,\"l\":\"m\"}", true, Depth);
	}
}

TEST(JsonWriter, EscapesOnlyControlCharactersQuotesAndBackslashes)
{
	const char16_t Text[] = {u'a', u'"', u'b', u'\\', u'c', u'\n', 0x01, 0x1F, 0x7F, u'/', u'\u00e9', 0xD800, 0x00, 0x1B, u'\b', u'\t', u'\f', u'\r'};
	const FString Value(Text, int32(sizeof(Text) / sizeof(Text[0])));
	const FString Written = CondensedStringInArray(Value);
	const std::u16string_view Expected = u"[\"a\\\"b\\\\c\\n\\u0001\\u001f\x7f/\u00e9\xD800\\u0000\\u001b\\b\\t\\f\\r\"]";
	EXPECT_EQ(Written.View(), Expected);
}

TEST(JsonWriter, LongTextsAreWrittenWhole)
{
	FString Long;
	for (int32 Index = 0; Index < 5000; ++Index)
	{
		Long.AppendChar(char16_t(u'a' + Index % 26));
	}
	FString WithQuote = Long;
	WithQuote[3000] = u'"';
	for (const FString& Value : {Long, WithQuote})
	{
		const FString Written = CondensedStringInArray(Value);
		FString Expected(u"[\"");
		Expected.Append(Value.Replace(u"\"", u"\\\""));
		Expected.Append(u"\"]");
		EXPECT_EQ(Written, Expected);
	}
}

// Numbers and line breaks are made in place where the text's current block has room; every length must
// come out whole also where a block ends.
TEST(JsonWriter, NumbersAcrossBlockEnds)
{
	FString Written;
	TSharedRef<FPrettyWriter> Writer = FPrettyWriter::Open(&Written);
	std::string Expected = "[";
	Writer->BeginArray();
	for (int32 Index = 0; Index < 6000; ++Index)
	{
		const double Value = Index % 3 == 0 ? Index : Index % 3 == 1 ? -Index / 7.0 : Index * 1e300;
		Writer->PutNumber(Value);
		char Number[32];
		std::snprintf(Number, sizeof(Number), "%.17g", Value);
		Expected += (Index == 0 ? " " : ",\n\t") + std::string(Number);
		Writer->PutString(FString());
		Expected += ",\n\t\"\"";
	}
	Writer->EndArray();
	Writer->Close();
	EXPECT_EQ(Written.ToUtf8(), Expected + "\n]");
}

TEST(JsonWriter, NumbersUseSeventeenSignificantDigits)
{
	struct FNumberCase
	{
		double Value;
		const char* Text;
	};
	const FNumberCase Cases[] = {
		{1, "1"},
		{100, "100"},
		{2.5, "2.5"},
		{0.1, "0.10000000000000001"},
		{1e15, "1000000000000000"},
		{1e16, "10000000000000000"},
		{1e17, "1e+17"},
		{1e21, "1e+21"},
		{-0.0, "-0"},
		{0.0, "0"},
		{0.0001, "0.0001"},
		{1e-5, "1.0000000000000001e-05"},
		{-123456789012.5, "-123456789012.5"},
		{9007199254740993.0, "9007199254740992"},
		{123456789012345680.0, "1.2345678901234568e+17"},
		{5e-324, "4.9406564584124654e-324"},
		{1.7976931348623157e308, "1.7976931348623157e+308"},
		{std::numeric_limits<double>::infinity(), "null"},
		{-std::numeric_limits<double>::infinity(), "null"},
		{std::numeric_limits<double>::quiet_NaN(), "null"},
	};
	for (const FNumberCase& Case : Cases)
	{
		EXPECT_EQ(CondensedNumber(Case.Value), Case.Text) << Case.Text;
	}
}

// Integers below 10^15 take a path of their own: at every digit count, on both sides of each power of
// ten and of that limit, and next to values that are not integers, they match the general conversion.
TEST(JsonWriter, IntegersOfEveryLengthMatchTheGeneralConversion)
{
	std::vector<double> Values = {0.5, -0.5, 1e15 - 0.5, 1e15 + 2, 4503599627370495.5, -1e15, -1e15 + 1};
	double Power = 1;
	for (int32 Digits = 0; Digits <= 16; ++Digits, Power *= 10)
	{
		for (const double Offset : {-1.0, 0.0, 1.0, 0.25})
		{
			Values.push_back(Power + Offset);
			Values.push_back(-(Power + Offset));
			Values.push_back(Power * 9 + Offset);
		}
	}
	for (const double Value : Values)
	{
		char Number[32];
		std::snprintf(Number, sizeof(Number), "%.17g", Value);
		EXPECT_EQ(CondensedNumber(Value), Number) << Number;
	}
}

// JSON has no NaN or infinity: each is written as null, laid out as a number would be, with one Warning.
TEST(JsonWriter, NonFiniteNumbersAreWrittenAsNull)
{
	constexpr double Infinity = std::numeric_limits<double>::infinity();
	FLogCapture Capture;
	ExpectLayouts("non-finite numbers",
		[](auto& Writer)
		{
			Writer.BeginObject();
			Writer.PutNumber(FString(u"nan"), std::numeric_limits<double>::quiet_NaN());
			Writer.BeginArray(FString(u"list"));
			Writer.PutNumber(Infinity);
			Writer.PutNumber(1);
			Writer.PutNumber(-Infinity);
			Writer.EndArray();
			Writer.EndObject();
		},
		"{\n\t\"nan\": null,\n\t\"list\": [ null, 1, null ]\n}", R"({"nan":null,"list":[null,1,null]})");
	std::vector<std::string> Lines;
	for (const FLogRecord& Record : Capture.GetRecords())
	{
		Lines.push_back(Record.Category.ToUtf8() + " " + FString(ToString(Record.Verbosity)).ToUtf8() + ": " + Record.Message.ToUtf8());
	}
	const std::vector<std::string> Expected = {
		"LogJson Warning: Json Writer: NaN is not a JSON number; null was written in its place.",
		"LogJson Warning: Json Writer: +infinity is not a JSON number; null was written in its place.",
		"LogJson Warning: Json Writer: -infinity is not a JSON number; null was written in its place.",
	};
	// Once for the pretty writer, once for the condensed one.
	std::vector<std::string> Twice = Expected;
	Twice.insert(Twice.end(), Expected.begin(), Expected.end());
	EXPECT_EQ(Lines, Twice);
}

// A text that would pass 2 GB is refused before a byte of it is written: here a first line whose
// indentation alone would. The writer stops, says so once, and never delivers; the target keeps its text.
TEST(JsonWriter, TextPastTwoGigabytesIsNeverDelivered)
{
	FLogCapture Capture;
	FString Text(u"left over");
	TSharedRef<FPrettyWriter> Writer = FPrettyWriter::Open(&Text, std::numeric_limits<int32>::max());
	Writer->BeginObject();
	EXPECT_FALSE(Writer->IsTextTooLarge());
	Writer->PutNumber(FString(u"k"), 1);
	EXPECT_TRUE(Writer->IsTextTooLarge());
	Writer->PutString(FString(u"s"), FString(u"more"));
	Writer->EndObject();
	EXPECT_FALSE(Writer->Close());
	EXPECT_FALSE(Writer->Close());
	EXPECT_EQ(Text, u"left over");
	ASSERT_EQ(Capture.GetRecords().size(), 1u);
	EXPECT_EQ(Capture.GetRecords()[0].Category, u"LogJson");
	EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Error);
	EXPECT_EQ(Capture.GetRecords()[0].Message.ToUtf8(),
		"Json Writer: the text would pass 2GB (1073741823 characters), which a string writer does not support; writing stopped.");
}

// The deepest indentation counts on without overflowing; a condensed text, which has none, is written.
TEST(JsonWriter, DeepestInitialIndentKeepsCounting)
{
	FString Text;
	TSharedRef<FCondensedWriter> Writer = FCondensedWriter::Open(&Text, std::numeric_limits<int32>::max());
	Writer->BeginObject();
	Writer->BeginArray(FString(u"a"));
	Writer->BeginObject();
	Writer->EndObject();
	Writer->EndArray();
	Writer->EndObject();
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Text.ToUtf8(), R"({"a":[{}]})");
	EXPECT_FALSE(Writer->IsTextTooLarge());
}

TEST(JsonWriter, CloseDeliversEverythingWrittenSoFar)
{
	FString Text(u"left over");
	TSharedRef<FPrettyWriter> Writer = FPrettyWriter::Open(&Text);
	EXPECT_EQ(Text, u"left over");
	EXPECT_TRUE(Writer->Close());
	EXPECT_TRUE(Text.IsEmpty());

	Writer->BeginArray();
	Writer->PutNumber(1);
	EXPECT_EQ(Text, u"");
	EXPECT_FALSE(Writer->Close());
	EXPECT_EQ(Text, u"[ 1");
	EXPECT_FALSE(Writer->Close());
	EXPECT_EQ(Text, u"[ 1");

	Writer->EndArray();
	EXPECT_EQ(Text, u"[ 1");
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Text, u"[ 1 ]");
}

TEST(JsonWriter, EightBitQuotingReadsBytesAsLatin1)
{
	FString Written;
	TSharedRef<FCondensedWriter> Writer = FCondensedWriter::Open(&Written);
	Writer->WriteQuoted("a\"\xE9\n", 4);
	Writer->Close();
	EXPECT_EQ(Written.View(), u"\"a\\\"\u00e9\\n\"");
}

TEST(JsonWriterDeathTest, CallsOutOfDocumentOrderAreAssertions)
{
	FString Text;
	TSharedRef<FPrettyWriter> Writer = FPrettyWriter::Open(&Text);
	EXPECT_DEATH(Writer->PutNull(FString(u"n")), "Stack.Top\\(\\) == EJson::Object");
	EXPECT_DEATH(Writer->EndObject(), "Stack.Top\\(\\) == EJson::Object");
	EXPECT_DEATH(Writer->EndArray(), "Stack.Top\\(\\) == EJson::Array");

	Writer->BeginArray();
	EXPECT_DEATH(Writer->BeginObject(FString(u"n")), "Stack.Top\\(\\) == EJson::Object");
	EXPECT_DEATH(Writer->PutString(FString(u"n"), FString(u"v")), "Stack.Top\\(\\) == EJson::Object");
	EXPECT_DEATH(Writer->EndObject(), "Stack.Top\\(\\) == EJson::Object");

	Writer->BeginObject();
	EXPECT_DEATH(Writer->PutNumber(1), "CanWriteValueWithoutIdentifier\\(\\)");
	EXPECT_DEATH(Writer->PutRawJson(FString(u"1")), "CanWriteValueWithoutIdentifier\\(\\)");
	EXPECT_DEATH(Writer->BeginArray(), "CanWriteValueWithoutIdentifier\\(\\)");
	EXPECT_DEATH(Writer->BeginObject(), "CanWriteObjectWithoutIdentifier\\(\\)");
	EXPECT_DEATH(Writer->EndArray(), "Stack.Top\\(\\) == EJson::Array");
}

// The number text is exactly what printf's "%.17g" gives, over doubles of every magnitude.
TEST(JsonWriter, NumbersMatchPrintf)
{
	std::vector<double> Values = {0.5, 0.25, 1.5, 123456789012345678.0, 1e22, 1e23, 8.5, 0.3, 2.0 / 3.0, 1e-300, 1e300,
		std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
	for (int32 Power = -330; Power <= 310; ++Power)
	{
		const double PowerOfTen = std::pow(10.0, Power);
		Values.push_back(PowerOfTen);
		Values.push_back(std::nextafter(PowerOfTen, 0.0));
		Values.push_back(std::nextafter(PowerOfTen, HUGE_VAL));
	}
	for (int32 Power = -1074; Power <= 1023; ++Power)
	{
		Values.push_back(std::ldexp(1.0, Power));
	}
	std::mt19937_64 Random(20240613);
	for (int32 Index = 0; Index < 300000; ++Index)
	{
		const double Value = std::bit_cast<double>(Random());
		if (std::isfinite(Value))
		{
			Values.push_back(Value);
		}
		// Numbers as they appear in documents: a few digits before and many after the point.
		Values.push_back(double(int64(Random() % 2000000000) - 1000000000) / 10000000.0);
		// Integers of every length up to 15 digits, which take the integer path.
		const int64 Integer = int64(Random() % 2000000000000000) - 1000000000000000;
		Values.push_back(double(Integer >> (Index % 50)));
	}
	for (double Integer = 1.0; Integer < 1e16; Integer *= 10.0)
	{
		Values.push_back(Integer - 1.0);
		Values.push_back(-Integer);
	}
	int32 Mismatches = 0;
	for (const double Value : Values)
	{
		char Expected[64];
		std::snprintf(Expected, sizeof(Expected), "%.17g", Value);
		char16_t Text[FJsonWriterFormat::MaxNumberLength];
		const int32 Length = FJsonWriterFormat::FormatNumber(Value, Text);
		const std::string Written(Text, Text + Length);
		if (Written != Expected && ++Mismatches <= 10)
		{
			ADD_FAILURE() << "FormatNumber gives " << Written << ", printf " << Expected;
		}
	}
	EXPECT_EQ(Mismatches, 0);
}

// Whatever its place among its neighbours, and whatever the text's length, a character that needs an
// escape gets one.
TEST(JsonWriter, EscapesAtEveryPosition)
{
	const char16_t Specials[] = {u'"', u'\\', 0x00, 0x1F, u'\n'};
	const char16_t* const Escapes[] = {u"\\\"", u"\\\\", u"\\u0000", u"\\u001f", u"\\n"};
	for (int32 Special = 0; Special < 5; ++Special)
	{
		for (int32 Length = 1; Length <= 20; ++Length)
		{
			for (int32 Position = 0; Position < Length; ++Position)
			{
				FString Value;
				FString Expected(u"[\"");
				for (int32 Index = 0; Index < Length; ++Index)
				{
					// Characters just above and far above the escaped range, which must pass as they are.
					const char16_t Plain = Index % 2 == 0 ? char16_t(0x20) : char16_t(0xFF22);
					Value.AppendChar(Index == Position ? Specials[Special] : Plain);
					if (Index == Position)
					{
						Expected += Escapes[Special];
					}
					else
					{
						Expected.AppendChar(Plain);
					}
				}
				Expected += u"\"]";
				EXPECT_EQ(CondensedStringInArray(Value), Expected) << Special << " at " << Position << " of " << Length;
			}
		}
	}
}

// Members are laid out in place in one piece up to a text length of 4096 characters, and piece by piece
// beyond it or where a name needs an escape; both ways must give the same text, also where the piece
// would not fit in what is left of the current block.
TEST(JsonWriter, MembersOfEveryLengthAndEscapeAcrossBlockEnds)
{
	auto Quoted = [](const FString& Text)
	{
		FString Result(u"\"");
		Result.Append(Text.Replace(u"\\", u"\\\\").Replace(u"\"", u"\\\"").Replace(u"\n", u"\\n"));
		Result.Append(u"\"");
		return Result;
	};
	auto TextOf = [](int32 Length, int32 Seed)
	{
		FString Text;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Text.AppendChar(char16_t(u'a' + (Index + Seed) % 26));
		}
		return Text;
	};
	std::vector<int32> Lengths;
	for (int32 Length = 0; Length <= 40; ++Length)
	{
		Lengths.push_back(Length);
	}
	for (const int32 Length : {1023, 1024, 1025, 4095, 4096, 4097, 5000})
	{
		Lengths.push_back(Length);
	}
	FString Pretty;
	FString Condensed;
	TSharedRef<FPrettyWriter> PrettyWriter = FPrettyWriter::Open(&Pretty);
	TSharedRef<FCondensedWriter> CondensedWriter = FCondensedWriter::Open(&Condensed);
	FString ExpectedPretty(u"{");
	FString ExpectedCondensed(u"{");
	PrettyWriter->BeginObject();
	CondensedWriter->BeginObject();
	int32 Member = 0;
	for (int32 Round = 0; Round < 3; ++Round)
	{
		for (const int32 Length : Lengths)
		{
			// No escape, then an escape at the start, in the middle and at the end of the name and the text.
			for (int32 EscapeAt = -1; EscapeAt < 3 && (EscapeAt < 0 || Length > 0); ++EscapeAt)
			{
				FString Name = TextOf(Length, Member);
				FString Value = TextOf(Length, Member + 7);
				if (EscapeAt >= 0)
				{
					const int32 Position = EscapeAt == 0 ? 0 : EscapeAt == 1 ? Length / 2 : Length - 1;
					const char16_t Specials[] = {u'"', u'\\', u'\n'};
					Name[Position] = Specials[(Member + EscapeAt) % 3];
					Value[Position] = Specials[(Member + EscapeAt + 1) % 3];
				}
				const FString Raw = TextOf(Length % 50 + 1, 0).Replace(u"a", u"1");
				PrettyWriter->PutString(Name, Value);
				PrettyWriter->PutRawJson(Name, Raw);
				PrettyWriter->PutNumber(Name, Length);
				CondensedWriter->PutString(Name, Value);
				CondensedWriter->PutRawJson(Name, Raw);
				CondensedWriter->PutNumber(Name, Length);
				const FString Number = FString::Printf(u"%d", Length);
				for (const FString* Text : std::initializer_list<const FString*>{&Value, &Raw, &Number})
				{
					const bool bFirst = Member == 0 && Text == &Value;
					const FString Written = Text == &Value ? Quoted(Value) : *Text;
					ExpectedPretty.Append(bFirst ? u"\n\t" : u",\n\t");
					ExpectedPretty.Append(Quoted(Name));
					ExpectedPretty.Append(u": ");
					ExpectedPretty.Append(Written);
					ExpectedCondensed.Append(bFirst ? u"" : u",");
					ExpectedCondensed.Append(Quoted(Name));
					ExpectedCondensed.Append(u":");
					ExpectedCondensed.Append(Written);
				}
				++Member;
			}
		}
	}
	PrettyWriter->EndObject();
	CondensedWriter->EndObject();
	ExpectedPretty.Append(u"\n}");
	ExpectedCondensed.Append(u"}");
	EXPECT_TRUE(PrettyWriter->Close());
	EXPECT_TRUE(CondensedWriter->Close());
	EXPECT_EQ(Pretty, ExpectedPretty);
	EXPECT_EQ(Condensed, ExpectedCondensed);
}
