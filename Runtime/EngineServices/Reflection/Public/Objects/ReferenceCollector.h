// FReferenceCollector: receives the objects an object refers to, from the reference-collection
// function of its class (FClassStaticFunctions). The object system frees nothing on its own, so
// nothing walks references yet; classes name their function so that registration code stays complete.
#pragma once

#include "ReflectionExport.h"
#include "ReflectionFwd.h"

class OSTRELLE_REFLECTION_EXPORT FReferenceCollector
{
public:
	virtual ~FReferenceCollector();
	virtual void AddReferencedObject(UObject*& Object) = 0;
};
