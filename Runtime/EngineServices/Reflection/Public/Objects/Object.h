// UObject: the base class of every reflected object class. A class derived from it describes itself
// with DescribeType (see "Declaration/Describer.h") and is created through the object system
// ("Objects/ObjectGlobals.h"), which owns it.
#pragma once

#include "Objects/ObjectBase.h"

class FReferenceCollector;

class OSTRELLE_REFLECTION_EXPORT UObject : public UObjectBaseUtility
{
public:
	UObject() = default;
	explicit UObject(const FObjectInitializer& Initializer);

	// The reference-collection function of UObject's class: an object of it refers to nothing.
	static void AddReferencedObjects(UObject* Object, FReferenceCollector& Collector);

	using FIntrinsicSelf = UObject;
	// The class "Object" in the package "/Script/Reflection", root of every class.
	static UClass* StaticClass();
};
