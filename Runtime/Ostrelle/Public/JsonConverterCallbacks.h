// The callback types through which a caller takes over the conversion of single values from the
// struct converter (FJsonObjectConverter). Both are single-cast delegates; the converter takes them by
// pointer (null for none) and consults them before its own rules, for every value at every depth.
#pragma once

#include "Delegates/Delegate.h"
#include "JsonFwd.h"
#include "Ownership/SharedPointer.h"
#include "ReflectionFwd.h"

// Export: a value for the property's value at Value, or an empty pointer to leave the value to the
// converter's own rules. For a static-array member it sees each element on its own.
using ExportValueCallback = TDelegate<TSharedPtr<FJsonValue>(FProperty* Property, const void* Value)>;

// Import: true when the callback has written JsonValue into the property's value at Value itself.
using ImportValueCallback = TDelegate<bool(TSharedPtr<FJsonValue> JsonValue, FProperty* Property, void* Value)>;
