// Export of a struct as JSON text: exact pretty and condensed layouts, the initial indent, and what the
// output string holds afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonLog.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "MapKeyFixtures.h"
#include "Objects/ObjectGlobals.h"
#include "TestObjects.h"
#include "Types/CoreStructs.h"
#include "Types/Class.h"

using namespace ExportTestSupport;
using namespace MapKeyFixtures;

namespace
{
	// Shared by the types described here. It also reaches the output: an object written with its
	// class gets "_ClassName":"/Script/OstrelleTextTests.ShelfObject", so changing this string
	// changes expected texts below.
	const char16_t* const TestPackage = u"/Script/OstrelleTextTests";

	// The smallest struct with a visible field. Its authored name Count becomes the key "count",
	// while the callback called Unwritable further down matches the authored spelling, so renaming
	// the property breaks both the texts and that callback's cases.
	struct FCounter
	{
		int32 Count = 7;

		static void DescribeType(TStructDescriber<FCounter>& Type)
		{
			Type.Name(u"Counter").Package(TestPackage);
			Type.Property(u"Count", &FCounter::Count);
		}
	};

	// One member for each layout the pretty writer treats differently: a scalar, numbers in an
	// array, a nested struct, strings in an array, an empty array and an empty map. NestedMembers
	// spells out the result in full.
	struct FCrate
	{
		FString Name = u"Box";
		// A static array is written as one JSON array, and a whole double loses its fraction: {1,
		// 2.5} gives [1,2.5].
		double Size[2] = {1, 2.5};
		FCounter Inner;
		TArray<FString> Tags = {u"a", u"b"};
		// Empty containers differ in pretty text: the empty array stays on the key's line as [],
		// while the empty map below still opens and closes its braces on lines of their own.
		TArray<int32> Empty;
		TMap<FString, int32> NoEntries;

		static void DescribeType(TStructDescriber<FCrate>& Type)
		{
			Type.Name(u"Crate").Package(TestPackage);
			Type.Property(u"Name", &FCrate::Name);
			Type.Property(u"Size", &FCrate::Size);
			Type.Property(u"Inner", &FCrate::Inner);
			Type.Property(u"Tags", &FCrate::Tags);
			Type.Property(u"Empty", &FCrate::Empty);
			Type.Property(u"NoEntries", &FCrate::NoEntries);
		}
	};

	// Fails as a member: its own text export reports failure.
	struct FRefusing
	{
		// Does not show up in any expected text, because the struct is dropped, replaced by a
		// callback's null, or makes the export fail.
		int32 Value = 0;

		// Returning false is what turns the conversion into a failure. As a direct member this
		// fails the whole export; as an array element or a map value it only removes that element
		// or pair, so FShelf::Refusing gives [] and the export still succeeds.
		bool ExportTextItem(FString&, const FRefusing&, UObject*, int32, UObject*) const { return false; }

		static void DescribeType(TStructDescriber<FRefusing>& Type)
		{
			Type.Name(u"Refusing").Package(TestPackage);
			Type.Property(u"Value", &FRefusing::Value);
		}
	};

	// Two numbers without a JSON form come before an ordinary one, so the expected "count":2 also
	// proves that writing goes on after each replacement.
	struct FMeasurements
	{
		float Missing = std::numeric_limits<float>::quiet_NaN();
		double Unbounded = std::numeric_limits<double>::infinity();
		int32 Count = 2;

		static void DescribeType(TStructDescriber<FMeasurements>& Type)
		{
			Type.Name(u"Measurements").Package(TestPackage);
			Type.Property(u"Missing", &FMeasurements::Missing);
			Type.Property(u"Unbounded", &FMeasurements::Unbounded);
			Type.Property(u"Count", &FMeasurements::Count);
		}
	};

	struct FShelfBase
	{
		int32 Shared = 1;

		static void DescribeType(TStructDescriber<FShelfBase>& Type)
		{
			Type.Name(u"ShelfBase").Package(TestPackage);
			Type.Property(u"Shared", &FShelfBase::Shared);
		}
	};

	// Members of every shape at the top level: arrays (of structs, of arrays, static), a set, a map, a
	// member that a base member shadows, and members that only some masks admit.
	struct FShelf : FShelfBase
	{
		TArray<FCrate> Crates = {FCrate(), FCrate()};
		// The empty row in the middle must survive as its own element: [[1,2],[],[3]].
		TArray<TArray<int32>> Grid = {{1, 2}, {}, {3}};
		// A static array whose elements are dynamic arrays gives an array of arrays: [["x"],[]].
		TArray<FString> Labels[2] = {{u"x"}, {}};
		TSet<int32> Ids = {4, 5};
		TMap<FString, FCounter> Counters;
		// Shares the key "shared" with the base member. The expected text has a single field,
		// "shared":1, standing between counters and refusing: the field keeps the place where the
		// derived member first put it and ends with the base's value, because the base's members
		// come later.
		int32 Shared = 2;
		// Transient, and absent from the expected texts even when both masks are 0, so a zero mask
		// does not admit such a member.
		int32 Hidden = 3;
		TArray<FRefusing> Refusing = {FRefusing()};
		// The same value has two forms: {"ticks":6.40291392e+17} as a plain struct, and
		// "2030-01-02T00:00:00.000Z" when the ISO 8601 callback is given.
		TArray<FDateTime> Dates = {FDateTime(2030, 1, 2)};

		static void DescribeType(TStructDescriber<FShelf>& Type)
		{
			Type.Name(u"Shelf").Package(TestPackage).Super<FShelfBase>();
			// The bit 0x4 is what the "masks" case includes. The mask applies at every level, and
			// the members of FCrate do not carry the bit, so the array keeps its two elements but
			// each is empty: "crates":[{},{}].
			Type.Property(u"Crates", &FShelf::Crates).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Grid", &FShelf::Grid);
			Type.Property(u"Labels", &FShelf::Labels);
			Type.Property(u"Ids", &FShelf::Ids);
			Type.Property(u"Counters", &FShelf::Counters).Flags(static_cast<EPropertyFlags>(0x4));
			Type.Property(u"Shared", &FShelf::Shared);
			Type.Property(u"Hidden", &FShelf::Hidden).Flags(EPropertyFlags::Transient);
			Type.Property(u"Refusing", &FShelf::Refusing);
			Type.Property(u"Dates", &FShelf::Dates);
		}
	};

	// An array that converts well, followed by a member that fails, with no two members sharing a
	// key. A converter that writes text as it goes has already passed the array when the failure
	// comes, yet the caller's string must still hold what it held before.
	struct FShelfWithoutShadow
	{
		TArray<FCrate> Crates = {FCrate()};
		FRefusing Broken;

		static void DescribeType(TStructDescriber<FShelfWithoutShadow>& Type)
		{
			Type.Name(u"ShelfWithoutShadow").Package(TestPackage);
			Type.Property(u"Crates", &FShelfWithoutShadow::Crates);
			Type.Property(u"Broken", &FShelfWithoutShadow::Broken);
		}
	};

	class UShelfObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 Weight = 5;
		// May hold the object itself. A reference back to an object that is still being written
		// becomes its path as text, which is what ends the recursion.
		TArray<UShelfObject*> Children;

		static void DescribeType(TClassDescriber<UShelfObject>& Type)
		{
			Type.Name(u"ShelfObject").Package(TestPackage);
			Type.Property(u"Weight", &UShelfObject::Weight);
			// The flag sits on the array but governs its elements: they are written as objects,
			// led by their class name, instead of as path text.
			Type.Property(u"Children", &UShelfObject::Children).Flags(EPropertyFlags::NestedObject);
		}
	};

	// The last two names differ only in case, and this shows in both uses. As a value, VALUEId is
	// expected as "ValueID"; as map keys, both entries end up under the one field "valueId".
	enum class ETextKey : uint8
	{
		Alpha,
		ValueID,
		VALUEId
	};

	// A free function, since an enum cannot have member functions as the structs here do.
	void DescribeType(TEnumDescriber<ETextKey>& Type)
	{
		Type.Name(u"ETextKey").Package(TestPackage);
		Type.Entry(u"Alpha", ETextKey::Alpha).Entry(u"ValueID", ETextKey::ValueID).Entry(u"VALUEId", ETextKey::VALUEId);
	}

	// Floating-point keys, hashed by their bits.
	template<class T>
	struct TFloatingKeys
	{
		static uint32 GetKeyHash(T Key)
		{
			// Zeroed first because a float fills just four of the eight bytes; without that the
			// rest would be indeterminate and equal keys could hash differently.
			uint64 Bits = 0;
			std::memcpy(&Bits, &Key, sizeof(T));
			return GetTypeHash(Bits);
		}
		static bool Matches(T Left, T Right) { return Left == Right; }
	};

	// Fails after a member converted.
	struct FHalfFailing
	{
		// Converts before Broken fails. When this struct is an array element the finished part
		// must go too: the expected text is [], not [{"before":1}].
		int32 Before = 1;
		FRefusing Broken;

		static void DescribeType(TStructDescriber<FHalfFailing>& Type)
		{
			Type.Name(u"HalfFailing").Package(TestPackage);
			Type.Property(u"Before", &FHalfFailing::Before);
			Type.Property(u"Broken", &FHalfFailing::Broken);
		}
	};

	// Puts the failure two struct levels down, after fields were converted at both levels. The
	// whole outermost element has to vanish, the tag "deep" included.
	struct FDeepFailing
	{
		FString Tag = u"deep";
		FHalfFailing Half;

		static void DescribeType(TStructDescriber<FDeepFailing>& Type)
		{
			Type.Name(u"DeepFailing").Package(TestPackage);
			Type.Property(u"Tag", &FDeepFailing::Tag);
			Type.Property(u"Half", &FDeepFailing::Half);
		}
	};

	struct FSharedFieldBase
	{
		int32 Id = 1;

		static void DescribeType(TStructDescriber<FSharedFieldBase>& Type)
		{
			Type.Name(u"SharedFieldBase").Package(TestPackage);
			Type.Property(u"Id", &FSharedFieldBase::Id);
		}
	};

	// Two members whose keys (iD, then the base's id) name one field.
	struct FSharedField : FSharedFieldBase
	{
		// Gives the key iD, and the base's Id then gives id, which name the same field. The later
		// one replaces both spelling and value but stays in the first one's place, so the text is
		// {"id":1,"inner":{"count":7}} with id ahead of inner.
		int32 ID = 2;
		FCounter Inner;

		static void DescribeType(TStructDescriber<FSharedField>& Type)
		{
			Type.Name(u"SharedField").Package(TestPackage).Super<FSharedFieldBase>();
			Type.Property(u"ID", &FSharedField::ID);
			Type.Property(u"Inner", &FSharedField::Inner);
		}
	};

	// Every container kind inside the others, static arrays, elements and pairs that fail at depth,
	// struct levels whose keys name one field, and scalars of the kinds written as text.
	struct FEveryContainer
	{
		int32 Fixed[3] = {1, 2, 3};
		FCounter FixedCounters[2];
		TArray<int32> FixedArrays[2] = {{1}, {}};
		TArray<TArray<FString>> Nested = {{u"a"}, {}, {u"b", u"c"}};
		TSet<FString> Words;
		TSet<FName> Names;
		TArray<TMap<FString, int32>> Maps;
		TMap<FString, TArray<int32>> ArraysByName;
		TMap<int32, FCounter> CountersById;
		TArray<FSharedField> Shared = {FSharedField()};
		TMap<FString, FSharedField> SharedByName;
		TArray<FHalfFailing> FailingElements = {FHalfFailing(), FHalfFailing()};
		TArray<FDeepFailing> DeepFailing = {FDeepFailing()};
		// Only the innermost failing element is dropped. The arrays around it stay, so one failing
		// element and one empty row both end as empty arrays: [[],[]].
		TArray<TArray<FHalfFailing>> NestedFailing = {{FHalfFailing()}, {}};
		TMap<FString, FHalfFailing> FailingValues;
		FSharedField SharedMember;
		FName Name = FName(u"Plain_Name");
		FText Text = FText::FromString(u"Shown \"text\"");
		// A plain byte that is described as an ETextKey through ByteEnum below, so 1 is written as
		// the name "ValueID" and not as a number.
		uint8 ByteEnum = 1;
		ETextKey Enum = ETextKey::VALUEId;
		// Stands last, so it shows that text continues correctly after all the dropped elements
		// and shared fields before it, and that a line break is escaped as \n.
		FString Tail = u"line\nbreak";

		static void DescribeType(TStructDescriber<FEveryContainer>& Type)
		{
			Type.Name(u"EveryContainer").Package(TestPackage);
			Type.Property(u"Fixed", &FEveryContainer::Fixed);
			Type.Property(u"FixedCounters", &FEveryContainer::FixedCounters);
			Type.Property(u"FixedArrays", &FEveryContainer::FixedArrays);
			Type.Property(u"Nested", &FEveryContainer::Nested);
			Type.Property(u"Words", &FEveryContainer::Words);
			Type.Property(u"Names", &FEveryContainer::Names);
			Type.Property(u"Maps", &FEveryContainer::Maps);
			Type.Property(u"ArraysByName", &FEveryContainer::ArraysByName);
			Type.Property(u"CountersById", &FEveryContainer::CountersById);
			Type.Property(u"Shared", &FEveryContainer::Shared);
			Type.Property(u"SharedByName", &FEveryContainer::SharedByName);
			Type.Property(u"FailingElements", &FEveryContainer::FailingElements);
			Type.Property(u"DeepFailing", &FEveryContainer::DeepFailing);
			Type.Property(u"NestedFailing", &FEveryContainer::NestedFailing);
			Type.Property(u"FailingValues", &FEveryContainer::FailingValues);
			Type.Property(u"SharedMember", &FEveryContainer::SharedMember);
			Type.Property(u"Name", &FEveryContainer::Name);
			Type.Property(u"Text", &FEveryContainer::Text);
			Type.Property(u"ByteEnum", &FEveryContainer::ByteEnum).ByteEnum<ETextKey>();
			Type.Property(u"Enum", &FEveryContainer::Enum);
			Type.Property(u"Tail", &FEveryContainer::Tail);
		}
	};

	// Map keys of every kind, with keys whose texts name one field.
	struct FEveryMapKey
	{
		// String keys keep their case in the output: "Apple" stays "Apple". Keys that come from
		// names and enums get the same lower-case first letter as member keys, so the name Apple
		// is written "apple".
		TMap<FString, int32> ByString;
		// Compares keys by exact case, so the map can hold both "Key" and "KEY", which are one
		// field in the JSON object. A map with case-insensitive keys could not set up that
		// collision.
		TMap<FString, int32, FCaseSensitiveStringKeys> ByExactString;
		TMap<int32, bool> ByInt;
		TMap<int64, int32> ByLargeInt;
		TMap<uint8, int32> ByByte;
		TMap<bool, int32> ByBool;
		TMap<double, int32, TFloatingKeys<double>> ByDouble;
		// The key is widened to double before it becomes text, so 0.1f is written
		// "0.10000000149011612", whereas the double 0.1 in ByDouble is written "0.1".
		TMap<float, int32, TFloatingKeys<float>> ByFloat;
		TMap<ETextKey, int32> ByEnum;
		TMap<FName, int32> ByName;
		TMap<FKeyStruct, int32> ByStruct;
		// Two different keys that both export as empty text. They fall into one field named "" and
		// the later value wins, giving {"":20}.
		TMap<FSilentKey, int32> BySilentKey;
		TMap<FDateTime, int32> ByDate;
		TMap<FString, FRefusing> FailingValues;
		TMap<FString, TMap<FString, int32>> Nested;

		static void DescribeType(TStructDescriber<FEveryMapKey>& Type)
		{
			Type.Name(u"EveryMapKey").Package(TestPackage);
			Type.Property(u"ByString", &FEveryMapKey::ByString);
			Type.Property(u"ByExactString", &FEveryMapKey::ByExactString);
			Type.Property(u"ByInt", &FEveryMapKey::ByInt);
			Type.Property(u"ByLargeInt", &FEveryMapKey::ByLargeInt);
			Type.Property(u"ByByte", &FEveryMapKey::ByByte);
			Type.Property(u"ByBool", &FEveryMapKey::ByBool);
			Type.Property(u"ByDouble", &FEveryMapKey::ByDouble);
			Type.Property(u"ByFloat", &FEveryMapKey::ByFloat);
			Type.Property(u"ByEnum", &FEveryMapKey::ByEnum);
			Type.Property(u"ByName", &FEveryMapKey::ByName);
			Type.Property(u"ByStruct", &FEveryMapKey::ByStruct);
			Type.Property(u"BySilentKey", &FEveryMapKey::BySilentKey);
			Type.Property(u"ByDate", &FEveryMapKey::ByDate);
			Type.Property(u"FailingValues", &FEveryMapKey::FailingValues);
			Type.Property(u"Nested", &FEveryMapKey::Nested);
		}
	};

	// Wrappers as members, elements and map values; Unwritable holds values the writer cannot express.
	struct FWrappers
	{
		FJsonObjectWrapper Filled;
		// Its ParsedObject is set to null by the test. A wrapper without an object is a valid
		// value and is written as {}.
		FJsonObjectWrapper WithoutObject;
		TArray<FJsonObjectWrapper> List;
		TMap<FString, FJsonObjectWrapper> ByName;
		// Left as it is constructed, this is written as {}. Once the test gives it a field without
		// a value, the text stops inside it.
		FJsonObjectWrapper Unwritable;
		// Comes after Unwritable, so its absence from the cut-off text shows that nothing more is
		// written once a value could not be expressed.
		FCounter After;

		static void DescribeType(TStructDescriber<FWrappers>& Type)
		{
			Type.Name(u"Wrappers").Package(TestPackage);
			Type.Property(u"Filled", &FWrappers::Filled);
			Type.Property(u"WithoutObject", &FWrappers::WithoutObject);
			Type.Property(u"List", &FWrappers::List);
			Type.Property(u"ByName", &FWrappers::ByName);
			Type.Property(u"Unwritable", &FWrappers::Unwritable);
			Type.Property(u"After", &FWrappers::After);
		}
	};

	// Puts the two kinds of failure in one struct. The wrapper comes first and cannot be written,
	// but Broken cannot be converted at all, and that outcome wins: the output keeps its previous
	// text rather than the part that leads up to the wrapper.
	struct FUnwritableThenFailure
	{
		FJsonObjectWrapper Unwritable;
		// Its one element fails and is dropped, which must not count as a failure of the export
		// itself.
		TArray<FHalfFailing> Absorbed = {FHalfFailing()};
		FRefusing Broken;

		static void DescribeType(TStructDescriber<FUnwritableThenFailure>& Type)
		{
			Type.Name(u"UnwritableThenFailure").Package(TestPackage);
			Type.Property(u"Unwritable", &FUnwritableThenFailure::Unwritable);
			Type.Property(u"Absorbed", &FUnwritableThenFailure::Absorbed);
			// Carries 0x4 so that a case can exclude it. With Broken gone, only the wrapper's
			// failure remains and the output is the partial text {"unwritable":{"Fine":1.
			Type.Property(u"Broken", &FUnwritableThenFailure::Broken).Flags(static_cast<EPropertyFlags>(0x4));
		}
	};

	// Its member's key, _className, names the field "_ClassName" that a nested object writes first.
	class UClashingObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 Clash = 4;
		int32 Weight = 6;

		static void DescribeType(TClassDescriber<UClashingObject>& Type)
		{
			Type.Name(u"ClashingObject").Package(TestPackage);
			// The authored name is given by hand and is not the member's own name. As an element
			// of Holder.Clashing the object gets "_ClassName" first and this member then takes
			// over that field, leaving {"_className":4,"weight":6}: the class name is lost and the
			// later spelling stays.
			Type.Property(u"_className", &UClashingObject::Clash);
			Type.Property(u"Weight", &UClashingObject::Weight);
		}
	};

	// An object that fails after one member has converted. As an array element it is left out; as
	// a flagged direct member, in FFailingObjectMember, it makes the whole export fail.
	class UFailingShelfObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 Weight = 8;
		FRefusing Broken;

		static void DescribeType(TClassDescriber<UFailingShelfObject>& Type)
		{
			Type.Name(u"FailingShelfObject").Package(TestPackage);
			Type.Property(u"Weight", &UFailingShelfObject::Weight);
			Type.Property(u"Broken", &UFailingShelfObject::Broken);
		}
	};

	// References written as objects (the flag on the member or on its container) and as text.
	struct FObjectHolder
	{
		UShelfObject* Direct = nullptr;
		// Points to the same object as Direct but lacks the flag, so it is written as
		// "/Transient.ShelfRoot". With the object-following callback it is written as an object
		// all the same.
		UShelfObject* Unflagged = nullptr;
		// A null reference is written as the text "None", with or without a callback, although the
		// member is flagged.
		UShelfObject* Null = nullptr;
		TArray<UShelfObject*> List;
		TMap<FString, UShelfObject*> ByName;
		// The flag does not change keys: a JSON key has to be text, so the object appears as its
		// path, "/Transient.ShelfRoot.Child".
		TMap<UShelfObject*, int32> ByObject;
		TArray<UFailingShelfObject*> Failing;
		TArray<UClashingObject*> Clashing;

		static void DescribeType(TStructDescriber<FObjectHolder>& Type)
		{
			Type.Name(u"ObjectHolder").Package(TestPackage);
			Type.Property(u"Direct", &FObjectHolder::Direct).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"Unflagged", &FObjectHolder::Unflagged);
			Type.Property(u"Null", &FObjectHolder::Null).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"List", &FObjectHolder::List).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"ByName", &FObjectHolder::ByName).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"ByObject", &FObjectHolder::ByObject).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"Failing", &FObjectHolder::Failing).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"Clashing", &FObjectHolder::Clashing).Flags(EPropertyFlags::NestedObject);
		}
	};

	struct FFailingObjectMember
	{
		// Converted before the object fails, so there is earlier output that must not reach the
		// caller.
		TArray<int32> Before = {1};
		UFailingShelfObject* Object = nullptr;

		static void DescribeType(TStructDescriber<FFailingObjectMember>& Type)
		{
			Type.Name(u"FailingObjectMember").Package(TestPackage);
			Type.Property(u"Before", &FFailingObjectMember::Before);
			// The flag is needed for the failure. An unflagged reference is written as path text,
			// which does not visit the object's failing member.
			Type.Property(u"Object", &FFailingObjectMember::Object).Flags(EPropertyFlags::NestedObject);
		}
	};

	// The result, text and LogJson lines of UStructToJsonObjectString, and of exporting the whole
	// object first and writing it with the serializer.
	struct FTextResult
	{
		bool bResult;
		std::string Text;
		std::vector<std::string> Lines;

		// Compares all three parts, so two routes count as equal only if their result, their text,
		// even a cut-off one, and their log lines in order agree.
		bool operator==(const FTextResult&) const = default;

		// GoogleTest finds this by argument-dependent lookup and uses it in failure messages,
		// which otherwise would not show the text and the log lines readably.
		friend void PrintTo(const FTextResult& Result, std::ostream* Out)
		{
			*Out << (Result.bResult ? "true" : "false") << " " << Result.Text;
			for (const std::string& Line : Result.Lines)
			{
				*Out << "\n  " << Line;
			}
		}
	};

	// Runs the function under test. The order of arguments differs from that of the converter,
	// which takes the indent before the callback.
	FTextResult ConvertToText(const UStruct* Struct, const void* Data, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* Callback, bool bPretty, int32 Indent)
	{
		// Must exist before the conversion starts, or the lines logged by it would be missed.
		FLogCapture Capture;
		// A marker that shows whether the output was touched: it is expected back unchanged when a
		// member fails, and replaced when the text was written in full or in part.
		FString Text = u"previous text";
		const bool bResult = FJsonObjectConverter::UStructToJsonObjectString(Struct, Data, Text, IncludeFlags, ExcludeFlags, Indent, Callback, bPretty);
		return {bResult, Text.ToUtf8(), LogJsonLines(Capture)};
	}

	// The reference that ConvertToText is measured against. It builds the complete object in
	// memory and only then writes it, so all conversion failures are known before the first
	// character is written.
	FTextResult ExportThenWrite(const UStruct* Struct, const void* Data, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* Callback, bool bPretty, int32 Indent)
	{
		FLogCapture Capture;
		FString Text = u"previous text";
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		bool bResult = FJsonObjectConverter::UStructToJsonAttributes(Struct, Data, Object->Values, IncludeFlags, ExcludeFlags, Callback);
		// Nothing is written after a failed export, so Text keeps its marker. This is why a
		// failing member outranks an unwritable value that comes before it.
		if (bResult)
		{
			// The print policy is a template argument, so the run-time flag has to choose between
			// two instantiations.
			bResult = bPretty ? JsonTextWriting::WriteDocument<TPrettyJsonPrintPolicy<char16_t>>(Object, Text, Indent)
							  : JsonTextWriting::WriteDocument<TCondensedJsonPrintPolicy<char16_t>>(Object, Text, Indent);
			if (!bResult)
			{
				// Logs the line that UStructToJsonObjectString logs when writing fails. The log
				// lines are part of the comparison, so this wording has to match it exactly.
				OSTRELLE_LOG(LogJson, Warning, u"UStructToJsonObjectString - Unable to write out JSON");
			}
		}
		return {bResult, Text.ToUtf8(), LogJsonLines(Capture)};
	}

	std::string ToText(const UStruct* Struct, const void* Data, bool bPretty, int32 InitialIndent = 0)
	{
		FString Text = u"previous text";
		// Done in its own statement because the return expression reads Text, and the order in
		// which the operands of + are evaluated would otherwise be open.
		const bool bWritten = FJsonObjectConverter::UStructToJsonObjectString(Struct, Data, Text, 0, 0, InitialIndent, nullptr, bPretty);
		// The prefix keeps a failed conversion from matching an expected text, even if the string
		// itself is right.
		return (bWritten ? "" : "<failed> ") + Text.ToUtf8();
	}
}

TEST(JsonObjectConverterText, Layouts)
{
	struct FCase
	{
		const char* Description;
		const UStruct* Struct;
		bool bPretty;
		int32 InitialIndent;
		const char* Expected;
	};
	const FCounter Counter;
	// The indent leaves the opening brace alone and shifts what follows: from 2, the member stands
	// at three tabs and the closing brace at two. Without a struct the data pointer is not null,
	// yet the result is a successful empty object, which in pretty text still spans two lines.
	const FCase Cases[] = {
		{"condensed", StaticStruct<FCounter>(), false, 0, R"({"count":7})"},
		{"pretty", StaticStruct<FCounter>(), true, 0, "{\n\t\"count\": 7\n}"},
		{"pretty, indented from 2", StaticStruct<FCounter>(), true, 2, "{\n\t\t\t\"count\": 7\n\t\t}"},
		{"condensed ignores the indent", StaticStruct<FCounter>(), false, 2, R"({"count":7})"},
		{"no struct, pretty", nullptr, true, 0, "{\n}"},
		{"no struct, condensed", nullptr, false, 0, "{}"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ToText(Case.Struct, &Counter, Case.bPretty, Case.InitialIndent), Case.Expected) << Case.Description;
	}
}

TEST(JsonObjectConverterText, NestedMembers)
{
	const FCrate Crate;
	EXPECT_EQ(ToText(StaticStruct<FCrate>(), &Crate, false), R"({"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}})");
	// Starting at indent 1, members stand at two tabs and the last brace at one. Numbers share a
	// line, as in [ 1, 2.5 ], while strings get a line each, and a nested object opens its brace
	// on the line after its key.
	EXPECT_EQ(ToText(StaticStruct<FCrate>(), &Crate, true, 1), "{\n"
																"\t\t\"name\": \"Box\",\n"
																"\t\t\"size\": [ 1, 2.5 ],\n"
																"\t\t\"inner\":\n"
																"\t\t{\n"
																"\t\t\t\"count\": 7\n"
																"\t\t},\n"
																"\t\t\"tags\": [\n"
																"\t\t\t\"a\",\n"
																"\t\t\t\"b\"\n"
																"\t\t],\n"
																"\t\t\"empty\": [],\n"
																"\t\t\"noEntries\":\n"
																"\t\t{\n"
																"\t\t}\n"
																"\t}");
}

// Checks each case twice: the condensed text against a literal, then four layouts against
// ExportThenWrite. The literal guards against both routes being wrong in the same way; the
// comparison covers pretty text, indents and log lines without spelling them out.
TEST(JsonObjectConverterText, SameAsExportingTheWholeObjectFirst)
{
	FShelf Shelf;
	Shelf.Counters.Add(u"first", FCounter());
	const FShelfWithoutShadow WithoutShadow;
	FTestObjects Objects;
	UShelfObject* Root = Objects.Make<UShelfObject>(nullptr, u"ShelfRoot");
	// Made inside Root, so its path is "/Transient.ShelfRoot.Child", the key expected in byObject.
	UShelfObject* Child = Objects.Make<UShelfObject>(Root, u"Child");
	Root->Children.Add(Child);
	// The cycle: Root holds itself, and the expected text has its path in that place.
	Root->Children.Add(Root);
	UFailingShelfObject* FailingObject = Objects.Make<UFailingShelfObject>(nullptr, u"FailingShelf");
	UClashingObject* Clashing = Objects.Make<UClashingObject>(nullptr, u"Clashing");

	FEveryContainer Every;
	Every.Words.Add(u"one");
	Every.Words.Add(u"two");
	Every.Words.Add(u"three");
	// The freed slot is reused: the storage order is four, two, three.
	Every.Words.Remove(u"one");
	Every.Words.Add(u"four");
	// Added against alphabetical order, so the expected ["Beta","Alpha"] shows that set elements
	// come in storage order and are not sorted.
	Every.Names.Add(FName(u"Beta"));
	Every.Names.Add(FName(u"Alpha"));
	Every.Maps.Add({});
	Every.Maps[0].Add(u"a", 1);
	Every.Maps[0].Add(u"B", 2);
	Every.Maps.Add({});
	Every.ArraysByName.Add(u"x", {1, 2});
	Every.ArraysByName.Add(u"y", {});
	Every.CountersById.Add(3, FCounter());
	// A negative key and a value other than the default: the pair becomes "-1":{"count":9} and
	// cannot be confused with its neighbour.
	Every.CountersById.Add(-1, FCounter{9});
	Every.SharedByName.Add(u"s", FSharedField());
	Every.FailingValues.Add(u"f", FHalfFailing());

	FEveryMapKey Keys;
	Keys.ByString.Add(u"Apple", 1);
	Keys.ByString.Add(u"pear", 2);
	Keys.ByExactString.Add(u"Key", 1);
	Keys.ByExactString.Add(u"other", 2);
	// Collides with "Key" after another entry came between. The result {"KEY":3,"other":2} shows
	// that the field takes the new spelling and value but keeps its first position.
	Keys.ByExactString.Add(u"KEY", 3);
	Keys.ByInt.Add(5, true);
	Keys.ByInt.Add(-12, false);
	// 2^53 and 2^53 + 1 become one double, so one field.
	Keys.ByLargeInt.Add(int64(1) << 53, 1);
	// Lies between the two large keys, so the order of the result tells whether the shared field
	// kept its place: {"9007199254740992":3,"7":2}.
	Keys.ByLargeInt.Add(7, 2);
	Keys.ByLargeInt.Add((int64(1) << 53) + 1, 3);
	Keys.ByByte.Add(200, 1);
	Keys.ByBool.Add(true, 1);
	Keys.ByBool.Add(false, 0);
	Keys.ByDouble.Add(0.5, 1);
	Keys.ByDouble.Add(0.1, 2);
	Keys.ByFloat.Add(0.1f, 1);
	Keys.ByEnum.Add(ETextKey::Alpha, 1);
	Keys.ByEnum.Add(ETextKey::ValueID, 2);
	Keys.ByEnum.Add(ETextKey::VALUEId, 3);
	Keys.ByName.Add(FName(u"Apple"), 1);
	// Only the first letter is lowered, giving "iDCard" and not "idCard".
	Keys.ByName.Add(FName(u"IDCard"), 2);
	Keys.ByStruct.Add(FKeyStruct{4}, 2);
	Keys.BySilentKey.Add(FSilentKey{1}, 10);
	Keys.BySilentKey.Add(FSilentKey{2}, 20);
	// One tick apart: one ISO 8601 text.
	Keys.ByDate.Add(FDateTime(100000), 1);
	Keys.ByDate.Add(FDateTime(2030, 1, 2), 2);
	// As struct text the keys stay apart, (Ticks=100000) and (Ticks=100001), and give two fields.
	// With the date callback both become "0001-01-01T00:00:00.010Z", so one field is left, in
	// first place and with the value 3.
	Keys.ByDate.Add(FDateTime(100001), 3);
	// Both values fail, so the map is written as {}. With the callback that returns null for
	// structs the values are never converted and both pairs stay, as "x":null and "y":null.
	Keys.FailingValues.Add(u"x", FRefusing());
	Keys.FailingValues.Add(u"y", FRefusing());
	Keys.Nested.Add(u"outer", {});
	Keys.Nested[u"outer"].Add(u"a", 1);
	Keys.Nested.Add(u"second", {});

	FWrappers Wrappers;
	Wrappers.Filled.ParsedObject->SetField(u"Score", MakeShared<FJsonValueNumber>(12));
	Wrappers.Filled.ParsedObject->SetField(u"Gone", MakeShared<FJsonValueNull>());
	Wrappers.Filled.ParsedObject->SetField(u"Tag", MakeShared<FJsonValueString>(u"t"));
	// The freed slot is reused: Later is written first.
	Wrappers.Filled.ParsedObject->RemoveField(u"Gone");
	Wrappers.Filled.ParsedObject->SetField(u"Later", MakeShared<FJsonValueBoolean>(true));
	Wrappers.WithoutObject.ParsedObject = nullptr;
	Wrappers.List.Add(Wrappers.Filled);
	Wrappers.List.Add(Wrappers.WithoutObject);
	Wrappers.ByName.Add(u"w", Wrappers.Filled);
	FWrappers UnwritableWrappers = Wrappers;
	// A new object is put in place of the copied one, so the fields set next cannot reach
	// Wrappers, whose Unwritable must still be written as {}.
	UnwritableWrappers.Unwritable.ParsedObject = MakeShared<FJsonObject>();
	// A writable field ahead of the bad one marks where the text must end: after "Fine":1.
	UnwritableWrappers.Unwritable.ParsedObject->SetField(u"Fine", MakeShared<FJsonValueNumber>(1));
	// A field that exists but has no value object. The converter accepts it, and only writing
	// fails.
	UnwritableWrappers.Unwritable.ParsedObject->SetField(u"Missing", TSharedPtr<FJsonValue>());
	FWrappers UnwritableInList = Wrappers;
	FJsonObjectWrapper HoleyArray;
	HoleyArray.ParsedObject->SetField(u"List", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{
		MakeShared<FJsonValueNumber>(2), MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>()), MakeShared<FJsonValueNumber>(3)}));
	// Inserted between the two existing elements, so the text contains the first, runs into this
	// one and stops at "List":[2, just before the element that has no object.
	UnwritableInList.List.Insert(HoleyArray, 1);
	FUnwritableThenFailure UnwritableThenFailure;
	UnwritableThenFailure.Unwritable = UnwritableWrappers.Unwritable;

	FObjectHolder Holder;
	Holder.Direct = Root;
	Holder.Unflagged = Root;
	// Root appears here in full although Direct has already written it. Only a reference to an
	// object still being written turns into a path; meeting an object again later does not.
	Holder.List = {Child, nullptr, Root};
	Holder.ByName.Add(u"r", Child);
	Holder.ByObject.Add(Child, 1);
	// The failing object is left out but the null after it is kept, so the expected array is
	// ["None"] with one element.
	Holder.Failing = {FailingObject, nullptr};
	Holder.Clashing = {Clashing};
	FFailingObjectMember FailingMember;
	FailingMember.Object = FailingObject;
	const FSharedField Shared;

	const ExportValueCallback* const Dates = &FJsonObjectConverter::ExportCallback_WriteISO8601Dates;
	// Follows references whether they are flagged or not, and the objects it produces have no
	// "_ClassName" field.
	const ExportValueCallback FollowObjects = ExportValueCallback::CreateStatic(&FJsonObjectConverter::ObjectJsonCallback);
	// Values the writer cannot express (an object value without an object) and plain replacements.
	const ExportValueCallback Unwritable = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		// A null pointer means no replacement, so the usual conversion goes on. For Count it
		// returns a value that exists but cannot be written, which lets the conversion succeed and
		// the writing fail.
		return Property->GetAuthoredName() == u"Count" ? MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>()) : TSharedPtr<FJsonValue>();
	});
	const ExportValueCallback ReplaceArrays = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		// Only dynamic arrays match. A static array is asked about element by element, so Labels
		// becomes ["array","array"], the int32 elements of Fixed stay numbers, and sets and maps
		// are untouched.
		return Property->GetKind() == EPropertyKind::Array ? MakeShared<FJsonValueString>(u"array") : TSharedPtr<FJsonValue>();
	});
	// Every integer key then has one text.
	const ExportValueCallback SameTextForIntegers = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		// Also applies to map keys. The keys 5 and -12 both become "same", so one field remains
		// with the later value: {"same":false}. Keys of type int64 and uint8 are of other kinds
		// and keep their own text.
		return Property->GetKind() == EPropertyKind::Int32 ? MakeShared<FJsonValueString>(u"same") : TSharedPtr<FJsonValue>();
	});
	// Struct keys then have no string form, and the silent key no text: "Unparsed Key <slot>".
	const ExportValueCallback NullForStructs = ExportValueCallback::CreateLambda([](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		// A JSON null has no string form, so a struct key falls back to its exported text, "(A=4)"
		// for example. Silent keys have none, and are told apart by slot number: "Unparsed Key 0"
		// and "Unparsed Key 1".
		return Property->GetKind() == EPropertyKind::Struct ? MakeShared<FJsonValueNull>() : TSharedPtr<FJsonValue>();
	});

	struct FCase
	{
		const char* Description;
		const UStruct* Struct;
		// Untyped, so nothing checks that it points to an instance of the type Struct describes;
		// each row has to pair them correctly.
		const void* Data;
		int64 IncludeFlags;
		int64 ExcludeFlags;
		const ExportValueCallback* Callback;
		// UStructToJsonObjectString's result and condensed text, unindented.
		bool bExpectedResult;
		// When the result is false, this tells the two failures apart: "previous text" if a member
		// could not be converted, or the text up to the offending value if it could not be
		// written.
		const char* ExpectedCondensed;
	};
	// A cut-off text ends before the key of the value that failed: with Count unwritable, FShelf
	// stops at "inner":{ and no "count" follows. The rows that pair an unwritable value with a
	// failing member are there to show that the output is then not touched at all.
	const FCase Cases[] = {
		{"a shadowed member", StaticStruct<FShelf>(), &Shelf, 0, 0, nullptr, true,
			R"json({"crates":[{"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}},{"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}}],"grid":[[1,2],[],[3]],"labels":[["x"],[]],"ids":[4,5],"counters":{"first":{"count":7}},"shared":1,"refusing":[],"dates":[{"ticks":6.40291392e+17}]})json"},
		{"masks", StaticStruct<FShelf>(), &Shelf, 0x4, 0x1, nullptr, true,
			R"json({"crates":[{},{}],"counters":{"first":{}}})json"},
		{"nothing admitted", StaticStruct<FShelf>(), &Shelf, 0, -1, nullptr, true,
			R"json({})json"},
		{"callback replacing arrays", StaticStruct<FShelf>(), &Shelf, 0, 0, &ReplaceArrays, true,
			R"json({"crates":"array","grid":"array","labels":["array","array"],"ids":[4,5],"counters":{"first":{"count":7}},"shared":1,"refusing":"array","dates":"array"})json"},
		{"unwritable value", StaticStruct<FShelf>(), &Shelf, 0, 0, &Unwritable, false,
			R"json({"crates":[{"name":"Box","size":[1,2.5],"inner":{)json"},
		{"unwritable value, then a failing member", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, &Unwritable, false,
			R"json(previous text)json"},
		{"a failing member after an array", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, nullptr, false,
			R"json(previous text)json"},
		{"a failing member excluded", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0x4, 0, nullptr, true,
			R"json({})json"},
		{"nested arrays and maps", StaticStruct<FCrate>(), &WithoutShadow.Crates[0], 0, 0, &ReplaceArrays, true,
			R"json({"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":"array","empty":"array","noEntries":{}})json"},
		{"dates", StaticStruct<FShelf>(), &Shelf, 0, 0, Dates, true,
			R"json({"crates":[{"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}},{"name":"Box","size":[1,2.5],"inner":{"count":7},"tags":["a","b"],"empty":[],"noEntries":{}}],"grid":[[1,2],[],[3]],"labels":[["x"],[]],"ids":[4,5],"counters":{"first":{"count":7}},"shared":1,"refusing":[],"dates":["2030-01-02T00:00:00.000Z"]})json"},
		{"an object with a cycle", StaticClass<UShelfObject>(), Root, 0, 0, nullptr, true,
			R"json({"weight":5,"children":[{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[]},"/Transient.ShelfRoot"]})json"},
		{"an object with a cycle, following objects", StaticClass<UShelfObject>(), Root, 0, 0, &FollowObjects, true,
			R"json({"weight":5,"children":[{"weight":5,"children":[]},"/Transient.ShelfRoot"]})json"},
		{"a failing member, dates", StaticStruct<FShelfWithoutShadow>(), &WithoutShadow, 0, 0, Dates, false,
			R"json(previous text)json"},
		{"every container", StaticStruct<FEveryContainer>(), &Every, 0, 0, nullptr, true,
			R"json({"fixed":[1,2,3],"fixedCounters":[{"count":7},{"count":7}],"fixedArrays":[[1],[]],"nested":[["a"],[],["b","c"]],"words":["four","two","three"],"names":["Beta","Alpha"],"maps":[{"a":1,"B":2},{}],"arraysByName":{"x":[1,2],"y":[]},"countersById":{"3":{"count":7},"-1":{"count":9}},"shared":[{"id":1,"inner":{"count":7}}],"sharedByName":{"s":{"id":1,"inner":{"count":7}}},"failingElements":[],"deepFailing":[],"nestedFailing":[[],[]],"failingValues":{},"sharedMember":{"id":1,"inner":{"count":7}},"name":"Plain_Name","text":"Shown \"text\"","byteEnum":"ValueID","enum":"ValueID","tail":"line\nbreak"})json"},
		{"every container, masks", StaticStruct<FEveryContainer>(), &Every, 0x4, 0x1, nullptr, true,
			R"json({})json"},
		{"every container, dates", StaticStruct<FEveryContainer>(), &Every, 0, 0, Dates, true,
			R"json({"fixed":[1,2,3],"fixedCounters":[{"count":7},{"count":7}],"fixedArrays":[[1],[]],"nested":[["a"],[],["b","c"]],"words":["four","two","three"],"names":["Beta","Alpha"],"maps":[{"a":1,"B":2},{}],"arraysByName":{"x":[1,2],"y":[]},"countersById":{"3":{"count":7},"-1":{"count":9}},"shared":[{"id":1,"inner":{"count":7}}],"sharedByName":{"s":{"id":1,"inner":{"count":7}}},"failingElements":[],"deepFailing":[],"nestedFailing":[[],[]],"failingValues":{},"sharedMember":{"id":1,"inner":{"count":7}},"name":"Plain_Name","text":"Shown \"text\"","byteEnum":"ValueID","enum":"ValueID","tail":"line\nbreak"})json"},
		{"every container, callback replacing arrays", StaticStruct<FEveryContainer>(), &Every, 0, 0, &ReplaceArrays, true,
			R"json({"fixed":[1,2,3],"fixedCounters":[{"count":7},{"count":7}],"fixedArrays":["array","array"],"nested":"array","words":["four","two","three"],"names":["Beta","Alpha"],"maps":"array","arraysByName":{"x":"array","y":"array"},"countersById":{"3":{"count":7},"-1":{"count":9}},"shared":"array","sharedByName":{"s":{"id":1,"inner":{"count":7}}},"failingElements":"array","deepFailing":"array","nestedFailing":"array","failingValues":{},"sharedMember":{"id":1,"inner":{"count":7}},"name":"Plain_Name","text":"Shown \"text\"","byteEnum":"ValueID","enum":"ValueID","tail":"line\nbreak"})json"},
		{"every container, unwritable value", StaticStruct<FEveryContainer>(), &Every, 0, 0, &Unwritable, false,
			R"json({"fixed":[1,2,3],"fixedCounters":[{)json"},
		{"every map key", StaticStruct<FEveryMapKey>(), &Keys, 0, 0, nullptr, true,
			R"json({"byString":{"Apple":1,"pear":2},"byExactString":{"KEY":3,"other":2},"byInt":{"5":true,"-12":false},"byLargeInt":{"9007199254740992":3,"7":2},"byByte":{"200":1},"byBool":{"true":1,"false":0},"byDouble":{"0.5":1,"0.1":2},"byFloat":{"0.10000000149011612":1},"byEnum":{"alpha":1,"valueId":3},"byName":{"apple":1,"iDCard":2},"byStruct":{"(A=4)":2},"bySilentKey":{"":20},"byDate":{"(Ticks=100000)":1,"(Ticks=640291392000000000)":2,"(Ticks=100001)":3},"failingValues":{},"nested":{"outer":{"a":1},"second":{}}})json"},
		{"every map key, dates", StaticStruct<FEveryMapKey>(), &Keys, 0, 0, Dates, true,
			R"json({"byString":{"Apple":1,"pear":2},"byExactString":{"KEY":3,"other":2},"byInt":{"5":true,"-12":false},"byLargeInt":{"9007199254740992":3,"7":2},"byByte":{"200":1},"byBool":{"true":1,"false":0},"byDouble":{"0.5":1,"0.1":2},"byFloat":{"0.10000000149011612":1},"byEnum":{"alpha":1,"valueId":3},"byName":{"apple":1,"iDCard":2},"byStruct":{"(A=4)":2},"bySilentKey":{"":20},"byDate":{"0001-01-01T00:00:00.010Z":3,"2030-01-02T00:00:00.000Z":2},"failingValues":{},"nested":{"outer":{"a":1},"second":{}}})json"},
		{"every map key, one text for integers", StaticStruct<FEveryMapKey>(), &Keys, 0, 0, &SameTextForIntegers, true,
			R"json({"byString":{"Apple":"same","pear":"same"},"byExactString":{"KEY":"same","other":"same"},"byInt":{"same":false},"byLargeInt":{"9007199254740992":"same","7":"same"},"byByte":{"200":"same"},"byBool":{"true":"same","false":"same"},"byDouble":{"0.5":"same","0.1":"same"},"byFloat":{"0.10000000149011612":"same"},"byEnum":{"alpha":"same","valueId":"same"},"byName":{"apple":"same","iDCard":"same"},"byStruct":{"(A=4)":"same"},"bySilentKey":{"":"same"},"byDate":{"(Ticks=100000)":"same","(Ticks=640291392000000000)":"same","(Ticks=100001)":"same"},"failingValues":{},"nested":{"outer":{"a":"same"},"second":{}}})json"},
		{"every map key, null for structs", StaticStruct<FEveryMapKey>(), &Keys, 0, 0, &NullForStructs, true,
			R"json({"byString":{"Apple":1,"pear":2},"byExactString":{"KEY":3,"other":2},"byInt":{"5":true,"-12":false},"byLargeInt":{"9007199254740992":3,"7":2},"byByte":{"200":1},"byBool":{"true":1,"false":0},"byDouble":{"0.5":1,"0.1":2},"byFloat":{"0.10000000149011612":1},"byEnum":{"alpha":1,"valueId":3},"byName":{"apple":1,"iDCard":2},"byStruct":{"(A=4)":2},"bySilentKey":{"Unparsed Key 0":10,"Unparsed Key 1":20},"byDate":{"(Ticks=100000)":1,"(Ticks=640291392000000000)":2,"(Ticks=100001)":3},"failingValues":{"x":null,"y":null},"nested":{"outer":{"a":1},"second":{}}})json"},
		{"wrappers", StaticStruct<FWrappers>(), &Wrappers, 0, 0, nullptr, true,
			R"json({"filled":{"Score":12,"Later":true,"Tag":"t"},"withoutObject":{},"list":[{"Score":12,"Later":true,"Tag":"t"},{}],"byName":{"w":{"Score":12,"Later":true,"Tag":"t"}},"unwritable":{},"after":{"count":7}})json"},
		{"a wrapper member the writer cannot express", StaticStruct<FWrappers>(), &UnwritableWrappers, 0, 0, nullptr, false,
			R"json({"filled":{"Score":12,"Later":true,"Tag":"t"},"withoutObject":{},"list":[{"Score":12,"Later":true,"Tag":"t"},{}],"byName":{"w":{"Score":12,"Later":true,"Tag":"t"}},"unwritable":{"Fine":1)json"},
		{"a wrapper element the writer cannot express", StaticStruct<FWrappers>(), &UnwritableInList, 0, 0, nullptr, false,
			R"json({"filled":{"Score":12,"Later":true,"Tag":"t"},"withoutObject":{},"list":[{"Score":12,"Later":true,"Tag":"t"},{"List":[2)json"},
		{"an unwritable wrapper, then a failing member", StaticStruct<FUnwritableThenFailure>(), &UnwritableThenFailure, 0, 0, nullptr, false,
			R"json(previous text)json"},
		{"an unwritable wrapper, then a failing member excluded", StaticStruct<FUnwritableThenFailure>(), &UnwritableThenFailure, 0, 0x4, nullptr, false,
			R"json({"unwritable":{"Fine":1)json"},
		{"a wrapper at the root", StaticStruct<FJsonObjectWrapper>(), &Wrappers.Filled, 0, 0, nullptr, true,
			R"json({"Score":12,"Later":true,"Tag":"t"})json"},
		{"a wrapper without object at the root", StaticStruct<FJsonObjectWrapper>(), &Wrappers.WithoutObject, 0, 0, nullptr, true,
			R"json({})json"},
		{"an unwritable wrapper at the root", StaticStruct<FJsonObjectWrapper>(), &UnwritableWrappers.Unwritable, 0, 0, nullptr, false,
			R"json({"Fine":1)json"},
		{"object references", StaticStruct<FObjectHolder>(), &Holder, 0, 0, nullptr, true,
			R"json({"direct":{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[]},"/Transient.ShelfRoot"]},"unflagged":"/Transient.ShelfRoot","null":"None","list":[{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[]},"None",{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[]},"/Transient.ShelfRoot"]}],"byName":{"r":{"_ClassName":"/Script/OstrelleTextTests.ShelfObject","weight":5,"children":[]}},"byObject":{"/Transient.ShelfRoot.Child":1},"failing":["None"],"clashing":[{"_className":4,"weight":6}]})json"},
		{"object references, following objects", StaticStruct<FObjectHolder>(), &Holder, 0, 0, &FollowObjects, true,
			R"json({"direct":{"weight":5,"children":[{"weight":5,"children":[]},"/Transient.ShelfRoot"]},"unflagged":{"weight":5,"children":[{"weight":5,"children":[]},"/Transient.ShelfRoot"]},"null":"None","list":[{"weight":5,"children":[]},"None",{"weight":5,"children":[{"weight":5,"children":[]},"/Transient.ShelfRoot"]}],"byName":{"r":{"weight":5,"children":[]}},"byObject":{"/Transient.ShelfRoot.Child":1},"failing":["None"],"clashing":[{"_className":4,"weight":6}]})json"},
		{"an object member that fails", StaticStruct<FFailingObjectMember>(), &FailingMember, 0, 0, nullptr, false,
			R"json(previous text)json"},
		{"members sharing a field at the root", StaticStruct<FSharedField>(), &Shared, 0, 0, nullptr, true,
			R"json({"id":1,"inner":{"count":7}})json"},
		{"members sharing the class name field at the root", StaticClass<UClashingObject>(), Clashing, 0, 0, nullptr, true,
			R"json({"_className":4,"weight":6})json"},
	};
	for (const FCase& Case : Cases)
	{
		const FTextResult Condensed = ConvertToText(Case.Struct, Case.Data, Case.IncludeFlags, Case.ExcludeFlags, Case.Callback, false, 0);
		EXPECT_EQ(Condensed.bResult, Case.bExpectedResult) << Case.Description;
		EXPECT_EQ(Condensed.Text, Case.ExpectedCondensed) << Case.Description;
		for (const bool bPretty : {false, true})
		{
			// Indent 2 matters for pretty text; for condensed text it checks that the indent is
			// ignored here too.
			for (const int32 Indent : {0, 2})
			{
				const FTextResult Expected = ExportThenWrite(Case.Struct, Case.Data, Case.IncludeFlags, Case.ExcludeFlags, Case.Callback, bPretty, Indent);
				EXPECT_EQ(ConvertToText(Case.Struct, Case.Data, Case.IncludeFlags, Case.ExcludeFlags, Case.Callback, bPretty, Indent), Expected)
					<< Case.Description << (bPretty ? ", pretty, indent " : ", condensed, indent ") << Indent << ": " << Expected.Text;
			}
		}
	}
}

// A NaN or an infinity has no JSON text: it is written as null with a Warning, so the text stays readable.
TEST(JsonObjectConverterText, NonFiniteNumbersBecomeNull)
{
	const FMeasurements Measurements;
	// The result is true: replacing a number by null is a warning and not a failure. The warnings
	// are expected in member order, NaN before infinity.
	const FTextResult Expected = {true, R"({"missing":null,"unbounded":null,"count":2})",
		{"Warning: Json Writer: NaN is not a JSON number; null was written in its place.",
			"Warning: Json Writer: +infinity is not a JSON number; null was written in its place."}};
	EXPECT_EQ(ConvertToText(StaticStruct<FMeasurements>(), &Measurements, 0, 0, nullptr, false, 0), Expected);
}

// A text that would pass 2 GB (here through its indentation alone) fails instead of ending the process;
// the output keeps what it held.
TEST(JsonObjectConverterText, TextPastTwoGigabytesFails)
{
	const FCounter Counter;
	// The pretty text would need more than 2147483647 tabs before its first member, about twice
	// the 1073741823 characters allowed. Those take two bytes each, 2147483646 bytes in all.
	const int32 Deepest = std::numeric_limits<int32>::max();
	// The writer's error comes first, then the converter's warning. Unlike an unwritable value,
	// this failure leaves no partial text behind.
	const FTextResult Expected = {false, "previous text",
		{"Error: Json Writer: the text would pass 2GB (1073741823 characters), which a string writer does not support; writing stopped.",
			"Warning: UStructToJsonObjectString - Unable to write out JSON"}};
	EXPECT_EQ(ConvertToText(StaticStruct<FCounter>(), &Counter, 0, 0, nullptr, true, Deepest), Expected);
	// Condensed text ignores the indent, so the same huge value succeeds and logs nothing. The
	// outer parentheses are needed because the preprocessor would split the macro argument at the
	// commas inside the braces.
	EXPECT_EQ(ConvertToText(StaticStruct<FCounter>(), &Counter, 0, 0, nullptr, false, Deepest), (FTextResult{true, R"({"count":7})", {}}));
}
