// The plain-data description of a reflected type, from which the type registry builds its descriptor
// (UScriptStruct, UClass or UEnum). Every route that registers types produces one: the
// DescribeType declarations of "Declaration/Describer.h", and registration code written by hand or by
// tools.
//
// A description holds no pointer into the descriptor it leads to; the type information of a member
// (FPropertyTypeInfo) is constant data, usually a constexpr object made per C++ type.
#pragma once

#include <typeinfo>

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "Objects/ObjectInitializer.h"
#include "Properties/Field.h"
#include "Properties/ObjectProperty.h"
#include "Properties/SetProperty.h"
#include "Types/Class.h"
#include "Types/ScriptStruct.h"

// The package of described types that name none.
inline constexpr const char16_t* DefaultDescribedPackageName = u"/Script/Reflected";

// What a property of some C++ type is, independent of where it sits.
struct FPropertyTypeInfo
{
	EPropertyKind Kind = EPropertyKind::Bool;
	int32 Size = 0;
	int32 Alignment = 1;
	// Array and set element, map key, an enum's underlying integer.
	const FPropertyTypeInfo* Inner = nullptr;
	// Map value.
	const FPropertyTypeInfo* Value = nullptr;
	// The descriptor of a struct (UScriptStruct), enum (UEnum) or object pointer's class (UClass); or,
	// when GetTypeDescriptor is null, TypeDescriptor, for registration code that resolved it itself.
	UField* (*GetTypeDescriptor)() = nullptr;
	UField* TypeDescriptor = nullptr;
	// Sets and maps: how the C++ container hashes and matches its keys.
	FScriptKeyFunctions KeyFunctions;
	// Object pointers: accessors of the exact pointer type.
	FObjectPointerAccessors ObjectAccessors;
};

// One member of a struct or class.
struct FMemberDescription
{
	const char16_t* Name = nullptr;
	const FPropertyTypeInfo* Type = nullptr;
	// Byte offset inside the struct; for a bit-field bool the byte holding the bit.
	int32 Offset = 0;
	int32 ArrayDim = 1;
	EPropertyFlags PropertyFlags = EPropertyFlags::None;
	// The property descriptor's own object flags.
	EObjectFlags FieldFlags = EObjectFlags::NoFlags;
	// A uint8 member holding values of an enum: that enum's descriptor.
	UField* (*GetByteEnum)() = nullptr;
	// A bit-field bool: the bit in its byte; 0 for a whole bool.
	uint8 BitMask = 0;
};

enum class ETypeDescriptionKind : uint8
{
	Struct,
	Class,
	Enum,
};

struct FEnumEntryDescription
{
	const char16_t* Name = nullptr;
	int64 Value = 0;
};

struct FTypeDescription
{
	ETypeDescriptionKind Kind = ETypeDescriptionKind::Struct;
	// Registered name (without the C++ prefix F or U; enums keep theirs) and package path.
	const char16_t* Name = nullptr;
	const char16_t* Package = DefaultDescribedPackageName;
	// The C++ type described, when the description comes from one: two different C++ types are never
	// registered under one package and name.
	const std::type_info* CppType = nullptr;
	int32 Size = 0;
	int32 Alignment = 1;
	// The descriptor's own object flags.
	EObjectFlags ObjectFlags = EObjectFlags::Public | EObjectFlags::Native;

	// Structs and classes: the super struct or super class (null for none: GetSuper, else Super when it
	// is known already), and the members.
	UField* (*GetSuper)() = nullptr;
	UField* Super = nullptr;
	TArray<FMemberDescription> Members;

	// Structs: a factory of the native struct operations (the registry owns what it returns).
	UScriptStruct::ICppStructOps* (*CreateStructOps)() = nullptr;
	EStructFlags StructFlags = EStructFlags::Native;

	// Classes. A null Within stands for UObject's class (any outer).
	FClassConstructor ClassConstructor = nullptr;
	EClassFlags ClassFlags = EClassFlags::None;
	UClass* Within = nullptr;
	const char16_t* ConfigName = nullptr;
	uint64 CastFlags = 0;
	FVTableHelperConstructorCaller VTableHelperConstructorCaller = nullptr;
	FClassStaticFunctions StaticFunctions{&UObject::AddReferencedObjects};

	// Enums: the C++ name of the enumeration (defaults to Name) and the entries.
	const char16_t* DeclaredTypeName = nullptr;
	TArray<FEnumEntryDescription> Entries;
};
