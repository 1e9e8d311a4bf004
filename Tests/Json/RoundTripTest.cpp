// Documents generated at random from fixed seeds are written, read back and compared structurally, in
// both layouts: whatever the writer writes, the reader must read back as the same document, and a
// second writing must give the same text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "JsonDocumentEquality.h"
#include "JsonTextWriting.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FPretty = TPrettyJsonPrintPolicy<char16_t>;
	using FCondensed = TCondensedJsonPrintPolicy<char16_t>;

	// Writes any value (a root object or a root array) with the serializer's walk.
	template<class PrintPolicy>
	FString WriteValue(const TSharedPtr<FJsonValue>& Value)
	{
		FString Text;
		EXPECT_TRUE(JsonTextWriting::WriteDocument<PrintPolicy>(Value, Text));
		return Text;
	}

	// Reads a whole document; an empty pointer (and a test failure naming the reader's error) if it fails.
	TSharedPtr<FJsonValue> ReadValue(const FString& Text, EJsonReadFlags Flags = EJsonReadFlags::None)
	{
		const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
		FJsonSerializer::StackState Root;
		if (!FJsonSerializer::ReadDocument(*Reader, Root, Flags))
		{
			ADD_FAILURE() << "read failed: " << Reader->GetErrorText().ToUtf8();
			return TSharedPtr<FJsonValue>();
		}
		if (Root.Type == EJson::Object)
		{
			return MakeShared<FJsonValueObject>(Root.Object);
		}
		return MakeShared<FJsonValueArray>(Root.Array);
	}

	TArray<TSharedPtr<FJsonValue>>& GetElements(const TSharedPtr<FJsonValue>& ArrayValue)
	{
		TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		OSTRELLE_CHECK(ArrayValue->TryGetArray(Elements));
		return *Elements;
	}

	// Random documents. Containers are filled from a work list, not by recursion, so depth is free.
	class FRandomDocumentGenerator
	{
	public:
		explicit FRandomDocumentGenerator(uint64 Seed)
			: Random(Seed)
		{
		}

		// A root object or array with about NodeBudget values, nested at most MaxDepth deep.
		TSharedPtr<FJsonValue> MakeDocument(int32 NodeBudget, int32 MaxDepth)
		{
			struct FOpenContainer
			{
				TSharedPtr<FJsonValue> Container;
				int32 Depth;
			};
			TSharedPtr<FJsonValue> Root = MakeContainer(Chance(0.7) ? EJson::Object : EJson::Array);
			std::vector<FOpenContainer> Pending{{Root, 1}};
			int32 Remaining = NodeBudget;
			while (!Pending.empty())
			{
				const FOpenContainer Open = Pending.back();
				Pending.pop_back();
				const int32 ChildCount = Remaining <= 0 ? 0 : Pick(0, std::min(Remaining, Chance(0.1) ? 60 : 8));
				std::vector<FString> Keys;
				for (int32 Child = 0; Child < ChildCount; ++Child)
				{
					--Remaining;
					const bool bMayNest = Open.Depth < MaxDepth;
					TSharedPtr<FJsonValue> Value = MakeValue(bMayNest ? 0.35 : 0.0);
					if (Value->Type == EJson::Array || Value->Type == EJson::Object)
					{
						Pending.push_back({Value, Open.Depth + 1});
					}
					if (Open.Container->Type == EJson::Array)
					{
						GetElements(Open.Container).Add(Value);
					}
					else
					{
						Keys.push_back(MakeKey(Keys));
						Open.Container->AsObject()->SetField(Keys.back(), Value);
					}
				}
			}
			return Root;
		}

		TSharedPtr<FJsonValue> MakeContainer(EJson Kind)
		{
			if (Kind == EJson::Array)
			{
				return MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>());
			}
			return MakeShared<FJsonValueObject>(MakeShared<FJsonObject>());
		}

		// A scalar, or with ContainerChance an empty array or object to be filled later.
		TSharedPtr<FJsonValue> MakeValue(double ContainerChance)
		{
			if (Chance(ContainerChance))
			{
				return MakeContainer(Chance(0.5) ? EJson::Array : EJson::Object);
			}
			switch (Pick(0, 4))
			{
			case 0: return MakeShared<FJsonValueNull>();
			case 1: return MakeShared<FJsonValueBoolean>(Chance(0.5));
			case 2: return MakeShared<FJsonValueNumber>(MakeNumber());
			default: return MakeShared<FJsonValueString>(MakeString());
			}
		}

		// Finite doubles of every shape: small integers, decimal fractions, extremes, signed zeros,
		// subnormals, and arbitrary bit patterns.
		double MakeNumber()
		{
			static constexpr double Special[] = {0.0, -0.0, 1.0, -1.0, 0.1, 1e16, 1e17, 1e21, 1e-5, 5e-324,
				2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308, 9007199254740993.0};
			switch (Pick(0, 3))
			{
			case 0: return static_cast<double>(Pick(-100000, 100000));
			case 1: return static_cast<double>(Pick(-99999, 99999)) / std::pow(10.0, Pick(1, 8));
			case 2: return Special[Pick(0, static_cast<int32>(std::size(Special)) - 1)];
			default:
				while (true)
				{
					const uint64 Bits = Random();
					double Number = 0.0;
					std::memcpy(&Number, &Bits, sizeof(Number));
					if (std::isfinite(Number))
					{
						return Number;
					}
				}
			}
		}

		// Text that exercises the escaping: quotes, backslashes, every control character, DEL, slash,
		// non-ASCII letters, surrogate pairs and lone surrogates of both halves.
		FString MakeString()
		{
			FString Text;
			const int32 Length = Chance(0.05) ? Pick(2040, 2100) : Pick(0, 12);
			for (int32 Index = 0; Index < Length; ++Index)
			{
				switch (Pick(0, 9))
				{
				case 0: Text.AppendChar(static_cast<char16_t>(Pick(0, 0x1F))); break;
				case 1: Text.AppendChar(Chance(0.5) ? u'"' : u'\\'); break;
				case 2: Text.AppendChar(Chance(0.5) ? u'/' : char16_t(0x7F)); break;
				case 3: Text.AppendChar(static_cast<char16_t>(Pick(0x80, 0xD7FF))); break;
				case 4: Text.AppendChar(static_cast<char16_t>(Pick(0xE000, 0xFFFF))); break;
				case 5:
					Text.AppendChar(static_cast<char16_t>(Pick(0xD800, 0xDBFF)));
					Text.AppendChar(static_cast<char16_t>(Pick(0xDC00, 0xDFFF)));
					break;
				case 6: Text.AppendChar(static_cast<char16_t>(Pick(0xD800, 0xDFFF))); break;
				default: Text.AppendChar(static_cast<char16_t>(Pick(0x20, 0x7E))); break;
				}
			}
			return Text;
		}

		// Mostly fresh names; sometimes an earlier name of the same object in other ASCII letter case
		// (which collapses into the earlier member by design), or with an accented letter changed in case
		// (which must not).
		FString MakeKey(const std::vector<FString>& Earlier)
		{
			if (!Earlier.empty() && Chance(0.2))
			{
				const FString& Previous = Earlier[static_cast<size_t>(Pick(0, static_cast<int32>(Earlier.size()) - 1))];
				return Chance(0.5) ? Previous.ToUpper() : Previous.ToLower();
			}
			static const char16_t* const Stems[] = {u"name", u"Name", u"ID", u"value", u"\u00E9t\u00E9", u"\u00C9T\u00C9", u"", u"a\"b", u"tab\t"};
			FString Key(Stems[Pick(0, static_cast<int32>(std::size(Stems)) - 1)]);
			if (Chance(0.5))
			{
				Key += FString::FromInt(Pick(0, 20));
			}
			if (Chance(0.1))
			{
				Key += MakeString();
			}
			return Key;
		}

		bool Chance(double Probability)
		{
			return std::uniform_real_distribution<double>(0.0, 1.0)(Random) < Probability;
		}

		int32 Pick(int32 Low, int32 High)
		{
			return std::uniform_int_distribution<int32>(Low, High)(Random);
		}

	private:
		std::mt19937_64 Random;
	};

	// Write, read back, compare, write again: the property every document must have in one layout.
	template<class PrintPolicy>
	void ExpectRoundTrip(const TSharedPtr<FJsonValue>& Document)
	{
		const FString FirstText = WriteValue<PrintPolicy>(Document);
		const TSharedPtr<FJsonValue> ReadBack = ReadValue(FirstText);
		ASSERT_TRUE(ReadBack.IsValid());
		EXPECT_EQ(DescribeJsonDifference(Document, ReadBack), "");
		EXPECT_TRUE(WriteValue<PrintPolicy>(ReadBack) == FirstText);
	}
}

TEST(JsonRoundTrip, RandomDocumentsInBothLayouts)
{
	FRandomDocumentGenerator Generator(0x05735E11Eu);
	for (int32 Iteration = 0; Iteration < 300; ++Iteration)
	{
		SCOPED_TRACE("document " + std::to_string(Iteration));
		const TSharedPtr<FJsonValue> Document = Generator.MakeDocument(Iteration < 250 ? 40 : 2000, Iteration % 10 == 0 ? 60 : 8);
		ExpectRoundTrip<FPretty>(Document);
		ExpectRoundTrip<FCondensed>(Document);
	}
}

TEST(JsonRoundTrip, NumbersAsTextKeepTheWrittenText)
{
	FRandomDocumentGenerator Generator(20240611u);
	for (int32 Iteration = 0; Iteration < 100; ++Iteration)
	{
		SCOPED_TRACE("document " + std::to_string(Iteration));
		const TSharedPtr<FJsonValue> Document = Generator.MakeDocument(60, 6);
		const FString Condensed = WriteValue<FCondensed>(Document);
		const TSharedPtr<FJsonValue> AsText = ReadValue(Condensed, EJsonReadFlags::NumbersAsText);
		ASSERT_TRUE(AsText.IsValid());
		// Each number's text reads back as the same double, and is written back unchanged.
		EXPECT_EQ(DescribeJsonDifference(Document, AsText), "");
		EXPECT_TRUE(WriteValue<FCondensed>(AsText) == Condensed);
		const TSharedPtr<FJsonValue> FromPretty = ReadValue(WriteValue<FPretty>(AsText), EJsonReadFlags::NumbersAsText);
		EXPECT_EQ(DescribeJsonDifference(AsText, FromPretty), "");
	}
}

namespace
{
	// Levels alternating objects (every third level) and arrays, with a scalar beside the deeper
	// container on every tenth level.
	TSharedPtr<FJsonValue> MakeDeepDocument(int32 Depth)
	{
		FRandomDocumentGenerator Generator(7u);
		const TSharedPtr<FJsonValue> Root = Generator.MakeContainer(EJson::Object);
		TSharedPtr<FJsonValue> Innermost = Root;
		for (int32 Level = 0; Level < Depth; ++Level)
		{
			const TSharedPtr<FJsonValue> Child = Generator.MakeContainer(Level % 3 == 0 ? EJson::Object : EJson::Array);
			const TSharedPtr<FJsonValue> Beside = Level % 10 == 0 ? Generator.MakeValue(0.0) : TSharedPtr<FJsonValue>();
			if (Innermost->Type == EJson::Array)
			{
				if (Beside.IsValid())
				{
					GetElements(Innermost).Add(Beside);
				}
				GetElements(Innermost).Add(Child);
			}
			else
			{
				if (Beside.IsValid())
				{
					Innermost->AsObject()->SetField(u"s", Beside);
				}
				Innermost->AsObject()->SetField(u"deeper", Child);
			}
			Innermost = Child;
		}
		return Root;
	}
}

TEST(JsonRoundTrip, DeepNesting)
{
	// The pretty layout indents every line by its depth, so its text grows with the square of the depth.
	ExpectRoundTrip<FPretty>(MakeDeepDocument(2000));
	ExpectRoundTrip<FCondensed>(MakeDeepDocument(100000));
}

TEST(JsonRoundTrip, WideContainers)
{
	FRandomDocumentGenerator Generator(99u);
	const TSharedPtr<FJsonValue> Root = Generator.MakeContainer(EJson::Array);
	const TSharedPtr<FJsonValue> Wide = Generator.MakeContainer(EJson::Object);
	for (int32 Index = 0; Index < 20000; ++Index)
	{
		GetElements(Root).Add(Generator.MakeValue(0.0));
		Wide->AsObject()->SetField(FString(u"member") + FString::FromInt(Index), Generator.MakeValue(0.0));
	}
	GetElements(Root).Add(Wide);
	ExpectRoundTrip<FPretty>(Root);
	ExpectRoundTrip<FCondensed>(Root);
}

TEST(JsonRoundTrip, KeysEqualUpToAsciiCaseAreOneMember)
{
	const TSharedPtr<FJsonValue> Document = ReadValue(FString(u"{\"Key\":1,\"\u00E9\":2,\"KEY\":3,\"\u00C9\":4,\"key\":[5]}"));
	ASSERT_TRUE(Document.IsValid());
	const TSharedRef<FJsonObject> Expected = MakeShared<FJsonObject>();
	TArray<TSharedPtr<FJsonValue>> Five;
	Five.Add(MakeShared<FJsonValueNumber>(5.0));
	Expected->SetField(u"key", MakeShared<FJsonValueArray>(Five));
	Expected->SetField(u"\u00E9", MakeShared<FJsonValueNumber>(2.0));
	Expected->SetField(u"\u00C9", MakeShared<FJsonValueNumber>(4.0));
	EXPECT_EQ(DescribeJsonDifference(MakeShared<FJsonValueObject>(Expected), Document), "");
	ExpectRoundTrip<FPretty>(Document);
	ExpectRoundTrip<FCondensed>(Document);
}

TEST(JsonRoundTrip, ComparisonFindsEachKindOfDifference)
{
	const struct
	{
		const char16_t* Expected;
		const char16_t* Actual;
		const char* Difference;
	} Cases[] = {
		{u"{\"a\":[1,{\"b\":true}]}", u"{\"a\":[1,{\"b\":false}]}", "$.a[1].b: booleans differ"},
		{u"[\"x\"]", u"[\"X\"]", "$[0]: expected \"x\", got \"X\""},
		{u"[0]", u"[-0]", "$[0]: expected 0, got -0"},
		{u"[1,2]", u"[1]", "$: expected 2 elements, got 1"},
		{u"{\"a\":1}", u"{\"A\":1}", "$.a: member name differs, got \"A\" at that place"},
		{u"{\"a\":1,\"b\":2}", u"{\"b\":2,\"a\":1}", "$.a: member name differs, got \"b\" at that place"},
		{u"{\"a\":null}", u"{\"a\":{}}", "$.a: expected a Null, got a Object"},
		{u"[[],[[]]]", u"[[],[[]]]", ""},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Expected).ToUtf8());
		EXPECT_EQ(DescribeJsonDifference(ReadValue(FString(Case.Expected)), ReadValue(FString(Case.Actual))), Case.Difference);
	}
}
