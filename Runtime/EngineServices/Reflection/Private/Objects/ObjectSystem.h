// FObjectSystem: the object table, the intrinsic classes and the type registry's state, behind one lock.
//
// Design. Objects sit in a table in creation order (a destroyed object leaves a null slot until the
// table is compacted) and in an index from name to the objects of that name, in creation order, which
// serves lookups inside an outer and by path. Every object knows its slot (InternalIndex). Creation
// allocates zeroed storage, publishes the initializer in a thread-local slot that UObjectBase's
// constructor takes, runs the class constructor wrapper and then registers the object. Destruction
// unregisters first, runs destructors newest first, and frees the storage last, so a destructor never
// meets freed memory of its batch.
//
// The system is created with its intrinsic classes (Object, Field, Struct, ScriptStruct, Class, Enum,
// Package in the package "/Script/Reflection") and the transient package on first use, and destroyed for
// good by Shutdown. Every member is used with GetLock() held.
#pragma once

#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Declaration/TypeRegistry.h"
#include "Memory/Memory.h"
#include "Objects/ObjectGlobals.h"
#include "Objects/ObjectInitializer.h"
#include "Objects/Package.h"
#include "Types/Class.h"

// The C++ type a descriptor was described from. The library that described it may be unloaded while the
// descriptor lives on, so nothing of its type information is read later: the mangled name is copied, and
// the address of a type in an anonymous namespace (whose mangled name other translation units may share)
// is kept only to be compared.
struct FCppTypeIdentity
{
	// Empty when the description named no C++ type.
	std::string MangledName;
	const void* AnonymousType = nullptr;

	bool IsKnown() const { return !MangledName.empty(); }
	bool operator==(const FCppTypeIdentity&) const = default;
};

struct FRegisteredType
{
	UField* Type = nullptr;
	// The registration (a record's address) whose removal destroys the type, or null.
	const void* Owner = nullptr;
	FCppTypeIdentity CppType;
};

class FObjectSystem
{
public:
	static std::recursive_mutex& GetLock();
	// Creates the system on first use; checked after shutdown.
	static FObjectSystem& Get();
	static bool IsShutDown();
	static void Shutdown();

	// The initializer of the object under construction on this thread, taken (cleared) by the call.
	static const FObjectInitializer* TakeCurrentInitializer();

	// As StaticAllocateObject: null when a generated name is needed and the name table is full.
	UObject* CreateObject(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);

	// Constructs a T (a descriptor or package type) with Arguments as an object of Class and registers it.
	template<class T, class... ArgTypes>
	T* CreateIntrinsic(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, ArgTypes&&... Arguments)
	{
		T* Object = ConstructUnregistered<T>(Class, Outer, Name, Flags, std::forward<ArgTypes>(Arguments)...);
		Register(Object);
		return Object;
	}

	UPackage* FindOrCreatePackage(FName PackageName);

	UObject* FindByName(const UClass* Class, UObject* Outer, FName Name) const;
	UObject* FindFirst(const UClass* Class, const FString& Name, EFindFirstObjectOptions Options, ELogVerbosity AmbiguousMessageVerbosity,
		const char16_t* CurrentOperation) const;

	// Appends Outer and every object inside it.
	void CollectWithInners(UObject* Outer, TArray<UObject*>& OutObjects) const;
	// Appends every object whose class is Class or derives from it.
	void CollectOfClass(const UClass* Class, TArray<UObject*>& OutObjects) const;
	// Destroys the objects (each once), newest first.
	void DestroyObjects(TArray<UObject*> Doomed);

	int32 Num() const { return NumLive; }

	UClass* ObjectClass = nullptr;
	UClass* FieldClass = nullptr;
	UClass* StructClass = nullptr;
	UClass* ScriptStructClass = nullptr;
	UClass* ClassClass = nullptr;
	UClass* EnumClass = nullptr;
	UClass* PackageClass = nullptr;
	UPackage* ReflectionPackage = nullptr;
	UPackage* TransientPackage = nullptr;

	// Type registry state (see Declaration/TypeRegistry.cpp).
	TMap<FName, TArray<FRegisteredType>> TypesByName;
	TArray<UStruct*> StructsToLink;
	int32 BuildDepth = 0;

private:
	FObjectSystem() = default;
	void Bootstrap();

	template<class T, class... ArgTypes>
	T* ConstructUnregistered(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, ArgTypes&&... Arguments)
	{
		void* Memory = FMemory::Malloc(sizeof(T), alignof(T));
		FMemory::Memzero(Memory, sizeof(T));
		const FObjectInitializer Initializer(Memory, Class, Outer, Name, Flags);
		const FObjectInitializer* Previous = SwapCurrentInitializer(&Initializer);
		T* Object = ::new (Memory) T(std::forward<ArgTypes>(Arguments)...);
		SwapCurrentInitializer(Previous);
		return Object;
	}

	static const FObjectInitializer* SwapCurrentInitializer(const FObjectInitializer* Initializer);

	void Register(UObject* Object);
	void Unregister(UObject* Object);
	void CompactIfSparse();
	// "<class name>_<n>", free inside Outer; None when the name table is full.
	FName MakeUniqueName(const UClass* Class, UObject* Outer);
	UObject* FindIn(FName Name, UObject* Outer) const;

	TArray<UObject*> Objects;
	int32 NumLive = 0;
	TMap<FName, TArray<UObject*>> ObjectsByName;
	TMap<FName, int32> NextNameNumbers;
};
