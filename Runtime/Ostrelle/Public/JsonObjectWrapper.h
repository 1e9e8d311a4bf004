// FJsonObjectWrapper: a reflected struct that lets another reflected type carry an arbitrary JSON object
// as a member, as text (JsonString, the only reflected member, saved with its owner) and as the parsed
// document (ParsedObject). Copies share one parsed object. The struct converter writes a wrapper as the
// JSON object it holds.
#pragma once

#include "Declaration/DescribedType.h"
#include "OstrelleExport.h"
#include "Ownership/SharedPointer.h"
#include "ReflectionFwd.h"
#include "Strings/String.h"

class FJsonObject;

struct OSTRELLE_API FJsonObjectWrapper
{
	// An empty text and a new empty object: a default wrapper is never without an object.
	FJsonObjectWrapper();

	// The descriptor "JsonObjectWrapper" in the package "/Script/Ostrelle"; the same on every call.
	static UScriptStruct* StaticStruct();
	// JsonString is the only reflected member; ParsedObject is rebuilt from it.
	static void DescribeType(TStructDescriber<FJsonObjectWrapper>& Type);

	FString JsonString;
	TSharedPtr<FJsonObject> ParsedObject;
};
