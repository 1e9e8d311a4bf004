/*
 * Holds a type's link to its base and its list of properties. Own properties are added first; Link
 * then builds the walk that lookup by name searches.
 */
#include "Types/CompositeType.h"

#include "Properties/Property.h"

UCompositeType::UCompositeType(UCompositeType* InSuperStruct, int32 InStructureSize, int32 InMinAlignment)
	: SuperStruct(InSuperStruct)
	, StructureSize(InStructureSize)
	, MinAlignment(InMinAlignment)
{
}

UCompositeType::~UCompositeType()
{
	// Deletes own properties only: the inherited pointers in PropertyWalk belong to the base
	// types.
	for (FProperty* Property : OwnProperties)
	{
		delete Property;
	}
}

bool UCompositeType::IsChildOf(const UCompositeType* Base) const
{
	for (const UCompositeType* Struct = this; Struct != nullptr; Struct = Struct->SuperStruct)
	{
		if (Struct == Base)
		{
			return true;
		}
	}
	return false;
}

FProperty* UCompositeType::FindPropertyByName(FName Name) const
{
	for (FProperty* Property : PropertyWalk)
	{
		if (Property->GetFName() == Name)
		{
			return Property;
		}
	}
	return nullptr;
}

void UCompositeType::AddOwnProperty(FProperty* Property)
{
	OwnProperties.Add(Property);
}

void UCompositeType::Link()
{
	if (bLinked)
	{
		return;
	}
	PropertyWalk = OwnProperties;
	if (SuperStruct != nullptr)
	{
		// The base must be linked first so that its walk is complete: own {A, B} and base walk {C}
		// give {A, B, C}.
		SuperStruct->Link();
		PropertyWalk.Append(SuperStruct->PropertyWalk);
	}
	bLinked = true;
}
