// Makes FDateTime a reflected struct, registered as "DateTime", so that reflected types can hold dates
// as members. Include it wherever such a type is described. The struct publishes no members (its tick
// count is private): the converter writes it through FJsonObjectConverter::ExportCallback_WriteISO8601Dates,
// which recognises it by its name; without that callback it exports as an empty object.
#pragma once

#include "Declaration/DescribedType.h"
#include "OstrelleExport.h"
#include "Time/DateTime.h"

OSTRELLE_API void DescribeType(TStructDescriber<FDateTime>& Type);
