// The Core value types that the reflection library describes itself, registered in the package
// "/Script/Core": FDateTime as "DateTime" (its int64 Ticks), FColor as "Color" (uint8 B, G, R, A, in
// memory order) and FLinearColor as "LinearColor" (float R, G, B, A). "Color" and "LinearColor" are the
// predefined names EName::Color and EName::LinearColor. StaticStruct<FColor>() and so on give their
// descriptors; members of these types are struct properties like any other.
#pragma once

#include "Declaration/DescribedType.h"
#include "Math/Color.h"
#include "ReflectionExport.h"
#include "Time/DateTime.h"

OSTRELLE_REFLECTION_EXPORT void DescribeType(TStructDescriber<FDateTime>& Type);
OSTRELLE_REFLECTION_EXPORT void DescribeType(TStructDescriber<FColor>& Type);
OSTRELLE_REFLECTION_EXPORT void DescribeType(TStructDescriber<FLinearColor>& Type);
