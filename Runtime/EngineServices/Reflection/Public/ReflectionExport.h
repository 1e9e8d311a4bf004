// Symbol visibility of the Reflection library. Everything another library, a test or a user calls is
// marked with OSTRELLE_REFLECTION_EXPORT; the rest stays hidden.
#pragma once

#define OSTRELLE_REFLECTION_EXPORT __attribute__((visibility("default")))
