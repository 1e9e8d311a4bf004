// Helpers shared by the converter's import tests: JSON documents and values parsed from UTF-8 text, and
// failure reasons split into lines, so that inputs and expectations read as text.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Internationalization/Text.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace ImportTestSupport
{
	inline TSharedRef<FJsonObject> ParseObject(const std::string& Utf8Text)
	{
		TSharedPtr<FJsonObject> Object;
		const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(FString::FromUtf8(Utf8Text.c_str()));
		EXPECT_TRUE(FJsonSerializer::ReadObject(*Reader, Object)) << Utf8Text << ": " << Reader->GetErrorText().ToUtf8();
		return Object ? Object.ToSharedRef() : MakeShared<FJsonObject>();
	}

	// One JSON value of any kind, null included.
	inline TSharedPtr<FJsonValue> ParseValue(const std::string& Utf8Text)
	{
		const TSharedRef<FJsonObject> Holder = ParseObject("{\"v\":" + Utf8Text + "}");
		const TSharedPtr<FJsonValue>* Value = Holder->Values.Find(u"v");
		return Value != nullptr ? *Value : TSharedPtr<FJsonValue>();
	}

	// The reason's display string, one entry per line.
	inline std::vector<std::string> ReasonLines(const FText& Reason)
	{
		std::vector<std::string> Lines;
		const std::string Text = Reason.ToString().ToUtf8();
		size_t Start = 0;
		for (size_t Break = Text.find('\n'); Break != std::string::npos; Break = Text.find('\n', Start))
		{
			Lines.push_back(Text.substr(Start, Break - Start));
			Start = Break + 1;
		}
		Lines.push_back(Text.substr(Start));
		return Lines;
	}
}
