// Symbol visibility of the Modules library. Every library of the project builds with hidden symbols;
// what another library or a user may call is marked with OSTRELLE_MODULES_EXPORT.
#pragma once

#define OSTRELLE_MODULES_EXPORT __attribute__((visibility("default")))
