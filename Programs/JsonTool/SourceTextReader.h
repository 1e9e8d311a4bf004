// The JSON reader over decoded source text, read in place in whichever unit size the text keeps.
#pragma once

#include "Serialization/JsonReader.h"

class FSourceText;

class FSourceTextReader : public TJsonReader<char16_t>
{
public:
	// Source must stay unchanged and outlive the reader. An empty text reads as the string reader's
	// empty text does: the first Advance() fails with "Null Stream".
	explicit FSourceTextReader(const FSourceText& Source);
};
