/*
 * Tests ParseJsonToolArguments through two tables, one of argument lists it must accept and one of
 * lists it must refuse. The arguments exclude the program's name, so the command is normally the
 * first word. An accepted list is judged by the four option fields it fills, a refused one by its
 * exact error text. Each case gets fresh options and a fresh error string, so no case can lean on
 * the one before.
 */
#include "JsonToolOptions.h"

#include <gtest/gtest.h>

namespace
{
	// Holds the arguments and the complete set of expected options, so an option that should have
	// kept its default is checked too.
	struct FAcceptedCase
	{
		const char* Description;
		std::vector<std::string> Arguments;
		EJsonToolCommand Command;
		std::vector<std::string> Files;
		// UseTabs when no indent was given. Zero is a separate, valid choice that removes the
		// indentation.
		int32 IndentSpaces;
		bool bNumbersAsText;
	};

	struct FRejectedCase
	{
		const char* Description;
		std::vector<std::string> Arguments;
		const char* Error;
	};
}

TEST(JsonToolOptions, AcceptsEachCommandWithItsOptions)
{
	constexpr int32 Tabs = FJsonToolOptions::UseTabs;
	// Commands that read input fall back to "-" when no file is named, while help and version
	// leave Files empty. Both also win over an unknown option that stands before them.
	const FAcceptedCase Cases[] = {
		{"check takes several files", {"check", "a.json", "b.json"}, EJsonToolCommand::Check, {"a.json", "b.json"}, Tabs, false},
		{"a lone dash is standard input", {"pretty", "-"}, EJsonToolCommand::Pretty, {"-"}, Tabs, false},
		{"no file is standard input", {"check"}, EJsonToolCommand::Check, {"-"}, Tabs, false},
		{"options without a file", {"pretty", "--indent", "2"}, EJsonToolCommand::Pretty, {"-"}, 2, false},
		{"indent as two arguments", {"pretty", "--indent", "4", "a"}, EJsonToolCommand::Pretty, {"a"}, 4, false},
		{"indent with equals sign, after the file", {"pretty", "a", "--indent=0"}, EJsonToolCommand::Pretty, {"a"}, 0, false},
		{"numbers as text for pretty", {"pretty", "--numbers-as-text", "a"}, EJsonToolCommand::Pretty, {"a"}, Tabs, true},
		{"numbers as text for condense", {"condense", "a", "--numbers-as-text"}, EJsonToolCommand::Condense, {"a"}, Tabs, true},
		{"events", {"events", "a"}, EJsonToolCommand::Events, {"a"}, Tabs, false},
		{"double dash ends the options", {"check", "--", "--indent", "-x"}, EJsonToolCommand::Check, {"--indent", "-x"}, Tabs, false},
		{"help wins over everything", {"pretty", "--bogus", "--help"}, EJsonToolCommand::Help, {}, Tabs, false},
		{"short help alone", {"-h"}, EJsonToolCommand::Help, {}, Tabs, false},
		{"version wins over the rest", {"condense", "--bogus", "--version"}, EJsonToolCommand::Version, {}, Tabs, false},
		{"help wins over version", {"--version", "--help"}, EJsonToolCommand::Help, {}, Tabs, false},
	};
	for (const FAcceptedCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		FJsonToolOptions Options;
		std::string Error;
		// A refusal here ends the whole test, so the fields of options that were not accepted are
		// not compared.
		ASSERT_TRUE(ParseJsonToolArguments(Case.Arguments, Options, Error)) << Error;
		EXPECT_EQ(Options.Command, Case.Command);
		EXPECT_EQ(Options.Files, Case.Files);
		EXPECT_EQ(Options.IndentSpaces, Case.IndentSpaces);
		EXPECT_EQ(Options.bNumbersAsText, Case.bNumbersAsText);
	}
}

TEST(JsonToolOptions, RejectsMisuseWithOneLineReason)
{
	// The indent cases surround the range 0 to 16: -1 and 17 lie just outside it, and "2x" shows
	// that the whole word must be a number, not just its start.
	const FRejectedCase Cases[] = {
		{"nothing", {}, "no command given (try --help)"},
		{"unknown command", {"format", "a"}, "unknown command 'format' (try --help)"},
		{"unknown option", {"check", "--fast", "a"}, "unknown option '--fast' (try --help)"},
		{"two files for pretty", {"pretty", "a", "b"}, "pretty takes one FILE, not 2"},
		{"indent without value", {"pretty", "a", "--indent"}, "--indent needs a number of spaces"},
		{"indent not a number", {"pretty", "--indent", "x", "a"}, "--indent takes a number of spaces from 0 to 16, not 'x'"},
		{"indent negative", {"pretty", "--indent=-1", "a"}, "--indent takes a number of spaces from 0 to 16, not '-1'"},
		{"indent too large", {"pretty", "--indent", "17", "a"}, "--indent takes a number of spaces from 0 to 16, not '17'"},
		{"indent with trailing text", {"pretty", "--indent=2x", "a"}, "--indent takes a number of spaces from 0 to 16, not '2x'"},
		{"indent for condense", {"condense", "--indent", "2", "a"}, "--indent applies to pretty only"},
		{"numbers as text for check", {"check", "--numbers-as-text", "a"}, "--numbers-as-text applies to pretty and condense only"},
	};
	for (const FRejectedCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		FJsonToolOptions Options;
		std::string Error;
		EXPECT_FALSE(ParseJsonToolArguments(Case.Arguments, Options, Error));
		// The whole message is compared, so a change of wording in the parser needs the same
		// change in the table.
		EXPECT_EQ(Error, Case.Error);
	}
}
