/*
 * Turns the argument list into an FJsonToolOptions or a one-line usage error. Two passes over the
 * whole list look for help and then version before anything else is judged, so either works even
 * beside arguments that would be refused. After that the first argument must name a command, and
 * one loop sorts the rest into files and options. Rules that tie an option or the file count to a
 * command are checked once the loop is done. The version and usage texts are fixed strings for the
 * caller to print.
 */
#include "JsonToolOptions.h"

#include <charconv>

namespace
{
	struct FCommandName
	{
		const char* Name;
		EJsonToolCommand Command;
	};

	// Help and Version have no entry, so a bare "help" is an unknown command; they are reached
	// through their options only.
	constexpr FCommandName CommandNames[] = {
		{"check", EJsonToolCommand::Check},
		{"pretty", EJsonToolCommand::Pretty},
		{"condense", EJsonToolCommand::Condense},
		{"events", EJsonToolCommand::Events},
	};

	// Compares the whole name, with letter case, so "Check" is not found. OutCommand is written
	// only on a match.
	bool FindCommand(const std::string& Name, EJsonToolCommand& OutCommand)
	{
		for (const FCommandName& Entry : CommandNames)
		{
			if (Name == Entry.Name)
			{
				OutCommand = Entry.Command;
				return true;
			}
		}
		return false;
	}

	// OutSpaces keeps its old value when the text is refused.
	bool ParseIndent(const std::string& Text, int32& OutSpaces, std::string& OutError)
	{
		int32 Spaces = 0;
		const char* End = Text.data() + Text.size();
		const std::from_chars_result Result = std::from_chars(Text.data(), End, Spaces);
		// from_chars skips no white space and takes no plus sign, so " 4" and "+4" fail. "4x"
		// stops at the x, which leaves Result.ptr short of End, and a number too big for int32
		// sets Result.ec. "-1" does parse, and the test for negative values refuses it, so UseTabs
		// (-1) cannot be set from the command line.
		if (Text.empty() || Result.ec != std::errc() || Result.ptr != End || Spaces < 0 || Spaces > FJsonToolOptions::MaxIndentSpaces)
		{
			OutError = "--indent takes a number of spaces from 0 to " + std::to_string(FJsonToolOptions::MaxIndentSpaces) + ", not '" + Text + "'";
			return false;
		}
		OutSpaces = Spaces;
		return true;
	}

	// Must run after the default "-" has been added, so that the count it sees is the number of
	// inputs the command will read. Only check takes several; "pretty a.json b.json" fails with
	// "pretty takes one FILE, not 2".
	bool CheckFileCount(const FJsonToolOptions& Options, const std::string& CommandName, std::string& OutError)
	{
		if (Options.Command != EJsonToolCommand::Check && Options.Files.size() > 1)
		{
			OutError = CommandName + " takes one FILE, not " + std::to_string(Options.Files.size());
			return false;
		}
		return true;
	}
}

bool ParseJsonToolArguments(const std::vector<std::string>& Arguments, FJsonToolOptions& OutOptions, std::string& OutError)
{
	// Starts from the defaults, so files or flags from an earlier call with the same object do not
	// carry over.
	OutOptions = FJsonToolOptions();
	for (const std::string& Argument : Arguments)
	{
		// Looks at every argument, also those after "--" and the one after "--indent": "pretty --
		// -h" shows the help and does not open a file named -h.
		if (Argument == "--help" || Argument == "-h")
		{
			OutOptions.Command = EJsonToolCommand::Help;
			return true;
		}
	}
	// A separate pass, so that help wins whatever the order: "--version --help" selects Help.
	for (const std::string& Argument : Arguments)
	{
		if (Argument == "--version")
		{
			OutOptions.Command = EJsonToolCommand::Version;
			return true;
		}
	}
	// Has to come before Arguments[0] is read, which an empty list does not have.
	if (Arguments.empty())
	{
		OutError = "no command given (try --help)";
		return false;
	}
	const std::string& CommandName = Arguments[0];
	// The command must come first: in "--indent 2 pretty" the name looked up is "--indent", and it
	// is reported as an unknown command.
	if (!FindCommand(CommandName, OutOptions.Command))
	{
		OutError = "unknown command '" + CommandName + "' (try --help)";
		return false;
	}

	bool bIndentGiven = false;
	bool bOptionsEnded = false;
	for (size_t Index = 1; Index < Arguments.size(); ++Index)
	{
		const std::string& Argument = Arguments[Index];
		// "-" alone is standard input, and everything after "--" is a file name.
		if (bOptionsEnded || Argument == "-" || Argument.empty() || Argument[0] != '-')
		{
			OutOptions.Files.push_back(Argument);
		}
		else if (Argument == "--")
		{
			bOptionsEnded = true;
		}
		else if (Argument == "--numbers-as-text")
		{
			OutOptions.bNumbersAsText = true;
		}
		else if (Argument == "--indent" || Argument.rfind("--indent=", 0) == 0)
		{
			std::string Value;
			if (Argument == "--indent")
			{
				if (Index + 1 == Arguments.size())
				{
					OutError = "--indent needs a number of spaces";
					return false;
				}
				// Takes the next argument whatever it looks like and steps over it, so the loop
				// does not see the value again as a file. "--indent --" therefore fails as a bad
				// number and does not end the options.
				Value = Arguments[++Index];
			}
			else
			{
				// sizeof counts the closing zero, so the prefix is 10 - 1 = 9 characters and
				// "--indent=4" leaves "4". A bare "--indent=" leaves an empty text, which
				// ParseIndent refuses.
				Value = Argument.substr(sizeof("--indent=") - 1);
			}
			// When the option is repeated each value must be valid, and the last one stays.
			if (!ParseIndent(Value, OutOptions.IndentSpaces, OutError))
			{
				return false;
			}
			bIndentGiven = true;
		}
		else
		{
			OutError = "unknown option '" + Argument + "' (try --help)";
			return false;
		}
	}

	// An option that would have no effect is an error and is not ignored: "condense --indent 2
	// a.json" stops here.
	if (bIndentGiven && OutOptions.Command != EJsonToolCommand::Pretty)
	{
		OutError = "--indent applies to pretty only";
		return false;
	}
	const bool bWritesDocument = OutOptions.Command == EJsonToolCommand::Pretty || OutOptions.Command == EJsonToolCommand::Condense;
	if (OutOptions.bNumbersAsText && !bWritesDocument)
	{
		OutError = "--numbers-as-text applies to pretty and condense only";
		return false;
	}
	// Without a FILE a command reads standard input, as a filter does.
	if (OutOptions.Files.empty())
	{
		OutOptions.Files.push_back("-");
	}
	return CheckFileCount(OutOptions, CommandName, OutError);
}

const char* GetJsonToolVersion()
{
	// The parts are joined by the compiler, so OSTRELLE_VERSION must be a string literal. The line
	// break is included because fputs adds none.
	return "ostrelle-json " OSTRELLE_VERSION "\n";
}

const char* GetJsonToolUsage()
{
	return R"(Usage: ostrelle-json COMMAND [OPTIONS] [FILE...]

Reads JSON documents (a root object or a root array) and checks or rewrites them.

Commands:
  check FILE...       Parse every FILE. Prints nothing and exits 0 when all parse; otherwise
                      prints, for each bad file, its name, the reader's error (with line and
                      character), and the offending line with a caret (^) under the character
                      the reader stopped at. Every file is checked, also after a bad one.
  pretty FILE         Write the document in the pretty layout: one member or element per line,
                      runs of numbers, booleans and nulls kept on one line, one tab per level.
  condense FILE       Write the document in the condensed layout, without any white space.
  events FILE         Print one line per read event, indented by nesting depth: the event kind,
                      the member name (when there is one) and the value, e.g.
                        NumberRead "size": 2.5
                      Strings and names are shown quoted and escaped, numbers as written.

Options:
  --indent N          pretty: indent with N spaces per level (0 to 16) instead of one tab.
                      Only indentation changes; line breaks and the spacing inside lines stay.
  --numbers-as-text   pretty, condense: keep every number's text exactly as written
                      (0.10 stays 0.10) instead of writing the parsed double with 17
                      significant digits (0.1 becomes 0.10000000000000001).
  --                  Everything after this is a file name.
  -h, --help          Show this text.
  --version           Show the program's version.

Without a FILE, or with FILE -, the command reads standard input. A FILE is read whole and may
hold at most 1073741824 bytes; a larger one is refused before it is read. Input is UTF-8 (a UTF-8 byte-order mark is skipped) or, with
a byte-order mark, UTF-16 (little or big endian). Invalid UTF-8 is read as U+FFFD and reported
once per file on standard error. Output is UTF-8 and ends with a line break; a lone surrogate
in a string, which UTF-8 cannot hold, is written as its \u escape so that no data is lost.
Member names that differ only in ASCII letter case are one member: the last value wins, in
the first one's place, with the last one's spelling.

Reports: check prints its reports on standard output; pretty, condense and events print the same
report on standard error (pretty and condense then write no document; events has printed the events
up to the ReadError line). After the reader's message, an empty input, or one that looks like UTF-16
without its byte-order mark, gets a hint. A number beyond the range of a double (1e999) cannot be
written as a double; pretty and condense refuse such a document unless --numbers-as-text is given.
They also refuse a text that would pass the writer's limit of 2 GB (1073741823 characters).

Exit status: 0 success; 1 a document did not parse or cannot be written; 2 usage error, or a file
that cannot be read (check goes on with the other files and exits with the highest status).
)";
}
