// What makes a C++ type reflected, as concepts, and the accessors of its descriptor (defined in
// "Declaration/ReflectedType.h").
//
// A struct, class or enum is described when a DescribeType function for it exists: a static member
// `static void DescribeType(TStructDescriber<T>& Type)` (structs and classes), or a free function
// `void DescribeType(TStructDescriber<T>&)` / `void DescribeType(TEnumDescriber<E>&)` beside the type,
// found by argument-dependent lookup (the only form an enum can use; OSTRELLE_DESCRIBE_STRUCT and
// OSTRELLE_DESCRIBE_ENUM of "Declaration/DescriptionMacros.h" write one). A struct is also reflected
// when it offers `static UScriptStruct* StaticStruct()` of its own (registration written by hand or by
// tools).
#pragma once

#include <concepts>
#include <type_traits>

#include "ReflectionFwd.h"

template<class T>
class TStructDescriber;
template<class T>
using TClassDescriber = TStructDescriber<T>;
template<class E>
class TEnumDescriber;

template<class T>
concept CDescribedByMember = requires(TStructDescriber<T>& Describer) { T::DescribeType(Describer); };

template<class T>
concept CDescribedByFreeFunction = requires(TStructDescriber<T>& Describer) { DescribeType(Describer); };

template<class T>
concept CDescribedStructOrClass = std::is_class_v<T> && (CDescribedByMember<T> || CDescribedByFreeFunction<T>);

template<class T>
concept CHasOwnStaticStruct = requires {
	{ T::StaticStruct() } -> std::convertible_to<UScriptStruct*>;
};

template<class T>
concept CDescribedEnum = std::is_enum_v<T> && requires(TEnumDescriber<T>& Describer) { DescribeType(Describer); };

// The struct descriptor of C++ struct T.
template<class T>
UScriptStruct* StaticStruct();

// The enum descriptor of C++ enumeration E.
template<class E>
UEnum* StaticEnum();
