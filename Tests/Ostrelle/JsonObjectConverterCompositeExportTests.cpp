// Export of composite members: arrays, sets, maps and their keys, nested structs, the wrapper as a
// member, object references (nested or as text, cycles), the element flag mask at every depth, and the
// two ready-made callbacks.
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "MapKeyFixtures.h"
#include "Objects/ObjectGlobals.h"
#include "Properties/MapProperty.h"
#include "Properties/Property.h"
#include "Types/CoreStructs.h"
#include "TestObjects.h"
#include "Types/Class.h"

using namespace ExportTestSupport;
using namespace MapKeyFixtures;

namespace
{
	// Also the first half of each class path in the expected texts: the class ExportItem is
	// written as "/Script/OstrelleCompositeTests.ExportItem" in "_ClassName".
	const char16_t* const TestPackage = u"/Script/OstrelleCompositeTests";
	constexpr EPropertyFlags NestedObject = EPropertyFlags::NestedObject;

	// The last two entries have names that differ only in case. As a map key, ValueID has to come
	// out as "valueId".
	enum class EQuestKey : uint8
	{
		Opening,
		ValueID,
		VALUEId
	};

	void DescribeType(TEnumDescriber<EQuestKey>& Type)
	{
		Type.Name(u"EQuestKey").Package(TestPackage);
		Type.Entry(u"Opening", EQuestKey::Opening).Entry(u"ValueID", EQuestKey::ValueID).Entry(u"VALUEId", EQuestKey::VALUEId);
	}

	// A struct with its own text export: written as that text.
	struct FTextExported
	{
		int32 Value = 5;

		// Appends its text and returns true to say that the text is complete. The exporter then
		// writes the string "<5>" in place of an object with a "value" field.
		bool ExportTextItem(FString& OutText, const FTextExported&, UObject*, int32, UObject*) const
		{
			OutText += FString::Printf(u"<%d>", Value);
			return true;
		}

		// As a map key.
		bool operator==(const FTextExported&) const = default;
		// Built from the one member that operator== compares, so equal keys hash alike, as the map
		// needs to find them.
		friend uint32 GetTypeHash(const FTextExported& Key) { return static_cast<uint32>(Key.Value); }

		static void DescribeType(TStructDescriber<FTextExported>& Type)
		{
			Type.Name(u"TextExported").Package(TestPackage);
			Type.Property(u"Value", &FTextExported::Value);
		}
	};

	// A struct without a text form of its own, so it is exported as a nested object with one field
	// per member.
	struct FInner
	{
		int32 Count = 7;
		FString Label = u"inner";

		static void DescribeType(TStructDescriber<FInner>& Type)
		{
			Type.Name(u"Inner").Package(TestPackage);
			Type.Property(u"Count", &FInner::Count);
			Type.Property(u"Label", &FInner::Label);
		}
	};

	// One member for each kind of container and map key. The maps and the name set start empty and
	// each test fills only what it needs; the arrays already hold their data.
	struct FContainers
	{
		TArray<int32> Numbers = {3, 1, 2};
		TArray<int32> NoNumbers;
		// A fixed-size array whose elements are arrays themselves: it must come out as
		// [[1],[2,3]], with both levels kept.
		TArray<int32> TwoArrays[2] = {{1}, {2, 3}};
		TSet<FName> Names;
		TArray<FInner> Inners = {FInner(), FInner{8, u"second"}};
		TMap<FString, int32> ByString;
		TMap<FName, int32> ByName;
		TMap<EQuestKey, bool> ByEnum;
		TMap<int32, bool> ByInt;
		TMap<bool, int32> ByBool;
		TMap<FKeyStruct, int32> ByStruct;
		TMap<FTextExported, int32> ByTextExported;
		// Its key functions tell upper from lower case, so "apple" and "APPLE" can both be keys
		// here although they end up as one JSON field.
		TMap<FString, int32, FCaseSensitiveStringKeys> ByExactString;
		TMap<FSilentKey, int32> BySilentKey;

		static void DescribeType(TStructDescriber<FContainers>& Type)
		{
			Type.Name(u"Containers").Package(TestPackage);
			Type.Property(u"Numbers", &FContainers::Numbers);
			Type.Property(u"NoNumbers", &FContainers::NoNumbers);
			Type.Property(u"TwoArrays", &FContainers::TwoArrays);
			Type.Property(u"Names", &FContainers::Names);
			Type.Property(u"Inners", &FContainers::Inners);
			Type.Property(u"ByString", &FContainers::ByString);
			Type.Property(u"ByName", &FContainers::ByName);
			Type.Property(u"ByEnum", &FContainers::ByEnum);
			Type.Property(u"ByInt", &FContainers::ByInt);
			Type.Property(u"ByBool", &FContainers::ByBool);
			Type.Property(u"ByStruct", &FContainers::ByStruct);
			Type.Property(u"ByTextExported", &FContainers::ByTextExported);
			Type.Property(u"ByExactString", &FContainers::ByExactString);
			Type.Property(u"BySilentKey", &FContainers::BySilentKey);
		}
	};

	// Puts a plain struct, a struct with its own text and three states of the wrapper side by
	// side, so that one export shows how each is chosen. The tests fill the second wrapper and
	// take the object away from the third.
	struct FNestedStructs
	{
		FInner Plain;
		FTextExported OwnText;
		FJsonObjectWrapper EmptyWrapper;
		FJsonObjectWrapper FilledWrapper;
		FJsonObjectWrapper WrapperWithoutObject;

		static void DescribeType(TStructDescriber<FNestedStructs>& Type)
		{
			Type.Name(u"NestedStructs").Package(TestPackage);
			Type.Property(u"Plain", &FNestedStructs::Plain);
			Type.Property(u"OwnText", &FNestedStructs::OwnText);
			Type.Property(u"EmptyWrapper", &FNestedStructs::EmptyWrapper);
			Type.Property(u"FilledWrapper", &FNestedStructs::FilledWrapper);
			Type.Property(u"WrapperWithoutObject", &FNestedStructs::WrapperWithoutObject);
		}
	};

	// Members that only some include masks admit: 0x2 is one of the bits cleared for nested levels.
	struct FMaskProbe
	{
		// The include mask admits a member that shares at least one bit with it: 0x6 lets both
		// OnlyTwo and OnlyFour through. Neither carries no flag of its own and appears only when
		// no mask is in force.
		int32 OnlyTwo = 2;
		int32 OnlyFour = 4;
		int32 Neither = 0;

		static void DescribeType(TStructDescriber<FMaskProbe>& Type)
		{
			Type.Name(u"MaskProbe").Package(TestPackage);
			Type.Property(u"OnlyTwo", &FMaskProbe::OnlyTwo).Flags(static_cast<EPropertyFlags>(0x2));
			Type.Property(u"OnlyFour", &FMaskProbe::OnlyFour).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Neither", &FMaskProbe::Neither);
		}
	};

	// The same three members as FMaskProbe, but in an object. A nested object is filtered with the
	// caller's mask as it came, while nested structs get the reduced one, so the two must differ
	// under the same export.
	class UMaskProbeObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 OnlyTwo = 2;
		int32 OnlyFour = 4;
		int32 Neither = 0;

		static void DescribeType(TClassDescriber<UMaskProbeObject>& Type)
		{
			Type.Name(u"MaskProbeObject").Package(TestPackage);
			Type.Property(u"OnlyTwo", &UMaskProbeObject::OnlyTwo).Flags(static_cast<EPropertyFlags>(0x2));
			Type.Property(u"OnlyFour", &UMaskProbeObject::OnlyFour).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Neither", &UMaskProbeObject::Neither);
		}
	};

	struct FMaskHolder
	{
		FMaskProbe Nested;
		TArray<FMaskProbe> List = {FMaskProbe()};
		TMap<int32, FMaskProbe> Keyed;
		UMaskProbeObject* Object = nullptr;

		static void DescribeType(TStructDescriber<FMaskHolder>& Type)
		{
			// Holds every bit of the masks used in the test, 0x2, 0x6 and 0x8008582, so the
			// holder's own members are admitted each time and only the levels below them vary.
			const EPropertyFlags Admitted = static_cast<EPropertyFlags>(0x8008586);
			Type.Name(u"MaskHolder").Package(TestPackage);
			Type.Property(u"Nested", &FMaskHolder::Nested).Flags(Admitted);
			Type.Property(u"List", &FMaskHolder::List).Flags(Admitted);
			Type.Property(u"Keyed", &FMaskHolder::Keyed).Flags(Admitted);
			// Without NestedObject the reference would be written as its path, and the object's
			// fields would not be seen.
			Type.Property(u"Object", &FMaskHolder::Object).Flags(Admitted | NestedObject);
		}
	};

	// The object the reference tests are built from: Next makes chains and cycles, and the last
	// two members show which exclude mask is in force. With a mask of 0 the default applies and
	// drops Hidden; with 0x1 EditOnly is dropped and Hidden appears.
	class UExportItem : public UObject
	{
	public:
		using UObject::UObject;

		int32 Weight = 3;
		UExportItem* Next = nullptr;
		int32 Hidden = 9;
		int32 EditOnly = 1;

		static void DescribeType(TClassDescriber<UExportItem>& Type)
		{
			Type.Name(u"ExportItem").Package(TestPackage);
			Type.Property(u"Weight", &UExportItem::Weight);
			Type.Property(u"Next", &UExportItem::Next).Flags(NestedObject);
			Type.Property(u"Hidden", &UExportItem::Hidden).Flags(EPropertyFlags::Transient);
			Type.Property(u"EditOnly", &UExportItem::EditOnly).Flags(EPropertyFlags::Edit);
		}
	};

	class UExportSpecialItem : public UExportItem
	{
	public:
		using UExportItem::UExportItem;

		// Expected before the inherited members in the export: "special" comes ahead of "weight".
		FString Special = u"rare";

		static void DescribeType(TClassDescriber<UExportSpecialItem>& Type)
		{
			Type.Name(u"ExportSpecialItem").Package(TestPackage).Super<UExportItem>();
			Type.Property(u"Special", &UExportSpecialItem::Special);
		}
	};

	// Holds the same kind of pointer under different flags. Without a flag the object is written
	// as its path; with NestedObject, on the member or on the array, it is written field by field.
	struct FReferences
	{
		UExportItem* Plain = nullptr;
		UExportItem* Nested = nullptr;
		UExportItem* NestedNull = nullptr;
		TArray<UExportItem*> NestedList;
		// Marked native through its field flags, not its property flags. It is written as a path,
		// and the callback that follows references has to leave it alone.
		UExportItem* Native = nullptr;

		static void DescribeType(TStructDescriber<FReferences>& Type)
		{
			Type.Name(u"References").Package(TestPackage);
			Type.Property(u"Plain", &FReferences::Plain);
			Type.Property(u"Nested", &FReferences::Nested).Flags(NestedObject);
			Type.Property(u"NestedNull", &FReferences::NestedNull).Flags(NestedObject);
			Type.Property(u"NestedList", &FReferences::NestedList).Flags(NestedObject);
			Type.Property(u"Native", &FReferences::Native).FieldFlags(EObjectFlags::Native);
		}
	};

	// The flag is the container's: the element and value properties lack it.
	struct FReferenceContainers
	{
		TSet<UExportItem*> NestedSet;
		TMap<FString, UExportItem*> NestedByName;

		static void DescribeType(TStructDescriber<FReferenceContainers>& Type)
		{
			Type.Name(u"ReferenceContainers").Package(TestPackage);
			Type.Property(u"NestedSet", &FReferenceContainers::NestedSet).Flags(NestedObject);
			Type.Property(u"NestedByName", &FReferenceContainers::NestedByName).Flags(NestedObject);
		}
	};

	// Another package's struct named DateTime, laid out as a date: the callback goes by the name alone.
	struct FForeignDate
	{
		int64 Ticks = 0;

		static void DescribeType(TStructDescriber<FForeignDate>& Type)
		{
			Type.Name(u"DateTime").Package(TestPackage);
			Type.Property(u"Ticks", &FForeignDate::Ticks);
		}
	};

	struct FForeignDated
	{
		// Filled with the ticks of a real date, so that the callback, which goes by the struct's
		// name, finds a value it can write as 2030-01-02T03:04:05.
		FForeignDate When{FDateTime(2030, 1, 2, 3, 4, 5).GetTicks()};

		static void DescribeType(TStructDescriber<FForeignDated>& Type)
		{
			Type.Name(u"ForeignDated").Package(TestPackage);
			Type.Property(u"When", &FForeignDated::When);
		}
	};

	struct FDated
	{
		// Without the callback the tick count becomes a JSON number and passes through a double.
		// Doubles of this size lie 128 apart, so 639333898851230000 ticks turn into
		// 639333898851229952, which prints with 17 digits as 6.3933389885122995e+17.
		FDateTime When = FDateTime(2026, 12, 20, 18, 58, 5, 123);
		// MinValue is tick 0, so it comes out as year 1 with the callback and as the plain number
		// 0 without it.
		FDateTime Dates[2] = {FDateTime(1999, 1, 2), FDateTime::MinValue()};
		TArray<FDateTime> History = {FDateTime(2000, 2, 29, 23, 59, 59)};
		FInner Inner;

		static void DescribeType(TStructDescriber<FDated>& Type)
		{
			Type.Name(u"Dated").Package(TestPackage);
			Type.Property(u"When", &FDated::When);
			Type.Property(u"Dates", &FDated::Dates);
			Type.Property(u"History", &FDated::History);
			Type.Property(u"Inner", &FDated::Inner);
		}
	};

	// The same key type twice, once with NestedObject on the map, to show that the flag does not
	// change how a key is named.
	struct FObjectKeys
	{
		TMap<UExportItem*, int32> ByObject;
		TMap<UExportItem*, int32> ByNestedObject;

		static void DescribeType(TStructDescriber<FObjectKeys>& Type)
		{
			Type.Name(u"ObjectKeys").Package(TestPackage);
			Type.Property(u"ByObject", &FObjectKeys::ByObject);
			Type.Property(u"ByNestedObject", &FObjectKeys::ByNestedObject).Flags(NestedObject);
		}
	};

	// Objects made for one test and destroyed with it.
	class CompositeExport : public ::testing::Test
	{
	protected:
		// The outer is null, and such objects have paths of the form "/Transient.Name". The
		// expected texts depend on the name passed here.
		template<class T>
		T* MakeObject(const char16_t* Name)
		{
			return Objects.Make<T>(nullptr, Name);
		}

		std::string ItemClassPath() const { return FString(TestPackage).ToUtf8() + ".ExportItem"; }

		// Owns what MakeObject returns. The structs under test hold bare pointers, which stay
		// valid until the fixture is destroyed after the test body.
		FTestObjects Objects;
	};

	// Gives the map property itself, so a test can convert one map alone without the other members
	// of FContainers in the text.
	FMapProperty* FindMapMember(const UStruct* Struct, const char16_t* Name)
	{
		return CastField<FMapProperty>(Struct->FindPropertyByName(FName(Name)));
	}
}

TEST(JsonObjectConverterCompositeExport, ArraysAndSets)
{
	FContainers Data;
	Data.Names.Add(FName(u"Gamma"));
	Data.Names.Add(FName(u"Alpha"));
	Data.Names.Add(FName(u"Beta"));
	// The freed slot is reused: the set's storage order is Delta, Alpha, Beta.
	Data.Names.Remove(FName(u"Gamma"));
	// Goes into the slot that Gamma left, which is why "Delta" is expected first although it was
	// added last.
	Data.Names.Add(FName(u"Delta"));

	const std::string Text = ExportFields(StaticStruct<FContainers>(), &Data);
	// Only this part of the text is searched for, so the empty maps behind it do not matter. The
	// brackets and commas pin the order of members and elements: 3, 1, 2 is kept and not sorted.
	EXPECT_NE(Text.find(R"("numbers":[3,1,2],"noNumbers":[],"twoArrays":[[1],[2,3]],"names":["Delta","Alpha","Beta"],)"), std::string::npos) << Text;
	EXPECT_NE(Text.find(R"("inners":[{"count":7,"label":"inner"},{"count":8,"label":"second"}])"), std::string::npos) << Text;
}

TEST(JsonObjectConverterCompositeExport, MapKeys)
{
	FContainers Data;
	Data.ByString.Add(u"Apple", 1);
	Data.ByName.Add(FName(u"Apple"), 1);
	Data.ByEnum.Add(EQuestKey::Opening, false);
	Data.ByEnum.Add(EQuestKey::ValueID, true);
	Data.ByInt.Add(5, true);
	// Added after 5 and expected after it: fields follow the map's storage order, not the numeric
	// order of the keys.
	Data.ByInt.Add(-12, false);
	Data.ByBool.Add(true, 1);
	Data.ByBool.Add(false, 0);
	Data.ByStruct.Add(FKeyStruct{4}, 2);
	Data.ByTextExported.Add(FTextExported{6}, 3);

	struct FCase
	{
		const char16_t* Member;
		const char* Expected;
	};
	// String keys are kept as they are, while name and enum keys follow the same case rule as
	// member names. "Apple" therefore stays "Apple" as a string but becomes "apple" as a name, and
	// ValueID becomes "valueId".
	const FCase Cases[] = {
		{u"ByString", R"({"Apple":1})"},
		{u"ByName", R"({"apple":1})"},
		{u"ByEnum", R"({"opening":false,"valueId":true})"},
		{u"ByInt", R"({"5":true,"-12":false})"},
		{u"ByBool", R"({"true":1,"false":0})"},
		// A struct key without a string form uses the struct's text form.
		{u"ByStruct", R"json({"(A=4)":2})json"},
		{u"ByTextExported", R"({"<6>":3})"},
	};
	const UStruct* Struct = StaticStruct<FContainers>();
	// Made before the loop, so the check after it covers all cases: none of these keys may cause a
	// log line.
	FLogCapture Capture;
	for (const FCase& Case : Cases)
	{
		FProperty* Property = Struct->FindPropertyByName(FName(Case.Member));
		// Stops the test at a member name that is not found, before the pointer is used.
		ASSERT_NE(Property, nullptr);
		EXPECT_EQ(ToCondensedText(FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(&Data), 0, 0, nullptr, nullptr)),
			Case.Expected)
			<< FString(Case.Member).ToUtf8();
	}
	EXPECT_TRUE(LogJsonLines(Capture).empty());
}

TEST(JsonObjectConverterCompositeExport, MapKeysEqualUpToCaseAreOneField)
{
	FContainers Data;
	Data.ByExactString.Add(u"apple", 1);
	Data.ByExactString.Add(u"pear", 2);
	// Replaces the field written for "apple" but keeps its place: the result has the last spelling
	// and value, APPLE and 3, ahead of "pear".
	Data.ByExactString.Add(u"APPLE", 3);
	// Makes sure the map really holds three keys. With fewer, the two fields expected below would
	// prove nothing about the exporter.
	ASSERT_EQ(Data.ByExactString.Num(), 3);
	FMapProperty* Property = FindMapMember(StaticStruct<FContainers>(), u"ByExactString");
	EXPECT_EQ(ToCondensedText(FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(&Data), 0, 0, nullptr, nullptr)),
		R"({"APPLE":3,"pear":2})");
}

TEST(JsonObjectConverterCompositeExport, UnparsedMapKeyNamesItsSlot)
{
	FContainers Data;
	Data.BySilentKey.Add(FSilentKey{1}, 10);
	Data.BySilentKey.Add(FSilentKey{2}, 20);
	Data.BySilentKey.Add(FSilentKey{3}, 30);
	// Leaves a hole in slot 0, so keys 2 and 3 remain in slots 1 and 2, the numbers that appear in
	// the replacement names.
	Data.BySilentKey.Remove(FSilentKey{1});
	// Struct keys come back as null: no string form, so the key's own (empty) text is asked for.
	const ExportValueCallback NullStructs = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		// A JSON null is an answer and ends the search for a value, while a null pointer means
		// that the callback has none and the built-in rules apply. That is why the int values are
		// still written as 20 and 30.
		return Property->GetKind() == EPropertyKind::Struct ? MakeShared<FJsonValueNull>() : TSharedPtr<FJsonValue>();
	});
	FMapProperty* Property = FindMapMember(StaticStruct<FContainers>(), u"BySilentKey");

	FLogCapture Capture;
	const TSharedPtr<FJsonValue> Value =
		FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(&Data), 0, 0, &NullStructs, nullptr);
	// The slot index counts the freed first slot.
	EXPECT_EQ(ToCondensedText(Value), R"({"Unparsed Key 1":20,"Unparsed Key 2":30})");
	// One error for each key without text, two in all, and both entries are still exported under
	// their replacement names.
	EXPECT_EQ(LogJsonLines(Capture), (std::vector<std::string>{"Error: Unable to convert key to string for property BySilentKey.",
										 "Error: Unable to convert key to string for property BySilentKey."}));
}

TEST(JsonObjectConverterCompositeExport, MapKeysWithoutStringFormUseTheirText)
{
	FContainers Data;
	Data.ByName.Add(FName(u"Kept"), 3);
	// An empty name has the text "None", which the case rule for names turns into "none".
	Data.ByName.Add(FName(), 2);
	// Name keys come back as null: the key's own text is used, and follows the name key rule.
	const ExportValueCallback NullNames = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		return Property->GetKind() == EPropertyKind::Name ? MakeShared<FJsonValueNull>() : TSharedPtr<FJsonValue>();
	});
	FMapProperty* Property = FindMapMember(StaticStruct<FContainers>(), u"ByName");
	FLogCapture Capture;
	EXPECT_EQ(ToCondensedText(FJsonObjectConverter::UPropertyToJsonValue(Property, Property->GetValueAddress(&Data), 0, 0, &NullNames, nullptr)),
		R"({"kept":3,"none":2})");
	EXPECT_TRUE(LogJsonLines(Capture).empty());
}

TEST(JsonObjectConverterCompositeExport, NestedStructsAndWrappers)
{
	FNestedStructs Data;
	// Written straight into the object that the wrapper already holds after construction. "Score"
	// keeps its capital in the output, because the wrapper's fields are copied as they stand and
	// the case rule applies only to member names.
	Data.FilledWrapper.ParsedObject->SetField(u"Score", MakeShared<FJsonValueNumber>(12));
	Data.FilledWrapper.ParsedObject->SetStringField(u"mode", u"hard");
	// A wrapper whose object is missing must be written as {}, the same as one with an empty
	// object, and not as null.
	Data.WrapperWithoutObject.ParsedObject.Reset();
	EXPECT_EQ(ExportFields(StaticStruct<FNestedStructs>(), &Data),
		R"({"plain":{"count":7,"label":"inner"},"ownText":"<5>","emptyWrapper":{},"filledWrapper":{"Score":12,"mode":"hard"},"wrapperWithoutObject":{}})");
}

TEST_F(CompositeExport, ElementMaskAtEveryDepth)
{
	FMaskHolder Data;
	Data.Keyed.Add(1, FMaskProbe());
	Data.Object = MakeObject<UMaskProbeObject>(u"MaskProbe");
	const std::string ProbeClass = FString(TestPackage).ToUtf8() + ".MaskProbeObject";

	struct FCase
	{
		const char* Description;
		int64 IncludeFlags;
		// Fields expected in the plain struct, in the list element and in the map value, which
		// must all be filtered alike.
		const char* NestedFields;
		// Fields expected in the nested object, which is filtered with the caller's mask
		// unchanged.
		const char* ObjectFields;
	};
	// With 0x6 the nested structs are left with 0x4, so only "onlyFour" remains. With 0x2 nothing
	// is left, and as 0 means no mask, all three fields appear there. The object still sees the
	// full mask: both flagged members for 0x6, and only "onlyTwo" for 0x2.
	const FCase Cases[] = {
		{"no include mask", 0, R"("onlyTwo":2,"onlyFour":4,"neither":0)", R"("onlyTwo":2,"onlyFour":4,"neither":0)"},
		{"0x6: 0x2 cleared below", 0x6, R"("onlyFour":4)", R"("onlyTwo":2,"onlyFour":4)"},
		{"0x2: nothing left below, so no mask", 0x2, R"("onlyTwo":2,"onlyFour":4,"neither":0)", R"("onlyTwo":2)"},
		{"all bits cleared below", 0x8008582, R"("onlyTwo":2,"onlyFour":4,"neither":0)", R"("onlyTwo":2)"},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Nested = std::string("{") + Case.NestedFields + "}";
		// The same nested text is expected three times, once per depth, so a mask reduced in one
		// container but not in another would show up here.
		const std::string Expected = R"({"nested":)" + Nested + R"(,"list":[)" + Nested + R"(],"keyed":{"1":)" + Nested + R"(},"object":{"_ClassName":")"
			+ ProbeClass + R"(",)" + Case.ObjectFields + "}}";
		EXPECT_EQ(ExportFields(StaticStruct<FMaskHolder>(), &Data, Case.IncludeFlags), Expected) << Case.Description;
	}
}

TEST_F(CompositeExport, ObjectReferences)
{
	FReferences Data;
	Data.Plain = MakeObject<UExportItem>(u"PlainItem");
	// The member is declared as UExportItem but points to a derived object. The object's real
	// class decides: it is named in "_ClassName" and its own field "special" is written too.
	Data.Nested = MakeObject<UExportSpecialItem>(u"SpecialItem");
	Data.NestedList.Add(MakeObject<UExportItem>(u"ListItem"));
	// A null element keeps its place in the array as the text "None".
	Data.NestedList.Add(nullptr);
	Data.Native = Data.Plain;
	const std::string Special = FString(TestPackage).ToUtf8() + ".ExportSpecialItem";

	// Shows the flags side by side: the unflagged and native members give a path, the nested ones
	// give objects, and a null reference gives "None" with or without the flag. "hidden" is absent
	// because the default exclude mask drops it.
	EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data),
		R"({"plain":"/Transient.PlainItem",)"
		R"("nested":{"_ClassName":")" + Special + R"(","special":"rare","weight":3,"next":"None","editOnly":1},)"
		R"("nestedNull":"None",)"
		R"("nestedList":[{"_ClassName":")" + ItemClassPath() + R"(","weight":3,"next":"None","editOnly":1},"None"],)"
		R"("native":"/Transient.PlainItem"})");

	FReferenceContainers Containers;
	// The set and the map below hold the same object as Data.Plain. There it was written as a
	// path; here the container's flag has to reach the elements and values, so it is written in
	// full.
	Containers.NestedSet.Add(Data.Plain);
	Containers.NestedByName.Add(u"Named", Data.Plain);
	EXPECT_EQ(ExportFields(StaticStruct<FReferenceContainers>(), &Containers),
		R"({"nestedSet":[{"_ClassName":")" + ItemClassPath() + R"(","weight":3,"next":"None","editOnly":1}],)"
		R"("nestedByName":{"Named":{"_ClassName":")" + ItemClassPath() + R"(","weight":3,"next":"None","editOnly":1}}})");
}

TEST_F(CompositeExport, ObjectUnknownToTheObjectSystemIsWrittenAsAReference)
{
	// Constructed outside the object system: no class, name or outer.
	UExportItem Probe;
	FReferences Data;
	// The pointer is not null, but without a known class there are no fields to walk. Even under
	// NestedObject it must therefore end up as "None", like a null reference.
	Data.Nested = &Probe;
	Data.NestedList.Add(&Probe);
	EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data),
		R"({"plain":"None","nested":"None","nestedNull":"None","nestedList":["None"],"native":"None"})");
}

TEST_F(CompositeExport, ObjectMapKeys)
{
	FObjectKeys Data;
	UExportItem* Key = MakeObject<UExportItem>(u"KeyItem");
	Data.ByObject.Add(Key, 1);
	// A null key is allowed and gives the field name "None".
	Data.ByObject.Add(nullptr, 0);
	// A key exported as a nested object has no string form: its text, the path, names the field.
	Data.ByNestedObject.Add(Key, 2);
	EXPECT_EQ(ExportFields(StaticStruct<FObjectKeys>(), &Data), R"({"byObject":{"/Transient.KeyItem":1,"None":0},"byNestedObject":{"/Transient.KeyItem":2}})");
}

TEST_F(CompositeExport, ReferenceCycles)
{
	FReferences Data;
	UExportItem* Self = MakeObject<UExportItem>(u"SelfItem");
	// The shortest possible cycle, an object that refers to itself.
	Self->Next = Self;
	UExportItem* First = MakeObject<UExportItem>(u"FirstItem");
	UExportItem* Second = MakeObject<UExportItem>(u"SecondItem");
	First->Next = Second;
	Second->Next = First;
	// Left open after "next": so that the texts below can put either a path or a further nested
	// item there and then close it.
	const std::string Item = R"({"_ClassName":")" + ItemClassPath() + R"(","weight":3,"next":)";

	{
		FLogCapture Capture;
		Data.Nested = Self;
		// Exclude mask 0x1 replaces the default one, so "hidden" is expected in the item and
		// "editOnly" is not. The inner reference to the item itself is cut off and written as its
		// path, with one warning.
		EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data, 0, 0x1), R"({"plain":"None","nested":)" + Item
			+ R"("/Transient.SelfItem","hidden":9},"nestedNull":"None","nestedList":[],"native":"None"})");
		EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{
			"Warning: UStructToJsonObject - Reference cycle: '/Transient.SelfItem' is already being exported; written as a reference"});
	}
	{
		FLogCapture Capture;
		Data.Nested = First;
		// An include mask with all bits set admits the same members here as no mask. First and
		// Second are both written in full, and only the step from Second back to First becomes a
		// path, so there is a single warning.
		EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data, -1, 0x1),
			R"({"plain":"None","nested":)" + Item + Item + R"("/Transient.FirstItem","hidden":9},"hidden":9},"nestedNull":"None","nestedList":[],"native":"None"})");
		EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{
			"Warning: UStructToJsonObject - Reference cycle: '/Transient.FirstItem' is already being exported; written as a reference"});
	}
	{
		// The root object is on the chain too.
		FLogCapture Capture;
		// The root gets no "_ClassName", and its reference to itself is already cut off at the
		// first step.
		EXPECT_EQ(ExportFields(StaticClass<UExportItem>(), Self), R"({"weight":3,"next":"/Transient.SelfItem","editOnly":1})");
		EXPECT_EQ(LogJsonLines(Capture).size(), 1u);
	}
}

TEST_F(CompositeExport, SharedObjectIsExportedInFullAtEachReference)
{
	FReferences Data;
	UExportItem* Shared = MakeObject<UExportItem>(u"SharedItem");
	// Referred to three times, but never from within its own export. Only an object still being
	// written counts as a cycle, so three full copies and no warning are expected. A check that
	// merely remembered the objects seen so far would fail here.
	Data.Nested = Shared;
	Data.NestedList.Add(Shared);
	Data.NestedList.Add(Shared);
	const std::string Item = R"({"_ClassName":")" + ItemClassPath() + R"(","weight":3,"next":"None","editOnly":1})";

	FLogCapture Capture;
	EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data),
		R"({"plain":"None","nested":)" + Item + R"(,"nestedNull":"None","nestedList":[)" + Item + "," + Item + R"(],"native":"None"})");
	EXPECT_TRUE(LogJsonLines(Capture).empty());
}

TEST_F(CompositeExport, ObjectJsonCallbackFollowsEveryReference)
{
	FReferences Data;
	Data.Plain = MakeObject<UExportSpecialItem>(u"FollowedSpecial");
	// Gives the followed object a reference of its own, to show that the callback also applies one
	// level down: Next is expected without "_ClassName" as well.
	Data.Plain->Next = MakeObject<UExportItem>(u"FollowedNext");
	Data.Native = Data.Plain;
	const ExportValueCallback FollowReferences = ExportValueCallback::CreateStatic(&FJsonObjectConverter::ObjectJsonCallback);

	// The declared class is walked (no "special"), without "_ClassName", with the default exclude mask
	// (the caller's 0x1 would drop "editOnly"; inside, "hidden" is dropped instead). Native references
	// and null ones fall back to the built-in rules.
	const std::string Followed = R"({"weight":3,"next":{"weight":3,"next":"None","editOnly":1},"editOnly":1})";
	// "plain" has no NestedObject flag and would normally be a path. The callback is asked first
	// and turns it into an object.
	EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data, 0, 0x1, &FollowReferences),
		R"({"plain":)" + Followed + R"(,"nested":"None","nestedNull":"None","nestedList":[],"native":"/Transient.FollowedSpecial"})");

	// With no property, or with one that is not an object reference as below, the callback returns
	// a null pointer, which leaves the value to the built-in rules.
	EXPECT_FALSE(FJsonObjectConverter::ObjectJsonCallback(nullptr, nullptr));
	FProperty* NotAnObject = StaticStruct<FInner>()->FindPropertyByName(FName(u"Count"));
	const FInner Inner;
	EXPECT_FALSE(FJsonObjectConverter::ObjectJsonCallback(NotAnObject, NotAnObject->GetValueAddress(&Inner)));
}

TEST_F(CompositeExport, ObjectJsonCallbackStopsAtCycles)
{
	FReferences Data;
	UExportItem* First = MakeObject<UExportItem>(u"CallbackFirst");
	First->Next = MakeObject<UExportItem>(u"CallbackSecond");
	// Closes the cycle of two objects that can only be entered through Plain, a member that is
	// followed because of the callback alone.
	First->Next->Next = First;
	Data.Plain = First;
	const ExportValueCallback FollowReferences = ExportValueCallback::CreateStatic(&FJsonObjectConverter::ObjectJsonCallback);

	FLogCapture Capture;
	// The callback starts a new export for each object it follows, yet the cycle is still found:
	// the objects being written have to be remembered across these calls, or the export would
	// never end.
	EXPECT_EQ(ExportFields(StaticStruct<FReferences>(), &Data, 0, 0, &FollowReferences),
		R"({"plain":{"weight":3,"next":{"weight":3,"next":"/Transient.CallbackFirst","editOnly":1},"editOnly":1},)"
		R"("nested":"None","nestedNull":"None","nestedList":[],"native":"None"})");
	EXPECT_EQ(LogJsonLines(Capture), std::vector<std::string>{
		"Warning: UStructToJsonObject - Reference cycle: '/Transient.CallbackFirst' is already being exported; written as a reference"});
}

TEST(JsonObjectConverterCompositeExport, Iso8601DatesCallback)
{
	// The callback is a ready-made static member. If it were unbound, the comparisons below would
	// only show the built-in form of a date.
	ASSERT_TRUE(FJsonObjectConverter::ExportCallback_WriteISO8601Dates.IsBound());
	const FDated Data;
	// The callback has to reach single dates, fixed-size arrays and dynamic arrays alike. It
	// leaves FInner untouched, since it answers only for structs named DateTime. Milliseconds are
	// written even when they are zero.
	EXPECT_EQ(ExportFields(StaticStruct<FDated>(), &Data, 0, 0, &FJsonObjectConverter::ExportCallback_WriteISO8601Dates),
		R"({"when":"2026-12-20T18:58:05.123Z","dates":["1999-01-02T00:00:00.000Z","0001-01-01T00:00:00.000Z"],)"
		R"("history":["2000-02-29T23:59:59.000Z"],"inner":{"count":7,"label":"inner"}})");
	// Without the callback a date is a struct like any other: its one member is the tick count.
	EXPECT_EQ(ExportFields(StaticStruct<FDated>(), &Data),
		R"({"when":{"ticks":6.3933389885122995e+17},"dates":[{"ticks":6.3050832e+17},{"ticks":0}],)"
		R"("history":[{"ticks":6.3087465599e+17}],"inner":{"count":7,"label":"inner"}})");

	const FForeignDated Foreign;
	// This date type belongs to the test's own package, yet it is expected as ISO text. Any struct
	// with this name must therefore start with the tick count, as it is read as a date.
	EXPECT_EQ(ExportFields(StaticStruct<FForeignDated>(), &Foreign, 0, 0, &FJsonObjectConverter::ExportCallback_WriteISO8601Dates),
		R"({"when":"2030-01-02T03:04:05.000Z"})");
}
