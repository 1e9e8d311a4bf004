/*
 * Checks the text form of properties: ExportTextItem appends a value as text, and ImportText reads
 * it back and returns the position after it, or null with a message to the output device.
 * FTextFixture has members of many kinds, MakeFilledFixture gives them values that are awkward to
 * write as text, and FTextHolder wraps the fixture so that it can be handled as one struct
 * property. Round trips are judged twice, by the properties' Identical and by ExpectSameFixture.
 * With the StandaloneText flag a name, path or string takes the whole text; without it, reading
 * stops where the value ends.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Diagnostics/OutputDevice.h"
#include "Properties/StructProperty.h"
#include "TestObjects.h"

namespace
{
	// Keeps the messages in order of arrival, so a test can ask for exactly one complaint, or
	// none, and look at its wording. Verbosity and category are dropped.
	class FRecordingDevice : public FOutputDevice
	{
	public:
		void Serialize(const char16_t* Message, ELogVerbosity, const FName&) override { Messages.Add(FString(Message)); }
		TArray<FString> Messages;
	};

	// Signed, with a negative entry and gaps between the values, so a number without an entry,
	// such as 9, is possible.
	enum class ETextFruit : int16
	{
		Apple = 1,
		Pear = -2,
	};

	// An enum cannot hold a static member function, so its description is a free function next to
	// it.
	void DescribeType(TEnumDescriber<ETextFruit>& Enum)
	{
		Enum.Name(u"ETextFruit").Package(u"/Script/ReflectionTests").Entry(u"Apple", ETextFruit::Apple).Entry(u"Pear", ETextFruit::Pear);
	}

	struct FTextPoint
	{
		int32 X = 0;
		FString Label;
		// Used by the set of points and by the comparisons below, and it is what makes the struct
		// announce a native Identical.
		bool operator==(const FTextPoint&) const = default;

		static void DescribeType(TStructDescriber<FTextPoint>& Type)
		{
			Type.Name(u"TextPoint").Package(u"/Script/ReflectionTests");
			Type.Property(u"X", &FTextPoint::X);
			Type.Property(u"Label", &FTextPoint::Label);
		}
	};

	// Hashing X alone is enough: equal points have equal X and so equal hashes, and points that
	// differ only in Label share a hash but are told apart by operator==.
	uint32 GetTypeHash(const FTextPoint& Point)
	{
		// The qualification is needed: inside this namespace the function for FTextPoint hides the
		// global overloads, so an unqualified call would not find the one for int32.
		return ::GetTypeHash(Point.X);
	}

	// A struct with its own text form: "#" and the value in hexadecimal.
	struct FTextCode
	{
		uint32 Code = 0;

		// Appends to Out, which may already hold the text before this member, and ignores the
		// default value and the flags.
		bool ExportTextItem(FString& Out, const FTextCode&, UObject*, int32, UObject*) const
		{
			Out.Appendf(u"#%X", Code);
			return true;
		}

		// Moves Cursor only on success. A "#" without a hexadecimal digit after it is refused, and
		// Cursor[1] may be read because the character before it is known not to be the terminator.
		bool ImportTextItem(const char16_t*& Cursor, int32, UObject*, FOutputDevice*)
		{
			if (*Cursor != u'#' || !FChar::IsHexDigit(Cursor[1]))
			{
				return false;
			}
			Code = 0;
			// Steps over the "#" first, then takes digits up to the first other character. For
			// "BEEF" Code goes 11, 190, 3054, 48879, which is 0xBEEF.
			for (++Cursor; FChar::IsHexDigit(*Cursor); ++Cursor)
			{
				Code = Code * 16 + static_cast<uint32>(FChar::DigitValue(*Cursor));
			}
			return true;
		}

		static void DescribeType(TStructDescriber<FTextCode>& Type)
		{
			Type.Name(u"TextCode").Package(u"/Script/ReflectionTests");
			Type.Property(u"Code", &FTextCode::Code);
		}
	};

	class UTextThing : public UObject
	{
	public:
		int32 Size = 0;

		static void DescribeType(TClassDescriber<UTextThing>& Type)
		{
			Type.Name(u"TextThing").Package(u"/Script/ReflectionTests");
			Type.Property(u"Size", &UTextThing::Size);
		}
	};

	// Holds an array of itself, which gives the tests nesting of whatever depth they need.
	struct FTextNode
	{
		TArray<FTextNode> Children;

		static void DescribeType(TStructDescriber<FTextNode>& Type)
		{
			Type.Name(u"TextNode").Package(u"/Script/ReflectionTests");
			Type.Property(u"Children", &FTextNode::Children);
		}
	};

	struct FTextFixture
	{
		bool bFlag = false;
		uint8 bBit : 1 = 0;
		int8 I8 = 0;
		int32 I32 = 0;
		int64 I64 = 0;
		uint64 U64 = 0;
		float F = 0;
		double D = 0;
		ETextFruit Fruit = ETextFruit::Apple;
		uint8 ByteFruit = 0;
		FString String;
		FName Name;
		FText Text;
		TArray<FString> Strings;
		TSet<int32> Numbers;
		TMap<FName, FTextPoint> Points;
		TSet<FTextPoint> PointSet;
		FTextPoint Point;
		FTextCode Code;
		UTextThing* Thing = nullptr;
		int32 Slots[3] = {};
		TArray<TMap<FString, TArray<int32>>> Nested;
		FTextNode Tree;

		static void DescribeType(TStructDescriber<FTextFixture>& Type)
		{
			Type.Name(u"TextFixture").Package(u"/Script/ReflectionTests");
			Type.Property(u"bFlag", &FTextFixture::bFlag);
			// A bit-field has no address to point at, so it is described through a setter.
			Type.BitfieldProperty(u"bBit", [](FTextFixture& Value, bool bValue) { Value.bBit = bValue; });
			Type.Property(u"I8", &FTextFixture::I8);
			Type.Property(u"I32", &FTextFixture::I32);
			Type.Property(u"I64", &FTextFixture::I64);
			Type.Property(u"U64", &FTextFixture::U64);
			Type.Property(u"F", &FTextFixture::F);
			Type.Property(u"D", &FTextFixture::D);
			Type.Property(u"Fruit", &FTextFixture::Fruit);
			// A plain byte that takes its text from the enum: the value 1 is exported as Apple.
			Type.Property(u"ByteFruit", &FTextFixture::ByteFruit).ByteEnum<ETextFruit>();
			Type.Property(u"String", &FTextFixture::String);
			Type.Property(u"Name", &FTextFixture::Name);
			// The flag makes ValidateImportFlags refuse the property; ImportText itself still
			// reads it, which the round trip over all properties relies on.
			Type.Property(u"Text", &FTextFixture::Text).Flags(EPropertyFlags::NoTextImport);
			Type.Property(u"Strings", &FTextFixture::Strings);
			Type.Property(u"Numbers", &FTextFixture::Numbers);
			Type.Property(u"Points", &FTextFixture::Points);
			Type.Property(u"PointSet", &FTextFixture::PointSet);
			Type.Property(u"Point", &FTextFixture::Point);
			Type.Property(u"Code", &FTextFixture::Code);
			Type.Property(u"Thing", &FTextFixture::Thing);
			// A static array is one property with a dimension of 3, and its elements are addressed
			// by index.
			Type.Property(u"Slots", &FTextFixture::Slots);
			Type.Property(u"Nested", &FTextFixture::Nested);
			Type.Property(u"Tree", &FTextFixture::Tree);
		}
	};

	// Holds a fixture, so that the whole fixture has a struct property to export and import through.
	struct FTextHolder
	{
		FTextFixture Fixture;

		static void DescribeType(TStructDescriber<FTextHolder>& Type)
		{
			Type.Name(u"TextHolder").Package(u"/Script/ReflectionTests");
			Type.Property(u"Fixture", &FTextHolder::Fixture);
		}
	};

	// The check stops a misspelled name here, before a test uses the null pointer.
	const FProperty* FixtureProperty(const char16_t* Name)
	{
		const FProperty* Property = StaticStruct<FTextFixture>()->FindPropertyByName(FName(Name));
		OSTRELLE_CHECK(Property != nullptr);
		return Property;
	}

	// Container is the struct that holds the member, not the member itself. No default is passed,
	// so nothing is left out for being equal to one. Of a static array this gives the first
	// element only.
	FString ExportOf(const FProperty* Property, const void* Container)
	{
		FString Text;
		Property->ExportTextItem(Text, Property->GetValueAddress(Container), nullptr, nullptr, 0);
		return Text;
	}

	// Thing is kept as a plain pointer, and importing its text looks the object up by path, so it
	// must stay alive as long as the fixture is used.
	FTextFixture MakeFilledFixture(UTextThing* Thing)
	{
		FTextFixture Value;
		Value.bFlag = true;
		Value.bBit = 1;
		Value.I8 = -128;
		Value.I32 = 123456;
		Value.I64 = std::numeric_limits<int64>::min();
		Value.U64 = std::numeric_limits<uint64>::max();
		Value.F = 0.1f;
		Value.D = -1.0e300;
		// No entry has this value, so it has to be exported as a number.
		Value.Fruit = static_cast<ETextFruit>(9);
		Value.ByteFruit = 1;
		// Holds what must be escaped (a quote, a backslash, a line break, a control character)
		// next to what must not: an accented letter and a character that takes two char16_t units.
		Value.String = u"quote \" backslash \\ line\nend \u00E9 \U0001F600 bell \a";
		Value.Name = FName(u"Name with spaces");
		Value.Text = FText::FromString(FString(u"Display (text), with = signs"));
		Value.Strings = {u"", u"two words", u"(paren"};
		Value.Numbers = {5, -3, 8};
		Value.Points.Add(FName(u"origin"), FTextPoint{0, u"O"});
		// The space in the key and the comma in the label would end a word if they were not
		// quoted.
		Value.Points.Add(FName(u"far away"), FTextPoint{99, u"F,A"});
		Value.PointSet.Add(FTextPoint{4, u"four"});
		Value.Point = FTextPoint{-7, u"seven"};
		Value.Code.Code = 0xBEEF;
		Value.Thing = Thing;
		Value.Slots[0] = 1;
		// Slots[1] keeps its 0, so an element written to the wrong index would show.
		Value.Slots[2] = 3;
		// The first map stays empty and has to come back as an empty map, not vanish from the
		// array.
		Value.Nested.SetNum(2);
		Value.Nested[1].Add(u"k", TArray<int32>{1, 2});
		Value.Tree.Children.SetNum(2);
		// The first child is a leaf and the second has one leaf of its own, so the two branches
		// differ in shape.
		Value.Tree.Children[1].Children.SetNum(1);
		return Value;
	}
}

TEST(PropertyText, ExportedFormsOfEachKind)
{
	FTestObjects Objects;
	UTextThing* Thing = Objects.Make<UTextThing>(nullptr, u"TextExportThing");
	const FTextFixture Value = MakeFilledFixture(Thing);
	struct FRow
	{
		const char16_t* Property;
		const char16_t* Expected;
	};
	// The expected strings are escaped twice, once for C++ and once for the text form. A name
	// standing alone is bare even with spaces, while the map key "far away" is quoted. The float
	// comes out as 0.1, not as the long expansion of its nearest double, and an empty container is
	// still written as ().
	const FRow Rows[] = {
		{u"bFlag", u"True"},
		{u"bBit", u"True"},
		{u"I8", u"-128"},
		{u"I64", u"-9223372036854775808"},
		{u"U64", u"18446744073709551615"},
		{u"F", u"0.1"},
		{u"D", u"-1e+300"},
		{u"Fruit", u"9"},
		{u"ByteFruit", u"Apple"},
		{u"String", u"\"quote \\\" backslash \\\\ line\\nend \u00E9 \U0001F600 bell \\u0007\""},
		{u"Name", u"Name with spaces"},
		{u"Text", u"\"Display (text), with = signs\""},
		{u"Strings", u"(\"\",\"two words\",\"(paren\")"},
		{u"Numbers", u"(5,-3,8)"},
		{u"Points", u"(origin=(X=0,Label=\"O\"),\"far away\"=(X=99,Label=\"F,A\"))"},
		{u"Point", u"(X=-7,Label=\"seven\")"},
		{u"Code", u"#BEEF"},
		{u"Thing", u"/Transient.TextExportThing"},
		{u"Nested", u"((),(\"k\"=(1,2)))"},
		{u"Tree", u"(Children=((Children=()),(Children=((Children=())))))"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Property).ToUtf8());
		EXPECT_EQ(ExportOf(FixtureProperty(Row.Property), &Value), FString(Row.Expected));
	}
	// A fresh fixture shows the empty forms: a null object and an unset name are both None, while
	// the enum's default has an entry and is written by name.
	FTextFixture Empty;
	EXPECT_EQ(ExportOf(FixtureProperty(u"Thing"), &Empty), FString(u"None"));
	EXPECT_EQ(ExportOf(FixtureProperty(u"Name"), &Empty), FString(u"None"));
	EXPECT_EQ(ExportOf(FixtureProperty(u"Fruit"), &Empty), FString(u"Apple"));
	EXPECT_EQ(ExportOf(FixtureProperty(u"Strings"), &Empty), FString(u"()"));
}

namespace
{
	// Member by member through the types' own C++ operations: a judge that shares nothing with the
	// properties' Identical.
	void ExpectSameFixture(const FTextFixture& Actual, const FTextFixture& Expected)
	{
		EXPECT_EQ(Actual.bFlag, Expected.bFlag);
		EXPECT_EQ(Actual.bBit, Expected.bBit);
		EXPECT_EQ(Actual.I8, Expected.I8);
		EXPECT_EQ(Actual.I32, Expected.I32);
		EXPECT_EQ(Actual.I64, Expected.I64);
		EXPECT_EQ(Actual.U64, Expected.U64);
		// Compared exactly, without a tolerance: the text has to carry enough digits to give the
		// same number back.
		EXPECT_EQ(Actual.F, Expected.F);
		EXPECT_EQ(Actual.D, Expected.D);
		EXPECT_EQ(Actual.Fruit, Expected.Fruit);
		EXPECT_EQ(Actual.ByteFruit, Expected.ByteFruit);
		EXPECT_EQ(Actual.String, Expected.String);
		EXPECT_EQ(Actual.Name.ToString(), Expected.Name.ToString());
		EXPECT_EQ(Actual.Text.ToString(), Expected.Text.ToString());
		EXPECT_EQ(Actual.Strings, Expected.Strings);
		EXPECT_EQ(Actual.Numbers.Num(), Expected.Numbers.Num());
		// With equal counts, finding each expected number is enough to show the sets are equal,
		// whatever their order.
		for (const int32 Number : Expected.Numbers)
		{
			EXPECT_TRUE(Actual.Numbers.Contains(Number)) << Number;
		}
		EXPECT_EQ(Actual.Points.Num(), Expected.Points.Num());
		for (const auto& Pair : Expected.Points)
		{
			const FTextPoint* Point = Actual.Points.Find(Pair.Key);
			// A failed ASSERT leaves only this function, before the pointer is used; the calling
			// test goes on.
			ASSERT_NE(Point, nullptr) << Pair.Key.ToString().ToUtf8();
			EXPECT_TRUE(*Point == Pair.Value) << Pair.Key.ToString().ToUtf8();
		}
		EXPECT_EQ(Actual.PointSet.Num(), Expected.PointSet.Num());
		for (const FTextPoint& Point : Expected.PointSet)
		{
			EXPECT_TRUE(Actual.PointSet.Contains(Point)) << Point.X;
		}
		EXPECT_TRUE(Actual.Point == Expected.Point);
		EXPECT_EQ(Actual.Code.Code, Expected.Code.Code);
		EXPECT_EQ(Actual.Thing, Expected.Thing);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			EXPECT_EQ(Actual.Slots[Index], Expected.Slots[Index]) << Index;
		}
		// The counts must agree before the loop indexes both arrays.
		ASSERT_EQ(Actual.Nested.Num(), Expected.Nested.Num());
		for (int32 Index = 0; Index < Expected.Nested.Num(); ++Index)
		{
			EXPECT_EQ(Actual.Nested[Index].Num(), Expected.Nested[Index].Num()) << Index;
			for (const auto& Pair : Expected.Nested[Index])
			{
				const TArray<int32>* Numbers = Actual.Nested[Index].Find(Pair.Key);
				ASSERT_NE(Numbers, nullptr) << Pair.Key.ToUtf8();
				EXPECT_EQ(*Numbers, Pair.Value) << Pair.Key.ToUtf8();
			}
		}
		// The tree's shape, walked without recursion.
		TArray<std::pair<const FTextNode*, const FTextNode*>> Pending = {{&Actual.Tree, &Expected.Tree}};
		while (!Pending.IsEmpty())
		{
			// The pair is copied out of Pending, and its pointers lead into the two trees, so the
			// Add calls below may move Pending's storage without harm.
			const auto [ActualNode, ExpectedNode] = Pending.Pop();
			ASSERT_EQ(ActualNode->Children.Num(), ExpectedNode->Children.Num());
			for (int32 Index = 0; Index < ExpectedNode->Children.Num(); ++Index)
			{
				Pending.Add({&ActualNode->Children[Index], &ExpectedNode->Children[Index]});
			}
		}
	}
}

TEST(PropertyText, EveryKindRoundTripsThroughItsTextForm)
{
	FTestObjects Objects;
	UTextThing* Thing = Objects.Make<UTextThing>();
	const FTextFixture Original = MakeFilledFixture(Thing);
	FRecordingDevice Device;
	// Each member comes back through its own text alone, which is read as a standalone text.
	FTextFixture Imported;
	// A member added to the fixture's description is taken up by this loop without a change here,
	// but ExpectSameFixture has to be extended by hand.
	for (const FProperty* Property : StaticStruct<FTextFixture>()->GetProperties())
	{
		SCOPED_TRACE(Property->GetAuthoredName().ToUtf8());
		// One round for an ordinary member, three for Slots, each with its own text.
		for (int32 Index = 0; Index < Property->GetArrayDim(); ++Index)
		{
			FString Text;
			Property->ExportTextItem(Text, Property->GetValueAddress(&Original, Index), nullptr, nullptr, 0);
			const char16_t* End =
				Property->ImportText(Text.GetChars(), Property->GetValueAddress(&Imported, Index), EPortFlags::StandaloneText, nullptr, &Device);
			ASSERT_NE(End, nullptr) << Text.ToUtf8();
			// A standalone text has to be read to its very end, not just up to a point where a
			// value could stop.
			EXPECT_EQ(*End, u'\0');
			EXPECT_TRUE(Property->Identical(Property->GetValueAddress(&Original, Index), Property->GetValueAddress(&Imported, Index))) << Text.ToUtf8();
		}
	}
	// A successful import must stay silent, so even a warning counts as a failure here.
	EXPECT_TRUE(Device.Messages.IsEmpty());
	ExpectSameFixture(Imported, Original);
}

// A name or an object path standing alone is the whole text, written as it is whatever it holds, and a
// standalone import takes all of it back; inside a larger text it is quoted where its characters would
// end a word.
TEST(PropertyText, LoneNamesAndPathsAreTheirTextAsItIs)
{
	FTestObjects Objects;
	const FProperty* Name = FixtureProperty(u"Name");
	const FProperty* Points = FixtureProperty(u"Points");
	const FProperty* Thing = FixtureProperty(u"Thing");
	struct FRow
	{
		const char16_t* Text;
		const char16_t* Nested;
	};
	// The characters here either separate values in a larger text, like the comma, bracket, equals
	// sign and space, or belong to quoting itself. The second row, "a, b", stays as it is on its
	// own and becomes "\"a, b\"" as a map key.
	const FRow Rows[] = {
		{u"Hello World", u"\"Hello World\""},
		{u"a, b", u"\"a, b\""},
		{u"say \"hi\"", u"\"say \\\"hi\\\"\""},
		{u"\"quoted\"", u"\"\\\"quoted\\\"\""},
		{u"(paren)", u"\"(paren)\""},
		{u"x=y", u"\"x=y\""},
		{u" padded ", u"\" padded \""},
		{u"back\\slash", u"\"back\\\\slash\""},
	};
	for (const FRow& Row : Rows)
	{
		const char16_t* const Text = Row.Text;
		SCOPED_TRACE(FString(Text).ToUtf8());
		FTextFixture Value;
		Value.Name = FName(Text);
		Value.Points.Add(FName(Text), FTextPoint{1, u"P"});
		// The object is named after the row's text, so its path holds the same awkward characters
		// as the name.
		Value.Thing = Objects.Make<UTextThing>(nullptr, Text);
		EXPECT_EQ(ExportOf(Name, &Value), FString(Text));
		EXPECT_EQ(ExportOf(Thing, &Value), FString(u"/Transient.") + Text);
		// The same name as a map key stands inside a larger text, so it must appear in its quoted
		// form.
		EXPECT_EQ(ExportOf(Points, &Value), FString(u"(") + Row.Nested + u"=(X=1,Label=\"P\"))");

		FTextFixture Imported;
		// The three properties are members of one fixture, so Imported collects all the results
		// and is checked once after the loop.
		for (const FProperty* Property : {Name, Points, Thing})
		{
			const FString Exported = ExportOf(Property, &Value);
			const char16_t* End =
				Property->ImportText(Exported.GetChars(), Property->GetValueAddress(&Imported), EPortFlags::StandaloneText, nullptr, nullptr);
			ASSERT_NE(End, nullptr) << Exported.ToUtf8();
			EXPECT_EQ(*End, u'\0');
		}
		EXPECT_EQ(Imported.Name.ToString(), FString(Text));
		ASSERT_EQ(Imported.Points.Num(), 1);
		EXPECT_EQ(Imported.Points.begin()->Key.ToString(), FString(Text));
		EXPECT_EQ(Imported.Thing, Value.Thing);
	}
}

TEST(PropertyText, WholeStructRoundTripsAndImportLeavesUnnamedMembersAlone)
{
	FTestObjects Objects;
	UTextThing* Thing = Objects.Make<UTextThing>();
	FTextHolder Original;
	Original.Fixture = MakeFilledFixture(Thing);
	const FProperty* Fixture = StaticStruct<FTextHolder>()->FindPropertyByName(FName(u"Fixture"));
	const FString Text = ExportOf(Fixture, &Original);
	FTextHolder Imported;
	// Flags of 0 will do here, because the struct's own brackets mark where its text ends.
	ASSERT_NE(Fixture->ImportText(Text.GetChars(), Fixture->GetValueAddress(&Imported), 0, nullptr, nullptr), nullptr) << Text.ToUtf8();
	EXPECT_TRUE(Fixture->Identical(Fixture->GetValueAddress(&Original), Fixture->GetValueAddress(&Imported)));
	ExpectSameFixture(Imported.Fixture, Original.Fixture);
	EXPECT_EQ(Imported.Fixture.Thing, Thing);
	EXPECT_EQ(Imported.Fixture.Slots[2], 3);

	// Members are matched without regard to case, in any order, around white space.
	const char16_t* Partial = u" ( i32 = 5 , Slots=(9) , point=(Label=\"p\") ) tail";
	const char16_t* End = Fixture->ImportText(Partial, Fixture->GetValueAddress(&Imported), 0, nullptr, nullptr);
	ASSERT_NE(End, nullptr);
	// Reading ends right after the closing bracket; the space that follows is left to the caller.
	EXPECT_EQ(FString(End), FString(u" tail"));
	EXPECT_EQ(Imported.Fixture.I32, 5);
	EXPECT_EQ(Imported.Fixture.Slots[0], 9);
	EXPECT_EQ(Imported.Fixture.Slots[2], 3);
	EXPECT_EQ(Imported.Fixture.Point.Label, FString(u"p"));
	EXPECT_EQ(Imported.Fixture.Point.X, -7);
	EXPECT_EQ(Imported.Fixture.U64, Original.Fixture.U64);
}

TEST(PropertyText, ExportWithDefaultLeavesOutMembersEqualToIt)
{
	FTextHolder Value;
	FTextHolder Default;
	Value.Fixture.I32 = 4;
	Value.Fixture.Point.Label = u"changed";
	const FProperty* Fixture = StaticStruct<FTextHolder>()->FindPropertyByName(FName(u"Fixture"));
	FString Text;
	// With a default given, equal members are left out at both levels: Point is written for its
	// label, but its unchanged X is missing.
	Fixture->ExportTextItem(Text, Fixture->GetValueAddress(&Value), Fixture->GetValueAddress(&Default), nullptr, 0);
	EXPECT_EQ(Text, FString(u"(I32=4,Point=(Label=\"changed\"))"));
}

TEST(PropertyText, BadTextIsRejectedWithAMessage)
{
	FTestObjects Objects;
	// Making an object also builds its class, so the last row's path names something that exists
	// but is a class and not a TextThing.
	Objects.Make<UTextThing>(nullptr, u"TextRejectThing");
	struct FRow
	{
		const char16_t* Property;
		const char16_t* Text;
		const char16_t* Problem;
	};
	// The wording separates text that is no number from a number that does not fit. 1e300 is a
	// valid double but too large for a float, so it is out of range, while 1e999 does not even fit
	// a double and is reported as no number. An integer takes no fraction, so 1.5 is refused and
	// not cut to 1.
	const FRow Rows[] = {
		{u"I32", u"abc", u"expected a number"},
		{u"I32", u"", u"expected a number"},
		{u"I32", u"1.5", u"expected a number"},
		{u"I32", u"99999999999", u"out of the property's range"},
		{u"I8", u"200", u"out of the property's range"},
		{u"U64", u"-1", u"out of the property's range"},
		{u"U64", u"184467440737095516160", u"out of the property's range"},
		{u"F", u"1e300", u"out of the property's range"},
		{u"D", u"1e999", u"expected a number"},
		{u"bFlag", u"maybe", u"expected True or False"},
		{u"Fruit", u"Banana", u"no entry of the enum"},
		{u"ByteFruit", u"Banana", u"no entry of the enum"},
		{u"String", u"\"unterminated", u"unterminated quoted string"},
		{u"String", u"\"bad \\q\"", u"unknown escape sequence"},
		{u"String", u"\"short \\u12\"", u"four hexadecimal digits"},
		{u"Strings", u"(\"a\",\"b\"", u"expected ',' or ')'"},
		{u"Strings", u"\"a\",\"b\")", u"expected '('"},
		{u"Numbers", u"(1;2)", u"expected a number"},
		{u"Points", u"(key(X=1))", u"expected '='"},
		{u"Point", u"(Missing=1)", u"no member of this name"},
		{u"Point", u"(X)", u"expected '='"},
		{u"Point", u"(=1)", u"expected a member name"},
		{u"Slots", u"(X=1)", u"expected a number"},
		{u"Code", u"FF", u"own text import refused"},
		{u"Thing", u"/Transient.NoSuchThing", u"no object of the property's class"},
		{u"Thing", u"/Script/ReflectionTests.TextThing", u"no object of the property's class"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Text).ToUtf8());
		const FProperty* Property = FixtureProperty(Row.Property);
		FTextFixture Value;
		FRecordingDevice Device;
		EXPECT_EQ(Property->ImportText(Row.Text, Property->GetValueAddress(&Value), 0, nullptr, &Device), nullptr);
		// One failure gives one message, even when the fault lies inside an element or a member.
		ASSERT_EQ(Device.Messages.Num(), 1);
		EXPECT_TRUE(Device.Messages[0].Contains(Row.Problem)) << Device.Messages[0].ToUtf8();
		// The message opens with the property ImportText was called on, not with the inner one
		// that failed.
		EXPECT_TRUE(Device.Messages[0].StartsWith(FString(u"ImportText (") + Property->GetAuthoredName())) << Device.Messages[0].ToUtf8();
		// The device is optional: without one the import fails in the same way, only silently.
		EXPECT_EQ(Property->ImportText(Row.Text, Property->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr);
	}
}

TEST(PropertyText, StaticArraysTakeAtMostTheirDimension)
{
	const FProperty* Fixture = StaticStruct<FTextHolder>()->FindPropertyByName(FName(u"Fixture"));
	FTextHolder Value;
	FRecordingDevice Device;
	// Slots holds three, and the fourth element fails the whole import instead of being dropped.
	EXPECT_EQ(Fixture->ImportText(u"(Slots=(1,2,3,4))", Fixture->GetValueAddress(&Value), 0, nullptr, &Device), nullptr);
	ASSERT_EQ(Device.Messages.Num(), 1);
	EXPECT_TRUE(Device.Messages[0].Contains(u"more elements than the static array holds"));
}

TEST(PropertyText, DeepNestingIsRefusedRatherThanRecursedInto)
{
	FString Deep;
	for (int32 Level = 0; Level < 200; ++Level)
	{
		// The brackets are never closed, so an importer that followed them to the end would
		// complain about something else; the depth limit has to stop it before that.
		Deep += u"(Children=(";
	}
	const FProperty* Tree = FixtureProperty(u"Tree");
	FTextFixture Value;
	FRecordingDevice Device;
	EXPECT_EQ(Tree->ImportText(Deep.GetChars(), Tree->GetValueAddress(&Value), 0, nullptr, &Device), nullptr);
	ASSERT_EQ(Device.Messages.Num(), 1);
	EXPECT_TRUE(Device.Messages[0].Contains(u"nested too deeply"));
}

TEST(PropertyText, ImportStopsAfterTheValueAndStandaloneTextTakesItAll)
{
	FTextFixture Value;
	const FProperty* I32 = FixtureProperty(u"I32");
	const char16_t* Text = u"  42,rest";
	// Two spaces are skipped and two digits read, which makes 4; the comma is left for the caller.
	EXPECT_EQ(I32->ImportText(Text, I32->GetValueAddress(&Value), 0, nullptr, nullptr), Text + 4);
	EXPECT_EQ(Value.I32, 42);

	const FProperty* Name = FixtureProperty(u"Name");
	const char16_t* Words = u"Hello World";
	// Without the standalone flag the space ends the word, so only the 5 characters of Hello are
	// taken. The same text read as standalone below gives all 11.
	EXPECT_EQ(Name->ImportText(Words, Name->GetValueAddress(&Value), 0, nullptr, nullptr), Words + 5);
	EXPECT_EQ(Value.Name, FName(u"Hello"));
	const char16_t* End = Name->ImportText(Words, Name->GetValueAddress(&Value), EPortFlags::StandaloneText, nullptr, nullptr);
	EXPECT_EQ(End, Words + 11);
	EXPECT_EQ(Value.Name.ToString(), FString(u"Hello World"));

	const FProperty* String = FixtureProperty(u"String");
	// A standalone string keeps its outer spaces, unlike the number above, whose leading spaces
	// were skipped.
	EXPECT_NE(String->ImportText(u" a, b ", String->GetValueAddress(&Value), EPortFlags::StandaloneText, nullptr, nullptr), nullptr);
	EXPECT_EQ(Value.String, FString(u" a, b "));
	// Empty text is a valid empty string, whereas a number refuses it.
	EXPECT_NE(String->ImportText(u"", String->GetValueAddress(&Value), EPortFlags::StandaloneText, nullptr, nullptr), nullptr);
	EXPECT_TRUE(Value.String.IsEmpty());

	const FProperty* Fruit = FixtureProperty(u"Fruit");
	// An entry may be qualified with the enum's name; the plain number, tried next, is accepted
	// too.
	EXPECT_NE(Fruit->ImportText(u"ETextFruit::Pear", Fruit->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr);
	EXPECT_EQ(Value.Fruit, ETextFruit::Pear);
	EXPECT_NE(Fruit->ImportText(u"-2", Fruit->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr);
	EXPECT_EQ(Value.Fruit, ETextFruit::Pear);

	const FProperty* Flag = FixtureProperty(u"bFlag");
	// Case does not matter for True and False, and 0 is taken as False.
	EXPECT_NE(Flag->ImportText(u"TRUE", Flag->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr);
	EXPECT_TRUE(Value.bFlag);
	EXPECT_NE(Flag->ImportText(u"0", Flag->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr);
	EXPECT_FALSE(Value.bFlag);
}

TEST(PropertyText, FloatingPointSpecialsRoundTrip)
{
	const FProperty* D = FixtureProperty(u"D");
	// 5e-324 is the smallest positive double, and 0.1 + 0.2 is 0.30000000000000004, which needs 17
	// digits to come back unchanged.
	for (const double Number : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 5e-324, 0.1 + 0.2})
	{
		FTextFixture Value;
		Value.D = Number;
		const FString Text = ExportOf(D, &Value);
		FTextFixture Imported;
		ASSERT_NE(D->ImportText(Text.GetChars(), D->GetValueAddress(&Imported), 0, nullptr, nullptr), nullptr) << Text.ToUtf8();
		EXPECT_EQ(Imported.D, Number) << Text.ToUtf8();
	}
	FTextFixture Value;
	// NaN is unequal even to itself, so it cannot join the loop above and is tested with isnan.
	Value.D = std::nan("");
	const FString Text = ExportOf(D, &Value);
	ASSERT_NE(D->ImportText(Text.GetChars(), D->GetValueAddress(&Value), 0, nullptr, nullptr), nullptr) << Text.ToUtf8();
	EXPECT_TRUE(std::isnan(Value.D));
}

TEST(PropertyText, ValidateImportFlags)
{
	FRecordingDevice Device;
	EXPECT_TRUE(FixtureProperty(u"I32")->ValidateImportFlags(0, &Device));
	EXPECT_TRUE(FixtureProperty(u"I32")->ValidateImportFlags(EPortFlags::StandaloneText, &Device));
	EXPECT_TRUE(Device.Messages.IsEmpty());
	EXPECT_FALSE(FixtureProperty(u"Text")->ValidateImportFlags(0, &Device));
	// 0x4 stands for a flag the property does not know, and the answer must be a refusal, not
	// silence.
	EXPECT_FALSE(FixtureProperty(u"I32")->ValidateImportFlags(0x4, &Device));
	// Without a device the refusal leaves no message, so the two recorded below come from the two
	// calls before this one.
	EXPECT_FALSE(FixtureProperty(u"I32")->ValidateImportFlags(0x4, nullptr));
	ASSERT_EQ(Device.Messages.Num(), 2);
	EXPECT_TRUE(Device.Messages[0].Contains(u"does not take text import"));
	EXPECT_TRUE(Device.Messages[1].Contains(u"unknown port flags"));
}

TEST(PropertyText, NativeStructOperationsAreAnnouncedByCapabilities)
{
	// The operations are found from what the C++ type offers. FTextCode has its own text functions
	// but no operator==, and its lone integer makes it plain data.
	const UScriptStruct::ICppStructOps* Code = StaticStruct<FTextCode>()->GetCppStructOps();
	EXPECT_TRUE(Code->HasExportTextItem());
	EXPECT_TRUE(Code->HasImportTextItem());
	EXPECT_FALSE(Code->HasIdentical());
	EXPECT_TRUE(Code->IsPlainOldData());
	// FTextPoint has operator== and a GetTypeHash, and its FString needs a destructor, which rules
	// out plain data.
	const UScriptStruct::ICppStructOps* Point = StaticStruct<FTextPoint>()->GetCppStructOps();
	EXPECT_FALSE(Point->HasExportTextItem());
	EXPECT_TRUE(Point->HasIdentical());
	EXPECT_TRUE(Point->HasGetTypeHash());
	EXPECT_TRUE(Point->HasDestructor());
	EXPECT_FALSE(Point->IsPlainOldData());
	EXPECT_FALSE(Point->HasSerializer());
}

TEST(PropertyText, AStructsOwnTextIsQuotedInsideALargerText)
{
	const FProperty* Fixture = StaticStruct<FTextHolder>()->FindPropertyByName(FName(u"Fixture"));
	FTextHolder Value;
	const FTextHolder Default;
	Value.Fixture.Code.Code = 0xBEEF;
	FString Text;
	Fixture->ExportTextItem(Text, Fixture->GetValueAddress(&Value), Fixture->GetValueAddress(&Default), nullptr, 0);
	// Alone the code is written as a bare #BEEF. As a member it is quoted, since the struct's own
	// format could hold characters that mean something in the text around it.
	EXPECT_EQ(Text, FString(u"(Code=\"#BEEF\")"));

	struct FRow
	{
		const char16_t* Text;
		uint32 Code; // 0: refused
		// Null marks a row that must succeed.
		const char16_t* Problem;
	};
	// Both the quoted and the bare form are read. Within quotes the struct must use up everything:
	// "#BEEF x" leaves " x" unread and fails. The messages show the text from the opening quote
	// on, so the reader sees where the member's value began.
	const FRow Rows[] = {
		{u"(Code=\"#BEEF\")", 0xBEEF, nullptr},
		{u"(Code=#BEEF)", 0xBEEF, nullptr},
		{u"(Code=\"#BEEF x\")", 0, u"left part of the quoted text unread at \"\"#BEEF x\")\""},
		{u"(Code=\"FF\")", 0, u"own text import refused the text at \"\"FF\")\""},
		{u"(Code=\"#BEEF)", 0, u"unterminated quoted string"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(FString(Row.Text).ToUtf8());
		FTextHolder Imported;
		FRecordingDevice Device;
		const char16_t* End = Fixture->ImportText(Row.Text, Fixture->GetValueAddress(&Imported), 0, nullptr, &Device);
		if (Row.Problem == nullptr)
		{
			ASSERT_NE(End, nullptr);
			// The outer bracket must be consumed as well, so reading has to resume properly after
			// the struct's own import.
			EXPECT_EQ(*End, u'\0');
			EXPECT_EQ(Imported.Fixture.Code.Code, Row.Code);
			continue;
		}
		EXPECT_EQ(End, nullptr);
		ASSERT_EQ(Device.Messages.Num(), 1);
		EXPECT_TRUE(Device.Messages[0].Contains(Row.Problem)) << Device.Messages[0].ToUtf8();
	}
}
