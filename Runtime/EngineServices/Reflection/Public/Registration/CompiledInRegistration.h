// Compiled-in registration: the route by which registration code (the kind a code generator emits, or
// written out by hand in the same form) makes a library's package and reflected types known, as plain
// parameter blocks. The declaration route ("Declaration/ReflectedType.h") is the one people write by
// hand; both lead through the type registry to the same descriptors.
//
// Registration is deferred. At load time a library only hands its records to the engine:
//     RegisterCompiledInInfo(&ConstructMyPackage, u"/Script/Game", PackageInfo, FReloadVersion{});
//     RegisterCompiledInInfo(u"/Script/Game", Classes, NumClasses, Structs, NumStructs, nullptr, 0);
// and nothing is built. Descriptors are built later, on the first call of a type's construction function
// or accessor, or in the type registry's pending pass (which runs before every lookup by name), through
// ConstructUPackage, ConstructUScriptStruct, ConstructUClass, GetStaticStruct and
// GetPrivateStaticClassBody. Each fills one pointer of the type's TRegistrationInfo record once; the
// library's accessors check that pointer and call the engine only while it is null.
//
// When the library unloads it withdraws what it registered (UnregisterCompiledInInfo, from a load-time
// destructor): the descriptors built from its records and the objects of its classes are destroyed, and
// the records' pointers are cleared. Packages stay, as packages of the declaration route do.
//
// Text given as "8-bit" is UTF-8. Everything here is used under the object system's lock.
#pragma once

#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "Objects/ObjectInitializer.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"
#include "Types/Class.h"
#include "Types/ScriptStruct.h"

// The record of one compiled-in package or type: two descriptor pointers, both null when the library
// loads. Which construction function fills which pointer is fixed per kind (see each function below);
// once filled, both lead to the same descriptor.
template<class DescriptorType>
struct TRegistrationInfo
{
	DescriptorType* First = nullptr;
	DescriptorType* Second = nullptr;
};

// What an engine that replaces a library in place would compare between two builds of it. This engine
// loads a library again only after unloading it, so the record carries nothing yet.
struct FReloadVersion
{
};

// A function that constructs a package or type descriptor once and returns it (a package construction
// function, a class or struct construction function, an accessor).
using FConstructFunction = UObject* (*)();

// The class "Object" as an FConstructFunction, for construction dependencies and super functions.
OSTRELLE_REFLECTION_EXPORT UObject* ConstructObjectClassForRegistration();

// The kind codes of FPropertyParams. 0x15, a string property, is the one the converter's own
// registration uses; the others follow the property kinds of "Properties/Field.h". Struct and object
// properties name their type through FPropertyParams::TypeFunction; enums and containers are not offered
// by this route.
enum class EPropertyCode : uint8
{
	Bool = 0x01,
	Int8 = 0x02,
	Int16 = 0x03,
	Int32 = 0x04,
	Int64 = 0x05,
	UInt8 = 0x06,
	UInt16 = 0x07,
	UInt32 = 0x08,
	UInt64 = 0x09,
	Float = 0x0A,
	Double = 0x0B,
	Name = 0x13,
	Text = 0x14,
	String = 0x15,
	Struct = 0x16,
	Object = 0x17,
};

// One property of a struct or class.
struct FPropertyParams
{
	const char* Name = nullptr;
	// The function to call after the value changed through replication. This engine does not replicate
	// values, so the name is not kept.
	const char* NotifyFunctionName = nullptr;
	EPropertyFlags PropertyFlags = EPropertyFlags::None;
	EPropertyCode Code = EPropertyCode::Int32;
	// The property descriptor's own object flags.
	EObjectFlags ObjectFlags = EObjectFlags::NoFlags;
	// Accessors through which the value would be written and read instead of directly; this engine
	// reaches every value at its offset, so they must be null (checked).
	void (*Setter)(void* Container, const void* Value) = nullptr;
	void (*Getter)(const void* Container, void* OutValue) = nullptr;
	int32 ArrayDim = 1;
	int32 Offset = 0;
	// Struct properties: the struct's construction function. Object properties: that of the class the
	// referenced object must be of; the member is a pointer to a class whose UObject base comes first
	// (single inheritance). Null for every other kind.
	FConstructFunction TypeFunction = nullptr;
};

struct FPackageParams
{
	const char* Name = nullptr;
	// Construction functions of descriptors that belong to the package, run when it is constructed.
	const FConstructFunction* SingletonFunctions = nullptr;
	int32 NumSingletonFunctions = 0;
	uint32 PackageFlags = 0;
	// Two hashes the registering code computed over its declarations, kept on the package as given.
	uint32 CodeHash = 0;
	uint32 DeclarationHash = 0;
};

struct FStructParams
{
	// The package construction function.
	FConstructFunction OuterFunction = nullptr;
	// The super struct's construction function, or null.
	FConstructFunction SuperFunction = nullptr;
	UScriptStruct::ICppStructOps* (*StructOpsFactory)() = nullptr;
	const char* Name = nullptr;
	const FPropertyParams* const* Properties = nullptr;
	int32 NumProperties = 0;
	int32 Size = 0;
	int32 Alignment = 1;
	// The descriptor's own object flags.
	EObjectFlags ObjectFlags = EObjectFlags::NoFlags;
	EStructFlags StructFlags = EStructFlags::None;
};

struct FClassTypeInfo
{
	bool bIsAbstract = false;
};

// Reflected functions and implemented interfaces of a class; this engine reflects neither, so their
// lists are empty (checked).
struct FFunctionParams;
struct FInterfaceParams;

struct FClassParams
{
	// The class's static accessor (it makes the class body with GetPrivateStaticClassBody).
	UClass* (*ClassNoRegisterFunction)() = nullptr;
	// Overrides the configuration name given with the class body when not null.
	const char* ConfigName = nullptr;
	const FClassTypeInfo* TypeInfo = nullptr;
	// Construction functions run before the class is completed (its super class, its package).
	const FConstructFunction* Dependencies = nullptr;
	const FFunctionParams* const* Functions = nullptr;
	const FPropertyParams* const* Properties = nullptr;
	const FInterfaceParams* const* Interfaces = nullptr;
	int32 NumDependencies = 0;
	int32 NumFunctions = 0;
	int32 NumProperties = 0;
	int32 NumInterfaces = 0;
	// Added to the flags the class body was made with.
	EClassFlags ClassFlags = EClassFlags::None;
};

// The types a library registers in one call, each with its record.
struct FCompiledInClassEntry
{
	// The class's complete construction (ConstructUClass).
	UClass* (*RegisterFunction)() = nullptr;
	// The class's static accessor.
	UClass* (*StaticClassFunction)() = nullptr;
	// The C++ type name, with its prefix ("UOstrelleDummyObject").
	const char16_t* Name = nullptr;
	TRegistrationInfo<UClass>* Info = nullptr;
	FReloadVersion ReloadVersion;
};

struct FCompiledInStructEntry
{
	// The struct's accessor (StaticStruct).
	UScriptStruct* (*StaticStructFunction)() = nullptr;
	UScriptStruct::ICppStructOps* (*StructOpsFactory)() = nullptr;
	// The registered name ("JsonObjectWrapper").
	const char16_t* Name = nullptr;
	TRegistrationInfo<UScriptStruct>* Info = nullptr;
	FReloadVersion ReloadVersion;
};

struct FCompiledInEnumEntry
{
	UEnum* (*StaticEnumFunction)() = nullptr;
	const char16_t* Name = nullptr;
	TRegistrationInfo<UEnum>* Info = nullptr;
	FReloadVersion ReloadVersion;
};

// Load time: the package's construction function, to be run in the pending pass.
OSTRELLE_REFLECTION_EXPORT void RegisterCompiledInInfo(FConstructFunction PackageFunction, const char16_t* PackageName,
	TRegistrationInfo<UPackage>& Info, const FReloadVersion& ReloadVersion);

// Load time: the classes, structs and enums of a package, to be built in the pending pass. The lists are
// kept by address: they must live until UnregisterCompiledInInfo (static data of the library does).
OSTRELLE_REFLECTION_EXPORT void RegisterCompiledInInfo(const char16_t* PackageName, const FCompiledInClassEntry* Classes, int32 NumClasses,
	const FCompiledInStructEntry* Structs, int32 NumStructs, const FCompiledInEnumEntry* Enums, int32 NumEnums);

// Unload: withdraws what the matching RegisterCompiledInInfo registered. The package form clears the
// package record (the package itself stays); the types form destroys the types' descriptors and the
// objects of the classes, and clears their records. Harmless after ShutdownObjectSystem.
OSTRELLE_REFLECTION_EXPORT void UnregisterCompiledInInfo(TRegistrationInfo<UPackage>& Info);
OSTRELLE_REFLECTION_EXPORT void UnregisterCompiledInInfo(const FCompiledInClassEntry* Classes, int32 NumClasses, const FCompiledInStructEntry* Structs,
	int32 NumStructs, const FCompiledInEnumEntry* Enums, int32 NumEnums);

// Fills OutPackage (a record's Second pointer) with the package named in Params, created when it does
// not exist, with its flags and hashes; then runs its singleton functions. Nothing when already filled.
OSTRELLE_REFLECTION_EXPORT void ConstructUPackage(UPackage*& OutPackage, const FPackageParams& Params);

// Fills OutStruct (a struct record's First pointer) with the descriptor of Params, built in the package
// of Params.OuterFunction (or the one registered there under the same name). Nothing when already filled.
OSTRELLE_REFLECTION_EXPORT void ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params);

// Fills OutClass (a class record's Second pointer) with the complete class: runs the dependencies, takes
// the class body from Params.ClassNoRegisterFunction, adds the properties and the class flags of Params.
// Nothing when already filled.
OSTRELLE_REFLECTION_EXPORT void ConstructUClass(UClass*& OutClass, const FClassParams& Params);

// What a struct's accessor calls (once; it keeps the result in its record's Second pointer): the
// descriptor ConstructFunction builds, which must be named Name inside Package (checked). Writes a
// Verbose line to LogReflection.
OSTRELLE_REFLECTION_EXPORT UScriptStruct* GetStaticStruct(UScriptStruct* (*ConstructFunction)(), UObject* Package, const char16_t* Name);

// Makes a class body into ReturnClass (a class record's First pointer), once: the class Name in the
// package PackageName with its size, alignment, flags, cast flags, configuration name, constructor
// wrapper, virtual-table helper constructor caller, static functions, super class and within class (both
// given by their accessors); then runs RegisterNativeFunctions. The properties come with ConstructUClass.
OSTRELLE_REFLECTION_EXPORT void GetPrivateStaticClassBody(const char16_t* PackageName, const char16_t* Name, UClass*& ReturnClass,
	void (*RegisterNativeFunctions)(), uint32 Size, uint32 Alignment, EClassFlags ClassFlags, uint64 CastFlags, const char16_t* ConfigName,
	FClassConstructor ClassConstructor, FVTableHelperConstructorCaller VTableHelperConstructorCaller, FClassStaticFunctions StaticFunctions,
	UClass* (*SuperClassFunction)(), UClass* (*WithinClassFunction)());
