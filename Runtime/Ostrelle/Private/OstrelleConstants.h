// The module-wide constants of the converter, created when the library loads and never changed; read
// them from any thread.
#pragma once

#include "Strings/Name.h"
#include "Strings/String.h"

namespace OstrelleConstants
{
	// The field under which a nested object records the path name of its class; written first.
	extern const FString ClassNameField;
	// The struct name that ExportCallback_WriteISO8601Dates writes as an ISO 8601 string.
	extern const FName DateTimeStructName;
}
