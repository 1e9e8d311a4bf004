// A whole JSON document, root object or root array, read from source text and written in either
// layout. The tool's commands go through these instead of ReadObject and WriteObject, which handle a
// root object only.
#pragma once

#include "CoreTypes.h"
#include "Ownership/SharedPointer.h"
#include "Serialization/JsonSerializer.h"
#include "Strings/String.h"

class FJsonValue;
class FSourceText;
class FUtf8Output;

enum class EJsonLayout : uint8
{
	Pretty,
	Condensed,
};

// Parses Source as one document. On success returns true with OutRoot holding the root container; on
// failure returns false with the reader's error text (message, line and character) in OutErrorText.
bool ReadJsonDocument(const FSourceText& Source, EJsonReadFlags Flags, FJsonSerializer::StackState& OutRoot, FString& OutErrorText);

// Reads Source as one document without building it: the same result and error text as ReadJsonDocument.
bool ValidateJsonDocument(const FSourceText& Source, FString& OutErrorText);

// The root container as a value (an object value or an array value) sharing its contents.
TSharedRef<FJsonValue> MakeRootValue(const FJsonSerializer::StackState& Root);

// Writes RootValue (an object or an array value) in Layout to Output, without a final line break. The
// whole text is made before any of it goes out: returns false, having written nothing, when the writer
// could not express the document (see FJsonSerializer::WriteElements; a document read by
// ReadJsonDocument always can).
bool WriteJsonDocument(const TSharedRef<FJsonValue>& RootValue, EJsonLayout Layout, FUtf8Output& Output);

// True when a number value below Root holds an infinity or a NaN (a number read without NumbersAsText
// that is beyond the range of a double). The writer would write such a number as text that is not JSON.
bool ContainsNonFiniteNumber(const FJsonValue& Root);
