// Symbol visibility of the Json library. Every library of the project builds with hidden symbols;
// what another library or a user may call is marked with OSTRELLE_JSON_EXPORT.
#pragma once

#define OSTRELLE_JSON_EXPORT __attribute__((visibility("default")))
