// UObjectBase and UObjectBaseUtility: the identity every reflected object carries (class, outer, name,
// flags) and what follows from it (path name, class tests).
//
// Objects are created by the object system ("Objects/ObjectGlobals.h"), which allocates them, runs
// their class constructor and owns them until it destroys them. An object constructed any other way
// (on the stack, as a probe) has no class, outer or name and is unknown to the object system.
// Identity never changes after construction. Not thread-safe to create and destroy concurrently with
// lookups from other threads; the object system serialises its own bookkeeping.
#pragma once

#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"
#include "Strings/Name.h"
#include "Strings/String.h"

class OSTRELLE_REFLECTION_EXPORT UObjectBase
{
public:
	UObjectBase(const UObjectBase&) = delete;
	UObjectBase& operator=(const UObjectBase&) = delete;
	virtual ~UObjectBase();

	UClass* GetClass() const { return ClassPrivate; }
	UObject* GetOuter() const { return OuterPrivate; }
	FName GetFName() const { return NamePrivate; }
	EObjectFlags GetFlags() const { return FlagsPrivate; }
	bool HasAnyFlags(EObjectFlags Flags) const { return EnumHasAnyFlags(FlagsPrivate, Flags); }

protected:
	// Takes class, outer, name and flags from the initializer that the object system is running, if any.
	UObjectBase();

private:
	friend class FObjectSystem;

	UClass* ClassPrivate = nullptr;
	UObject* OuterPrivate = nullptr;
	FName NamePrivate;
	EObjectFlags FlagsPrivate = EObjectFlags::NoFlags;
	// Slot in the object system's table, or -1 when the object system does not own the object.
	int32 InternalIndex = -1;
};

class OSTRELLE_REFLECTION_EXPORT UObjectBaseUtility : public UObjectBase
{
public:
	FString GetName() const { return GetFName().ToString(); }

	// The names of the outer chain from the outermost object down to this one, joined with ".", for
	// example "/Script/Ostrelle.OstrelleDummyObject". The chain stops below StopOuter when it is given
	// and met; a null StopOuter gives the full path.
	FString GetPathName(const UObject* StopOuter = nullptr) const;

	// The last object of the outer chain (a package, for every object the object system creates).
	UObject* GetOutermost() const;
	UPackage* GetPackage() const;

	// True when the object's class is SomeBase or derives from it.
	bool IsA(const UClass* SomeBase) const;

	template<class T>
	bool IsA() const
	{
		return IsA(StaticClass<T>());
	}

protected:
	UObjectBaseUtility() = default;
};
