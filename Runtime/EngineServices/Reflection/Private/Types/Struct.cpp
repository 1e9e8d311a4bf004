/*
 * Base part of struct and class descriptors: the chain to the base type and the properties. Own
 * properties must be added before Link, which merges them with the inherited ones.
 */
#include "Types/Struct.h"

#include "Properties/Property.h"

UStruct::UStruct(UStruct* InSuperStruct, int32 InStructureSize, int32 InMinAlignment)
	: SuperStruct(InSuperStruct)
	, StructureSize(InStructureSize)
	, MinAlignment(InMinAlignment)
{
}

UStruct::~UStruct()
{
	for (FProperty* Property : OwnProperties)
	{
		delete Property;
	}
}

// A type counts as a child of itself; a null Base gives false.
bool UStruct::IsChildOf(const UStruct* Base) const
{
	for (const UStruct* Struct = this; Struct != nullptr; Struct = Struct->SuperStruct)
	{
		if (Struct == Base)
		{
			return true;
		}
	}
	return false;
}

FProperty* UStruct::FindPropertyByName(FName Name) const
{
	// Own properties precede inherited ones, so they win when names repeat.
	for (FProperty* Property : PropertyWalk)
	{
		if (Property->GetFName() == Name)
		{
			return Property;
		}
	}
	return nullptr;
}

void UStruct::AddOwnProperty(FProperty* Property)
{
	OwnProperties.Add(Property);
}

void UStruct::Link()
{
	if (bLinked)
	{
		return;
	}
	PropertyWalk = OwnProperties;
	if (SuperStruct != nullptr)
	{
		SuperStruct->Link();
		PropertyWalk.Append(SuperStruct->PropertyWalk);
	}
	bLinked = true;
}
