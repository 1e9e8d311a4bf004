// The command line of ostrelle-json: which command runs on which files with which layout options.
// Parsing is pure (no output, no file access), so every rule below is testable on its own.
#pragma once

#include <string>
#include <vector>

#include "CoreTypes.h"

enum class EJsonToolCommand : uint8
{
	Help,
	Version,
	Check,
	Pretty,
	Condense,
	Events,
};

struct FJsonToolOptions
{
	EJsonToolCommand Command = EJsonToolCommand::Help;

	// File names as given; "-" stands for standard input, and is the one file when none is given.
	std::vector<std::string> Files;

	// Pretty layout only: spaces per nesting level, or UseTabs for the writer's own tab per level.
	static constexpr int32 UseTabs = -1;
	static constexpr int32 MaxIndentSpaces = 16;
	int32 IndentSpaces = UseTabs;

	// Pretty and condensed layouts: numbers keep the text they were written with.
	bool bNumbersAsText = false;
};

// Parses the arguments after the program name. On success fills OutOptions and returns true; "--help"
// anywhere selects EJsonToolCommand::Help, and otherwise "--version" anywhere EJsonToolCommand::Version. On a usage error returns false with a one-line reason in
// OutError; OutOptions is then unspecified.
bool ParseJsonToolArguments(const std::vector<std::string>& Arguments, FJsonToolOptions& OutOptions, std::string& OutError);

// The texts that --help and --version print.
const char* GetJsonToolUsage();
const char* GetJsonToolVersion();
