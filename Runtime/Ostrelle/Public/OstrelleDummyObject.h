// UOstrelleDummyObject: the library's one reflected class, "OstrelleDummyObject" in the package
// "/Script/Ostrelle". It adds nothing to UObject; it exists so that the package registers a class.
#pragma once

#include "Objects/Object.h"
#include "OstrelleExport.h"

class OSTRELLE_API UOstrelleDummyObject : public UObject
{
public:
	explicit UOstrelleDummyObject(const FObjectInitializer& Initializer);

	// The class descriptor; the same as StaticClass<UOstrelleDummyObject>().
	static UClass* StaticClass();
};

template<>
OSTRELLE_API UClass* StaticClass<UOstrelleDummyObject>();

// The complete class (built on the first call, as every call returns it), for the registration pass.
OSTRELLE_API UClass* Z_Construct_UClass_UOstrelleDummyObject();

// The class's static accessor: the class body, made on the first call.
OSTRELLE_API UClass* Z_Construct_UClass_UOstrelleDummyObject_NoRegister();
