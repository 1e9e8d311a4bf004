// FStructProperty: a member whose type is a reflected struct (UScriptStruct). Values are constructed,
// copied and destroyed through the struct's native operations.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FStructProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Struct; }

	FStructProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, UScriptStruct* InStruct);

	UScriptStruct* GetStruct() const { return Struct; }

private:
	UScriptStruct* Struct;
};
