// Import of input that a careless or hostile caller gives: values a member's text forms refuse leave
// the member as it was and fail with their reason, never succeed with the member emptied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "ImportTestSupport.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"

using namespace ExportTestSupport;
using namespace ImportTestSupport;

namespace
{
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
		ASSERT_TRUE(Holder.Settings.JsonObjectFromString(u"{\"keep\":1}"));
		Holder.Settings.JsonString = u"{\"keep\":1}";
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
			EXPECT_EQ(ReasonLines(Reason),
				(std::vector<std::string>{"Unable to import JSON value into property Settings", "Unable to import JSON string into JsonObjectWrapper property Settings"}));
			EXPECT_EQ(LogJsonLines(Capture),
				(std::vector<std::string>{"Error: JsonValueToUProperty - Unable to import JSON string into JsonObjectWrapper property Settings",
					"Error: JsonObjectToUStruct - Unable to import JSON value into property Settings"}));
		}
	}
}
