// The object system: creation, lookup and destruction of objects.
//
// The object system owns every object it creates, type descriptors included, and destroys them all when
// the Reflection library unloads (or on ShutdownObjectSystem). An object is destroyed earlier only by
// DestroyObject, or when the module that registered its class unloads. Pointers to a destroyed object
// dangle: objects that reference each other are destroyed together. Calls may come from any thread;
// the object system serialises its bookkeeping with one lock.
#pragma once

#include "CoreTypes.h"
#include "Diagnostics/Log.h"
#include "Objects/ObjectFlags.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"
#include "Strings/Name.h"
#include "Strings/String.h"

extern OSTRELLE_REFLECTION_EXPORT FLogCategory LogReflection;

enum class EFindFirstObjectOptions : uint32
{
	None = 0,
	// The object's class must be the one given, not a subclass of it.
	ExactClass = 0x1,
};
template<>
inline constexpr bool bEnableFlagOperators<EFindFirstObjectOptions> = true;

// Creates an object of Class (not abstract) inside Outer: allocates zero-filled storage of the class's
// size and alignment, makes the FObjectInitializer for it and runs the class constructor wrapper, then
// registers the object. A null Outer means the transient package (packages themselves have none).
// Name None gives a generated name, "<class name>_<n>", unique inside Outer; an explicit Name must not be
// taken inside Outer yet (checked). Null, with nothing created, when a generated name is needed and the
// name table is full.
OSTRELLE_REFLECTION_EXPORT UObject* StaticAllocateObject(const UClass* Class, UObject* Outer, FName Name = FName(),
	EObjectFlags Flags = EObjectFlags::NoFlags);

// The first object (in creation order) of Class or a subclass whose path name is Name, or, when Name is a
// short name without "." or "/", whose own name is Name (ignoring case). Null when none is found. When
// several objects match a short name and AmbiguousMessageVerbosity is not NoLogging, a message naming
// CurrentOperation goes to LogReflection at that verbosity. Runs pending type registrations first.
OSTRELLE_REFLECTION_EXPORT UObject* StaticFindFirstObject(const UClass* Class, const FString& Name,
	EFindFirstObjectOptions Options = EFindFirstObjectOptions::None, ELogVerbosity AmbiguousMessageVerbosity = ELogVerbosity::NoLogging,
	const char16_t* CurrentOperation = nullptr);

// The object named Name directly inside Outer (a null Outer: a package named Name) that is of Class or a
// subclass, or null.
OSTRELLE_REFLECTION_EXPORT UObject* FindObjectByName(const UClass* Class, UObject* Outer, FName Name);

// Destroys Object and every object inside it (inner objects first).
OSTRELLE_REFLECTION_EXPORT void DestroyObject(UObject* Object);

// The number of live objects, type descriptors and packages included.
OSTRELLE_REFLECTION_EXPORT int32 GetObjectCount();

// Destroys every object and every type descriptor. Afterwards the object system is gone for good: the
// Reflection library calls this when it unloads, and a program may call it once at its very end.
OSTRELLE_REFLECTION_EXPORT void ShutdownObjectSystem();

// Typed creation: a new object of T (or of Class, which must be T's class or a subclass) inside Outer.
template<class T>
T* CreateObject(UObject* Outer = nullptr, FName Name = FName(), EObjectFlags Flags = EObjectFlags::NoFlags)
{
	return static_cast<T*>(StaticAllocateObject(StaticClass<T>(), Outer, Name, Flags));
}
