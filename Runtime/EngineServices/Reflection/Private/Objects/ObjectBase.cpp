/*
 * Gives each object its identity (class, outer, name, flags) during construction and answers
 * questions that follow from it, such as its path, package and type. The identity is not passed up
 * through the constructors: UObjectBase takes it from a slot that the object system fills just
 * before it calls the class constructor. Paths and packages are worked out on each call by walking
 * the chain of outers.
 */
#include "Objects/ObjectBase.h"

#include "Diagnostics/Assertion.h"
#include "Objects/Object.h"
#include "Objects/ObjectInitializer.h"
#include "Objects/ObjectSystem.h"
#include "Objects/Package.h"
#include "Objects/ReferenceCollector.h"
#include "Types/Class.h"

UObjectBase::UObjectBase()
{
	// Taking the initializer empties the slot, so another object constructed inside this one does
	// not get the same identity. Without an initializer the fields keep their defaults.
	if (const FObjectInitializer* Initializer = FObjectSystem::TakeCurrentInitializer())
	{
		ClassPrivate = Initializer->GetClass();
		OuterPrivate = Initializer->GetOuter();
		NamePrivate = Initializer->GetName();
		FlagsPrivate = Initializer->GetFlags();
	}
}

UObjectBase::~UObjectBase()
{
	// Unregister sets the index to -1 just before DestroyObjects runs the destructor; any other
	// value means the object is still in the tables.
	OSTRELLE_CHECKF(InternalIndex == -1, u"Object %s is destroyed behind the object system's back", NamePrivate);
}

// An object Foo in Bar in the package /Script/Game gives "/Script/Game.Bar.Foo", and "Bar.Foo"
// when StopOuter is that package. A StopOuter that is not in the chain has no effect.
FString UObjectBaseUtility::GetPathName(const UObject* StopOuter) const
{
	// Collect the chain innermost first, then write it outermost first.
	const UObjectBaseUtility* Chain[64];
	int32 Depth = 0;
	for (const UObjectBaseUtility* Object = this; Object != nullptr && Object != StopOuter; Object = Object->GetOuter())
	{
		OSTRELLE_CHECK(Depth < 64);
		Chain[Depth++] = Object;
	}
	FString Path;
	for (int32 Index = Depth - 1; Index >= 0; --Index)
	{
		if (Index != Depth - 1)
		{
			Path.AppendChar(u'.');
		}
		Path.Append(Chain[Index]->GetFName().ToStringView());
	}
	return Path;
}

UObject* UObjectBaseUtility::GetOutermost() const
{
	const UObjectBaseUtility* Object = this;
	while (Object->GetOuter() != nullptr)
	{
		Object = Object->GetOuter();
	}
	return const_cast<UObject*>(static_cast<const UObject*>(Object));
}

UPackage* UObjectBaseUtility::GetPackage() const
{
	UObject* Outermost = GetOutermost();
	// An object whose outermost object is not a package gives null.
	return Outermost->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Outermost) : nullptr;
}

bool UObjectBaseUtility::IsA(const UClass* SomeBase) const
{
	// An object constructed without an initializer has no class and so is of no class.
	return GetClass() != nullptr && GetClass()->IsChildOf(SomeBase);
}

FObjectInitializer::FObjectInitializer(void* InMemory, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags)
	: Memory(InMemory)
	, Class(InClass)
	, Outer(InOuter)
	, Name(InName)
	, Flags(InFlags)
{
}

// The argument is not read, because UObjectBase gets the same values from the current initializer.
UObject::UObject(const FObjectInitializer&)
	: UObject()
{
}

void UObject::AddReferencedObjects(UObject*, FReferenceCollector&)
{
}

FReferenceCollector::~FReferenceCollector() = default;

bool FPackageName::IsShortPackageName(const FString& Name)
{
	// "Reflection" is short, "/Script/Reflection" is not.
	return Name.Find(u"/") == INDEX_NONE;
}
