// FCompiledInRegistry: the records that compiled-in registration handed over at load time, and the
// pending pass that builds them ("Registration/CompiledInRegistration.h" describes the route).
//
// Design. Each RegisterCompiledInInfo call appends one entry (a package, or a library's lists of types
// kept by address) with a pending mark. The pass runs each pending entry's construction functions once;
// entries stay listed until their library withdraws them, so that the object system's shutdown can
// clear every record it knows. Used with the object system's lock held.
#pragma once

#include "Registration/CompiledInRegistration.h"

class FObjectSystem;

class FCompiledInRegistry
{
public:
	static void AddPackage(FConstructFunction PackageFunction, TRegistrationInfo<UPackage>& Info);
	static void AddTypes(const FCompiledInClassEntry* Classes, int32 NumClasses, const FCompiledInStructEntry* Structs, int32 NumStructs,
		const FCompiledInEnumEntry* Enums, int32 NumEnums);
	static void RemovePackage(TRegistrationInfo<UPackage>& Info);
	static void RemoveTypes(const FCompiledInClassEntry* Classes, const FCompiledInStructEntry* Structs, const FCompiledInEnumEntry* Enums);

	// Runs the construction functions of every pending entry.
	static void ProcessPending();

	// Clears every listed record; the object system calls it when it destroys every descriptor.
	static void ForgetAllDescriptors();

	static void SetPackageFacts(UPackage* Package, const FPackageParams& Params);
	// Adds class flags and a configuration name to a class body.
	static void CompleteClass(UClass* Class, EClassFlags ClassFlags, const char* ConfigName);
};
