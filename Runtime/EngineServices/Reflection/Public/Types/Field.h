// UField: the base of the type descriptors (structs, classes, enums). Descriptors are objects of the
// object system, named by their registered name inside their package.
#pragma once

#include "Objects/Object.h"

class OSTRELLE_REFLECTION_EXPORT UField : public UObject
{
public:
	// The name under which the type is registered, for example "Color" for FColor.
	FString GetAuthoredName() const { return GetName(); }

	using FIntrinsicSelf = UField;
	static UClass* StaticClass();
};
