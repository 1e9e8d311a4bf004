// Why an import failed: every failure writes one Error line to LogJson and, when the caller passed
// OutFailureText, assigns a localized reason there. Reasons are text literals of the namespace
// "JsonObjectConverter" (a key and an English source text, which a translation registered under the
// same namespace and key replaces), filled with FText::Format: names as texts made from their strings,
// counts and indexes as localized numbers.
//
// The innermost failure assigns its reason; each enclosing level that fails because of it wraps that
// reason behind a line break in its own text, so the caller reads one line per level, outermost first.
// A log line has the reason's arguments in the same order, as plain strings and integers, and never the
// inner reason.
#pragma once

#include <initializer_list>

#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "JsonLog.h"
#include "Strings/String.h"

enum class EImportReason : uint8
{
	InvalidJsonValue,
	ExpectingJsonArray,
	InvalidDimensionOfNonArrayProperty,
	IncorrectArraySize,
	MissingJsonField,
	FailImportValueToProperty,
	FailImportEnumFromString,
	FailImportEnumFromNumeric,
	FailImportNumericProperty,
	FailImportTextFromObject,
	FailImportText,
	FailImportFromString,
	FailImportArray,
	FailImportArrayElement,
	FailImportMap,
	FailImportMapElementKey,
	FailImportMapElementValue,
	FailImportSet,
	FailImportSetElement,
	FailImportStructFromObject,
	FailImportDateTimeFromString,
	FailImportStructFromString,
	FailImportStruct,
	FailImportObjectFromObject,
	FailImportObjectFromString,
	ImportNestedTooDeep,
	FailCreateAbstractObject,
	FailCreateObjectNameTableFull,
	FailReadJsonText,
	ExpectingJsonObjectText,
};

struct FImportReasonText
{
	const char16_t* Key;
	const char16_t* SourceText;
	const char16_t* LogFormat;
};

// One row per reason, in the order of EImportReason. FailImportNumericProperty is for a numeric kind
// that is neither integer nor floating point, which the reflection layer does not have.
inline constexpr FImportReasonText ImportReasonTexts[] = {
	{u"InvalidJsonValue", u"Invalid JSON value", u"JsonValueToUProperty - Invalid JSON value"},
	{u"ExpectingJsonArray", u"Expecting JSON array", u"JsonValueToUProperty - Expecting JSON array"},
	{u"InvalidDimensionOfNonArrayProperty", u"Property {0} is not an array but has {1} elements",
		u"JsonValueToUProperty - Property %s is not an array but has %d elements"},
	{u"IncorrectArraySize", u"JSON array size is incorrect (has {0} elements, but needs {1})",
		u"JsonValueToUProperty - JSON array size is incorrect (has %d elements, but needs %d)"},
	{u"MissingJsonField", u"Missing JSON value named {0}", u"JsonObjectToUStruct - Missing JSON value named %s"},
	{u"FailImportValueToProperty", u"Unable to import JSON value into property {0}\n{1}",
		u"JsonObjectToUStruct - Unable to import JSON value into property %s"},
	{u"FailImportEnumFromString", u"Unable to import enum {0} from string value {1} for property {2}",
		u"JsonValueToUProperty - Unable to import enum %s from string value %s for property %s"},
	{u"FailImportEnumFromNumeric", u"Unable to import enum {0} from numeric value {1} for property {2}",
		u"JsonValueToUProperty - Unable to import enum %s from numeric value %s for property %s"},
	{u"FailImportNumericProperty", u"Unable to import json value into {0} numeric property {1}",
		u"JsonValueToUProperty - Unable to import json value into %s numeric property %s"},
	{u"FailImportTextFromObject", u"Unable to import JSON object with invalid keys into Text property {0}",
		u"JsonValueToUProperty - Unable to import JSON object with invalid keys into Text property %s"},
	{u"FailImportText", u"Unable to import JSON value that is neither string nor object into Text property {0}",
		u"JsonValueToUProperty - Unable to import JSON value that is neither string nor object into Text property %s"},
	{u"FailImportFromString", u"Unable to import JSON string into property {0}", u"JsonValueToUProperty - Unable to import JSON string into property %s"},
	{u"FailImportArray", u"Unable to import non-array JSON value into Array property {0}",
		u"JsonValueToUProperty - Unable to import non-array JSON value into Array property %s"},
	{u"FailImportArrayElement", u"Unable to import Array element {0} for property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import Array element %d for property %s"},
	{u"FailImportMap", u"Unable to import non-object JSON value into Map property {0}",
		u"JsonValueToUProperty - Unable to import non-object JSON value into Map property %s"},
	{u"FailImportMapElementKey", u"Unable to import Map element {0} key for property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import Map element %s key for property %s"},
	{u"FailImportMapElementValue", u"Unable to import Map element {0} value for property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import Map element %s value for property %s"},
	{u"FailImportSet", u"Unable to import non-array JSON value into Set property {0}",
		u"JsonValueToUProperty - Unable to import non-array JSON value into Set property %s"},
	{u"FailImportSetElement", u"Unable to import Set element {0} for property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import Set element %d for property %s"},
	{u"FailImportStructFromObject", u"Unable to import JSON object into {0} property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import JSON object into %s property %s"},
	{u"FailImportDateTimeFromString", u"Unable to import JSON string into DateTime property {0}",
		u"JsonValueToUProperty - Unable to import JSON string into DateTime property %s"},
	{u"FailImportStructFromString", u"Unable to import JSON string into {0} property {1}",
		u"JsonValueToUProperty - Unable to import JSON string into %s property %s"},
	{u"FailImportStruct", u"Unable to import JSON value that is neither string nor object into {0} property {1}",
		u"JsonValueToUProperty - Unable to import JSON value that is neither string nor object into %s property %s"},
	{u"FailImportObjectFromObject", u"Unable to import JSON object into {0} property {1}\n{2}",
		u"JsonValueToUProperty - Unable to import JSON object into %s property %s"},
	{u"FailImportObjectFromString", u"Unable to import JSON string into {0} property {1}",
		u"JsonValueToUProperty - Unable to import JSON string into %s property %s"},
	{u"ImportNestedTooDeep", u"JSON value nested deeper than {0} levels", u"JsonValueToUProperty - JSON value nested deeper than %d levels"},
	{u"FailCreateAbstractObject", u"Unable to create an object of abstract class {0} for property {1}",
		u"JsonValueToUProperty - Unable to create an object of abstract class %s for property %s"},
	{u"FailCreateObjectNameTableFull", u"Unable to create an object of class {0} for property {1}: the name table is full",
		u"JsonValueToUProperty - Unable to create an object of class %s for property %s: the name table is full"},
	{u"FailReadJsonText", u"Unable to read JSON text: {0}", u"JsonObjectStringToUStruct - Unable to read JSON text: %s"},
	{u"ExpectingJsonObjectText", u"JSON text is not an object", u"JsonObjectStringToUStruct - JSON text is not an object"},
};

static_assert(sizeof(ImportReasonTexts) / sizeof(ImportReasonTexts[0]) == static_cast<size_t>(EImportReason::ExpectingJsonObjectText) + 1,
	"ImportReasonTexts has one row per EImportReason, in its order.");

namespace JsonImportReasons
{
	consteval int32 CountPlaceholders(const char16_t* Text)
	{
		int32 Count = 0;
		for (; *Text != u'\0'; ++Text)
		{
			Count += *Text == u'{' ? 1 : 0;
		}
		return Count;
	}

	// The reason's literal text, filled with Arguments in placeholder order when it has placeholders.
	FText MakeReason(EImportReason Reason, std::initializer_list<FFormatArgumentValue> Arguments);

	inline FText ToArgument(const FString& Name)
	{
		return FText::FromString(Name);
	}

	inline FText ToArgument(int32 Count)
	{
		return FText::AsNumber(Count);
	}
}

// Writes the reason's log line, assigns the reason to OutFailureText when it is not null, and returns
// false for the caller to pass on.
template<EImportReason Reason, class... ArgumentTypes>
bool FailImport(FText* OutFailureText, const ArgumentTypes&... Arguments)
{
	constexpr const FImportReasonText& Row = ImportReasonTexts[static_cast<int32>(Reason)];
	static_assert(JsonImportReasons::CountPlaceholders(Row.SourceText) == sizeof...(ArgumentTypes), "One argument per placeholder of the reason.");
	OSTRELLE_LOG(LogJson, Error, Row.LogFormat, Arguments...);
	if (OutFailureText != nullptr)
	{
		*OutFailureText = JsonImportReasons::MakeReason(Reason, {JsonImportReasons::ToArgument(Arguments)...});
	}
	return false;
}

// FailImport for a level that fails because a value inside it failed: the inner reason, which
// OutFailureText holds, becomes the last argument.
template<EImportReason Reason, class... ArgumentTypes>
bool FailImportWrapping(FText* OutFailureText, const ArgumentTypes&... Arguments)
{
	constexpr const FImportReasonText& Row = ImportReasonTexts[static_cast<int32>(Reason)];
	static_assert(JsonImportReasons::CountPlaceholders(Row.SourceText) == sizeof...(ArgumentTypes) + 1,
		"One argument per placeholder of the reason, the inner reason last.");
	OSTRELLE_LOG(LogJson, Error, Row.LogFormat, Arguments...);
	if (OutFailureText != nullptr)
	{
		*OutFailureText = JsonImportReasons::MakeReason(Reason, {JsonImportReasons::ToArgument(Arguments)..., *OutFailureText});
	}
	return false;
}
