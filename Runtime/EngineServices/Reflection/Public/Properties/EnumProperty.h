// FEnumProperty: a member of a C++ enumeration type. The value is stored by its underlying numeric
// property (same address, same size); the UEnum names the entries.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FEnumProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Enum; }

	// Takes ownership of InUnderlying, an integer property at offset 0.
	FEnumProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FNumericProperty* InUnderlying, UEnum* InEnum);
	~FEnumProperty() override;

	FNumericProperty* GetUnderlyingProperty() const { return Underlying; }
	UEnum* GetEnum() const { return Enum; }

private:
	FNumericProperty* Underlying;
	UEnum* Enum;
};
