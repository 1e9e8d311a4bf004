// The flag sets of the reflection system: flags of objects (and of property descriptors), of
// properties, of classes, of script structs, and the port flags that steer text export and import.
// Every set is a scoped enumeration with the bitwise operators of "Misc/EnumFlags.h"; bits without a
// name here are free for callers, who may pass any 64-bit (or 32-bit) pattern.
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumFlags.h"

// Flags of a UObject, and the "own object flags" of a property descriptor (FField).
enum class EObjectFlags : uint32
{
	NoFlags = 0,
	// Reachable from outside its package.
	Public = 0x1,
	// Not saved with its package; the transient package and its objects carry it.
	Transient = 0x4,
	// Made by compiled-in registration code rather than at run time. Converters that follow object
	// references stop at property descriptors carrying this bit.
	Native = 0x40,
};
template<>
inline constexpr bool bEnableFlagOperators<EObjectFlags> = true;

// Flags of a property, 64 bits wide.
enum class EPropertyFlags : uint64
{
	None = 0,
	// Shown to users for editing.
	Edit = 0x1,
	// FProperty::ValidateImportFlags refuses text import into the property.
	NoTextImport = 0x10,
	// Run-time state: not part of the value's persistent or exported form.
	Transient = 0x2000,
	// Kept only to read old data.
	Deprecated = 0x20000000,
	// The referenced object belongs to the value that references it (exported as a nested object).
	NestedObject = 0x2000000000000,
	// The member is public in its C++ type.
	PublicMember = 0x10000000000000,
};
template<>
inline constexpr bool bEnableFlagOperators<EPropertyFlags> = true;

// Flags of a UClass.
enum class EClassFlags : uint32
{
	None = 0,
	// No object of the class itself may be created (subclasses may).
	Abstract = 0x1,
	// Compiled in with its C++ type and registered by code: the reflection system's own classes (UObject,
	// UClass, UPackage, ...), and classes whose compiled-in registration passes it with the class body.
	Intrinsic = 0x10000000,
};
template<>
inline constexpr bool bEnableFlagOperators<EClassFlags> = true;

// Flags of a UScriptStruct.
enum class EStructFlags : uint32
{
	None = 0,
	// The struct's C++ type is compiled in and has native struct operations.
	Native = 0x1,
};
template<>
inline constexpr bool bEnableFlagOperators<EStructFlags> = true;

// Port flags of text export and import, passed as plain uint32 masks.
namespace EPortFlags
{
	inline constexpr uint32 None = 0;
	// The text is one value and nothing else: an unquoted word runs to the end of the text instead of
	// stopping at white space or a delimiter. Nested elements still stop at their delimiters.
	inline constexpr uint32 StandaloneText = 0x08000000;
	// Every port flag the built-in text forms understand.
	inline constexpr uint32 Known = StandaloneText;
}
