// FSetProperty: a TSet member. The value is the set's untyped core, FScriptSet; its elements are
// described by the element property (offset 0). The key functions hash and match elements exactly as the
// C++ set type's key traits do, so a set filled or rehashed through FScriptSetHelper stays findable by
// the typed TSet. FScriptSetHelper in "Properties/ScriptContainerHelpers.h" reads and fills it.
#pragma once

#include "Containers/Set.h"
#include "Properties/Property.h"

// How a set or map hashes and matches its keys, on key addresses.
struct FScriptKeyFunctions
{
	uint32 (*Hash)(const void* Key) = nullptr;
	bool (*Matches)(const void* A, const void* B) = nullptr;
};

class OSTRELLE_REFLECTION_EXPORT FSetProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Set; }

	// Takes ownership of InElement. Key functions left null hash and match by the element property
	// (FProperty::GetValueTypeHash and Identical).
	FSetProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InElement, const FScriptKeyFunctions& InKeyFunctions);
	~FSetProperty() override;

	FProperty* GetElementProperty() const { return Element; }
	const FScriptSetLayout& GetSetLayout() const { return SetLayout; }
	const FScriptKeyFunctions& GetKeyFunctions() const { return KeyFunctions; }

private:
	FProperty* Element;
	FScriptSetLayout SetLayout;
	FScriptKeyFunctions KeyFunctions;
};
