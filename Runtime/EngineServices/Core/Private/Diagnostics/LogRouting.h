// Where the global devices send a message: to every installed FLogCapture, and to standard error when
// none is installed or the message is Fatal. One lock serialises captures and standard error, so lines
// from different threads never interleave.
#pragma once

#include "Diagnostics/LogCapture.h"

struct FLogRouting
{
	static void Install(FLogCapture& Capture);
	static void Remove(FLogCapture& Capture);
	static void Clear(FLogCapture& Capture);
	static void Deliver(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category);
};
