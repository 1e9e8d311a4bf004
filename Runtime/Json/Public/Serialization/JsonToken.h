// EJsonToken: the token kinds shared by the writer (which records the last token it wrote) and the
// reader (which produces every kind but Identifier).
#pragma once

#include "CoreTypes.h"

enum class EJsonToken : int32
{
	None = 0,
	Comma = 1,
	OpenCurly = 2,
	CloseCurly = 3,
	OpenSquare = 4,
	CloseSquare = 5,
	Colon = 6,
	String = 7,
	Number = 8,
	True = 9,
	False = 10,
	Null = 11,
	Identifier = 12,
};
