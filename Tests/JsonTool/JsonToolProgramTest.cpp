// Runs the ostrelle-json program as a user does: arguments, standard input, output, exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. Start passes it on, so the tool runs with the
// environment of the test.
extern char** environ;

namespace
{
	// What one run left behind. ExitCode stays -1 when the program did not start or was ended by a
	// signal, and Out may hold just the tail of the output, as RunCountingOutput fills it.
	struct FToolRun
	{
		int ExitCode = -1;
		std::string Out;
		std::string Err;
	};

	// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
	// string.
	std::string ReadWholeFile(const std::string& Path)
	{
		std::ifstream File(Path, std::ios::binary);
		std::ostringstream Content;
		Content << File.rdbuf();
		return Content.str();
	}

	// Replaces earlier content, so a name can be used again. The stream closes on return, which
	// puts the bytes in the file before a child process opens it.
	void WriteWholeFile(const std::string& Path, const std::string& Bytes)
	{
		std::ofstream File(Path, std::ios::binary | std::ios::trunc);
		File << Bytes;
	}

	// Gives each test a folder of its own. Runs within one test share the names stdin, stdout and
	// stderr there, so a run's results are read into its FToolRun before the next run overwrites
	// them.
	class JsonToolProgram : public testing::Test
	{
	protected:
		void SetUp() override
		{
			std::string Template = testing::TempDir() + "ostrelle-json-test-XXXXXX";
			// mkdtemp writes the unique name over the X characters in place, which is why it needs
			// the string's own writable buffer and why Folder is set afterwards.
			ASSERT_NE(mkdtemp(Template.data()), nullptr);
			Folder = Template;
		}

		void TearDown() override
		{
			// rmdir removes only an empty folder, so the files go first. A path may be listed
			// several times after repeated runs; removing it again fails without effect.
			for (const std::string& Path : CreatedFiles)
			{
				std::remove(Path.c_str());
			}
			rmdir(Folder.c_str());
		}

		// A file in the test's folder holding Bytes; returns its path.
		std::string MakeFile(const std::string& Name, const std::string& Bytes)
		{
			const std::string Path = Folder + "/" + Name;
			WriteWholeFile(Path, Bytes);
			CreatedFiles.push_back(Path);
			return Path;
		}

		// Runs the program with Arguments, feeding Input to its standard input.
		FToolRun Run(const std::vector<std::string>& Arguments, const std::string& Input = std::string())
		{
			return RunFromFile(Arguments, MakeFile("stdin", Input));
		}

		// Runs the program with Arguments and the file at InPath as its standard input.
		FToolRun RunFromFile(const std::vector<std::string>& Arguments, const std::string& InPath)
		{
			// Both files must exist before the start, because the open actions below do not ask
			// for creation.
			const std::string OutPath = MakeFile("stdout", "");
			const std::string ErrPath = MakeFile("stderr", "");
			posix_spawn_file_actions_t Actions;
			posix_spawn_file_actions_init(&Actions);
			// These actions run in the child, in the order added, before the program begins. They
			// put the files on descriptors 0, 1 and 2.
			posix_spawn_file_actions_addopen(&Actions, 0, InPath.c_str(), O_RDONLY, 0);
			posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_TRUNC, 0);
			posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_TRUNC, 0);
			const pid_t Child = Start(Arguments, Actions);
			FToolRun Result;
			// The output files are read after the child has ended, when it can add nothing more.
			Result.ExitCode = Wait(Child);
			Result.Out = ReadWholeFile(OutPath);
			Result.Err = ReadWholeFile(ErrPath);
			return Result;
		}

		// Runs the program with Input as its standard input and its standard output read through a pipe,
		// keeping only the output's length and its last bytes: for output too large to keep.
		FToolRun RunCountingOutput(const std::vector<std::string>& Arguments, const std::string& Input, size_t& OutLength)
		{
			const std::string InPath = MakeFile("stdin", Input);
			const std::string ErrPath = MakeFile("stderr", "");
			int Pipe[2];
			EXPECT_EQ(pipe(Pipe), 0);
			posix_spawn_file_actions_t Actions;
			posix_spawn_file_actions_init(&Actions);
			posix_spawn_file_actions_addopen(&Actions, 0, InPath.c_str(), O_RDONLY, 0);
			// The child writes to the pipe as its standard output and gives up the read end, which
			// belongs to the test.
			posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
			posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
			posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_TRUNC, 0);
			const pid_t Child = Start(Arguments, Actions);
			// The test's own write end must be closed before the loop: while it is open, read
			// would wait for more data instead of reporting the end.
			close(Pipe[1]);

			FToolRun Result;
			OutLength = 0;
			std::vector<char> Buffer(1 << 20);
			// The pipe is emptied before Wait is called. In the other order, a child with more
			// output than the pipe can hold would block on writing while the test blocked on
			// waiting.
			for (ssize_t Count; (Count = read(Pipe[0], Buffer.data(), Buffer.size())) > 0;)
			{
				OutLength += size_t(Count);
				Result.Out.append(Buffer.data(), size_t(Count));
				constexpr size_t KeptTail = 64;
				// Trimming after each read keeps Out small between reads: a full read of 1,048,576
				// bytes on top of 64 kept ones is cut back to the last 64.
				if (Result.Out.size() > KeptTail)
				{
					Result.Out.erase(0, Result.Out.size() - KeptTail);
				}
			}
			close(Pipe[0]);
			Result.ExitCode = Wait(Child);
			Result.Err = ReadWholeFile(ErrPath);
			return Result;
		}

		// Starts the program with Arguments and the given file actions (which it destroys); 0 on failure.
		static pid_t Start(const std::vector<std::string>& Arguments, posix_spawn_file_actions_t& Actions)
		{
			// The program's path comes first, as argument zero, and is also what posix_spawn
			// opens; it does not search PATH.
			std::vector<std::string> Words{OSTRELLE_JSON_TOOL};
			Words.insert(Words.end(), Arguments.begin(), Arguments.end());
			std::vector<char*> Argv;
			// Argv points into the strings of Words, so Words must be complete before this loop
			// and unchanged until the spawn.
			for (std::string& Word : Words)
			{
				Argv.push_back(Word.data());
			}
			Argv.push_back(nullptr);
			pid_t Child = 0;
			// posix_spawn returns the error number itself, with 0 for success, so errno is not
			// consulted.
			const int SpawnError = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
			posix_spawn_file_actions_destroy(&Actions);
			EXPECT_EQ(SpawnError, 0);
			return SpawnError == 0 ? Child : 0;
		}

		// The exit code of a started program; -1 when it did not start or did not exit normally.
		static int Wait(pid_t Child)
		{
			int Status = 0;
			// Zero has to be kept away from waitpid, where it would mean a child of the same
			// process group. A child ended by a signal gives -1, so a crash cannot match an
			// expected exit code.
			if (Child != 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
			{
				return WEXITSTATUS(Status);
			}
			return -1;
		}

		std::string Folder;
		// Paths in order of creation, with repeats, for TearDown to remove.
		std::vector<std::string> CreatedFiles;
	};
}

TEST_F(JsonToolProgram, CheckIsSilentForGoodDocuments)
{
	const std::string Object = MakeFile("object.json", "{\"a\": [1, 2]}\n");
	const std::string Array = MakeFile("array.json", "[{\"b\": null}, true]");
	const FToolRun Result = Run({"check", Object, Array});
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_EQ(Result.Out, "");
	EXPECT_EQ(Result.Err, "");
}

TEST_F(JsonToolProgram, CheckReportsEachBadFileWithCaret)
{
	const std::string Good = MakeFile("good.json", "{}");
	const std::string Comma = MakeFile("comma.json", "{\n\t\"a\": 1,\n\t\"b\": 2 \"c\": 3\n}\n");
	const std::string Word = MakeFile("word.json", "[true, nope]");
	// The good file stands between the two bad ones: it adds no output, does not stop the run, and
	// does not turn the exit code back to 0.
	const FToolRun Result = Run({"check", Comma, Good, Word});
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_EQ(Result.Out,
		Comma + ": Comma token expected, but not found. Line: 3 Ch: 11\n"
		"  \t\"b\": 2 \"c\": 3\n"
		"  \t         ^\n" +
		Word + ": Invalid Json Token. Check that your member names have quotes around them! Line: 1 Ch: 11\n"
		"  [true, nope]\n"
		"            ^\n");
	EXPECT_EQ(Result.Err, "");
}

TEST_F(JsonToolProgram, ReadsStandardInput)
{
	const FToolRun Good = Run({"condense", "-"}, "{ \"a\" : [ 1 , \"x\" ] }");
	EXPECT_EQ(Good.ExitCode, 0);
	EXPECT_EQ(Good.Out, "{\"a\":[1,\"x\"]}\n");

	// Character 4 is the 2, where a comma was due. For check the report is the result, so it goes
	// to standard output.
	const FToolRun Bad = Run({"check", "-"}, "[1 2]");
	EXPECT_EQ(Bad.ExitCode, 1);
	EXPECT_EQ(Bad.Out, "<stdin>: Comma token expected, but not found. Line: 1 Ch: 4\n  [1 2]\n     ^\n");
}

TEST_F(JsonToolProgram, PrettyWithTabsOrSpaces)
{
	const std::string Document = "{\"name\":\"Box\",\"size\":[1,2.5],\"inner\":{\"on\":true}}";
	const FToolRun Tabs = Run({"pretty", "-"}, Document);
	EXPECT_EQ(Tabs.ExitCode, 0);
	// An array of plain numbers stays on one line, while an object as a value opens on a line of
	// its own.
	EXPECT_EQ(Tabs.Out, "{\n\t\"name\": \"Box\",\n\t\"size\": [ 1, 2.5 ],\n\t\"inner\":\n\t{\n\t\t\"on\": true\n\t}\n}\n");
	const FToolRun Spaces = Run({"pretty", "--indent", "2", "-"}, Document);
	EXPECT_EQ(Spaces.ExitCode, 0);
	EXPECT_EQ(Spaces.Out, "{\n  \"name\": \"Box\",\n  \"size\": [ 1, 2.5 ],\n  \"inner\":\n  {\n    \"on\": true\n  }\n}\n");
}

TEST_F(JsonToolProgram, RootArrayAndNumbersAsText)
{
	const std::string Document = "[0.10, 12345678901234567890, {\"n\": -0}]";
	const FToolRun Parsed = Run({"condense", "-"}, Document);
	EXPECT_EQ(Parsed.ExitCode, 0);
	// Parsed numbers pass through a double and come out with up to 17 significant digits, so 0.10
	// changes its look and the long integer loses its last digits. The sign of -0 survives.
	EXPECT_EQ(Parsed.Out, "[0.10000000000000001,1.2345678901234567e+19,{\"n\":-0}]\n");
	const FToolRun Kept = Run({"condense", "--numbers-as-text", "-"}, Document);
	EXPECT_EQ(Kept.ExitCode, 0);
	EXPECT_EQ(Kept.Out, "[0.10,12345678901234567890,{\"n\":-0}]\n");
}

TEST_F(JsonToolProgram, NumberBeyondDoubleIsRefusedUnlessKeptAsText)
{
	// The largest double is about 1.8e308. The refusal must come before any output, so nothing
	// partial reaches standard output.
	const FToolRun Refused = Run({"condense", "-"}, "[1e999]");
	EXPECT_EQ(Refused.ExitCode, 1);
	EXPECT_EQ(Refused.Out, "");
	EXPECT_EQ(Refused.Err, "ostrelle-json: <stdin>: a number is beyond the range of a double and cannot be written as JSON "
						   "(--numbers-as-text keeps it as written)\n");
	const FToolRun Kept = Run({"condense", "--numbers-as-text", "-"}, "[1e999]");
	EXPECT_EQ(Kept.ExitCode, 0);
	EXPECT_EQ(Kept.Out, "[1e999]\n");
}

TEST_F(JsonToolProgram, ByteOrderMarks)
{
	using namespace std::string_literals;
	const std::string Utf8 = MakeFile("utf8.json", "\xEF\xBB\xBF{\"\xC3\xA9\":1}");
	// The s suffix keeps the zero bytes, at which a plain literal would end. The digit 1 is
	// written as \x31 because a 1 directly after \0 would be read as part of the octal escape.
	const std::string Utf16Little = MakeFile("le.json", "\xFF\xFE{\0\"\0\xE9\0\"\0:\0\x31\0}\0"s);
	const std::string Utf16Big = MakeFile("be.json", "\xFE\xFF\0{\0\"\0\xE9\0\"\0:\0\x31\0}"s);
	for (const std::string& File : {Utf8, Utf16Little, Utf16Big})
	{
		SCOPED_TRACE(File);
		const FToolRun Result = Run({"condense", File});
		EXPECT_EQ(Result.ExitCode, 0);
		// Whatever the input encoding, the output is UTF-8 without a mark.
		EXPECT_EQ(Result.Out, "{\"\xC3\xA9\":1}\n");
		EXPECT_EQ(Result.Err, "");
	}
}

TEST_F(JsonToolProgram, InvalidUtf8IsReportedOnce)
{
	// The bad byte 0xFF has offset 3, counted from zero. The pair C0 AF gives two replacement
	// characters, one for each byte, yet the warning appears once and the exit code stays 0.
	const FToolRun Result = Run({"condense", "-"}, "[\"a\xFF\", \"\xC0\xAF\"]");
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_EQ(Result.Out, "[\"a\xEF\xBF\xBD\",\"\xEF\xBF\xBD\xEF\xBF\xBD\"]\n");
	EXPECT_EQ(Result.Err, "ostrelle-json: <stdin>: warning: invalid UTF-8 read as U+FFFD (first at byte 3)\n");
}

TEST_F(JsonToolProgram, LoneSurrogatesSurviveAsEscapes)
{
	// Half a pair has no UTF-8 form, so it stays an escape, while the complete pair becomes one
	// four-byte character.
	const FToolRun Result = Run({"condense", "-"}, "[\"\\ud800x\", \"\\ud83d\\ude00\"]");
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_EQ(Result.Out, "[\"\\ud800x\",\"\xF0\x9F\x98\x80\"]\n");
}

TEST_F(JsonToolProgram, EventsOnePerLine)
{
	// The empty name must still be logged as "":, unlike the root and array elements, which have
	// no name. TRUE in capitals is read and logged as true.
	const FToolRun Result = Run({"events", "-"}, "{\"a\":[1,\"x\\n\"],\"\":{},\"t\":TRUE,\"n\":null}");
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_EQ(Result.Out,
		"ObjectOpened\n"
		"  ArrayOpened \"a\":\n"
		"    NumberRead 1\n"
		"    StringRead \"x\\n\"\n"
		"  ArrayClosed\n"
		"  ObjectOpened \"\":\n"
		"  ObjectClosed\n"
		"  BooleanRead \"t\": true\n"
		"  NullRead \"n\": null\n"
		"ObjectClosed\n");

	// Character 4 is the second comma. The log written so far stays on standard output and ends
	// with the error; the message with its caret goes to standard error.
	const FToolRun Bad = Run({"events", "-"}, "[1,,2]");
	EXPECT_EQ(Bad.ExitCode, 1);
	EXPECT_EQ(Bad.Out, "ArrayOpened\n  NumberRead 1\n  ReadError Unknown Error Occurred Line: 1 Ch: 4\n");
	EXPECT_EQ(Bad.Err, "<stdin>: Unknown Error Occurred Line: 1 Ch: 4\n  [1,,2]\n     ^\n");
}

TEST_F(JsonToolProgram, ExitCodesForUsageAndInputErrors)
{
	const std::string Good = MakeFile("good.json", "{}");
	// Exit code 2 stands for misuse or unreadable input, as against 1 for a document that is
	// refused. In the last case the good file before the folder does not soften the code.
	const struct
	{
		const char* Description;
		std::vector<std::string> Arguments;
		int ExitCode;
		std::string Err;
	} Cases[] = {
		{"no arguments", {}, 2, "ostrelle-json: no command given (try --help)\n"},
		{"unknown option", {"pretty", "--tabs", Good}, 2, "ostrelle-json: unknown option '--tabs' (try --help)\n"},
		{"missing file", {"pretty", Folder + "/missing.json"}, 2, "ostrelle-json: cannot open '" + Folder + "/missing.json': No such file or directory\n"},
		{"directory, after a good file", {"check", Good, Folder}, 2, "ostrelle-json: cannot read '" + Folder + "': Is a directory\n"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		const FToolRun Result = Run(Case.Arguments);
		EXPECT_EQ(Result.ExitCode, Case.ExitCode);
		EXPECT_EQ(Result.Out, "");
		EXPECT_EQ(Result.Err, Case.Err);
	}
	const FToolRun Help = Run({"--help"});
	EXPECT_EQ(Help.ExitCode, 0);
	EXPECT_NE(Help.Out.find("Usage: ostrelle-json COMMAND"), std::string::npos);
	const FToolRun Version = Run({"check", "--version"});
	EXPECT_EQ(Version.ExitCode, 0);
	// Searching backwards from position 0 can match only at the start, so this tests the prefix
	// and leaves the version itself open.
	EXPECT_EQ(Version.Out.rfind("ostrelle-json ", 0), 0u) << Version.Out;
	EXPECT_EQ(Version.Out.back(), '\n');
}

TEST_F(JsonToolProgram, CommandsWithoutFileReadStandardInput)
{
	const FToolRun Condensed = Run({"condense"}, "[ 1 , {\"a\" : true} ]");
	EXPECT_EQ(Condensed.ExitCode, 0);
	EXPECT_EQ(Condensed.Out, "[1,{\"a\":true}]\n");
	const FToolRun Pretty = Run({"pretty", "--indent", "1"}, "[{}]");
	EXPECT_EQ(Pretty.ExitCode, 0);
	EXPECT_EQ(Pretty.Out, "[\n {\n }\n]\n");
	const FToolRun Events = Run({"events"}, "[null]");
	EXPECT_EQ(Events.Out, "ArrayOpened\n  NullRead null\nArrayClosed\n");
	const FToolRun Bad = Run({"check"}, "{]");
	EXPECT_EQ(Bad.ExitCode, 1);
	EXPECT_EQ(Bad.Out.substr(0, 9), "<stdin>: ");
}

TEST_F(JsonToolProgram, EmptyOrUtf16InputGetsAHintAfterTheMessage)
{
	using namespace std::string_literals;
	// Read as UTF-8, the little endian text fails at character 2, the zero byte after the brace,
	// and the big endian one at character 1, its leading zero. Two spaces fail without a hint,
	// since that input is not empty.
	const struct
	{
		const char* Description;
		std::string Input;
		std::string FirstLine;
	} Cases[] = {
		{"empty", "", "<stdin>: Null Stream Line: 1 Ch: 0 (the input is empty)"},
		{"only a UTF-8 mark", "\xEF\xBB\xBF", "<stdin>: Null Stream Line: 1 Ch: 0 (the input is empty)"},
		{"UTF-16 little endian without its mark", "{\0\"\0a\0\"\0:\0\x31\0}\0"s,
			"<stdin>: Invalid Json Token. Line: 1 Ch: 2 (the input looks like UTF-16 without a byte-order mark, and was read as UTF-8)"},
		{"UTF-16 big endian without its mark", "\0[\0\x31\0]"s,
			"<stdin>: Invalid Json Token. Line: 1 Ch: 1 (the input looks like UTF-16 without a byte-order mark, and was read as UTF-8)"},
		{"white space only is not empty", "  ", "<stdin>: Invalid Json Token. Line: 1 Ch: 2"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Description);
		const FToolRun Checked = Run({"check"}, Case.Input);
		EXPECT_EQ(Checked.ExitCode, 1);
		EXPECT_EQ(Checked.Out.substr(0, Checked.Out.find('\n')), Case.FirstLine);
		for (const char* Command : {"pretty", "condense", "events"})
		{
			SCOPED_TRACE(Command);
			const FToolRun Written = Run({Command}, Case.Input);
			EXPECT_EQ(Written.ExitCode, 1);
			// The other commands must send the same full report, caret lines included, to standard
			// error, so the output of check serves as the expected text.
			EXPECT_EQ(Written.Err, Checked.Out);
		}
	}
}

TEST_F(JsonToolProgram, FileOverTheInputLimitIsRefusedUnread)
{
	// A sparse file: a gigabyte and one byte long, next to nothing on disk.
	const std::string Path = MakeFile("huge.json", "");
	// The shift binds tighter than the or, so the length is 1073741824 + 1, the first size over
	// the limit.
	ASSERT_EQ(truncate(Path.c_str(), off_t(1) << 30 | 1), 0);
	const std::string Limit = "larger than 1073741824 bytes\n";
	for (const char* Command : {"check", "pretty", "condense", "events"})
	{
		SCOPED_TRACE(Command);
		const FToolRun Named = Run({Command, Path});
		EXPECT_EQ(Named.ExitCode, 2);
		EXPECT_EQ(Named.Out, "");
		EXPECT_EQ(Named.Err, "ostrelle-json: cannot read '" + Path + "': " + Limit);
		// The file is handed over directly as standard input, and the message then names standard
		// input because the program was given no path.
		const FToolRun Redirected = RunFromFile({Command}, Path);
		EXPECT_EQ(Redirected.ExitCode, 2);
		EXPECT_EQ(Redirected.Err, "ostrelle-json: cannot read standard input: " + Limit);
	}
}

TEST_F(JsonToolProgram, EventsStreamTheLogOfADeepDocument)
{
	// The log of a document this deep is larger than any string may be (its lines are indented by two
	// spaces per level): it must go out as it is made.
	constexpr size_t Depth = 24000;
	const std::string Document = std::string(Depth, '[') + std::string(Depth, ']');
	size_t Length = 0;
	const FToolRun Result = RunCountingOutput({"events"}, Document, Length);
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_EQ(Result.Err, "");
	// The brackets at level d are indented by 2d spaces each, which sums to 2 * Depth * (Depth -
	// 1), or 1,151,952,000. Each of the 48,000 lines adds 12 more: eleven letters, and a line end
	// that the literal's terminating zero accounts for in sizeof.
	EXPECT_EQ(Length, 2 * Depth * (Depth - 1) + 2 * Depth * sizeof("ArrayOpened"));
	// The expected ending has 43 characters, which fits in the 64 that RunCountingOutput keeps.
	EXPECT_TRUE(Result.Out.ends_with("\n    ArrayClosed\n  ArrayClosed\nArrayClosed\n")) << Result.Out;
}

TEST_F(JsonToolProgram, PrettyPastTheWritersLimitFailsWithASentence)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "makes 2 GB of text, too slow under the address sanitizer";
#endif
	// Each level indents its brackets by one more tab: 33,000 levels take about 1.09 billion tabs, past
	// the writer's 1,073,741,823 characters, while the condensed text is the input itself.
	constexpr size_t Depth = 33000;
	const std::string Document = std::string(Depth, '[') + std::string(Depth, ']');
	const FToolRun Pretty = Run({"pretty"}, Document);
	EXPECT_EQ(Pretty.ExitCode, 1);
	EXPECT_EQ(Pretty.Out, "");
	// Only the end is compared; the leading line break requires this message to start a line of
	// its own after other text.
	EXPECT_TRUE(Pretty.Err.ends_with("\nostrelle-json: <stdin>: the pretty text would pass the writer's limit of 2 GB "
									 "(1073741823 characters); condense writes the document without white space\n"))
		<< Pretty.Err;
	const FToolRun Condensed = Run({"condense"}, Document);
	EXPECT_EQ(Condensed.ExitCode, 0);
	// Comparing inside EXPECT_TRUE keeps a failure from printing both texts of some 66,000
	// characters.
	EXPECT_TRUE(Condensed.Out == Document + "\n");
}

TEST_F(JsonToolProgram, RepeatedNamesKeepTheLastValueInTheFirstPlace)
{
	// "A" takes over the place of "a" before "b", with the later spelling and value; the same
	// happens to "x" and "X" inside.
	const FToolRun Condensed = Run({"condense"}, R"({"a":1,"b":[{"x":0,"X":1}],"A":{"k":2}})");
	EXPECT_EQ(Condensed.ExitCode, 0);
	EXPECT_EQ(Condensed.Out, "{\"A\":{\"k\":2},\"b\":[{\"X\":1}]}\n");
	// The 1e999 is replaced by the later value, so the range refusal does not apply to it.
	const FToolRun Replaced = Run({"pretty"}, R"({"n":1e999,"n":1})");
	EXPECT_EQ(Replaced.ExitCode, 0);
	EXPECT_EQ(Replaced.Out, "{\n\t\"n\": 1\n}\n");
}
