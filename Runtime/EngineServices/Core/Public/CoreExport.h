// Symbol visibility of the Core library. Every library of the project builds with hidden symbols;
// what another library or a user may call is marked with its library's export macro.
#pragma once

#define OSTRELLE_CORE_EXPORT __attribute__((visibility("default")))
