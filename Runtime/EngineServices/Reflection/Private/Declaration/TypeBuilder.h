// FTypeBuilder: turns one type description into its descriptor (UScriptStruct, UClass or UEnum)
// in the object system, with its properties. Descriptors a description refers to are resolved while it
// is built and may be built on the way, so a build can nest; the property walks of everything built are
// linked once the outermost build ends, when every super struct is complete.
#pragma once

#include "Declaration/TypeDescription.h"
#include "Declaration/TypeRegistry.h"

class FObjectSystem;
struct FRegisteredType;

class FTypeBuilder
{
public:
	// The descriptor registered under the description's package and name, or a new one. Called with the
	// object system's lock held.
	static UField* Build(FObjectSystem& System, const FTypeDescription& Description, const void* Owner);

	// Adds the description's members to a struct or class built before, and computes its property walk
	// again. Structs derived from it must not be linked yet.
	static void AddMembersAndRelink(UStruct* Struct, const FTypeDescription& Description);

	// Destroys a descriptor (and every object of it, for a class) and drops it from the registry.
	static void Destroy(FObjectSystem& System, UField* Type);
	// Destroys every descriptor that Owner's registration built.
	static void DestroyOwnedBy(FObjectSystem& System, const void* Owner);

private:
	static const FRegisteredType* FindRegistered(FObjectSystem& System, FName Name, FName PackageName, const UClass* DescriptorClass);
	// Asserts that Description describes the type already registered as Existing.
	static void CheckSameType(const FRegisteredType& Existing, const FTypeDescription& Description);
	static UField* BuildStruct(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner);
	static UField* BuildClass(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner);
	static UField* BuildEnum(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner);
	static void AddMembers(UStruct* Struct, const FTypeDescription& Description);
	static void AddRegistered(FObjectSystem& System, UField* Type, const FTypeDescription& Description, const void* Owner);
};
