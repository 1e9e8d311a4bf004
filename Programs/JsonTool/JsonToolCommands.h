// The commands of ostrelle-json, run on parsed options. Each command reads its files itself ("-" is
// standard input) and writes to the two streams it is given.
#pragma once

#include <cstdio>

#include "CoreTypes.h"

struct FJsonToolOptions;

namespace JsonToolExitCode
{
	constexpr int32 Success = 0;
	// A document did not parse, or cannot be written as JSON.
	constexpr int32 InvalidDocument = 1;
	// Bad command line, or a file that cannot be read (or output that cannot be written).
	constexpr int32 UsageOrInput = 2;
}

// Runs Options.Command (not Help or Version) and returns the exit code; with several files the highest code of
// any file wins. Documents and events go to Out. `check` reports bad documents on Out, since the report
// is its result; the other commands report on Err. Input problems and warnings go to Err.
int32 RunJsonTool(const FJsonToolOptions& Options, std::FILE* Out, std::FILE* Err);
