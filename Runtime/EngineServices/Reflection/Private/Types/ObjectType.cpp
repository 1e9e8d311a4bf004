/*
 * Creates descriptors for object classes and resolves a short type name to a descriptor. Pending
 * registrations are processed before the name is looked up, since a type still waiting would
 * otherwise not be found.
 */
#include "Types/ObjectType.h"

#include "Declaration/TypeRegistry.h"
#include "Objects/ObjectSystem.h"

UObjectType::UObjectType(UObjectType* InSuperClass, int32 InStructureSize, int32 InMinAlignment, EClassFlags InClassFlags, FClassConstructor InClassConstructor)
	: UCompositeType(InSuperClass, InStructureSize, InMinAlignment)
	, ClassFlags(InClassFlags)
	, ClassConstructor(InClassConstructor)
{
}

UObject* UObjectType::TryFindTypeSlowImpl(const UObjectType* TypeClass, const FString& ShortName, EFindFirstObjectOptions Options)
{
	// Pending types add their names to the name table when they are built.
	FTypeRegistry::ProcessPendingRegistrations();
	const FName Name = FName::Find(ShortName.View());
	if (Name.IsNone())
	{
		return nullptr;
	}
	UField* Found = FTypeRegistry::FindType(Name, TypeClass);
	// ExactClass narrows the match to descriptors whose class is TypeClass itself, so one of a
	// derived class gives null.
	const bool bClassMatches = Found != nullptr && (!EnumHasAnyFlags(Options, EFindFirstObjectOptions::ExactClass) || Found->GetClass() == TypeClass);
	return bClassMatches ? Found : nullptr;
}
