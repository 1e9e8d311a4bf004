// ostrelle-json: checks, reformats and traces JSON documents. See GetJsonToolUsage() for the commands.
#include <cstdio>
#include <string>
#include <vector>

#include "JsonToolCommands.h"
#include "JsonToolOptions.h"

// Parses first and runs a command only when the arguments are good. Usage errors go to stderr, so
// a pipe reading stdout gets no stray text.
int main(int ArgumentCount, char** Arguments)
{
	// Leaves out the program name, so the command is element 0, where ParseJsonToolArguments looks
	// for it.
	const std::vector<std::string> ArgumentList(Arguments + 1, Arguments + ArgumentCount);
	FJsonToolOptions Options;
	std::string UsageError;
	if (!ParseJsonToolArguments(ArgumentList, Options, UsageError))
	{
		std::fprintf(stderr, "ostrelle-json: %s\n", UsageError.c_str());
		return JsonToolExitCode::UsageOrInput;
	}
	if (Options.Command == EJsonToolCommand::Help)
	{
		std::fputs(GetJsonToolUsage(), stdout);
		return JsonToolExitCode::Success;
	}
	if (Options.Command == EJsonToolCommand::Version)
	{
		std::fputs(GetJsonToolVersion(), stdout);
		return JsonToolExitCode::Success;
	}
	return RunJsonTool(Options, stdout, stderr);
}
