// Symbol visibility of the Ostrelle library. Every library of the project builds with hidden symbols;
// what another library or a user may call is marked with OSTRELLE_API.
#pragma once

#define OSTRELLE_API __attribute__((visibility("default")))
