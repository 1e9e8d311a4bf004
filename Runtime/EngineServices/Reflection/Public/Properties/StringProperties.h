// The descriptors of the three text-like kinds, each holding one value of its Core type: FString
// (FStringProperty, "StringProperty"), FName (FNameProperty) and FText (FTextProperty). They carry no data
// beyond FProperty's.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FStringProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::String; }
	FStringProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout);
};

class OSTRELLE_REFLECTION_EXPORT FNameProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Name; }
	FNameProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout);
};

class OSTRELLE_REFLECTION_EXPORT FTextProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Text; }
	FTextProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout);
};
