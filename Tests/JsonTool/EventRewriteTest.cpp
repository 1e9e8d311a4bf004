/*
 * Compares the text RewriteJsonEvents makes from reader events with the text WriteJsonDocument
 * makes from a fully read document, taking the document route as the expected value. Both routes
 * end in CaptureOutput, so the comparison is of bytes. The first test takes sources that must be
 * rewritten in both layouts and both number modes. The second takes sources where the rewrite may
 * have to give up, and checks the result code, the output and the error text together.
 */
#include "EventRewrite.h"

#include <gtest/gtest.h>

#include <string>

#include "CapturedOutput.h"
#include "JsonDocumentText.h"
#include "SourceText.h"
#include "SourceTextReader.h"
#include "Values/JsonValue.h"

namespace
{
	std::string WriteFromDocument(const FSourceText& Source, EJsonReadFlags Flags, EJsonLayout Layout)
	{
		FJsonSerializer::StackState Root;
		FReadError Error;
		if (!ReadJsonDocument(Source, Flags, Root, Error))
		{
			// The failure is returned as text, so the comparison in the calling test fails and
			// shows the reason.
			return "read failed: " + Error.Text.ToUtf8();
		}
		return CaptureOutput([&](FUtf8Output& Output) { WriteJsonDocument(MakeRootValue(Root), Layout, Output); });
	}

	// LargeObject(2, "\"x\":0") gives {"m0":0,"m1":1,"x":0}. Last must hold a member, because each
	// generated one ends in a comma.
	std::string LargeObject(int32 Members, const std::string& Last)
	{
		std::string Text = "{";
		for (int32 Index = 0; Index < Members; ++Index)
		{
			Text += "\"m" + std::to_string(Index) + "\":" + std::to_string(Index) + ",";
		}
		return Text + Last + "}";
	}
}

TEST(EventRewrite, WritesWhatTheDocumentWrites)
{
	// The fourth source has a name without a value; both routes must still accept it and agree on
	// the text.
	const char* const Documents[] = {
		R"({"name":"Box","size":[1,2.5],"inner":{"on":true,"off":null},"tags":["a","b"],"e":{},"z":[]})",
		R"([1,"x",{"q":2},[[]],[{}],true,false,null,-0,0.10,1e21,12345678901234567890])",
		R"({"a":{"a":{"a":1}},"b":[{"a":1},{"a":2}],"":{"":""}})",
		R"({"a":})",
		R"({"s":"tab\t quote\" slash\\ \u0001 \ud800 \ud83d\ude00 é"})",
		"[\n\t1 ,\r\n 2 ]  ",
	};
	for (const char* Document : Documents)
	{
		SCOPED_TRACE(Document);
		const FSourceText Source = DecodeSourceBytes(Document);
		for (const EJsonLayout Layout : {EJsonLayout::Pretty, EJsonLayout::Condensed})
		{
			for (const EJsonReadFlags Flags : {EJsonReadFlags::None, EJsonReadFlags::NumbersAsText})
			{
				// Starts as a failure, so a result that is not assigned cannot pass the check
				// below.
				ERewriteResult Result = ERewriteResult::ReadFailed;
				FReadError Error;
				const std::string Rewritten =
					CaptureOutput([&](FUtf8Output& Output) { Result = RewriteJsonEvents(Source, Flags, Layout, Output, Error); });
				EXPECT_EQ(Result, ERewriteResult::Written);
				EXPECT_EQ(Rewritten, WriteFromDocument(Source, Flags, Layout));
			}
		}
	}
}

TEST(EventRewrite, LeavesToTheDocumentWhatOnlyItGives)
{
	// LargeObject(40, ...) makes m0 to m39, so "m3" repeats a name and "m40" does not. With 16
	// members, "M0" is the seventeenth and matches the first in all but letter case.
	const struct
	{
		const char* Description;
		std::string Document;
		EJsonReadFlags Flags;
		ERewriteResult Result;
	} Cases[] = {
		{"a repeated name", R"({"a":1,"b":2,"a":3})", EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a name repeated in another letter case", R"({"Name":1,"nAME":2})", EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a repeated name deep inside", R"([{"x":{"k":[],"K":{}}}])", EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a repeated name in a large object", LargeObject(40, R"("m3":0)"), EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a repeated name where a large object starts its set", LargeObject(16, R"("M0":0)"), EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a large object without one", LargeObject(40, R"("m40":0)"), EJsonReadFlags::None, ERewriteResult::Written},
		{"the same name in sibling objects", R"([{"a":1},{"a":2}])", EJsonReadFlags::None, ERewriteResult::Written},
		{"the same name in parent and child", R"({"a":{"a":1},"b":{"a":2}})", EJsonReadFlags::None, ERewriteResult::Written},
		{"a number beyond a double", "[1e999]", EJsonReadFlags::None, ERewriteResult::NeedsDocument},
		{"a number beyond a double kept as text", "[1e999]", EJsonReadFlags::NumbersAsText, ERewriteResult::Written},
		{"a document that does not parse", "[1,,2]", EJsonReadFlags::None, ERewriteResult::ReadFailed},
		{"an empty text", "", EJsonReadFlags::None, ERewriteResult::ReadFailed},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		const FSourceText Source = DecodeSourceBytes(Case.Document);
		ERewriteResult Result = ERewriteResult::Written;
		FReadError Error;
		const std::string Rewritten = CaptureOutput(
			[&](FUtf8Output& Output) { Result = RewriteJsonEvents(Source, Case.Flags, EJsonLayout::Condensed, Output, Error); });
		EXPECT_EQ(Result, Case.Result);
		// A result other than Written must leave the output empty, so that another route could
		// still write the whole text from its start.
		if (Result == ERewriteResult::Written)
		{
			EXPECT_EQ(Rewritten, WriteFromDocument(Source, Case.Flags, EJsonLayout::Condensed));
		}
		else
		{
			EXPECT_EQ(Rewritten, "");
		}
		// NeedsDocument is not a read error: the error text is filled for ReadFailed and stays
		// empty for the other two results.
		EXPECT_EQ(Error.Text.IsEmpty(), Result != ERewriteResult::ReadFailed);
	}
}
