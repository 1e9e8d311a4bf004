// The last steps before a written document reaches standard output: the indentation the user asked
// for, and the 16-bit text turned into UTF-8 without losing lone surrogates.
#pragma once

#include <string>

#include "CoreTypes.h"
#include "Strings/String.h"

// Replaces the leading tabs of every line of PrettyText with SpacesPerLevel spaces each. The pretty
// layout writes raw tabs only as indentation (a tab inside a string is escaped), so this changes
// nothing but the indentation.
FString ReplaceTabIndentation(const FString& PrettyText, int32 SpacesPerLevel);

// UTF-8 of Text. A lone surrogate cannot be encoded in UTF-8; written JSON holds text outside strings
// only as ASCII, so every lone surrogate stands in a string and is written as its \u escape (lowercase
// hexadecimal, as the writer's own escapes), which reads back as the same code unit.
std::string EncodeOutputUtf8(const FString& Text);
