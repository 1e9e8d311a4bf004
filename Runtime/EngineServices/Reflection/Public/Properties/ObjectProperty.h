// FObjectProperty: a member holding a pointer to an object of the declared class (or a subclass), or
// null. The property does not own the object; the object system does.
//
// Declared members are read and written through accessors made for their exact pointer type, so a
// member of type UMyThing* is never accessed as a UObject* (which would break aliasing rules and base
// offsets). A property without accessors holds a plain UObject*.
#pragma once

#include "Properties/Property.h"

struct FObjectPointerAccessors
{
	UObject* (*Get)(const void* Value) = nullptr;
	// Object is null or an object of the declared class.
	void (*Set)(void* Value, UObject* Object) = nullptr;
};

class OSTRELLE_REFLECTION_EXPORT FObjectProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Object; }

	FObjectProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, UClass* InPropertyClass, const FObjectPointerAccessors& InAccessors);

	// The declared class: every object the property holds is one of it or of a subclass.
	UClass* GetPropertyClass() const { return PropertyClass; }

	UObject* GetObjectPropertyValue(const void* Value) const;
	// Stores Object into the value. Object must be null or an object of the declared class (checked).
	void SetObjectPropertyValue(void* Value, UObject* Object) const;

private:
	UClass* PropertyClass;
	FObjectPointerAccessors Accessors;
};
