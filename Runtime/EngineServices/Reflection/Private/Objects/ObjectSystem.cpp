/*
 * Holds every reflected object in one process-wide table, with a second index by name, and is the
 * one place where objects are created, found and destroyed. The first call of Get bootstraps the
 * classes that describe classes; after that, creation fills the initializer slot, runs the class
 * constructor and registers the result. An object's index in the table grows with its age, and
 * lookup and destruction both depend on that order. The members expect the caller to hold the
 * lock, which the free functions at the end take before they call in. After Shutdown the system
 * cannot be started again.
 */
#include "Objects/ObjectSystem.h"

#include <algorithm>

#include "Declaration/ReflectedType.h"
#include "Declaration/TypeRecords.h"
#include "Diagnostics/Assertion.h"
#include "Registration/CompiledInRegistry.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"

FLogCategory LogReflection(u"LogReflection");

namespace
{
	FObjectSystem* GObjectSystem = nullptr;
	bool bObjectSystemShutDown = false;
	// One slot per thread, so that an object constructed on another thread cannot take an
	// initializer meant for this one.
	thread_local const FObjectInitializer* GCurrentInitializer = nullptr;

	constexpr const char16_t* ReflectionPackageName = u"/Script/Reflection";
	constexpr const char16_t* TransientPackageName = u"/Transient";

	// The Reflection library destroys every object when it unloads; libraries loaded after it (and the
	// program) have unregistered their own types by then.
	struct FShutdownAtUnload
	{
		~FShutdownAtUnload() { ShutdownObjectSystem(); }
	} GShutdownAtUnload;

	bool IsShortObjectName(const FString& Name)
	{
		return Name.Find(u".") == INDEX_NONE && Name.Find(u"/") == INDEX_NONE;
	}

	// A null class accepts every object. ExactClass turns derived classes away; without it they
	// match.
	bool MatchesClass(const UObject* Object, const UClass* Class, EFindFirstObjectOptions Options)
	{
		if (Class == nullptr)
		{
			return true;
		}
		return EnumHasAnyFlags(Options, EFindFirstObjectOptions::ExactClass) ? Object->GetClass() == Class : Object->IsA(Class);
	}
}

std::recursive_mutex& FObjectSystem::GetLock()
{
	// Never destroyed: libraries unloading after the Reflection library's statics may still take it.
	union FNeverDestroyed
	{
		// A union does not construct or destroy such a member by itself: the mutex is started
		// explicitly here, and the empty destructor leaves it alive.
		FNeverDestroyed()
			: Mutex()
		{
		}
		~FNeverDestroyed() {}
		std::recursive_mutex Mutex;
	};
	static FNeverDestroyed Holder;
	return Holder.Mutex;
}

FObjectSystem& FObjectSystem::Get()
{
	if (GObjectSystem == nullptr)
	{
		OSTRELLE_CHECKF(!bObjectSystemShutDown, u"The object system is used after ShutdownObjectSystem");
		// Published before Bootstrap runs, so that code reached from there which calls Get finds
		// this instance instead of creating another.
		GObjectSystem = new FObjectSystem();
		GObjectSystem->Bootstrap();
	}
	return *GObjectSystem;
}

bool FObjectSystem::IsShutDown()
{
	return bObjectSystemShutDown;
}

void FObjectSystem::Shutdown()
{
	if (GObjectSystem == nullptr)
	{
		// Even a system that was never created is marked as shut down, so a later Get asserts
		// instead of creating one.
		bObjectSystemShutDown = true;
		return;
	}
	// Copied into a list of its own, because destroying objects clears slots of the table.
	TArray<UObject*> Everything;
	for (UObject* Object : GObjectSystem->Objects)
	{
		if (Object != nullptr)
		{
			Everything.Add(Object);
		}
	}
	GObjectSystem->DestroyObjects(std::move(Everything));
	// Both registries cache descriptor pointers, all of which dangle now.
	TypeRecords::ForgetDescriptor(nullptr);
	FCompiledInRegistry::ForgetAllDescriptors();
	delete GObjectSystem;
	GObjectSystem = nullptr;
	// Set last: destructors that ran above could still use Get.
	bObjectSystemShutDown = true;
}

const FObjectInitializer* FObjectSystem::TakeCurrentInitializer()
{
	return std::exchange(GCurrentInitializer, nullptr);
}

const FObjectInitializer* FObjectSystem::SwapCurrentInitializer(const FObjectInitializer* Initializer)
{
	return std::exchange(GCurrentInitializer, Initializer);
}

// Builds the seven intrinsic classes although each needs others that do not exist yet: they are
// constructed unregistered with gaps, and the gaps are filled once the missing pieces are there.
void FObjectSystem::Bootstrap()
{
	using ReflectionPrivate::ConstructObjectInPlace;
	const EObjectFlags Flags = EObjectFlags::Public | EObjectFlags::Native;
	const auto MakeClass = [this](const char16_t* Name, UClass* Super, int32 Size, int32 Alignment, FClassConstructor Constructor) {
		// A class without a constructor is marked abstract, and CreateObject refuses it;
		// descriptors are made through CreateIntrinsic instead.
		const EClassFlags ClassFlags = EClassFlags::Intrinsic | (Constructor == nullptr ? EClassFlags::Abstract : EClassFlags::None);
		return ConstructUnregistered<UClass>(ClassClass, nullptr, FName(Name), Flags, Super, Size, Alignment, ClassFlags, Constructor);
	};

	// The class of classes comes first and is its own class.
	ClassClass = MakeClass(u"Class", nullptr, sizeof(UClass), alignof(UClass), nullptr);
	// ClassClass was still null when it was passed as the class of this first object.
	ClassClass->ClassPrivate = ClassClass;
	ObjectClass = MakeClass(u"Object", nullptr, sizeof(UObject), alignof(UObject), &ConstructObjectInPlace<UObject>);
	FieldClass = MakeClass(u"Field", ObjectClass, sizeof(UField), alignof(UField), nullptr);
	StructClass = MakeClass(u"Struct", FieldClass, sizeof(UStruct), alignof(UStruct), nullptr);
	ScriptStructClass = MakeClass(u"ScriptStruct", StructClass, sizeof(UScriptStruct), alignof(UScriptStruct), nullptr);
	EnumClass = MakeClass(u"Enum", FieldClass, sizeof(UEnum), alignof(UEnum), nullptr);
	PackageClass = MakeClass(u"Package", ObjectClass, sizeof(UPackage), alignof(UPackage), &ConstructObjectInPlace<UPackage>);
	// Class derives from Struct, which did not exist when Class was made.
	ClassClass->SuperStruct = StructClass;

	ReflectionPackage = ConstructUnregistered<UPackage>(PackageClass, nullptr, FName(ReflectionPackageName), Flags);
	// The package is registered first and gets the lowest index, so a full shutdown destroys it
	// after everything else.
	Register(ReflectionPackage);
	for (UClass* Intrinsic : {ClassClass, ObjectClass, FieldClass, StructClass, ScriptStructClass, EnumClass, PackageClass})
	{
		Intrinsic->OuterPrivate = ReflectionPackage;
		Intrinsic->ClassWithin = ObjectClass;
		Intrinsic->StaticFunctions.AddReferencedObjects = &UObject::AddReferencedObjects;
		Register(Intrinsic);
		// The null owner keeps these classes out of reach of a record's removal.
		TypesByName.FindOrAdd(Intrinsic->GetFName()).Add(FRegisteredType{Intrinsic, nullptr, {}});
	}
	// A second pass, because Class stands first while its super Struct is completed only later in
	// the loop above.
	for (UClass* Intrinsic : {ClassClass, ObjectClass, FieldClass, StructClass, ScriptStructClass, EnumClass, PackageClass})
	{
		Intrinsic->Link();
	}
	// Goes through CreateObject, which now works because the package class is complete; being a
	// package, it keeps its null outer.
	TransientPackage = static_cast<UPackage*>(CreateObject(PackageClass, nullptr, FName(TransientPackageName), EObjectFlags::Transient));
}

UObject* FObjectSystem::CreateObject(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	OSTRELLE_CHECK(Class != nullptr);
	OSTRELLE_CHECKF(Class->GetClassConstructor() != nullptr, u"Class %s is abstract", Class->GetFName());
	const bool bIsPackage = Class->IsChildOf(PackageClass);
	// Only packages may stand at the top. Any other object without an outer goes into the
	// transient package, and so becomes transient itself below.
	if (Outer == nullptr && !bIsPackage)
	{
		Outer = TransientPackage;
	}
	if (Name.IsNone())
	{
		Name = MakeUniqueName(Class, Outer);
		// No name could be made. Nothing has been allocated yet, so returning null leaves nothing
		// to clean up.
		if (Name.IsNone())
		{
			return nullptr;
		}
	}
	else
	{
		OSTRELLE_CHECKF(FindIn(Name, Outer) == nullptr, u"An object named %s exists already in that outer", Name);
	}
	if (Outer != nullptr && Outer->HasAnyFlags(EObjectFlags::Transient))
	{
		Flags |= EObjectFlags::Transient;
	}

	const int32 Size = Class->GetStructureSize();
	void* Memory = FMemory::Malloc(static_cast<size_t>(Size), static_cast<uint32>(Class->GetMinAlignment()));
	// Zeroed before construction, so members that the constructor does not set start as zero
	// bytes.
	FMemory::Memzero(Memory, static_cast<size_t>(Size));
	const FObjectInitializer Initializer(Memory, const_cast<UClass*>(Class), Outer, Name, Flags);
	// The old value is put back afterwards. If A's constructor creates B, A has already taken its
	// own initializer, B's takes the slot for a while, and the slot is empty again when A's
	// constructor goes on. Putting it back also removes an initializer that a constructor never
	// took.
	const FObjectInitializer* Previous = SwapCurrentInitializer(&Initializer);
	UObject* Object = Class->GetClassConstructor()(Initializer);
	SwapCurrentInitializer(Previous);
	OSTRELLE_CHECKF(Object->GetClass() == Class, u"The constructor of class %s did not build an object of it", Class->GetFName());
	// Registered only now, so a lookup made while the constructor runs does not find the
	// half-built object.
	Register(Object);
	return Object;
}

UPackage* FObjectSystem::FindOrCreatePackage(FName PackageName)
{
	if (UObject* Existing = FindByName(PackageClass, nullptr, PackageName))
	{
		return static_cast<UPackage*>(Existing);
	}
	return static_cast<UPackage*>(CreateObject(PackageClass, nullptr, PackageName, EObjectFlags::Public));
}

// A null outer means the top level, not any outer. CreateObject allows a name once per outer, so
// the first match is the only one.
UObject* FObjectSystem::FindIn(FName Name, UObject* Outer) const
{
	if (const TArray<UObject*>* Named = ObjectsByName.Find(Name))
	{
		for (UObject* Object : *Named)
		{
			if (Object->GetOuter() == Outer)
			{
				return Object;
			}
		}
	}
	return nullptr;
}

UObject* FObjectSystem::FindByName(const UClass* Class, UObject* Outer, FName Name) const
{
	UObject* Object = FindIn(Name, Outer);
	// An object with this name but of another class gives null, although the name is taken in that
	// outer.
	return Object != nullptr && MatchesClass(Object, Class, EFindFirstObjectOptions::None) ? Object : nullptr;
}

UObject* FObjectSystem::FindFirst(const UClass* Class, const FString& Name, EFindFirstObjectOptions Options,
	ELogVerbosity AmbiguousMessageVerbosity, const char16_t* CurrentOperation) const
{
	const bool bShortName = IsShortObjectName(Name);
	// In "/Script/Game.Bar.Foo" the last dot is at index 16, so the object name starts at 17 and
	// is "Foo". Without a dot the start is 0 and the whole text is the name, which suits packages
	// such as "/Script/Game".
	const int32 LastDot = [&Name] {
		int32 Found = INDEX_NONE;
		for (int32 Index = 0; Index < Name.Len(); ++Index)
		{
			Found = Name[Index] == u'.' ? Index : Found;
		}
		return Found;
	}();
	const FName ObjectName = FName::Find(std::u16string_view(Name.View()).substr(static_cast<size_t>(LastDot + 1)));
	const TArray<UObject*>* Named = ObjectName.IsNone() ? nullptr : ObjectsByName.Find(ObjectName);
	if (Named == nullptr)
	{
		return nullptr;
	}
	UObject* First = nullptr;
	int32 Matches = 0;
	for (UObject* Object : *Named)
	{
		// A short name matches in every outer. A name with a dot or a slash has to equal the full
		// path, ignoring case, so "Bar.Foo" does not find a Bar that lies in a package.
		if (!MatchesClass(Object, Class, Options) || (!bShortName && !Object->GetPathName().Equals(Name, ESearchCase::IgnoreCase)))
		{
			continue;
		}
		++Matches;
		// The lowest index belongs to the oldest match, which makes the choice among equal names
		// predictable.
		if (First == nullptr || Object->InternalIndex < First->InternalIndex)
		{
			First = Object;
		}
	}
	// The path for the message is worked out only when the message will be written.
	if (Matches > 1 && AmbiguousMessageVerbosity != ELogVerbosity::NoLogging && !LogReflection.IsSuppressed(AmbiguousMessageVerbosity))
	{
		FLog::Writef(LogReflection, AmbiguousMessageVerbosity, u"%s: the name %s is ambiguous (%d objects match); using %s",
			CurrentOperation != nullptr ? CurrentOperation : u"StaticFindFirstObject", Name, Matches, First->GetPathName());
	}
	return First;
}

void FObjectSystem::CollectWithInners(UObject* Outer, TArray<UObject*>& OutObjects) const
{
	for (UObject* Object : Objects)
	{
		// The walk starts at the object itself, so Outer is among the results. An empty slot ends
		// the walk at once, and a null Outer collects nothing.
		for (UObject* Chain = Object; Chain != nullptr; Chain = Chain->GetOuter())
		{
			if (Chain == Outer)
			{
				OutObjects.Add(Object);
				break;
			}
		}
	}
}

void FObjectSystem::CollectOfClass(const UClass* Class, TArray<UObject*>& OutObjects) const
{
	for (UObject* Object : Objects)
	{
		if (Object != nullptr && Object->IsA(Class))
		{
			OutObjects.Add(Object);
		}
	}
}

// Works in three passes: all objects leave the tables, then all destructors run, then all memory
// is freed. A destructor therefore cannot find another doomed object by lookup, and one that
// follows a pointer to another doomed object still reads memory that has not been freed.
void FObjectSystem::DestroyObjects(TArray<UObject*> Doomed)
{
	// Newest first; an object listed twice is destroyed once.
	std::sort(Doomed.begin(), Doomed.end(), [](const UObject* A, const UObject* B) { return A->InternalIndex > B->InternalIndex; });
	TArray<void*> Blocks;
	Blocks.Reserve(Doomed.Num());
	for (int32 Index = 0; Index < Doomed.Num(); ++Index)
	{
		UObject* Object = Doomed[Index];
		// Equal pointers are neighbours after the sort, so looking at the previous entry is
		// enough.
		if (Index > 0 && Doomed[Index - 1] == Object)
		{
			continue;
		}
		Unregister(Object);
		// The cast gives the start of the complete object, which is the address to free. It needs
		// the object's dynamic type and so must be done before the destructor.
		Blocks.Add(dynamic_cast<void*>(Object));
	}
	for (int32 Index = 0; Index < Doomed.Num(); ++Index)
	{
		// Compares the pointers alone, since the previous object has already been destroyed.
		if (Index == 0 || Doomed[Index - 1] != Doomed[Index])
		{
			Doomed[Index]->~UObject();
		}
	}
	for (void* Block : Blocks)
	{
		FMemory::Free(Block);
	}
	// Last, because compaction gives new indexes to the survivors.
	CompactIfSparse();
}

void FObjectSystem::Register(UObject* Object)
{
	Object->InternalIndex = Objects.Add(Object);
	ObjectsByName.FindOrAdd(Object->GetFName()).Add(Object);
	++NumLive;
}

void FObjectSystem::Unregister(UObject* Object)
{
	OSTRELLE_CHECK(Object->InternalIndex >= 0 && Objects[Object->InternalIndex] == Object);
	// The slot is emptied, not removed, so the indexes of all other objects stay right.
	Objects[Object->InternalIndex] = nullptr;
	Object->InternalIndex = -1;
	if (TArray<UObject*>* Named = ObjectsByName.Find(Object->GetFName()))
	{
		Named->RemoveAt(Named->Find(Object));
		if (Named->IsEmpty())
		{
			ObjectsByName.Remove(Object->GetFName());
		}
	}
	--NumLive;
}

void FObjectSystem::CompactIfSparse()
{
	// Compacts only tables of 64 slots or more, and only when at most half are in use: with 100
	// slots, 50 live objects lead to compaction and 51 do not.
	if (Objects.Num() < 64 || NumLive * 2 > Objects.Num())
	{
		return;
	}
	int32 Kept = 0;
	for (int32 Index = 0; Index < Objects.Num(); ++Index)
	{
		if (UObject* Object = Objects[Index])
		{
			Object->InternalIndex = Kept;
			// Kept never passes Index, so no unread slot is overwritten. The survivors keep their
			// relative order, on which FindFirst and DestroyObjects depend.
			Objects[Kept++] = Object;
		}
	}
	Objects.SetNum(Kept);
}

FName FObjectSystem::MakeUniqueName(const UClass* Class, UObject* Outer)
{
	// The counter belongs to the class name, not to the outer, and only goes up, so the number of
	// a destroyed object is not given out again.
	int32& Next = NextNameNumbers.FindOrAdd(Class->GetFName());
	for (;;)
	{
		// A generated name is new to the table; when the table is full there is none to give.
		FName Candidate;
		if (!FName::TryAdd(FString::Printf(u"%s_%d", Class->GetFName(), Next++).View(), Candidate))
		{
			return FName();
		}
		// The name can be taken if somebody chose it explicitly; the loop then tries the next
		// number.
		if (FindIn(Candidate, Outer) == nullptr)
		{
			return Candidate;
		}
	}
}

UObject* StaticAllocateObject(const UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	return FObjectSystem::Get().CreateObject(Class, Outer, Name, Flags);
}

UObject* StaticFindFirstObject(const UClass* Class, const FString& Name, EFindFirstObjectOptions Options, ELogVerbosity AmbiguousMessageVerbosity,
	const char16_t* CurrentOperation)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	// Builds pending types first, so that a type whose library was just loaded can be found by
	// name. FindObjectByName below does not do this.
	FTypeRegistry::ProcessPendingRegistrations();
	return FObjectSystem::Get().FindFirst(Class, Name, Options, AmbiguousMessageVerbosity, CurrentOperation);
}

UObject* FindObjectByName(const UClass* Class, UObject* Outer, FName Name)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	return FObjectSystem::Get().FindByName(Class, Outer, Name);
}

void DestroyObject(UObject* Object)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FObjectSystem& System = FObjectSystem::Get();
	OSTRELLE_CHECKF(Object != System.TransientPackage && Object != System.ReflectionPackage, u"The packages of the object system stay");
	TArray<UObject*> Doomed;
	// Everything inside the object goes with it, since its outer pointer would otherwise dangle.
	System.CollectWithInners(Object, Doomed);
	// All are checked before any is destroyed, so a package that contains type descriptors is
	// refused as a whole.
	for (const UObject* Each : Doomed)
	{
		OSTRELLE_CHECKF(!Each->IsA(System.FieldClass), u"Type descriptors are removed by the type registry, not by DestroyObject");
	}
	System.DestroyObjects(std::move(Doomed));
}

int32 GetObjectCount()
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	// Get would assert after a shutdown, so the count is 0 then. Before the first use this call
	// creates the system and counts its own objects.
	return FObjectSystem::IsShutDown() ? 0 : FObjectSystem::Get().Num();
}

void ShutdownObjectSystem()
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FObjectSystem::Shutdown();
}

UPackage* CreatePackage(const FString& PackageName)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	return FObjectSystem::Get().FindOrCreatePackage(FName(PackageName));
}

UPackage* GetTransientPackage()
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	return FObjectSystem::Get().TransientPackage;
}

// Reads the class straight from the object system, because these seven come from Bootstrap and
// have no type record. The first call of any of them can therefore start the system.
#define OSTRELLE_INTRINSIC_STATIC_CLASS(Type, Member) \
	UClass* Type::StaticClass() \
	{ \
		std::lock_guard Lock(FObjectSystem::GetLock()); \
		return FObjectSystem::Get().Member; \
	}

OSTRELLE_INTRINSIC_STATIC_CLASS(UObject, ObjectClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UField, FieldClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UStruct, StructClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UScriptStruct, ScriptStructClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UClass, ClassClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UEnum, EnumClass)
OSTRELLE_INTRINSIC_STATIC_CLASS(UPackage, PackageClass)

#undef OSTRELLE_INTRINSIC_STATIC_CLASS
