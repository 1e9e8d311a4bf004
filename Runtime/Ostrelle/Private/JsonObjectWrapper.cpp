/*
 * Keeps a JSON object beside the text it was read from, and moves between the two for text import,
 * text export and the step after serialization. Import and PostSerialize both parse through
 * JsonObjectFromString, which fills ParsedObject and leaves JsonString to its caller. Export
 * writes from ParsedObject alone, so changes made to the object show up there but not in
 * JsonString.
 */
#include "JsonObjectWrapper.h"

#include "Diagnostics/OutputDevice.h"
#include "Parsing/Parse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Types/ScriptStruct.h"
#include "Values/JsonObject.h"

namespace
{
	using EOps = EStructOpsCapabilities;
	// What the wrapper's native operations announce: construction and destruction (always), copying,
	// its own text export and import, and the step after serialization; nothing else.
	static_assert(UScriptStruct::TCppStructOps<FJsonObjectWrapper>::ComputeCapabilities()
			== (EOps::Copy | EOps::ExportTextItem | EOps::ImportTextItem | EOps::PostSerialize),
		"FJsonObjectWrapper announces exactly copy, text export, text import and post-serialize");
}

FJsonObjectWrapper::FJsonObjectWrapper()
	: ParsedObject(MakeShared<FJsonObject>())
{
}

bool FJsonObjectWrapper::ImportTextItem(const char16_t*& TextCursor, int32 /*PortFlags*/, UObject* /*OwnerObject*/, FOutputDevice* ErrorDevice)
{
	OSTRELLE_CHECK(TextCursor != nullptr);
	FString ImportedText;
	if (*TextCursor == u'"')
	{
		int32 NumCharsRead = 0;
		if (!FParse::QuotedString(TextCursor, ImportedText, &NumCharsRead))
		{
			if (ErrorDevice != nullptr)
			{
				ErrorDevice->Logf(ELogVerbosity::Warning, u"FJsonObjectWrapper::ImportTextItem: Bad quoted string: %s\n", TextCursor);
			}
			return false;
		}
		// The cursor moves only once the quoted string has been read, so the warning above still
		// prints the text from its opening quote.
		TextCursor += NumCharsRead;
	}
	else
	{
		// Unquoted input has no end mark, so everything up to the terminator is taken: {"a":1}
		// moves the cursor by 7.
		ImportedText = FString(TextCursor);
		TextCursor += ImportedText.Len();
	}

	if (ImportedText.IsEmpty())
	{
		JsonString.Reset();
		ParsedObject = MakeShared<FJsonObject>();
		return true;
	}
	if (!JsonObjectFromString(ImportedText))
	{
		if (ErrorDevice != nullptr)
		{
			ErrorDevice->Logf(ELogVerbosity::Warning, u"FJsonObjectWrapper::ImportTextItem - Unable to parse json: %s\n", ImportedText);
		}
		return false;
	}
	// Stored only after a successful parse, so rejected text never replaces the earlier
	// JsonString.
	JsonString = std::move(ImportedText);
	return true;
}

bool FJsonObjectWrapper::ExportTextItem(FString& OutJson, const FJsonObjectWrapper& /*DefaultWrapper*/, UObject* /*OwnerObject*/, int32 /*PortFlags*/,
	UObject* /*ExportScope*/) const
{
	if (ParsedObject)
	{
		return JsonObjectToString(OutJson);
	}
	// A null object exports as empty text and succeeds, whereas JsonObjectToString reports failure
	// for it.
	OutJson.Reset();
	return true;
}

bool FJsonObjectWrapper::JsonObjectToString(FString& OutJson) const
{
	// A wrapper whose object was reset by code has nothing to write; that is a failure, not a reason to
	// end the process.
	if (!ParsedObject)
	{
		OutJson.Reset();
		return false;
	}
	TSharedRef<TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>> Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&OutJson, 0);
	return FJsonSerializer::WriteObject(ParsedObject.ToSharedRef(), *Writer, true);
}

bool FJsonObjectWrapper::JsonObjectFromString(const FString& InJson)
{
	TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(InJson);
	return FJsonSerializer::ReadObject(*Reader, ParsedObject);
}

void FJsonObjectWrapper::PostSerialize(const FArchive& /*Archive*/)
{
	// Empty text skips the parse and leaves ParsedObject as it was.
	if (!JsonString.IsEmpty() && !JsonObjectFromString(JsonString))
	{
		JsonString.Reset();
	}
}

FJsonObjectWrapper::operator bool() const
{
	// An object without fields, such as one just constructed, tests false like a null one.
	return ParsedObject && ParsedObject->Values.Num() > 0;
}
