// FArrayProperty: a TArray member. The value is the array's untyped core, FScriptArray; its elements are
// described by the inner property (offset 0, static-array dimension 1). FScriptArrayHelper in
// "Properties/ScriptContainerHelpers.h" reads and resizes it.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FArrayProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Array; }

	// Takes ownership of InInner.
	FArrayProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InInner);
	~FArrayProperty() override;

	FProperty* GetInner() const { return Inner; }

private:
	FProperty* Inner;
};
