/*
 * Creates class descriptors on top of the struct part and finds types by short name. The lookup
 * builds pending types first, then turns the text into a name and asks the registry for it.
 */
#include "Types/Class.h"

#include "Declaration/TypeRegistry.h"
#include "Objects/ObjectSystem.h"

UClass::UClass(UClass* InSuperClass, int32 InStructureSize, int32 InMinAlignment, EClassFlags InClassFlags, FClassConstructor InClassConstructor)
	: UStruct(InSuperClass, InStructureSize, InMinAlignment)
	, ClassFlags(InClassFlags)
	, ClassConstructor(InClassConstructor)
{
}

UObject* UClass::TryFindTypeSlowImpl(const UClass* TypeClass, const FString& ShortName, EFindFirstObjectOptions Options)
{
	// Pending types add their names to the name table when they are built.
	FTypeRegistry::ProcessPendingRegistrations();
	const FName Name = FName::Find(ShortName.View());
	if (Name.IsNone())
	{
		return nullptr;
	}
	UField* Found = FTypeRegistry::FindType(Name, TypeClass);
	// With ExactClass, the found descriptor's own class must equal TypeClass; without it, the
	// registry's match stands.
	const bool bClassMatches = Found != nullptr && (!EnumHasAnyFlags(Options, EFindFirstObjectOptions::ExactClass) || Found->GetClass() == TypeClass);
	return bClassMatches ? Found : nullptr;
}
