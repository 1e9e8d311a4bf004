// Round trips through both directions of the converter, for a value with a member of every property
// kind: exported, then imported into a fresh value, it gives equal data (judged member by member through
// the types' own C++ operations); imported and exported again, it gives the same text. Dates go through
// ExportCallback_WriteISO8601Dates, as a number of ticks beyond 2^53 has no exact JSON form.
#include <gtest/gtest.h>

#include <string>

#include "EveryPropertyKind.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"
#include "TestObjects.h"

using namespace ExportTestSupport;

namespace
{
	// Uses values at the edge of what survives the trip: the lowest signed and highest unsigned
	// numbers up to 32 bits, and 2^53 in size for 64 bits. Reference may be null. Child and
	// Children are left to the caller, so filling a nested sample never recurses.
	void FillSample(UKindSample& Sample, UKindSample* Reference)
	{
		Sample.bFlag = true;
		Sample.bBit = 1;
		Sample.I8 = -128;
		Sample.I16 = -32768;
		// The literal 2147483648 does not fit an int32, so the lowest value is reached by
		// subtraction.
		Sample.I32 = -2147483647 - 1;
		// Up to 2^53 = 9007199254740992 a double holds every integer exactly; beyond it
		// neighbouring integers start to share one double.
		Sample.I64 = -(int64(1) << 53);
		Sample.U8 = 255;
		Sample.U16 = 65535;
		Sample.U32 = 4294967295u;
		Sample.U64 = uint64(1) << 53;
		// 0.1 and 1/3 have no exact binary form, and both are compared without tolerance, so the
		// text must carry enough digits to read back the same bits.
		Sample.F = 0.1f;
		Sample.D = 1.0 / 3.0;
		Sample.Enum = EKindSample::Two;
		Sample.ByteEnum = static_cast<uint8>(EKindSample::One);
		// A quote and a line break, which JSON must escape, and a character outside ASCII.
		Sample.String = u"a \"quoted\"\n\u00e9 line";
		Sample.Name = FName(u"SampleName");
		Sample.Text = FText::FromString(u"Shown text");
		Sample.Fixed[0] = 1;
		Sample.Fixed[1] = -2;
		Sample.Fixed[2] = 3;
		Sample.Inners.Add({7, u"seven"});
		// A zero and an empty string must still come back as an element of their own.
		Sample.Inners.Add({0, FString()});
		Sample.Tags.Add(u"first");
		Sample.Tags.Add(u"Second");
		Sample.ByString.Add(u"Apple", 1);
		Sample.ByString.Add(u"pear", -1);
		Sample.ByName.Add(FName(u"Key"), {2, u"two"});
		Sample.ByEnum.Add(EKindSample::One, 0.5);
		Sample.ByNumber.Add(-5, true);
		Sample.ByNumber.Add(12, false);
		Sample.Inner = {42, u"inner"};
		// Ticks are compared exactly later, so the 250 milliseconds must survive in the written
		// date.
		Sample.When = FDateTime(2026, 12, 21, 12, 30, 15, 250);
		Sample.Color = FColor(10, 20, 30, 40);
		Sample.Linear = FLinearColor(0.25f, 0.5f, 0.75f, 1.0f);
		Sample.Wrapper.JsonObjectFromString(u"{\"kept\":[1,\"two\",null,{\"three\":false}]}");
		Sample.Reference = Reference;
	}

	// Turns the wrapped JSON into text, so that two wrappers are compared by content and not by
	// pointer.
	std::string WrapperText(const FJsonObjectWrapper& Wrapper)
	{
		FString Text;
		Wrapper.JsonObjectToString(Text);
		return Text.ToUtf8();
	}

	// Member by member through the types' own operations: a judge that shares nothing with the converter.
	void ExpectSameSample(const UKindSample& Actual, const UKindSample& Expected, const std::string& Path)
	{
		// The function calls itself, so the path, such as "pretty.Children[1]", tells which sample
		// a failing line belongs to.
		SCOPED_TRACE(Path);
		EXPECT_EQ(Actual.bFlag, Expected.bFlag);
		EXPECT_EQ(Actual.bBit, Expected.bBit);
		EXPECT_EQ(Actual.I8, Expected.I8);
		EXPECT_EQ(Actual.I16, Expected.I16);
		EXPECT_EQ(Actual.I32, Expected.I32);
		EXPECT_EQ(Actual.I64, Expected.I64);
		EXPECT_EQ(Actual.U8, Expected.U8);
		EXPECT_EQ(Actual.U16, Expected.U16);
		EXPECT_EQ(Actual.U32, Expected.U32);
		EXPECT_EQ(Actual.U64, Expected.U64);
		EXPECT_EQ(Actual.F, Expected.F);
		EXPECT_EQ(Actual.D, Expected.D);
		EXPECT_EQ(Actual.Enum, Expected.Enum);
		EXPECT_EQ(Actual.ByteEnum, Expected.ByteEnum);
		// Compared as UTF-8 bytes, so that a difference in case alone counts as a difference.
		EXPECT_EQ(Actual.String.ToUtf8(), Expected.String.ToUtf8());
		EXPECT_EQ(Actual.Name.ToString().ToUtf8(), Expected.Name.ToString().ToUtf8());
		EXPECT_EQ(Actual.Text.ToString().ToUtf8(), Expected.Text.ToString().ToUtf8());
		for (int32 Index = 0; Index < 3; ++Index)
		{
			EXPECT_EQ(Actual.Fixed[Index], Expected.Fixed[Index]) << Index;
		}
		EXPECT_TRUE(Actual.Inners == Expected.Inners);
		// A set holds no duplicates, so equal counts and every expected tag found mean equal sets,
		// whatever their order.
		EXPECT_EQ(Actual.Tags.Num(), Expected.Tags.Num());
		for (const FString& Tag : Expected.Tags)
		{
			EXPECT_TRUE(Actual.Tags.Contains(Tag)) << Tag.ToUtf8();
		}
		// The ASSERT inside leaves only this lambda, so the maps after a failing one are still
		// compared.
		const auto ExpectSameMap = [](const auto& ActualMap, const auto& ExpectedMap, const char* Member) {
			EXPECT_EQ(ActualMap.Num(), ExpectedMap.Num()) << Member;
			for (const auto& Pair : ExpectedMap)
			{
				const auto* Found = ActualMap.Find(Pair.Key);
				ASSERT_NE(Found, nullptr) << Member;
				EXPECT_TRUE(*Found == Pair.Value) << Member;
			}
		};
		ExpectSameMap(Actual.ByString, Expected.ByString, "ByString");
		ExpectSameMap(Actual.ByName, Expected.ByName, "ByName");
		ExpectSameMap(Actual.ByEnum, Expected.ByEnum, "ByEnum");
		ExpectSameMap(Actual.ByNumber, Expected.ByNumber, "ByNumber");
		EXPECT_TRUE(Actual.Inner == Expected.Inner);
		EXPECT_EQ(Actual.When.GetTicks(), Expected.When.GetTicks());
		EXPECT_TRUE(Actual.Color == Expected.Color);
		EXPECT_TRUE(Actual.Linear == Expected.Linear);
		EXPECT_EQ(WrapperText(Actual.Wrapper), WrapperText(Expected.Wrapper));
		// A reference written as text finds the same object; a nested object is made anew, alike.
		EXPECT_EQ(Actual.Reference, Expected.Reference);
		// Stops here if only one side has a child; otherwise the recursion below would dereference
		// null.
		ASSERT_EQ(Actual.Child != nullptr, Expected.Child != nullptr);
		if (Expected.Child != nullptr)
		{
			EXPECT_NE(Actual.Child, Expected.Child);
			ExpectSameSample(*Actual.Child, *Expected.Child, Path + ".Child");
		}
		// Must be an ASSERT, as the loop indexes both arrays by the expected count.
		ASSERT_EQ(Actual.Children.Num(), Expected.Children.Num());
		for (int32 Index = 0; Index < Expected.Children.Num(); ++Index)
		{
			ExpectSameSample(*Actual.Children[Index], *Expected.Children[Index], Path + ".Children[" + std::to_string(Index) + "]");
		}
	}

	bool ExportSample(const UKindSample& Sample, FString& OutText, bool bPretty)
	{
		return FJsonObjectConverter::UStructToJsonObjectString(StaticClass<UKindSample>(), &Sample, OutText, 0, 0, 0,
			&FJsonObjectConverter::ExportCallback_WriteISO8601Dates, bPretty);
	}
}

TEST(JsonObjectConverterRoundTrip, EveryPropertyKindExportsImportsAndExportsAlike)
{
	FTestObjects Objects;
	// Lives outside the sample and has a name, so that the reference can be written as its path
	// and found again on import.
	UKindSample* const Target = Objects.Make<UKindSample>(nullptr, u"RoundTripTarget");
	UKindSample* const Sample = Objects.Make<UKindSample>();
	FillSample(*Sample, Target);
	Sample->Child = Objects.Make<UKindSample>(Sample);
	// The child covers the null reference, and its different Enum shows up any mix-up with its
	// parent.
	FillSample(*Sample->Child, nullptr);
	Sample->Child->Enum = EKindSample::One;
	// These two stay unfilled, so defaults make the trip too; the String of the second shows
	// whether order is kept.
	Sample->Children.Add(Objects.Make<UKindSample>(Sample));
	Sample->Children.Add(Objects.Make<UKindSample>(Sample));
	Sample->Children[1]->String = u"second child";

	for (const bool bPretty : {false, true})
	{
		FString Text;
		ASSERT_TRUE(ExportSample(*Sample, Text, bPretty));
		// A new target for each pass, so that values from the first cannot hide a member the
		// second fails to import.
		UKindSample* const Fresh = Objects.Make<UKindSample>();
		FText Reason;
		ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Text, StaticClass<UKindSample>(), Fresh, 0, 0, true, &Reason, nullptr))
			<< Reason.ToString().ToUtf8() << "\n" << Text.ToUtf8();
		ExpectSameSample(*Fresh, *Sample, bPretty ? "pretty" : "condensed");

		FString TextAgain;
		ASSERT_TRUE(ExportSample(*Fresh, TextAgain, bPretty));
		// Catches what the member comparison cannot see, such as a changed key order or number
		// format.
		EXPECT_EQ(TextAgain.ToUtf8(), Text.ToUtf8());
	}
}
