// Symbol visibility of the Json library. Every library of the project builds with hidden symbols;
// what another library or a user may call is marked with OSTRELLE_JSON_EXPORT. Private members of an
// exported class that only the library calls are marked OSTRELLE_JSON_INTERNAL, so that calls among them
// bind inside the library (no call through the symbol table, and the compiler may inline them).
#pragma once

#define OSTRELLE_JSON_EXPORT __attribute__((visibility("default")))
#define OSTRELLE_JSON_INTERNAL __attribute__((visibility("hidden")))
