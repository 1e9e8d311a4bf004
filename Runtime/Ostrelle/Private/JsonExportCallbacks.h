// The export callback functions that the converter binds to its exported callbacks when the library
// loads (see OstrelleRegistration.cpp).
#pragma once

#include "Ownership/SharedPointer.h"
#include "ReflectionFwd.h"

class FJsonValue;

namespace JsonExportCallbacks
{
	// A date and time struct member (a struct named DateTime) as its ISO 8601 string; empty for anything
	// else, which the built-in rules then handle.
	TSharedPtr<FJsonValue> WriteIso8601Date(FProperty* Property, const void* Value);
}
