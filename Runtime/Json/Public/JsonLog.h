// The log category of the Json library. Failures of the JSON machinery and of the converter built on it
// go to LogJson; the value model's conversions and the reader never log.
#pragma once

#include "Diagnostics/Log.h"
#include "JsonExport.h"

extern OSTRELLE_JSON_EXPORT FLogCategory LogJson;
