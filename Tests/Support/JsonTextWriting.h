// How every test writes a document as text: a string writer on the caller's FString, the serializer's
// walk, then Close. A root object goes through WriteObject; any other root value through WriteElements.
#pragma once

#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace JsonTextWriting
{
	// True when the document was written whole; OutText holds what Close delivered.
	template<class PrintPolicy>
	bool WriteDocument(const TSharedRef<FJsonObject>& Document, FString& OutText, int32 InitialIndent = 0)
	{
		const TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&OutText, InitialIndent);
		return FJsonSerializer::WriteObject(Document, *Writer, true);
	}

	template<class PrintPolicy>
	bool WriteDocument(const TSharedPtr<FJsonValue>& Root, FString& OutText, int32 InitialIndent = 0)
	{
		const TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&OutText, InitialIndent);
		return FJsonSerializer::WriteElements<PrintPolicy>(MakeShared<FJsonSerializer::FElement>(FString(), Root, false), *Writer, true);
	}
}
