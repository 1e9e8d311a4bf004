// FJsonObjectWrapper: a reflected struct that lets another reflected type carry an arbitrary JSON object
// as a member, as text (JsonString, the only reflected member, saved with its owner) and as the parsed
// document (ParsedObject). Copies share one parsed object. The struct converter writes a wrapper as the
// JSON object it holds.
//
// The two members stay in step only through the operations below: a text import keeps its text only
// once it parsed, JsonObjectToString leaves JsonString alone, and changes made to ParsedObject do not
// reach JsonString. The reflection system calls the text import and export and PostSerialize through
// the struct's native operations, so a wrapper member shows as its condensed JSON text wherever
// reflected values are shown as text. A wrapper is used by one thread at a time.
#pragma once

#include "Declaration/DescribedType.h"
#include "JsonFwd.h"
#include "OstrelleExport.h"
#include "Ownership/SharedPointer.h"
#include "ReflectionFwd.h"
#include "Strings/String.h"

class FArchive;
class FOutputDevice;

struct OSTRELLE_API FJsonObjectWrapper
{
	// An empty text and a new empty object: a default wrapper is never without an object.
	FJsonObjectWrapper();

	// The descriptor "JsonObjectWrapper" in the package "/Script/Ostrelle", whose one property is
	// JsonString (ParsedObject is rebuilt from it); the same on every call.
	static UScriptStruct* StaticStruct();

	// Reads a wrapper from the text at TextCursor: a quoted string (quotes and escapes as FParse reads
	// them) or, unquoted, all the rest of the text, which must then be a JSON object (inside a larger
	// text the value is therefore quoted). An empty text resets the wrapper to an empty text and a new
	// empty object. On success JsonString is the text read, ParsedObject its document and TextCursor is
	// past what was read. False when the quoted string is malformed (TextCursor unchanged) or the text
	// is no JSON object (TextCursor past it), with a Warning on ErrorDevice when it is given; the
	// wrapper is unchanged. PortFlags and OwnerObject are not used.
	bool ImportTextItem(const char16_t*& TextCursor, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorDevice);

	// OutJson becomes JsonObjectToString's text of ParsedObject, written in full whatever the default;
	// without an object it becomes empty and the result is true. Only ParsedObject is read.
	bool ExportTextItem(FString& OutJson, const FJsonObjectWrapper& DefaultWrapper, UObject* OwnerObject, int32 PortFlags, UObject* ExportScope) const;

	// OutJson becomes ParsedObject as condensed JSON text ({"a":1,"b":[true,null]}), members in field
	// order; the result is the writer's. Without an object: false, and OutJson is empty.
	bool JsonObjectToString(FString& OutJson) const;

	// On success ParsedObject is InJson's document; false, with ParsedObject unchanged, when InJson is
	// not a JSON object (a root array, an empty text, any read error). Never logs; JsonString is not
	// touched.
	bool JsonObjectFromString(const FString& InJson);

	// Rebuilds ParsedObject from JsonString after the struct was serialized, whether saved or loaded.
	// A text that does not parse is dropped (JsonString becomes empty, ParsedObject is kept); an empty
	// text leaves ParsedObject as it is.
	void PostSerialize(const FArchive& Archive);

	// True when there is an object with at least one field. Explicit, so that wrappers neither compare
	// nor hash as booleans.
	explicit operator bool() const;

	FString JsonString;
	TSharedPtr<FJsonObject> ParsedObject;
};

// FJsonObjectWrapper::StaticStruct(), for generic code.
template<>
OSTRELLE_API UScriptStruct* StaticStruct<FJsonObjectWrapper>();

// Builds the struct's descriptor on its first call and returns it on every call (the registration's
// construction function; callers use StaticStruct).
OSTRELLE_API UScriptStruct* Z_Construct_UScriptStruct_FJsonObjectWrapper();
