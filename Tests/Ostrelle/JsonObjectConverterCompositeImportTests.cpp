// Import of composite members: arrays, sets and maps (null elements, keys of each kind), nested structs,
// colours, dates, native text imports, the wrapper, objects made from JSON objects (with and without
// "_ClassName", and their outer), the element mask and the callback at every depth, nested reasons, and
// data nested deeper than the import follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Declaration/ReflectedType.h"
#include "Diagnostics/OutputDevice.h"
#include "ExportTestSupport.h"
#include "ImportTestSupport.h"
#include "Internationalization/Internationalization.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "MapKeyFixtures.h"
#include "Math/Color.h"
#include "Objects/ObjectGlobals.h"
#include "Objects/Package.h"
#include "Properties/Property.h"
#include "Time/DateTime.h"
#include "Types/Class.h"
#include "Types/CoreStructs.h"

using namespace ExportTestSupport;
using namespace ImportTestSupport;
using namespace MapKeyFixtures;

namespace
{
	// Package under which the types described in these tests are published. ObjectsFromJsonObjects
	// joins it with a class name to form "/Script/OstrelleCompositeImportTests.ImportSpecialItem",
	// so renaming it here carries through to that case.
	const char16_t* const TestPackage = u"/Script/OstrelleCompositeImportTests";

	// Opening comes first and so has the value 0, which makes it the key of a default-made pair.
	// MapKeysOfEachKind relies on this when it looks for the pair whose key failed to import.
	enum class EImportKey : uint8
	{
		Opening,
		ValueID
	};

	void DescribeType(TEnumDescriber<EImportKey>& Type)
	{
		Type.Name(u"EImportKey").Package(TestPackage);
		Type.Entry(u"Opening", EImportKey::Opening).Entry(u"ValueID", EImportKey::ValueID);
	}

	// The defaults are two different non-zero numbers, so the tests can tell a member that was
	// left alone from one that was zeroed: {"A": 5} must give A 5 and B 2.
	struct FImportPair
	{
		int32 A = 1;
		int32 B = 2;

		static void DescribeType(TStructDescriber<FImportPair>& Type)
		{
			Type.Name(u"ImportPair").Package(TestPackage);
			Type.Property(u"A", &FImportPair::A);
			Type.Property(u"B", &FImportPair::B);
		}
	};

	// Its own text import reads "<n>"; after a "~" it gives up where it stopped, anything else it refuses
	// where it started. The property's text import of this struct is this import too.
	struct FNativeText
	{
		int32 Value = 0;

		// Cursor is taken by reference, so where it stands on return matters to the caller even
		// when the result is false. Both early refusals leave Value as it was, and only the "~"
		// one has moved the cursor, by one character.
		bool ImportTextItem(const char16_t*& Cursor, int32, UObject*, FOutputDevice*)
		{
			if (*Cursor == u'~')
			{
				++Cursor;
				return false;
			}
			if (*Cursor != u'<')
			{
				return false;
			}
			// Reset before the digits are added up, so an earlier Value does not leak into the new
			// one. "<42>" goes 0, 4, 42, and "<>" reads as 0.
			Value = 0;
			for (++Cursor; *Cursor >= u'0' && *Cursor <= u'9'; ++Cursor)
			{
				Value = Value * 10 + (*Cursor - u'0');
			}
			// The comparison also steps over the closing character, so a successful read leaves
			// the cursor just behind the ">".
			return *Cursor++ == u'>';
		}

		static void DescribeType(TStructDescriber<FNativeText>& Type)
		{
			Type.Name(u"NativeText").Package(TestPackage);
			Type.Property(u"Value", &FNativeText::Value);
		}
	};

	// One member for each container rule, published in the order in which the callback test
	// expects them to be visited: Marks comes before PairsByName whatever the order of the JSON
	// fields.
	struct FImportContainers
	{
		TArray<int32> Numbers;
		TArray<FImportPair> Pairs;
		// Two slots that are arrays themselves, so the JSON is an array of arrays. The outer level
		// is matched to the fixed slots and each inner level to a resizable array.
		TArray<int32> Grid[2];
		TSet<int32> Marks;
		TMap<FString, int32> ByString;
		TMap<int32, FString> ByInt;
		TMap<EImportKey, int32> ByEnum;
		TMap<FName, int32> ByName;
		TMap<bool, int32> ByBool;
		TMap<FKeyStruct, int32> ByStruct;
		TMap<FString, FImportPair> PairsByName;

		static void DescribeType(TStructDescriber<FImportContainers>& Type)
		{
			Type.Name(u"ImportContainers").Package(TestPackage);
			Type.Property(u"Numbers", &FImportContainers::Numbers);
			Type.Property(u"Pairs", &FImportContainers::Pairs);
			Type.Property(u"Grid", &FImportContainers::Grid);
			Type.Property(u"Marks", &FImportContainers::Marks);
			Type.Property(u"ByString", &FImportContainers::ByString);
			Type.Property(u"ByInt", &FImportContainers::ByInt);
			Type.Property(u"ByEnum", &FImportContainers::ByEnum);
			Type.Property(u"ByName", &FImportContainers::ByName);
			Type.Property(u"ByBool", &FImportContainers::ByBool);
			Type.Property(u"ByStruct", &FImportContainers::ByStruct);
			Type.Property(u"PairsByName", &FImportContainers::PairsByName);
		}
	};

	// One struct member for each way a struct can be read: member by member, as a colour, as a
	// date, through its own text import, and as a wrapper that takes a whole JSON object.
	struct FImportStructs
	{
		FImportPair Pair;
		FColor Color;
		FLinearColor Linear;
		FDateTime When;
		FNativeText Native;
		FJsonObjectWrapper Wrapper;

		static void DescribeType(TStructDescriber<FImportStructs>& Type)
		{
			Type.Name(u"ImportStructs").Package(TestPackage);
			Type.Property(u"Pair", &FImportStructs::Pair);
			Type.Property(u"Color", &FImportStructs::Color);
			Type.Property(u"Linear", &FImportStructs::Linear);
			Type.Property(u"When", &FImportStructs::When);
			Type.Property(u"Native", &FImportStructs::Native);
			Type.Property(u"Wrapper", &FImportStructs::Wrapper);
		}
	};

	class UImportItem : public UObject
	{
	public:
		using UObject::UObject;

		// The non-zero default shows whether a made object had its Weight written: an object made
		// from an empty JSON object must still report 3.
		int32 Weight = 3;
		// Refers to the item's own class, so JSON can nest to whatever depth a test needs. The
		// outer, callback and depth limit tests are built on this link.
		UImportItem* Next = nullptr;
		FString Label;

		static void DescribeType(TClassDescriber<UImportItem>& Type)
		{
			Type.Name(u"ImportItem").Package(TestPackage);
			Type.Property(u"Weight", &UImportItem::Weight);
			Type.Property(u"Next", &UImportItem::Next);
			Type.Property(u"Label", &UImportItem::Label);
		}
	};

	class UImportSpecialItem : public UImportItem
	{
	public:
		using UImportItem::UImportItem;

		// Exists only in the derived class. The same JSON field is therefore written when the
		// derived class is made, and is an unknown field, which does not fail the import, when the
		// base class is made.
		FString Special;

		static void DescribeType(TClassDescriber<UImportSpecialItem>& Type)
		{
			Type.Name(u"ImportSpecialItem").Package(TestPackage).Super<UImportItem>();
			Type.Property(u"Special", &UImportSpecialItem::Special);
		}
	};

	// Derives from the declared class but cannot be made.
	class UImportAbstractItem : public UImportItem
	{
	public:
		using UImportItem::UImportItem;
		virtual void MustBeOverridden() = 0;

		static void DescribeType(TClassDescriber<UImportAbstractItem>& Type) { Type.Name(u"ImportAbstractItem").Package(TestPackage).Super<UImportItem>(); }
	};

	// Registered like the item classes but not derived from UImportItem, so naming it in
	// "_ClassName" must not put such an object into an item member.
	class UImportUnrelated : public UObject
	{
	public:
		using UObject::UObject;

		static void DescribeType(TClassDescriber<UImportUnrelated>& Type) { Type.Name(u"ImportUnrelated").Package(TestPackage); }
	};

	// A member published under the name of the field that names a nested object's class (spelt as the
	// export tests spell it: the name table keeps the first spelling a name is given).
	class UImportClassNamed : public UObject
	{
	public:
		using UObject::UObject;

		// Starts with a recognisable text, so the test can see that the class name given in the
		// JSON was not written into it.
		FString ClassNameMember = u"kept";
		int32 Level = 0;

		static void DescribeType(TClassDescriber<UImportClassNamed>& Type)
		{
			Type.Name(u"ImportClassNamed").Package(TestPackage);
			// The published name differs from the C++ member's and matches "_ClassName" apart from
			// case. It is also the spelling that the strict mode message reports, whatever
			// spelling the JSON uses.
			Type.Property(u"_className", &UImportClassNamed::ClassNameMember);
			Type.Property(u"Level", &UImportClassNamed::Level);
		}
	};

	// Object references held by a plain struct. Since the root of the import is not an object,
	// objects made for these members get the transient package as their outer.
	struct FImportReferences
	{
		UImportItem* Item = nullptr;
		TArray<UImportItem*> Items;
		// Here the declared class itself is abstract, so unlike an abstract name given in
		// "_ClassName" there is no other class to fall back to, and the import has to fail.
		UImportAbstractItem* Abstract = nullptr;
		UImportClassNamed* ClassNamed = nullptr;

		static void DescribeType(TStructDescriber<FImportReferences>& Type)
		{
			Type.Name(u"ImportReferences").Package(TestPackage);
			Type.Property(u"Item", &FImportReferences::Item);
			Type.Property(u"Items", &FImportReferences::Items);
			Type.Property(u"Abstract", &FImportReferences::Abstract);
			Type.Property(u"ClassNamed", &FImportReferences::ClassNamed);
		}
	};

	// An object as the root of an import, unlike FImportReferences. What is made for its member
	// must lie inside the holder and not in the transient package.
	class UImportHolder : public UObject
	{
	public:
		using UObject::UObject;

		UImportItem* Item = nullptr;

		static void DescribeType(TClassDescriber<UImportHolder>& Type)
		{
			Type.Name(u"ImportHolder").Package(TestPackage);
			Type.Property(u"Item", &UImportHolder::Item);
		}
	};

	// These classes are named by text in the "_ClassName" cases. The registrations are
	// namespace-scope constants, so they are constructed before the test bodies run.
	const TTypeRegistration<UImportItem> ImportItemRegistration;
	const TTypeRegistration<UImportSpecialItem> ImportSpecialItemRegistration;
	const TTypeRegistration<UImportAbstractItem> ImportAbstractItemRegistration;
	const TTypeRegistration<UImportUnrelated> ImportUnrelatedRegistration;

	// Members that only some include masks admit: 0x2 is one of the bits cleared for nested levels.
	struct FImportMaskProbe
	{
		// Each member differs only in its flags, so the three values read together tell which mask
		// was applied. A mask of 0x4 lets in OnlyFour alone and gives 0,4,0, while a mask of 0
		// filters nothing and gives 2,4,1.
		int32 OnlyTwo = 0;
		int32 OnlyFour = 0;
		int32 Neither = 0;

		static void DescribeType(TStructDescriber<FImportMaskProbe>& Type)
		{
			Type.Name(u"ImportMaskProbe").Package(TestPackage);
			Type.Property(u"OnlyTwo", &FImportMaskProbe::OnlyTwo).Flags(static_cast<EPropertyFlags>(0x2));
			Type.Property(u"OnlyFour", &FImportMaskProbe::OnlyFour).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Neither", &FImportMaskProbe::Neither);
		}
	};

	// The same three members as FImportMaskProbe, but in an object, so that levels entered through
	// a reference are checked against the same expected values as those entered through structs.
	class UImportMaskProbeObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 OnlyTwo = 0;
		int32 OnlyFour = 0;
		int32 Neither = 0;

		static void DescribeType(TClassDescriber<UImportMaskProbeObject>& Type)
		{
			Type.Name(u"ImportMaskProbeObject").Package(TestPackage);
			Type.Property(u"OnlyTwo", &UImportMaskProbeObject::OnlyTwo).Flags(static_cast<EPropertyFlags>(0x2));
			Type.Property(u"OnlyFour", &UImportMaskProbeObject::OnlyFour).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Neither", &UImportMaskProbeObject::Neither);
		}
	};

	// Four ways down to a nested level (struct, array element, map value, object) and one member
	// without flags that shows what the mask does at the top level.
	struct FImportMaskHolder
	{
		FImportMaskProbe Nested;
		TArray<FImportMaskProbe> List;
		TMap<int32, FImportMaskProbe> Keyed;
		UImportMaskProbeObject* Object = nullptr;
		int32 Unflagged = 0;

		static void DescribeType(TStructDescriber<FImportMaskHolder>& Type)
		{
			// The low byte is 0x86, which shares bits with each non-zero mask of the test (0x2,
			// 0x80 and 0x6). These members therefore pass at the top level, and a difference in
			// the nested values can only come from the nested mask.
			const EPropertyFlags Admitted = static_cast<EPropertyFlags>(0x8008586);
			Type.Name(u"ImportMaskHolder").Package(TestPackage);
			Type.Property(u"Nested", &FImportMaskHolder::Nested).Flags(Admitted);
			Type.Property(u"List", &FImportMaskHolder::List).Flags(Admitted);
			Type.Property(u"Keyed", &FImportMaskHolder::Keyed).Flags(Admitted);
			Type.Property(u"Object", &FImportMaskHolder::Object).Flags(Admitted);
			Type.Property(u"Unflagged", &FImportMaskHolder::Unflagged);
		}
	};

	// The five-line example: a struct whose array of structs holds a static array of two integers.
	struct FExampleEntry
	{
		// Two fixed slots. In strict mode the JSON array must have exactly two elements, so [7, 8,
		// 9] fails, and the failure happens three levels down: member, array element, member.
		int32 Count[2] = {};

		static void DescribeType(TStructDescriber<FExampleEntry>& Type)
		{
			Type.Name(u"ExampleEntry").Package(TestPackage);
			Type.Property(u"Count", &FExampleEntry::Count);
		}
	};

	struct FExampleRoot
	{
		TArray<FExampleEntry> Items;

		static void DescribeType(TStructDescriber<FExampleRoot>& Type)
		{
			Type.Name(u"ExampleRoot").Package(TestPackage);
			Type.Property(u"Items", &FExampleRoot::Items);
		}
	};

	// A struct that holds an array of itself, for data as deep as its JSON.
	struct FChainNode
	{
		TArray<FChainNode> Children;

		static void DescribeType(TStructDescriber<FChainNode>& Type)
		{
			Type.Name(u"ChainNode").Package(TestPackage);
			Type.Property(u"Children", &FChainNode::Children);
		}
	};

	// Imports with both masks 0, then returns the exported fields, or "<failed>" if the import did
	// not succeed. Data keeps whatever was written before a failure, and several tests look at it
	// afterwards. Json must parse to an object; its text is not what is under test here.
	std::string Import(const UStruct* Struct, void* Data, const std::string& Json, FText* OutFailureText = nullptr, bool bStrict = false)
	{
		// Stands for the duration of the import and is dropped unread. Tests that check log lines
		// call the converter directly with a capture of their own.
		FLogCapture Capture;
		if (!FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Json), Struct, Data, 0, 0, bStrict, OutFailureText))
		{
			return "<failed>";
		}
		return ExportFields(Struct, Data);
	}

	// Destroys every object made inside the transient package while it lives.
	class FTransientObjectsScope
	{
	public:
		FTransientObjectsScope()
			: ObjectCount(GetObjectCount())
		{
		}
		~FTransientObjectsScope()
		{
			// Only what was handed to Adopt is destroyed, in the order it was adopted. A test has
			// to adopt each object it wants gone, including those that a failed import left
			// behind.
			for (UObject* Object : Made)
			{
				DestroyObject(Object);
			}
		}
		// Null is ignored, so a test can pass a member without first asking whether the import
		// made an object. In the failure cases of ObjectsFromOtherValues, for example, Item stays
		// null when the failing member is Abstract.
		void Adopt(UObject* Object)
		{
			if (Object != nullptr)
			{
				Made.Add(Object);
			}
		}
		int32 CountMade() const { return GetObjectCount() - ObjectCount; }

	private:
		const int32 ObjectCount;
		TArray<UObject*> Made;
	};
}

// Checks that arrays keep what a null element does not overwrite, while sets and maps start out
// empty and skip nulls. Each case imports into containers that already hold values, as the
// difference would not show with fresh ones.
TEST(JsonObjectConverterCompositeImport, ContainersWithNullElements)
{
	const UStruct* Struct = StaticStruct<FImportContainers>();
	const struct
	{
		const char* Json;
		const char* Member;
		// Traced from the values set below: Numbers {7, 8, 9} is cut to two elements, 1 replaces
		// 7, and null leaves the 8, giving [1,8]. Marks {1, 2} is emptied first, so [3, null]
		// gives [3]. In Pairs, null keeps the existing first pair and the second starts from the
		// defaults 1 and 2. One row for Grid leaves the second slot empty, which is accepted
		// because the import is not strict.
		const char* Expected;
	} Cases[] = {
		{R"({"Numbers": [1, null]})", "numbers", "[1,8]"},
		{R"({"Numbers": []})", "numbers", "[]"},
		{R"({"Pairs": [{"A": 5}]})", "pairs", R"([{"a":5,"b":2}])"},
		{R"({"Pairs": [null, {"B": 6}]})", "pairs", R"([{"a":1,"b":2},{"a":1,"b":6}])"},
		{R"({"Marks": [3, null]})", "marks", "[3]"},
		{R"({"Marks": [4, 4, 5]})", "marks", "[4,5]"},
		{R"({"ByString": {"a": 1, "b": null}})", "byString", R"({"a":1})"},
		{R"({"Grid": [[1], [2, 3]]})", "grid", "[[1],[2,3]]"},
		{R"({"Grid": [[4]]})", "grid", "[[4],[]]"},
		{R"({"PairsByName": {"x": {"B": 7}}})", "pairsByName", R"({"x":{"a":1,"b":7}})"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		FImportContainers Containers;
		Containers.Numbers = {7, 8, 9};
		Containers.Pairs = {FImportPair{1, 2}};
		Containers.Marks = {1, 2};
		Containers.ByString = {{u"old", 9}};
		// The "old" keys must be gone after an import into the same map, which shows that maps are
		// replaced and not merged.
		Containers.PairsByName = {{u"old", FImportPair{}}};
		ASSERT_NE(Import(Struct, &Containers, Case.Json), "<failed>");
		const std::string Fields = ExportFields(Struct, &Containers);
		// Exported names start with a lower-case letter, hence "byString" in the table where the
		// import uses "ByString".
		const std::string Key = std::string("\"") + Case.Member + "\":";
		const size_t Start = Fields.find(Key) + Key.size();
		// Compares just as many characters as Expected has, starting behind the member's colon, so
		// the other members don't matter. Expected includes the closing bracket, so a container
		// with further elements does not match.
		EXPECT_EQ(Fields.substr(Start, std::string(Case.Expected).size()), Case.Expected) << Fields;
	}
}

// Checks how the text of a JSON key becomes a key of each type, and what stays in the map when a
// key or a value cannot be imported.
TEST(JsonObjectConverterCompositeImport, MapKeysOfEachKind)
{
	const UStruct* Struct = StaticStruct<FImportContainers>();
	FImportContainers Containers;
	ASSERT_NE(Import(Struct, &Containers,
				  R"J({"ByString": {"Apple": 1}, "ByInt": {"12abc": "x", "1": "first", "01": "later"}, "ByEnum": {"valueid": 3},
				      "ByName": {"apple": 4}, "ByBool": {"true": 5, "no": 6}, "ByStruct": {"(A=9)": 7}})J"),
		"<failed>");
	EXPECT_EQ(Containers.ByString.FindRef(u"Apple"), 1);
	EXPECT_EQ(Containers.ByString.begin()->Key, u"Apple");
	// Three JSON keys make two pairs. "12abc" is read as 12, and "1" and "01" both become 1, where
	// the later value replaces "first".
	ASSERT_EQ(Containers.ByInt.Num(), 2);
	EXPECT_EQ(Containers.ByInt.FindRef(12), u"x");
	EXPECT_EQ(Containers.ByInt.FindRef(1), u"later");
	// The JSON says "valueid", so enum entries are found whatever the case of the name. The bool
	// key "no" below likewise counts as false, and the struct key is read from its text form
	// "(A=9)".
	EXPECT_EQ(Containers.ByEnum.FindRef(EImportKey::ValueID), 3);
	EXPECT_EQ(Containers.ByName.FindRef(FName(u"Apple")), 4);
	EXPECT_EQ(Containers.ByBool.FindRef(true), 5);
	EXPECT_EQ(Containers.ByBool.FindRef(false), 6);
	EXPECT_EQ(Containers.ByStruct.FindRef(FKeyStruct{9}), 7);

	// A key that does not import fails the map, which keeps the pairs added so far and stays usable.
	FText Reason;
	FImportContainers Failing;
	EXPECT_EQ(Import(Struct, &Failing, R"({"ByEnum": {"ValueID": 1, "Nope": 2}})", &Reason), "<failed>");
	// Reason lines run from the outermost member to the cause. The last one calls the property
	// Key, because a map's key is imported as a property of its own.
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property ByEnum",
									   "Unable to import Map element Nope key for property ByEnum",
									   "Unable to import enum EImportKey from string value Nope for property Key"}));
	// The pair whose key failed stays, with its default key.
	ASSERT_EQ(Failing.ByEnum.Num(), 2);
	EXPECT_EQ(Failing.ByEnum.FindRef(EImportKey::ValueID), 1);
	// The key is read before the value, so the 2 given for "Nope" was not stored. FindRef would
	// also give 0 for a missing key, which is why the count of two is asserted first.
	EXPECT_EQ(Failing.ByEnum.FindRef(EImportKey::Opening), 0);

	FImportContainers FailingValue;
	EXPECT_EQ(Import(Struct, &FailingValue, R"({"PairsByName": {"x": {"A": 1}, "y": 5}})", &Reason), "<failed>");
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property PairsByName",
									   "Unable to import Map element y value for property PairsByName",
									   "Unable to import JSON value that is neither string nor object into ImportPair property Value"}));
	EXPECT_NE(FailingValue.PairsByName.Find(u"x"), nullptr);
	// The key "y" was read before its value 5 failed, so its pair stays in the map under the right
	// key, unlike a pair whose key failed.
	EXPECT_NE(FailingValue.PairsByName.Find(u"y"), nullptr);
}

// Checks the reason and the log side by side for each container rule. They hold the same messages
// in opposite order: the reason starts at the outermost member, and the log starts at the cause,
// since each level logs once the level below it has failed.
TEST(JsonObjectConverterCompositeImport, ContainerFailures)
{
	const UStruct* Struct = StaticStruct<FImportContainers>();
	const struct
	{
		const char* Json;
		std::vector<std::string> Reason;
		// Left empty for a case that is expected to import. The loop then checks only the success,
		// and the Reason given for that case is not compared.
		std::vector<std::string> Log;
	} Cases[] = {
		{R"({"ByString": 5})", {"Unable to import JSON value into property ByString", "Unable to import non-object JSON value into Map property ByString"},
			{"Error: JsonValueToUProperty - Unable to import non-object JSON value into Map property ByString",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property ByString"}},
		{R"({"Marks": {"a": 1}})", {"Unable to import JSON value into property Marks", "Expecting JSON array"},
			{"Error: JsonValueToUProperty - Expecting JSON array", "Error: JsonObjectToUStruct - Unable to import JSON value into property Marks"}},
		{R"({"Grid": [[1], "x"]})", {"Unable to import JSON value into property Grid", "Unable to import non-array JSON value into Array property Grid"},
			{"Error: JsonValueToUProperty - Unable to import non-array JSON value into Array property Grid",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Grid"}},
		{R"({"Pairs": [{}, {}, 3]})",
			{"Unable to import JSON value into property Pairs", "Unable to import Array element 2 for property Pairs",
				"Unable to import JSON value that is neither string nor object into ImportPair property Pairs"},
			{"Error: JsonValueToUProperty - Unable to import JSON value that is neither string nor object into ImportPair property Pairs",
				"Error: JsonValueToUProperty - Unable to import Array element 2 for property Pairs",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Pairs"}},
		{R"({"ByInt": {"1": {}}})",
			{"Unable to import JSON value into property ByInt", "Unable to import Map element 1 value for property ByInt"},
			{}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		FImportContainers Containers;
		FText Reason;
		FLogCapture Capture;
		const bool bImported = FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), Struct, &Containers, 0, 0, false, &Reason);
		// Stands for "this case succeeds" and not for "nothing may be logged": the capture is not
		// looked at on this path.
		if (Case.Log.empty())
		{
			// An object read as a string is the empty string, which a string value takes: the map imports.
			EXPECT_TRUE(bImported);
			continue;
		}
		EXPECT_FALSE(bImported);
		EXPECT_EQ(ReasonLines(Reason), Case.Reason);
		EXPECT_EQ(LogJsonLines(Capture), Case.Log);
	}

	// A map given an array holding one object is filled from that object (the slot rule of a single-slot member).
	FImportContainers Containers;
	EXPECT_NE(Import(Struct, &Containers, R"({"ByString": [{"k": 2}]})"), "<failed>");
	EXPECT_EQ(Containers.ByString.FindRef(u"k"), 2);
}

TEST(JsonObjectConverterCompositeImport, SetElementFailureKeepsTheSetUsable)
{
	FImportContainers Containers;
	Containers.Marks = {9};
	FText Reason;
	// Two good numbers and then an empty array. Whether the last element is an error depends on
	// strict mode alone, so the same value can serve for a success and for a failure after two
	// elements were added.
	const TSharedPtr<FJsonValue> Failing = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{MakeShared<FJsonValueNumber>(1),
		MakeShared<FJsonValueNumber>(2), MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{})});
	FProperty* Marks = StaticStruct<FImportContainers>()->FindPropertyByName(FName(u"Marks"));
	FLogCapture Capture;
	// The empty array at index 2 is spread over the element's single slot: nothing is written and that succeeds.
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Failing, Marks, &Containers.Marks, 0, 0, false, &Reason));
	// Strict mode compares the element count with the slot count, 0 against 1, and fails at index
	// 2. By then 1 and 2 are in the set, and the lookups below show that they can still be found
	// after the early return.
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(Failing, Marks, &Containers.Marks, 0, 0, true, &Reason));
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import Set element 2 for property Marks",
									   "JSON array size is incorrect (has 0 elements, but needs 1)"}));
	EXPECT_TRUE(Containers.Marks.Contains(1));
	EXPECT_TRUE(Containers.Marks.Contains(2));
	EXPECT_FALSE(Containers.Marks.Contains(9));
}

// Follows a struct through its possible sources: a JSON object goes member by member, and a string
// goes to the colour rules, to the struct's own text import, or to the property's text import.
TEST(JsonObjectConverterCompositeImport, StructsFromObjectsAndStrings)
{
	const UStruct* Struct = StaticStruct<FImportStructs>();
	FImportStructs Structs;
	ASSERT_NE(Import(Struct, &Structs, R"({"Pair": {"b": 5}, "Color": "FF8000", "Linear": "FF800080", "Native": "<42>"})"), "<failed>");
	// The field is written "b" and still reaches member B, while A, which the JSON does not
	// mention, keeps its default.
	EXPECT_EQ(Structs.Pair.A, 1);
	EXPECT_EQ(Structs.Pair.B, 5);
	const FColor Orange = FColor::FromHex(u"FF8000");
	// "FF8000" has no alpha digits, so alpha becomes 255. The other pairs read FF = 255, 80 = 128
	// and 00 = 0.
	EXPECT_EQ(std::vector<int>({Structs.Color.R, Structs.Color.G, Structs.Color.B, Structs.Color.A}), std::vector<int>({255, 128, 0, 255}));
	EXPECT_EQ(Structs.Color, Orange);
	EXPECT_EQ(Structs.Linear.R, FLinearColor::sRGBToLinearTable[255]);
	EXPECT_EQ(Structs.Linear.G, FLinearColor::sRGBToLinearTable[128]);
	EXPECT_EQ(Structs.Linear.B, FLinearColor::sRGBToLinearTable[0]);
	// Alpha is scaled and not looked up in the sRGB table like the three colours: hex 80 is 128,
	// which gives about 0.502. The comparison is exact, so the factor must keep its digits.
	EXPECT_EQ(Structs.Linear.A, 128.0f * 0.003921568859f);
	EXPECT_EQ(Structs.Native.Value, 42);

	// The native import that refuses: the property's text import reads from where it stopped.
	FImportStructs Resumed;
	// The native import steps over "~" and returns false, so the second attempt starts at "<9>"
	// and reads 9. If it started again from the beginning it would meet the "~" once more and
	// fail.
	EXPECT_NE(Import(Struct, &Resumed, R"({"Native": "~<9>"})"), "<failed>");
	EXPECT_EQ(Resumed.Native.Value, 9);

	const struct
	{
		const char16_t* Member;
		const char* Json;
		// "~nonsense" fails on the second attempt at the "n", and "nonsense" fails twice at its
		// first character; both end in the same one-line reason. In the last case the reason names
		// only B, so the text "x" for the integer A does not count as a failure, even in strict
		// mode.
		std::vector<std::string> Reason;
	} Failures[] = {
		{u"Native", R"("~nonsense")", {"Unable to import JSON string into NativeText property Native"}},
		{u"Native", R"("nonsense")", {"Unable to import JSON string into NativeText property Native"}},
		{u"Pair", R"J("(A=oops)")J", {"Unable to import JSON string into ImportPair property Pair"}},
		{u"Pair", "3", {"Unable to import JSON value that is neither string nor object into ImportPair property Pair"}},
		{u"Pair", "true", {"Unable to import JSON value that is neither string nor object into ImportPair property Pair"}},
		{u"Color", "null", {"Unable to import JSON value that is neither string nor object into Color property Color"}},
		{u"Pair", R"({"A": "x", "B": []})",
			{"Unable to import JSON object into ImportPair property Pair", "Unable to import JSON value into property B",
				"JSON array size is incorrect (has 0 elements, but needs 1)"}},
	};
	for (const auto& Case : Failures)
	{
		SCOPED_TRACE(Case.Json);
		FImportStructs Failing;
		FText Reason;
		FLogCapture Capture;
		FProperty* Property = Struct->FindPropertyByName(FName(Case.Member));
		// JsonValueToUProperty expects the address of the value and not of the struct around it,
		// hence GetValueAddress. Strict mode is what turns the empty array given for B into an
		// error.
		EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(ParseValue(Case.Json), Property, Property->GetValueAddress(&Failing), 0, 0, true, &Reason));
		EXPECT_EQ(ReasonLines(Reason), Case.Reason);
	}

	// The struct's text import is tried on the whole string: a member list in the text form.
	FImportStructs Texted;
	EXPECT_NE(Import(Struct, &Texted, R"J({"Pair": "(B=8)"})J"), "<failed>");
	EXPECT_EQ(Texted.Pair.B, 8);
}

// Checks the date words and both written forms, the one with "T" and a zone and the one with dots.
// A text that fits none of them must fail and leave the date alone.
TEST(JsonObjectConverterCompositeImport, DateWordsAndBothDateParsers)
{
	const UStruct* Struct = StaticStruct<FImportStructs>();
	const struct
	{
		const char* Text;
		// Computed in UTC: 19:58:05 at +01:00 is the same moment as 18:58:05, so the hour in the
		// expected date is 18. The words match whatever their case, as "MIN" and "Max" show.
		int64 Ticks;
	} Cases[] = {
		{"MIN", 0},
		{"Max", 3155378975999999999},
		{"2026-12-20T18:58:05.123Z", FDateTime(2026, 12, 20, 18, 58, 5, 123).GetTicks()},
		{"2026-12-20T19:58:05+01:00", FDateTime(2026, 12, 20, 18, 58, 5).GetTicks()},
		{"2026.12.20-18.58.05.123", FDateTime(2026, 12, 20, 18, 58, 5, 123).GetTicks()},
		{"2026.12.20", FDateTime(2026, 12, 20).GetTicks()},
	};
	for (const auto& Case : Cases)
	{
		FImportStructs Structs;
		EXPECT_NE(Import(Struct, &Structs, std::string(R"({"When": ")") + Case.Text + "\"}"), "<failed>") << Case.Text;
		EXPECT_EQ(Structs.When.GetTicks(), Case.Ticks) << Case.Text;
	}

	FImportStructs Now;
	// The clock cannot be fixed, so the imported time is enclosed between two readings taken
	// before and after. The comparisons allow equality because the clock may not have moved on in
	// between.
	const FDateTime Before = FDateTime::UtcNow();
	EXPECT_NE(Import(Struct, &Now, R"({"When": "now"})"), "<failed>");
	EXPECT_LE(Before, Now.When);
	EXPECT_LE(Now.When, FDateTime::UtcNow());

	FImportStructs Yesterday;
	// A date that is neither the default nor the current time, so the last check proves that a
	// failed import did not write to the member.
	Yesterday.When = FDateTime(2000, 1, 1);
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"When": "yesterday"})"), Struct, &Yesterday, 0, 0, false, &Reason));
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON value into property When", "Unable to import JSON string into DateTime property When"}));
	EXPECT_EQ(LogJsonLines(Capture)[0], "Error: JsonValueToUProperty - Unable to import JSON string into DateTime property When");
	EXPECT_EQ(Yesterday.When, FDateTime(2000, 1, 1));
}

TEST(JsonObjectConverterCompositeImport, WrapperMembers)
{
	const UStruct* Struct = StaticStruct<FImportStructs>();
	FImportStructs Structs;
	// Set beforehand to show that importing an object fills ParsedObject only. JsonString still
	// reads "old" afterwards and does not describe the new object.
	Structs.Wrapper.JsonString = u"old";
	const TSharedRef<FJsonObject> Document = ParseObject(R"({"Wrapper": {"Any": [1, {"x": null}]}})");
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Document, Struct, &Structs, -1, 0));
	ASSERT_TRUE(Structs.Wrapper.ParsedObject);
	EXPECT_EQ(ToCondensedText(Structs.Wrapper.ParsedObject.ToSharedRef()), R"({"Any":[1,{"x":null}]})");
	EXPECT_EQ(Structs.Wrapper.JsonString, u"old");

	// Given a string, the wrapper's own text import reads it.
	FImportStructs FromText;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Wrapper": "{\"b\": 2}"})"), Struct, &FromText));
	ASSERT_TRUE(FromText.Wrapper.ParsedObject);
	EXPECT_EQ(ToCondensedText(FromText.Wrapper.ParsedObject.ToSharedRef()), R"({"b":2})");
	// From a string, both members are set: JsonString holds the text as it was written, including
	// the space after the colon, and ParsedObject holds what was parsed from it.
	EXPECT_EQ(FromText.Wrapper.JsonString, u"{\"b\": 2}");
}

TEST(JsonObjectConverterCompositeImport, ObjectValueWithoutAnObjectIsAnEmptyObject)
{
	// A value whose type is object but whose object pointer is null. It is handed to the struct,
	// wrapper, map and object reference rules, each of which must treat it like {} and not read
	// through the pointer.
	const TSharedPtr<FJsonValue> Hollow = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>());
	FImportStructs Structs;
	FImportContainers Containers;
	Containers.ByString = {{u"old", 1}};
	const UStruct* StructsType = StaticStruct<FImportStructs>();
	const UStruct* ContainersType = StaticStruct<FImportContainers>();
	FProperty* Pair = StructsType->FindPropertyByName(FName(u"Pair"));
	FProperty* Wrapper = StructsType->FindPropertyByName(FName(u"Wrapper"));
	FProperty* ByString = ContainersType->FindPropertyByName(FName(u"ByString"));
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Hollow, Pair, Pair->GetValueAddress(&Structs)));
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Hollow, Wrapper, Wrapper->GetValueAddress(&Structs)));
	ASSERT_TRUE(Structs.Wrapper.ParsedObject);
	EXPECT_EQ(Structs.Wrapper.ParsedObject->Values.Num(), 0);
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Hollow, ByString, ByString->GetValueAddress(&Containers)));
	// Reading the hollow value as an empty object still empties the map, so the "old" pair is
	// gone.
	EXPECT_EQ(Containers.ByString.Num(), 0);

	// Declared before References, so it is destroyed after it: the struct that points to the made
	// object is gone before the object is.
	FTransientObjectsScope Made;
	FImportReferences References;
	FProperty* Item = StaticStruct<FImportReferences>()->FindPropertyByName(FName(u"Item"));
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Hollow, Item, Item->GetValueAddress(&References)));
	Made.Adopt(References.Item);
	ASSERT_NE(References.Item, nullptr);
	EXPECT_EQ(References.Item->Weight, 3);
}

// Checks which class an object is made of. A name or full path in "_ClassName" is followed only if
// it leads to a class that can be made and that derives from the declared one.
TEST(JsonObjectConverterCompositeImport, ObjectsFromJsonObjects)
{
	const UStruct* Struct = StaticStruct<FImportReferences>();
	const std::string SpecialPath = FString(TestPackage).ToUtf8() + ".ImportSpecialItem";
	const struct
	{
		std::string ClassName; // empty: no "_ClassName" field
		// The unrelated class, the unknown name, the abstract class and the path in a wrong
		// package all end at the declared UImportItem. None of them is an error, so the import
		// still succeeds.
		const UClass* Expected;
	} Cases[] = {
		{"", StaticClass<UImportItem>()},
		{"ImportSpecialItem", StaticClass<UImportSpecialItem>()},
		{SpecialPath, StaticClass<UImportSpecialItem>()},
		{"ImportUnrelated", StaticClass<UImportItem>()},
		{"NoSuchClass", StaticClass<UImportItem>()},
		{"ImportAbstractItem", StaticClass<UImportItem>()},
		{"/Script/Nowhere.ImportSpecialItem", StaticClass<UImportItem>()},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.ClassName);
		const std::string Json = Case.ClassName.empty() ? R"({"Item": {"Weight": 5, "Special": "x"}})"
														: R"({"Item": {"_ClassName": ")" + Case.ClassName + R"(", "Weight": 5, "Special": "x"}})";
		const TSharedRef<FJsonObject> Document = ParseObject(Json);
		// Taken before the first import and compared after each one. This would show if the import
		// removed "_ClassName" from the shared document, which would give the second round the
		// declared class.
		const std::string DocumentText = ToCondensedText(Document);
		// Imported twice: the document is only read, so both targets get the same class.
		for (int32 Round = 0; Round < 2; ++Round)
		{
			// One scope for each round, so the object of the first round is destroyed before the
			// second import makes its own.
			FTransientObjectsScope Made;
			FImportReferences References;
			EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Document, Struct, &References));
			Made.Adopt(References.Item);
			ASSERT_NE(References.Item, nullptr);
			EXPECT_EQ(References.Item->GetClass(), Case.Expected);
			// The root is a plain struct and so there is no object to serve as the outer.
			EXPECT_EQ(References.Item->GetOuter(), GetTransientPackage());
			EXPECT_EQ(References.Item->Weight, 5);
			if (Case.Expected == StaticClass<UImportSpecialItem>())
			{
				EXPECT_EQ(static_cast<UImportSpecialItem*>(References.Item)->Special, u"x");
			}
			EXPECT_EQ(ToCondensedText(Document), DocumentText);
		}
	}
}

// Checks that the class name field is left out of the member import and of the count of fields
// still to be used, which strict mode makes visible.
TEST(JsonObjectConverterCompositeImport, ClassNameFieldCountsAsAbsent)
{
	const UStruct* Struct = StaticStruct<FImportReferences>();
	FTransientObjectsScope Made;
	// Only "_ClassName": nothing is left to import, so strict mode reports nothing missing.
	FImportReferences OnlyClassName;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": {"_ClassName": "ImportSpecialItem"}})"), Struct, &OnlyClassName, 0, 0,
		true));
	Made.Adopt(OnlyClassName.Item);
	ASSERT_NE(OnlyClassName.Item, nullptr);

	// The walk ends once the other fields are used: the member after Weight is not looked for.
	FImportReferences WeightOnly;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": {"Weight": 1, "_ClassName": "ImportItem"}})"), Struct, &WeightOnly, 0, 0,
		true));
	Made.Adopt(WeightOnly.Item);

	// A member published as "_ClassName" is not given the field's value, and in strict mode it is missing.
	FImportReferences ClassNamed;
	// The field is written in lower case and is still taken as the class name. Otherwise it would
	// match the member of that name and overwrite "kept" with "ImportClassNamed".
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"ClassNamed": {"_classname": "ImportClassNamed", "Level": 2}})"), Struct,
		&ClassNamed));
	Made.Adopt(ClassNamed.ClassNamed);
	ASSERT_NE(ClassNamed.ClassNamed, nullptr);
	EXPECT_EQ(ClassNamed.ClassNamed->ClassNameMember, u"kept");
	EXPECT_EQ(ClassNamed.ClassNamed->Level, 2);
	FText Reason;
	FImportReferences StrictClassNamed;
	FLogCapture Capture;
	FProperty* ClassNamedProperty = Struct->FindPropertyByName(FName(u"ClassNamed"));
	// Level is still unused when the walk reaches the "_className" member, so the member is looked
	// for, and its only match is the field that counts as absent. The object was made before this
	// failed, hence the Adopt that follows.
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(ParseValue(R"({"_ClassName": "ImportClassNamed", "Level": 2})"), ClassNamedProperty,
		ClassNamedProperty->GetValueAddress(&StrictClassNamed), 0, 0, true, &Reason));
	Made.Adopt(StrictClassNamed.ClassNamed);
	EXPECT_EQ(ReasonLines(Reason), (std::vector<std::string>{"Unable to import JSON object into ImportClassNamed property ClassNamed",
									   "Missing JSON value named _className"}));

	// Outside the object rule the field is an ordinary field.
	FJsonObjectWrapper Wrapper;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"_ClassName": "x"})"), FJsonObjectWrapper::StaticStruct(), &Wrapper));
	EXPECT_EQ(Wrapper.ParsedObject->Values.Num(), 1);
}

// Covers values other than a JSON object for an object reference: values that leave it alone,
// strings that name an object, "None", arrays, and the failures.
TEST(JsonObjectConverterCompositeImport, ObjectsFromOtherValues)
{
	const UStruct* Struct = StaticStruct<FImportReferences>();
	FTransientObjectsScope Made;
	UImportItem* Existing = CreateObject<UImportItem>(nullptr, FName(u"ExistingImportItem"));
	Made.Adopt(Existing);
	const std::string ExistingPath = Existing->GetPathName().ToUtf8();

	for (const char* Json : {R"({"Item": 5})", R"({"Item": true})", R"({"Item": null})"})
	{
		FImportReferences References;
		// Starts from a non-null reference to tell "left alone" from "cleared": a number, a bool
		// and null succeed without touching it.
		References.Item = Existing;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Json), Struct, &References)) << Json;
		EXPECT_EQ(References.Item, Existing) << Json;
	}

	FImportReferences ByPath;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": ")" + ExistingPath + "\"}"), Struct, &ByPath));
	EXPECT_EQ(ByPath.Item, Existing);
	// Reuses ByPath, which points to Existing by now, so the null below shows that "None" cleared
	// the reference.
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": "None"})"), Struct, &ByPath));
	EXPECT_EQ(ByPath.Item, nullptr);

	// An array holding one object makes an object from it (the slot rule of a single-slot member).
	FImportReferences FromArray;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": [{"Weight": 8}], "Items": [{"Weight": 9}, null]})"), Struct, &FromArray));
	Made.Adopt(FromArray.Item);
	ASSERT_NE(FromArray.Item, nullptr);
	EXPECT_EQ(FromArray.Item->Weight, 8);
	ASSERT_EQ(FromArray.Items.Num(), 2);
	Made.Adopt(FromArray.Items[0]);
	EXPECT_EQ(FromArray.Items[0]->Weight, 9);
	// Null leaves an array element as it is. This one was newly added, so it stays a null
	// reference and no object is made for it.
	EXPECT_EQ(FromArray.Items[1], nullptr);

	const struct
	{
		const char16_t* Member;
		const char* Json;
		// In the second case the text "heavy" for Weight and the null for Next are both accepted,
		// and the reason starts at Label, whose empty array strict mode refuses. The third fails
		// before an object is made, so it has a single line.
		std::vector<std::string> Reason;
		std::vector<std::string> Log;
	} Failures[] = {
		{u"Item", R"("/Transient.NoSuchObject")", {"Unable to import JSON string into ImportItem property Item"},
			{"Error: JsonValueToUProperty - Unable to import JSON string into ImportItem property Item"}},
		{u"Item", R"({"Weight": "heavy", "Next": null, "Label": []})",
			{"Unable to import JSON object into ImportItem property Item", "Unable to import JSON value into property Label",
				"JSON array size is incorrect (has 0 elements, but needs 1)"},
			{"Error: JsonValueToUProperty - JSON array size is incorrect (has 0 elements, but needs 1)",
				"Error: JsonObjectToUStruct - Unable to import JSON value into property Label",
				"Error: JsonValueToUProperty - Unable to import JSON object into ImportItem property Item"}},
		{u"Abstract", R"({"Weight": 1})", {"Unable to create an object of abstract class ImportAbstractItem for property Abstract"},
			{"Error: JsonValueToUProperty - Unable to create an object of abstract class ImportAbstractItem for property Abstract"}},
	};
	for (const auto& Case : Failures)
	{
		SCOPED_TRACE(Case.Json);
		FImportReferences References;
		FText Reason;
		FLogCapture Capture;
		FProperty* Property = Struct->FindPropertyByName(FName(Case.Member));
		EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(ParseValue(Case.Json), Property, Property->GetValueAddress(&References), 0, 0, true, &Reason));
		EXPECT_EQ(ReasonLines(Reason), Case.Reason);
		EXPECT_EQ(LogJsonLines(Capture), Case.Log);
		// A member that fails after its object is made keeps the object.
		Made.Adopt(References.Item);
	}
}

// Checks that a made object gets as its outer the object whose member it fills, level by level:
// Next lies in Item, and Item lies in Holder.
TEST(JsonObjectConverterCompositeImport, ObjectsMadeInsideTheObjectBeingImported)
{
	FTransientObjectsScope Made;
	UImportHolder* Holder = CreateObject<UImportHolder>();
	Made.Adopt(Holder);
	const TSharedRef<FJsonObject> Document = ParseObject(R"({"Item": {"Next": {"Weight": 2}}})");
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Document, StaticClass<UImportHolder>(), Holder));
	ASSERT_NE(Holder->Item, nullptr);
	EXPECT_EQ(Holder->Item->GetOuter(), Holder);
	ASSERT_NE(Holder->Item->Next, nullptr);
	EXPECT_EQ(Holder->Item->Next->GetOuter(), Holder->Item);
	EXPECT_EQ(Holder->Item->Next->Weight, 2);

	// The same value through JsonValueToUProperty has no owner: the transient package.
	FProperty* Item = StaticClass<UImportHolder>()->FindPropertyByName(FName(u"Item"));
	// Makes a new item although Holder already refers to one, and replaces the reference. The new
	// item does not lie inside Holder, so it is adopted separately.
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(Document->Values[u"Item"], Item, Item->GetValueAddress(Holder)));
	Made.Adopt(Holder->Item);
	EXPECT_EQ(Holder->Item->GetOuter(), GetTransientPackage());
	EXPECT_EQ(Holder->Item->Next->GetOuter(), Holder->Item);
}

TEST(JsonObjectConverterCompositeImport, ElementMaskAtEveryDepth)
{
	const UStruct* Struct = StaticStruct<FImportMaskHolder>();
	const std::string Probe = R"({"OnlyTwo": 2, "OnlyFour": 4, "Neither": 1})";
	// The same probe is placed in all four nested positions, so a single expected text serves for
	// each of them.
	const std::string Json = R"({"Nested": )" + Probe + R"(, "List": [)" + Probe + R"(], "Keyed": {"1": )" + Probe + R"(}, "Object": )" + Probe
		+ R"(, "Unflagged": 9})";
	const struct
	{
		int64 IncludeFlags;
		// With 0x2 or 0x80 the nested mask becomes 0, and 0 means no filter, so the nested members
		// all arrive although Unflagged at the top does not. With 0x6 the 0x2 bit is cleared and
		// 0x4 remains, so only OnlyFour arrives: 0,4,0.
		const char* Nested; // OnlyTwo, OnlyFour, Neither of every nested level
		int32 Unflagged;
	} Cases[] = {
		{0, "2,4,1", 9},
		{0x2, "2,4,1", 0},
		{0x80, "2,4,1", 0},
		{0x6, "0,4,0", 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.IncludeFlags);
		FTransientObjectsScope Made;
		FImportMaskHolder Holder;
		EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Json), Struct, &Holder, Case.IncludeFlags, 0, false));
		Made.Adopt(Holder.Object);
		// Generic because it is given both the struct probe and the object probe, which share
		// member names but no base type.
		const auto Levels = [](const auto& Probe) { return std::to_string(Probe.OnlyTwo) + "," + std::to_string(Probe.OnlyFour) + "," + std::to_string(Probe.Neither); };
		EXPECT_EQ(Levels(Holder.Nested), Case.Nested);
		ASSERT_EQ(Holder.List.Num(), 1);
		EXPECT_EQ(Levels(Holder.List[0]), Case.Nested);
		ASSERT_NE(Holder.Keyed.Find(1), nullptr);
		EXPECT_EQ(Levels(Holder.Keyed[1]), Case.Nested);
		ASSERT_NE(Holder.Object, nullptr);
		EXPECT_EQ(Levels(*Holder.Object), Case.Nested);
		EXPECT_EQ(Holder.Unflagged, Case.Unflagged);
	}
}

// Checks that the callback is offered each value on the way down, before the value is split into
// its parts.
TEST(JsonObjectConverterCompositeImport, CallbackAtEveryDepth)
{
	std::vector<std::string> Seen;
	const ImportValueCallback Records = ImportValueCallback::CreateLambda([&Seen](TSharedPtr<FJsonValue> JsonValue, FProperty* Property, void*) {
		Seen.push_back(Property->GetAuthoredName().ToUtf8() + "=" + ToCondensedText(JsonValue));
		// False tells the converter that the value was not handled, so the normal import goes on
		// and reaches the nested values that the test expects to see.
		return false;
	});
	FTransientObjectsScope Made;
	FImportContainers Containers;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Pairs": [{"A": 1}], "PairsByName": {"k": {"B": 2}}, "Marks": [3]})"),
		StaticStruct<FImportContainers>(), &Containers, 0, 0, false, nullptr, &Records));
	// Members come in the order they were declared, so Marks precedes PairsByName although the
	// JSON has them the other way round. An element carries the name of its container, which is
	// why Pairs and Marks appear twice. A map offers its key, as a JSON string, and then its
	// value.
	EXPECT_EQ(Seen, (std::vector<std::string>{R"(Pairs=[{"A":1}])", R"(Pairs={"A":1})", "A=1", "Marks=[3]", "Marks=3", R"(PairsByName={"k":{"B":2}})",
						 R"(Key="k")", R"(Value={"B":2})", "B=2"}));

	Seen.clear();
	FImportReferences References;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"Item": {"Next": {"Weight": 4}}})"), StaticStruct<FImportReferences>(), &References,
		0, 0, false, nullptr, &Records));
	Made.Adopt(References.Item);
	EXPECT_EQ(Seen, (std::vector<std::string>{R"(Item={"Next":{"Weight":4}})", R"(Next={"Weight":4})", "Weight=4"}));
}

TEST(JsonObjectConverterCompositeImport, FiveLineReason)
{
	FExampleRoot Root;
	// Filled in advance to show that a failure replaces an earlier reason: the comparison below
	// has exactly five lines, and this text is not among them.
	FText Reason = FText::FromString(u"an earlier reason");
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(
		ParseObject(R"({"Items": [{"Count": [1, 2]}, {"Count": [3, 4]}, {"Count": [5, 6]}, {"Count": [7, 8, 9]}]})"), StaticStruct<FExampleRoot>(), &Root, 0,
		0, true, &Reason));
	// Each level puts its own line in front of the cause: three elements for two slots, in Count,
	// in the struct, in element 3, in Items.
	EXPECT_EQ(ReasonLines(Reason),
		(std::vector<std::string>{"Unable to import JSON value into property Items", "Unable to import Array element 3 for property Items",
			"Unable to import JSON object into ExampleEntry property Items", "Unable to import JSON value into property Count",
			"JSON array size is incorrect (has 3 elements, but needs 2)"}));
	EXPECT_EQ(LogJsonLines(Capture),
		(std::vector<std::string>{"Error: JsonValueToUProperty - JSON array size is incorrect (has 3 elements, but needs 2)",
			"Error: JsonObjectToUStruct - Unable to import JSON value into property Count",
			"Error: JsonValueToUProperty - Unable to import JSON object into ExampleEntry property Items",
			"Error: JsonValueToUProperty - Unable to import Array element 3 for property Items",
			"Error: JsonObjectToUStruct - Unable to import JSON value into property Items"}));
	// What was imported before the failure stays.
	ASSERT_EQ(Root.Items.Num(), 4);
	// The array was sized to four before its elements were read, so the failing element exists as
	// well. The third entry was complete, and its second number is the 6 from [5, 6].
	EXPECT_EQ(Root.Items[2].Count[1], 6);
}

TEST(JsonObjectConverterCompositeImport, IndexesAreLocalizedNumbersInReasonsAndPlainInLogLines)
{
	// 1,234 empty objects take the indexes 0 to 1233, so the failing 5 has the index 1234, which
	// is large enough to need a thousands separator.
	std::string Json = R"({"Pairs": [)";
	for (int32 Index = 0; Index < 1234; ++Index)
	{
		Json += "{},";
	}
	Json += "5]}";
	const TSharedRef<FJsonObject> Document = ParseObject(Json);
	FInternationalization& Internationalization = FInternationalization::Get();
	// Kept as a copy of the name, as the current culture is about to change and has to be set back
	// by name.
	const FString PreviousCulture = Internationalization.GetCurrentCulture()->GetName();
	ASSERT_TRUE(Internationalization.SetCurrentCulture(u"de-DE"));
	FImportContainers Containers;
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(Document, StaticStruct<FImportContainers>(), &Containers, 0, 0, false, &Reason));
	// Set back before the checks, so that a failing check does not leave the German culture to
	// later tests. The reason still reads 1.234 afterwards, so the number was formatted during the
	// import.
	Internationalization.SetCurrentCulture(PreviousCulture);
	EXPECT_EQ(ReasonLines(Reason)[1], "Unable to import Array element 1.234 for property Pairs");
	// Index 1 is the element's line in both lists. In the reason it follows the member's line, and
	// in the log it follows the cause.
	EXPECT_EQ(LogJsonLines(Capture)[1], "Error: JsonValueToUProperty - Unable to import Array element 1234 for property Pairs");
}

TEST(JsonObjectConverterCompositeImport, NestingThroughObjectReferencesFailsCleanly)
{
	// {"Item": {"Next": {"Next": ... {}}}} with Count objects below the root, through object references to
	// the item's own class. Built without the reader, which takes its time over a million levels.
	const auto ObjectChain = [](int32 Count) {
		TSharedRef<FJsonObject> Link = MakeShared<FJsonObject>();
		// The chain is built from the inside out, starting with an empty object that is already
		// the first link. Hence the loop starts at 1: a Count of 3 wraps twice and gives {"Next":
		// {"Next": {}}} below "Item".
		for (int32 Level = 1; Level < Count; ++Level)
		{
			TSharedRef<FJsonObject> Outer = MakeShared<FJsonObject>();
			Outer->SetField(u"Next", MakeShared<FJsonValueObject>(Link));
			Link = Outer;
		}
		TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
		Root->SetField(u"Item", MakeShared<FJsonValueObject>(Link));
		return Root;
	};
	FTransientObjectsScope Made;
	FImportReferences AtTheLimit;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(ObjectChain(1000), StaticStruct<FImportReferences>(), &AtTheLimit));
	Made.Adopt(AtTheLimit.Item);
	int32 Depth = 0;
	// Counts the objects that were actually linked, so the test would notice an import that
	// reports success but stops early.
	for (const UImportItem* Item = AtTheLimit.Item; Item != nullptr; Item = Item->Next)
	{
		++Depth;
	}
	EXPECT_EQ(Depth, 1000);

	// The first count is one past the limit, and the second shows that the work and the stack use
	// stop at the limit however long the rest of the chain is.
	for (const int32 Count : {1001, 1000000})
	{
		SCOPED_TRACE(Count);
		FImportReferences TooDeep;
		FText Reason;
		FLogCapture Capture;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ObjectChain(Count), StaticStruct<FImportReferences>(), &TooDeep, 0, 0, false, &Reason));
		Made.Adopt(TooDeep.Item);
		const std::vector<std::string> Lines = ReasonLines(Reason);
		// Each of the 1,000 objects made adds its member's line and its own; the value past them adds its
		// member's line and the cause.
		ASSERT_EQ(Lines.size(), 2u * 1000 + 2);
		EXPECT_EQ(Lines[0], "Unable to import JSON value into property Item");
		EXPECT_EQ(Lines[1], "Unable to import JSON object into ImportItem property Item");
		EXPECT_EQ(Lines[2], "Unable to import JSON value into property Next");
		EXPECT_EQ(Lines.back(), "JSON value nested deeper than 1,000 levels");
		EXPECT_EQ(LogJsonLines(Capture)[0], "Error: JsonValueToUProperty - JSON value nested deeper than 1000 levels");
		EXPECT_EQ(LogJsonLines(Capture).size(), Lines.size());
	}

}

TEST(JsonObjectConverterCompositeImport, NestingThroughArraysOfTheOwnStructFailsCleanly)
{
	// Arrays of the struct's own type: each level of data is an array and an object in JSON.
	TSharedRef<FJsonObject> Node = MakeShared<FJsonObject>();
	// Runs 999,999 times around a first empty node, giving a million nodes. Building them in
	// memory keeps the reader out of this part of the test.
	for (int32 Level = 1; Level < 1000000; ++Level)
	{
		TSharedRef<FJsonObject> Parent = MakeShared<FJsonObject>();
		Parent->SetField(u"Children", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{MakeShared<FJsonValueObject>(Node)}));
		Node = Parent;
	}
	FChainNode Root;
	FText Reason;
	FLogCapture Capture;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(Node, StaticStruct<FChainNode>(), &Root, 0, 0, false, &Reason));
	EXPECT_EQ(ReasonLines(Reason).front(), "Unable to import JSON value into property Children");
	EXPECT_EQ(ReasonLines(Reason).back(), "JSON value nested deeper than 1,000 levels");

	// The same through the text entry point, from a text deep enough to pass the limit.
	std::string Text;
	// First writes 1,200 openings and then as many closings. With two levels the text would be
	// {"Children":[{"Children":[]}]}, so the innermost array is empty. This is past the limit of
	// 1,000 and still short enough to parse.
	for (int32 Level = 0; Level < 1200; ++Level)
	{
		Text += R"({"Children":[)";
	}
	for (int32 Level = 0; Level < 1200; ++Level)
	{
		Text += "]}";
	}
	FChainNode FromText;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(FString::FromUtf8(Text.c_str()), StaticStruct<FChainNode>(), &FromText, 0, 0, false, &Reason));
	// Only the cause is checked here, since the lines in front of it depend on how the levels are
	// counted. Reason still held the text of the failure above and is replaced by this one.
	EXPECT_EQ(ReasonLines(Reason).back(), "JSON value nested deeper than 1,000 levels");
}
