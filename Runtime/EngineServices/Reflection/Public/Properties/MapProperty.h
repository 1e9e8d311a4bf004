// FMapProperty: a TMap member. The value is the map's untyped core, FScriptMap (a set of key-value
// pairs). The key property has offset 0 and the value property the value's offset inside the pair, so
// both address their part from the pair's address. Keys hash and match as the C++ map type's key traits
// do (see FScriptKeyFunctions in "Properties/SetProperty.h"). FScriptMapHelper reads and fills it.
#pragma once

#include "Containers/Map.h"
#include "Properties/SetProperty.h"

class OSTRELLE_REFLECTION_EXPORT FMapProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Map; }

	// Takes ownership of both properties; InValue's offset must be the pair layout's value offset.
	FMapProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InKey, FProperty* InValue, const FScriptKeyFunctions& InKeyFunctions);
	~FMapProperty() override;

	FProperty* GetKeyProperty() const { return Key; }
	FProperty* GetValueProperty() const { return Value; }
	const FScriptMapLayout& GetMapLayout() const { return MapLayout; }
	const FScriptKeyFunctions& GetKeyFunctions() const { return KeyFunctions; }

private:
	FProperty* Key;
	FProperty* Value;
	FScriptMapLayout MapLayout;
	FScriptKeyFunctions KeyFunctions;
};
