// FPropertyFactory: makes property descriptors from the type information of member descriptions, inner
// properties of containers and enums included, and sets their owners.
#pragma once

#include "Declaration/TypeDescription.h"
#include "Properties/Property.h"

class FPropertyFactory
{
public:
	// The property of one struct or class member. Resolves the descriptors the member refers to (which may
	// build them).
	static FProperty* CreateMember(const FMemberDescription& Member);

	static void SetOwnerStruct(FField* Field, UStruct* Owner);

private:
	struct FPlacement
	{
		FName Name;
		int32 Offset = 0;
		int32 ArrayDim = 1;
		EPropertyFlags PropertyFlags = EPropertyFlags::None;
		EObjectFlags FieldFlags = EObjectFlags::NoFlags;
	};

	static FProperty* Create(const FPropertyTypeInfo& Type, const FPlacement& Placement, UEnum* ByteEnum, uint8 BitMask);
	// An inner property (offset Offset, dimension 1, no flags) owned by Owner.
	static FProperty* CreateInner(const FPropertyTypeInfo& Type, FName Name, int32 Offset);
	static void SetOwnerField(FField* Field, FField* Owner);
};
