// FObjectInitializer: what the object system hands to a class constructor: the storage to construct in
// and the new object's identity (class, outer, name, flags). A constructor wrapper builds the object in
// place from it; UObject's constructors read the identity from it.
#pragma once

#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"
#include "Strings/Name.h"

class OSTRELLE_REFLECTION_EXPORT FObjectInitializer
{
public:
	FObjectInitializer(void* InMemory, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags);

	// Zero-filled storage of the class's size and alignment.
	void* GetMemory() const { return Memory; }
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetName() const { return Name; }
	EObjectFlags GetFlags() const { return Flags; }

private:
	void* Memory;
	UClass* Class;
	UObject* Outer;
	FName Name;
	EObjectFlags Flags;
};

// Builds an object of one class in place, in the initializer's storage, and returns it.
using FClassConstructor = UObject* (*)(const FObjectInitializer& Initializer);
