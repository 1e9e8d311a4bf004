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
struct FReadError;

enum class EJsonLayout : uint8
{
	Pretty,
	Condensed,
};

// Parses Source as one document. On success returns true with OutRoot holding the root container; on
// failure returns false with the reader's first error in OutError.
bool ReadJsonDocument(const FSourceText& Source, EJsonReadFlags Flags, FJsonSerializer::StackState& OutRoot, FReadError& OutError);

// Reads Source as one document without building it: the same result and error as ReadJsonDocument.
bool ValidateJsonDocument(const FSourceText& Source, FReadError& OutError);

// The root container as a value (an object value or an array value) sharing its contents.
TSharedRef<FJsonValue> MakeRootValue(const FJsonSerializer::StackState& Root);

enum class EJsonWriteResult : uint8
{
	Written,
	// The writer could not express the document (see FJsonSerializer::WriteElements); a document read
	// by ReadJsonDocument always can.
	NotExpressible,
	// The text would pass the writer's limit of TJsonWriterBuffer::MaxLength characters (2 GB).
	TooLarge,
};

// Writes RootValue (an object or an array value) in Layout to Output, without a final line break. The
// whole text is made before any of it goes out: unless the result is Written, nothing was written.
EJsonWriteResult WriteJsonDocument(const TSharedRef<FJsonValue>& RootValue, EJsonLayout Layout, FUtf8Output& Output);

// True when a number value below Root holds an infinity or a NaN (a number read without NumbersAsText
// that is beyond the range of a double). The writer would write such a number as text that is not JSON.
bool ContainsNonFiniteNumber(const FJsonValue& Root);
