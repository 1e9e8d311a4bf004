// Import of input that a careless or hostile caller gives: values a member's text forms refuse leave
// the member as it was and fail with their reason, never succeed with the member emptied; a set element
// or map pair whose import fails never replaces an equal one imported before it; an object that cannot
// be named because the name table is full fails the import instead of ending the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Declaration/DescriptionMacros.h"
#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "ImportTestSupport.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Objects/Object.h"
#include "Objects/ObjectGlobals.h"
#include "Strings/Name.h"
#include "Types/Class.h"

using namespace ExportTestSupport;
using namespace ImportTestSupport;

enum class EHostileKey : uint8
{
	// Zero has the value 0 that an unimported key of this type starts with, so an entry whose key
	// fails to import collides with a real Zero entry. One is the entry that does not collide.
	Zero,
	One
};
OSTRELLE_DESCRIBE_ENUM(EHostileKey, u"/Script/OstrelleHostileInputTests", Zero, One);

namespace
{
	struct FHostileCount
	{
		int32 Count = 0;

		static void DescribeType(TStructDescriber<FHostileCount>& Type)
		{
			Type.Name(u"HostileCount").Package(u"/Script/OstrelleHostileInputTests");
			Type.Property(u"Count", &FHostileCount::Count);
		}
	};

	struct FHostileContainers
	{
		TMap<EHostileKey, int32> ByEnum;
		TMap<int32, FHostileCount> ByNumber;
		TSet<EHostileKey> Keys;

		static void DescribeType(TStructDescriber<FHostileContainers>& Type)
		{
			Type.Name(u"HostileContainers").Package(u"/Script/OstrelleHostileInputTests");
			Type.Property(u"ByEnum", &FHostileContainers::ByEnum);
			Type.Property(u"ByNumber", &FHostileContainers::ByNumber);
			Type.Property(u"Keys", &FHostileContainers::Keys);
		}
	};

	// Children holds objects of the node's own class, so each {} in the JSON array asks the import
	// to create another object, and that needs a name.
	class UHostileNode : public UObject
	{
	public:
		using UObject::UObject;

		TArray<UHostileNode*> Children;

		static void DescribeType(TClassDescriber<UHostileNode>& Type)
		{
			Type.Name(u"HostileNode").Package(u"/Script/OstrelleHostileInputTests");
			Type.Property(u"Children", &UHostileNode::Children);
		}
	};

	// The containers' entries as text, each found through the container's index.
	std::string DescribeContainers(const FHostileContainers& Containers)
	{
		std::string Text = "byEnum";
		// Each key met while iterating is looked up again, so an entry that is stored but lost
		// from the index shows as "<not found>". Entries come in iteration order: the pairs One=1
		// and then Zero=0 give "byEnum 1=1 0=0; byNumber; keys".
		for (const TPair<EHostileKey, int32>& Pair : Containers.ByEnum)
		{
			const int32* Found = Containers.ByEnum.Find(Pair.Key);
			Text += " " + std::to_string(static_cast<int32>(Pair.Key)) + "=" + (Found != nullptr ? std::to_string(*Found) : "<not found>");
		}
		Text += "; byNumber";
		for (const TPair<int32, FHostileCount>& Pair : Containers.ByNumber)
		{
			const FHostileCount* Found = Containers.ByNumber.Find(Pair.Key);
			Text += " " + std::to_string(Pair.Key) + "=" + (Found != nullptr ? std::to_string(Found->Count) : "<not found>");
		}
		Text += "; keys";
		for (const EHostileKey Key : Containers.Keys)
		{
			Text += " " + std::to_string(static_cast<int32>(Key)) + (Containers.Keys.Contains(Key) ? "" : "<not found>");
		}
		return Text;
	}

	// Before is imported ahead of Settings and is 1 afterwards in every case: a member already
	// imported is not taken back when a later one fails.
	struct FHoldsWrapper
	{
		int32 Before = 0;
		FJsonObjectWrapper Settings;

		static void DescribeType(TStructDescriber<FHoldsWrapper>& Type)
		{
			Type.Name(u"HoldsWrapper").Package(u"/Script/OstrelleHostileInputTests");
			Type.Property(u"Before", &FHoldsWrapper::Before);
			Type.Property(u"Settings", &FHoldsWrapper::Settings);
		}
	};
}

TEST(JsonObjectConverterHostileInput, WrapperMemberGivenATextThatIsNoJsonObjectKeepsItsObject)
{
	struct FCase
	{
		const char* Json;
		bool bImported;
		// The wrapper's text and object afterwards.
		const char16_t* JsonString;
		const char* Parsed;
	};
	// The fifth row holds a JSON string whose content is itself quoted: the wrapper strips the
	// outer quotes and escapes, reads {"b":3} and keeps that unquoted text as JsonString. The
	// empty text is accepted as well and stands for an object without fields.
	const FCase Cases[] = {
		// The wrapper's own import takes the whole unquoted text and refuses it; nothing is left for the
		// property's text import.
		{R"({"before":1,"settings":"not json"})", false, u"{\"keep\":1}", R"({"keep":1})"},
		{R"({"before":1,"settings":"[1]"})", false, u"{\"keep\":1}", R"({"keep":1})"},
		{R"({"before":1,"settings":"\"unterminated"})", false, u"{\"keep\":1}", R"({"keep":1})"},
		// Texts the wrapper reads.
		{R"({"before":1,"settings":"{\"a\":2}"})", true, u"{\"a\":2}", R"({"a":2})"},
		{R"({"before":1,"settings":"\"{\\\"b\\\":3}\""})", true, u"{\"b\":3}", R"({"b":3})"},
		{R"({"before":1,"settings":""})", true, u"", "{}"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		FHoldsWrapper Holder;
		// Text and object start out with the same content, so a refusal that emptied or replaced
		// either of them would show below. The ASSERT stops here if the preparation itself fails,
		// since the comparisons would then mean nothing.
		ASSERT_TRUE(Holder.Settings.JsonObjectFromString(u"{\"keep\":1}"));
		Holder.Settings.JsonString = u"{\"keep\":1}";
		// A success must leave the caller's reason as it was; only a failure replaces it.
		FText Reason = FText::FromString(u"earlier reason");
		FLogCapture Capture;
		EXPECT_EQ(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), StaticStruct<FHoldsWrapper>(), &Holder, 0, 0, false, &Reason),
			Case.bImported);
		EXPECT_EQ(Holder.Before, 1);
		EXPECT_EQ(Holder.Settings.JsonString, Case.JsonString);
		ASSERT_TRUE(Holder.Settings.ParsedObject);
		EXPECT_EQ(ToCondensedText(Holder.Settings.ParsedObject.ToSharedRef()), Case.Parsed);
		if (Case.bImported)
		{
			EXPECT_EQ(Reason.ToString(), u"earlier reason");
			EXPECT_TRUE(LogJsonLines(Capture).empty());
		}
		else
		{
			// Reasons run from the outermost step inwards, while the log lines below run from the
			// innermost outwards, because each level logs as the failure passes through it. A
			// change to the nesting of calls therefore moves both lists, in opposite directions.
			EXPECT_EQ(ReasonLines(Reason),
				(std::vector<std::string>{"Unable to import JSON value into property Settings", "Unable to import JSON string into JsonObjectWrapper property Settings"}));
			EXPECT_EQ(LogJsonLines(Capture),
				(std::vector<std::string>{"Error: JsonValueToUProperty - Unable to import JSON string into JsonObjectWrapper property Settings",
					"Error: JsonObjectToUStruct - Unable to import JSON value into property Settings"}));
		}
	}
}

TEST(JsonObjectConverterHostileInput, FailedSetElementOrMapPairGivesWayToAnEqualOneImportedBeforeIt)
{
	struct FCase
	{
		const char* Json;
		const char* Contents;
		std::vector<std::string> Reason;
	};
	// Sets follow the same rule as maps: ["Zero","Nope"] leaves 0 alone, while ["One","Nope"]
	// leaves 1 and the failed element's default 0. In "3":"(Count=x" the key imports and only the
	// value fails, so the pair stays under 3 with Count 0. Element numbers in the reasons count
	// from 0, which makes "Nope" element 1.
	const FCase Cases[] = {
		// The failed pair's key would be the default entry Zero, replacing the pair imported before it.
		{R"({"byEnum":{"Zero":7,"Nope":2}})", "byEnum 0=7; byNumber; keys",
			{"Unable to import JSON value into property ByEnum", "Unable to import Map element Nope key for property ByEnum",
				"Unable to import enum EHostileKey from string value Nope for property Key"}},
		// Equal to nothing imported, the failed pair stays with its default key.
		{R"({"byEnum":{"One":1,"Nope":2}})", "byEnum 1=1 0=0; byNumber; keys",
			{"Unable to import JSON value into property ByEnum", "Unable to import Map element Nope key for property ByEnum",
				"Unable to import enum EHostileKey from string value Nope for property Key"}},
		// "01" is the key 1 again; its value fails, and the pair imported first keeps its value.
		{R"({"byNumber":{"1":{"count":5},"01":7}})", "byEnum; byNumber 1=5; keys",
			{"Unable to import JSON value into property ByNumber", "Unable to import Map element 01 value for property ByNumber",
				"Unable to import JSON value that is neither string nor object into HostileCount property Value"}},
		{R"({"byNumber":{"2":{"count":5},"3":"(Count=x"}})", "byEnum; byNumber 2=5 3=0; keys",
			{"Unable to import JSON value into property ByNumber", "Unable to import Map element 3 value for property ByNumber",
				"Unable to import JSON string into HostileCount property Value"}},
		{R"({"keys":["Zero","Nope"]})", "byEnum; byNumber; keys 0",
			{"Unable to import JSON value into property Keys", "Unable to import Set element 1 for property Keys",
				"Unable to import enum EHostileKey from string value Nope for property Keys"}},
		{R"({"keys":["One","Nope"]})", "byEnum; byNumber; keys 1 0",
			{"Unable to import JSON value into property Keys", "Unable to import Set element 1 for property Keys",
				"Unable to import enum EHostileKey from string value Nope for property Keys"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		FHostileContainers Containers;
		FText Reason;
		FLogCapture Capture;
		EXPECT_FALSE(FJsonObjectConverter::JsonObjectToUStruct(ParseObject(Case.Json), StaticStruct<FHostileContainers>(), &Containers, 0, 0, false, &Reason));
		// Contents are compared although the import failed, because what was imported before the
		// failure stays in the containers.
		EXPECT_EQ(DescribeContainers(Containers), Case.Contents);
		EXPECT_EQ(ReasonLines(Reason), Case.Reason);
	}
}

TEST(JsonObjectConverterHostileInputDeathTest, ObjectsFromJsonWhenTheNameTableIsFullFailTheImport)
{
	// In a child process: filling the name table is for good.
	const auto FillTableAndImport = [] {
		// Created before the table fills, because an object needs a name and none could be made
		// afterwards.
		UHostileNode* Holder = CreateObject<UHostileNode>();
		FName Added;
		// Count has no upper limit; the loop ends when TryAdd refuses a text. Each number makes a
		// new text, filler0, filler1 and so on, so no round repeats an earlier one.
		for (uint32 Count = 0;; ++Count)
		{
			const std::u16string Text = u"filler" + std::u16string(FString::FromInt(static_cast<int32>(Count)).View());
			if (!FName::TryAdd(Text, Added))
			{
				break;
			}
		}
		FText Reason;
		FLogCapture Capture;
		const bool bImported = FJsonObjectConverter::JsonObjectToUStruct(ParseObject(R"({"children":[{},{}]})"), StaticClass<UHostileNode>(), Holder, 0, 0,
			false, &Reason);
		const std::vector<std::string> ExpectedReason = {"Unable to import JSON value into property Children",
			"Unable to import Array element 0 for property Children", "Unable to create an object of class HostileNode for property Children: the name table is full"};
		const std::vector<std::string> Log = LogJsonLines(Capture);
		// Only the first line is compared: the innermost failure is logged first and carries the
		// cause.
		const bool bLogged = !Log.empty()
			&& Log.front() == "Error: JsonValueToUProperty - Unable to create an object of class HostileNode for property Children: the name table is full";
		// The array has been sized for both elements when the first creation fails, so two slots
		// are expected and the first is null.
		if (bImported || ReasonLines(Reason) != ExpectedReason || !bLogged || Holder->Children.Num() != 2 || Holder->Children[0] != nullptr)
		{
			std::fprintf(stderr, "unexpected: imported %d, reason %s\n", bImported ? 1 : 0, Reason.ToString().ToUtf8().c_str());
			// The parent sees only the exit status and the error output, so every check in the
			// child is folded into 1 for a mismatch and 0 for success.
			std::exit(1);
		}
		std::exit(0);
	};
	EXPECT_EXIT(FillTableAndImport(), ::testing::ExitedWithCode(0), "");
}
