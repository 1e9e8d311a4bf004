// The JSON reader over decoded source text, read in place in whichever unit size the text keeps, and
// what it says about its first error.
#pragma once

#include "CoreTypes.h"
#include "Serialization/JsonReader.h"
#include "Strings/String.h"

class FSourceText;

// A position as the reader reports it: lines count from 1 and advance only at line feeds outside
// strings; CharInLine counts the characters consumed on that line (0 before the first). Line 0 stands
// for no position.
struct FReaderPosition
{
	uint32 Line = 1;
	uint32 CharInLine = 0;
};

// The reader's first error: its text (message and position) and the position as numbers.
struct FReadError
{
	FString Text;
	FReaderPosition Position;
};

class FSourceTextReader : public TJsonReader<char16_t>
{
public:
	// Source must stay unchanged and outlive the reader. An empty text reads as the string reader's
	// empty text does: the first Advance() fails with "Null Stream".
	explicit FSourceTextReader(const FSourceText& Source);

	// The first error; an empty text before there is one.
	FReadError GetReadError() const;
};
