// FJsonObjectConverter: converts reflected structs and objects to JSON values, JSON objects and JSON text,
// and writes JSON into reflected structs and objects.
//
// A class of static functions without state; every call is synchronous on the caller's thread, and the
// caller keeps the reflected data unchanged during the call. Struct data is addressed by a descriptor
// and a pointer to the value it describes; JSON values are created fresh and owned by whoever holds the
// returned pointers. An empty TSharedPtr<FJsonValue> means "no value".
//
// Flag masks: a member is exported when IncludeFlags is 0 or shares a bit with its property flags, and
// ExcludeFlags shares none with them (a mask of all ones matches every member, also one without flags).
// An ExcludeFlags of 0 stands for 0x20002000 (transient and deprecated members). Container elements and
// the members of nested structs see IncludeFlags with the bits 0x8008582 cleared.
//
// Failures are a false or empty result plus one Error line to LogJson naming the member; what was added
// to an output before the failure stays there.
//
// Display text from JSON (GetTextFromObject, GetTextFromField, ParseTextArgumentsFromJson) reads the
// current culture at each call, so a culture change between two calls shows in the second result.
//
// Import writes into the caller's memory in place and only reads the JSON it is given. A member is
// imported when IncludeFlags is 0 or matches it and ExcludeFlags does not (an ExcludeFlags of 0 excludes
// nothing); JSON fields find members by name without regard to ASCII case, and members without a field
// (or with a null one) keep their values, so importing merges into data already there. With bStrict a
// missing field fails, and a static array needs exactly its number of elements. On failure the members
// written before it keep their new values; LogJson gets one Error line per level, and OutFailureText
// (when not null) a localized reason of one line per level, outermost first. A success leaves
// OutFailureText alone. Data nested deeper than 1,000 levels fails instead of exhausting the stack.
#pragma once

#include "Containers/Map.h"
#include "Internationalization/Text.h"
#include "JsonConverterCallbacks.h"
#include "JsonFwd.h"
#include "OstrelleExport.h"
#include "Ownership/SharedPointer.h"
#include "ReflectionFwd.h"
#include "Strings/String.h"

// The named format arguments that ParseTextArgumentsFromJson makes: ordered by name, compared code unit by
// code unit.
using NamedFormatArguments = FFormatNamedArguments;

class OSTRELLE_API FJsonObjectConverter
{
public:
	// The JSON key of a property name: an ASCII capital first letter is lowered, then every "ID" becomes
	// "Id" (UserID gives userId, ID gives iD). An empty name stays empty.
	static FString StandardizeCase(const FString& StringIn);

	// UStructToJsonAttributes into TargetObject's fields.
	static bool UStructToJsonObject(const UStruct* StructType, const void* StructData, TSharedRef<FJsonObject> TargetObject,
		int64 IncludeFlags = 0, int64 ExcludeFlags = 0, const ExportValueCallback* ExportCallback = nullptr);

	// Adds one field per exported member of the struct at StructData: its own members in order, then
	// those of each super struct, keyed by StandardizeCase of the member name (a key equal to an earlier
	// one up to ASCII case replaces that field in its place). A null StructType adds nothing. An
	// FJsonObjectWrapper gives its parsed object's fields instead (replacing OutAttributes; unchanged when
	// it has none). For a class, StructData is the object. False, after an Error line, at the first
	// member that converts to nothing.
	static bool UStructToJsonAttributes(const UStruct* StructType, const void* StructData, TMap<FString, TSharedPtr<FJsonValue>>& OutAttributes,
		int64 IncludeFlags = 0, int64 ExcludeFlags = 0, const ExportValueCallback* ExportCallback = nullptr);

	// The JSON value of the property's value at Value (element 0 of a static array, which becomes a JSON
	// array of its elements). ContainerProperty is the array, set or map whose element this is, or null.
	// Empty when the value converts to nothing.
	static TSharedPtr<FJsonValue> UPropertyToJsonValue(FProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback, FProperty* ContainerProperty = nullptr);

	// The struct as JSON text, pretty or condensed; pretty lines after the first are indented by
	// InitialIndent more tabs. On an export failure OutJsonText is left as it was; otherwise it is
	// replaced by the text. False with a Warning when the text could not be written.
	static bool UStructToJsonObjectString(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags = 0,
		int64 ExcludeFlags = 0, int32 InitialIndent = 0, const ExportValueCallback* ExportCallback = nullptr, bool bPretty = true);

	// An export callback (bind it to an ExportValueCallback) that writes every non-null object reference,
	// except through properties marked native, as a nested object of the property's declared class,
	// with the default masks and itself as the callback at every deeper level; no "_ClassName" field.
	// Empty for anything else, which the built-in rules then handle.
	static TSharedPtr<FJsonValue> ObjectJsonCallback(FProperty* Property, const void* Value);

	// Imports the object's fields into the struct (or, for a class, the object) at StructData. An
	// FJsonObjectWrapper takes a copy of the object's field map as its parsed object instead.
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UStruct* StructType, void* StructData, int64 IncludeFlags = 0,
		int64 ExcludeFlags = 0, bool bStrict = false, FText* OutFailureText = nullptr, const ImportValueCallback* ImportCallback = nullptr);

	// JsonObjectToUStruct on a field map.
	static bool JsonAttributesToUStruct(const TMap<FString, TSharedPtr<FJsonValue>>& Attributes, const UStruct* StructType, void* StructData,
		int64 IncludeFlags = 0, int64 ExcludeFlags = 0, bool bStrict = false, FText* OutFailureText = nullptr,
		const ImportValueCallback* ImportCallback = nullptr);

	// Imports one value into the property's value at Value (element 0 of a static array, which takes a
	// JSON array of its elements). Objects it creates go to the transient package.
	static bool JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* Value, int64 IncludeFlags = 0,
		int64 ExcludeFlags = 0, bool bStrict = false, FText* OutFailureText = nullptr, const ImportValueCallback* ImportCallback = nullptr);

	// Parses JsonString and imports the object it holds as JsonObjectToUStruct does. Text that does not
	// parse, or whose root is not an object, changes nothing and fails with an Error line and the
	// reader's message (with its line and character) as the reason.
	static bool JsonObjectStringToUStruct(const FString& JsonString, const UStruct* StructType, void* StructData, int64 IncludeFlags = 0,
		int64 ExcludeFlags = 0, bool bStrict = false, FText* OutFailureText = nullptr, const ImportValueCallback* ImportCallback = nullptr);

	// Bound from load time on: writes a struct member whose type is named DateTime as its ISO 8601
	// string; empty (built-in rules) for everything else. Pass its address as ExportCallback.
	static const ExportValueCallback ExportCallback_WriteISO8601Dates;

	// The text of a culture-keyed object (field names are culture names) for the current culture. Each
	// of the culture's prioritized parent names is looked up in turn as a field holding a string (names
	// match ignoring ASCII case); failing that, for each of those names without a "-", the first field
	// whose name holds a "-" and starts with it (ignoring case; en also matches enx-US) gives its string.
	// False, with OutText unchanged, when nothing matches.
	static bool GetTextFromObject(const TSharedRef<FJsonObject>& CultureObject, FText& OutText);

	// The text of one JSON value named Key: a culture-keyed object through GetTextFromObject, a number in
	// the current culture's format, and a string as it is, except under a Key starting with "date-"
	// (a date) or "datetime-" (a date and time), ignoring case, where it is read as ISO 8601 and shown
	// in the current culture's default style. False with OutText unchanged for an empty pointer and an
	// unreadable date (silently), and for an object without an entry for the culture or a null, boolean
	// or array value (after an Error line naming Key).
	static bool GetTextFromField(const FString& Key, const TSharedPtr<FJsonValue>& JsonValue, FText& OutText);

	// One text argument per field of ArgumentsObject that GetTextFromField turns into a text, named after
	// the field; the other fields are left out. Empty for an empty pointer.
	static NamedFormatArguments ParseTextArgumentsFromJson(const TSharedPtr<const FJsonObject>& ArgumentsObject);
};
