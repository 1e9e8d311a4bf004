// Helpers shared by the converter's export tests: JSON values and objects as condensed UTF-8 text, and
// the LogJson lines a capture recorded, so that expectations read as exact text.
#pragma once

#include <string>
#include <vector>

#include "Diagnostics/Log.h"
#include "Diagnostics/LogCapture.h"
#include "JsonObjectConverter.h"
#include "JsonTextWriting.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace ExportTestSupport
{
	inline std::string ToCondensedText(const TSharedRef<FJsonObject>& Object)
	{
		FString Text;
		JsonTextWriting::WriteDocument<TCondensedJsonPrintPolicy<char16_t>>(Object, Text);
		return Text.ToUtf8();
	}

	// The text of one value: written as the only member of an object, then cut out of it.
	inline std::string ToCondensedText(const TSharedPtr<FJsonValue>& Value)
	{
		if (!Value)
		{
			return "<no value>";
		}
		TSharedRef<FJsonObject> Holder = MakeShared<FJsonObject>();
		Holder->SetField(u"v", Value);
		const std::string Text = ToCondensedText(Holder);
		return Text.substr(5, Text.size() - 6);
	}

	// The struct's fields as condensed text, exported with UStructToJsonAttributes.
	inline std::string ExportFields(const UStruct* StructType, const void* StructData, int64 IncludeFlags = 0, int64 ExcludeFlags = 0,
		const ExportValueCallback* ExportCallback = nullptr)
	{
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		if (!FJsonObjectConverter::UStructToJsonAttributes(StructType, StructData, Object->Values, IncludeFlags, ExcludeFlags, ExportCallback))
		{
			return "<failed> " + ToCondensedText(Object);
		}
		return ToCondensedText(Object);
	}

	// "Verbosity: message" for each line that reached LogJson, in order.
	inline std::vector<std::string> LogJsonLines(const FLogCapture& Capture)
	{
		std::vector<std::string> Lines;
		for (const FLogRecord& Record : Capture.GetRecords())
		{
			if (Record.Category == u"LogJson")
			{
				Lines.push_back(FString(ToString(Record.Verbosity)).ToUtf8() + ": " + Record.Message.ToUtf8());
			}
		}
		return Lines;
	}
}
