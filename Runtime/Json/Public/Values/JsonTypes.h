// EJson: the kinds of JSON value. The writer and the reader also use Object and Array to mark the
// containers they have open.
#pragma once

#include "CoreTypes.h"

enum class EJson : int32
{
	// Kind not set: only a value under construction has it, and the serializer refuses to write it.
	None = 0,
	Null = 1,
	String = 2,
	// Held as a double (FJsonValueNumber) or as the text it was read from (FJsonValueNumberString).
	Number = 3,
	Boolean = 4,
	Array = 5,
	Object = 6,
};
