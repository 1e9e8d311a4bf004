// ostrelle-json on generated documents of 10, 40 and 160 MB: check, condense and pretty, against jq doing
// the same (jq empty, jq -c ., jq --tab .) and against the Json library's own parse and write of the
// same text (UTF-16 text already in memory, parsed into a document and written to a string). Every
// measurement runs in a fresh process, so that each one pays for the memory it touches; the time is the
// process's wall time (the library's: its parse and write only), the memory its peak resident set. The
// library is also timed a second time in its process, on memory its first run touched and freed: the
// speed a long-running process sees, without the first touch of each page (which costs this machine's
// kernel about as much as the parse itself).
//
// The documents repeat the records of records.json (strings in several scripts, numbers, nested objects
// and arrays) in one root array until the size is reached. After the runs a table gives, per size and
// command, the tool's time relative to the library's and its memory relative to jq's and to the input.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Ownership/SharedPointer.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonValue.h"

extern char** environ;

namespace
{
	const int SizesInMegabytes[] = {10, 40, 160};
	const char* const Commands[] = {"check", "condense", "pretty"};
	constexpr const char* LibraryChildOption = "--library-child=";

	struct FRun
	{
		double Seconds = 0;
		double PeakMegabytes = 0;
	};

	std::string& GetFolder()
	{
		static std::string Folder;
		return Folder;
	}

	std::string InputPath(int Megabytes)
	{
		return GetFolder() + "/records-" + std::to_string(Megabytes) + "mb.json";
	}

	std::string ReadWholeFile(const std::string& Path)
	{
		std::ifstream File(Path, std::ios::binary);
		std::ostringstream Contents;
		Contents << File.rdbuf();
		return Contents.str();
	}

	bool WriteInputs()
	{
		const std::string Records = ReadWholeFile(std::string(OSTRELLE_BENCH_DATA_DIR) + "/records.json");
		std::vector<std::string> Lines;
		std::istringstream Stream(Records);
		for (std::string Line; std::getline(Stream, Line);)
		{
			if (!Line.empty() && Line[0] == '{')
			{
				Lines.push_back(Line.back() == ',' ? Line.substr(0, Line.size() - 1) : Line);
			}
		}
		if (Lines.empty())
		{
			std::fprintf(stderr, "cannot read the records of %s/records.json\n", OSTRELLE_BENCH_DATA_DIR);
			return false;
		}
		for (const int Megabytes : SizesInMegabytes)
		{
			const size_t Target = size_t(Megabytes) * 1000 * 1000;
			std::string Document = "[\n";
			for (size_t Index = 0; Document.size() < Target; ++Index)
			{
				Document += (Index > 0 ? ",\n" : "") + Lines[Index % Lines.size()];
			}
			Document += "\n]\n";
			std::ofstream(InputPath(Megabytes), std::ios::binary) << Document;
		}
		return true;
	}

	// The records of records.json, one per line, repeated into root arrays of each size. Made in a child
	// process: a process started from this one counts this one's resident memory at the start as its
	// own peak, so this one stays small.
	bool GenerateInputs()
	{
		char Template[] = "/tmp/ostrelle-json-bench-XXXXXX";
		if (mkdtemp(Template) == nullptr)
		{
			return false;
		}
		GetFolder() = Template;
		const pid_t Child = fork();
		if (Child == 0)
		{
			std::_Exit(WriteInputs() ? 0 : 1);
		}
		int Status = 0;
		return Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
	}

	void RemoveInputs()
	{
		for (const int Megabytes : SizesInMegabytes)
		{
			std::remove(InputPath(Megabytes).c_str());
		}
		rmdir(GetFolder().c_str());
	}

	// Runs Arguments with standard output to /dev/null (or to a pipe whose first line is returned in
	// OutLine) and measures it.
	FRun RunProcess(std::vector<std::string> Arguments, std::string* OutLine = nullptr)
	{
		int Pipe[2] = {-1, -1};
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		if (OutLine != nullptr && pipe(Pipe) == 0)
		{
			posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
			posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
		}
		else
		{
			posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
		}
		std::vector<char*> Argv;
		for (std::string& Argument : Arguments)
		{
			Argv.push_back(Argument.data());
		}
		Argv.push_back(nullptr);

		FRun Run;
		const auto Start = std::chrono::steady_clock::now();
		pid_t Child = 0;
		const int SpawnError = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		if (Pipe[1] >= 0)
		{
			close(Pipe[1]);
		}
		if (SpawnError != 0)
		{
			return Run;
		}
		if (OutLine != nullptr)
		{
			char Buffer[256];
			const ssize_t Count = read(Pipe[0], Buffer, sizeof(Buffer) - 1);
			*OutLine = std::string(Buffer, Count > 0 ? size_t(Count) : 0);
			close(Pipe[0]);
		}
		int Status = 0;
		struct rusage Usage = {};
		wait4(Child, &Status, 0, &Usage);
		Run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		Run.PeakMegabytes = double(Usage.ru_maxrss) / 1024.0;
		if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
		{
			Run = {};
		}
		return Run;
	}

	std::vector<std::string> ToolArguments(const std::string& Command, const std::string& Path)
	{
		return {OSTRELLE_JSON_TOOL, Command, Path};
	}

	std::vector<std::string> JqArguments(const std::string& Command, const std::string& Path)
	{
		if (Command == "check")
		{
			return {"jq", "empty", Path};
		}
		if (Command == "condense")
		{
			return {"jq", "-c", ".", Path};
		}
		return {"jq", "--tab", ".", Path};
	}

	// Parses Text into a document and, for condense and pretty, writes it to a string; returns the
	// seconds that took. The document's release is not part of the library's parse and write.
	double TimeParseAndWrite(const std::string& Command, const FString& Text)
	{
		const auto Start = std::chrono::steady_clock::now();
		const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
		FJsonSerializer::StackState Root;
		if (!FJsonSerializer::ReadDocument(*Reader, Root))
		{
			return 0;
		}
		const TSharedRef<FJsonSerializer::FElement> Element =
			MakeShared<FJsonSerializer::FElement>(FString(), MakeShared<FJsonValueArray>(Root.Array), false);
		FString Written;
		if (Command == "condense")
		{
			auto Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Written);
			FJsonSerializer::WriteElements<TCondensedJsonPrintPolicy<char16_t>>(Element, *Writer, true);
		}
		else if (Command == "pretty")
		{
			auto Writer = TJsonStringWriter<TPrettyJsonPrintPolicy<char16_t>>::Open(&Written);
			FJsonSerializer::WriteElements<TPrettyJsonPrintPolicy<char16_t>>(Element, *Writer, true);
		}
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	}

	// In a fresh process: the library's parse and write of the text of Path (decoded to UTF-16 first),
	// once as the tool does it, paying for every page it touches, and once more on the memory the first
	// run freed, as a process that has done it before would. Prints both times.
	int RunLibraryChild(const std::string& Option)
	{
		const size_t Colon = Option.find(':');
		const std::string Command = Option.substr(0, Colon);
		const FString Text = FString::FromUtf8(ReadWholeFile(Option.substr(Colon + 1)));
		const double FirstSeconds = TimeParseAndWrite(Command, Text);
		const double SecondSeconds = TimeParseAndWrite(Command, Text);
		std::printf("%.6f %.6f\n", FirstSeconds, SecondSeconds);
		return FirstSeconds > 0 && SecondSeconds > 0 ? 0 : 1;
	}

	FRun RunLibrary(const std::string& Command, const std::string& Path, bool bWarm)
	{
		std::string Line;
		FRun Run = RunProcess({"/proc/self/exe", std::string(LibraryChildOption) + Command + ":" + Path}, &Line);
		double FirstSeconds = 0;
		double SecondSeconds = 0;
		if (Run.Seconds == 0 || std::sscanf(Line.c_str(), "%lf %lf", &FirstSeconds, &SecondSeconds) != 2)
		{
			return FRun{};
		}
		Run.Seconds = bWarm ? SecondSeconds : FirstSeconds;
		return Run;
	}

	std::map<std::string, FRun>& GetMedians()
	{
		static std::map<std::string, FRun> Medians;
		return Medians;
	}

	template<class RunType>
	void Register(const std::string& Name, RunType RunOnce)
	{
		benchmark::RegisterBenchmark(Name.c_str(),
			[Name, RunOnce](benchmark::State& State)
			{
				FRun Run;
				for (auto _ : State)
				{
					Run = RunOnce();
					State.SetIterationTime(Run.Seconds);
				}
				if (Run.Seconds == 0)
				{
					State.SkipWithError("the program failed");
				}
				State.counters["PeakMB"] = Run.PeakMegabytes;
			})
			->UseManualTime()
			->Iterations(1)
			->Repetitions(3)
			->ReportAggregatesOnly(true)
			->Unit(benchmark::kMillisecond);
	}

	void RegisterBenchmarks()
	{
		for (const int Megabytes : SizesInMegabytes)
		{
			const std::string Path = InputPath(Megabytes);
			for (const std::string Command : Commands)
			{
				const std::string Suffix = "/" + Command + "/" + std::to_string(Megabytes) + "MB";
				Register("Tool" + Suffix, [Command, Path] { return RunProcess(ToolArguments(Command, Path)); });
				Register("Library" + Suffix, [Command, Path] { return RunLibrary(Command, Path, false); });
				Register("LibraryWarm" + Suffix, [Command, Path] { return RunLibrary(Command, Path, true); });
				Register("jq" + Suffix, [Command, Path] { return RunProcess(JqArguments(Command, Path)); });
			}
		}
	}

	class FMedianReporter : public benchmark::ConsoleReporter
	{
	public:
		void ReportRuns(const std::vector<Run>& Runs) override
		{
			ConsoleReporter::ReportRuns(Runs);
			for (const Run& Result : Runs)
			{
				if (Result.run_type == Run::RT_Aggregate && Result.aggregate_name == "median")
				{
					const auto Peak = Result.counters.find("PeakMB");
					GetMedians()[Result.run_name.function_name] =
						FRun{Result.GetAdjustedRealTime() / 1000.0, Peak != Result.counters.end() ? double(Peak->second) : 0.0};
				}
			}
		}
	};

	void PrintRatios()
	{
		std::printf("\nostrelle-json against the library's own parse and write, and against jq (medians; each run in a fresh process):\n");
		std::printf("%-9s %6s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "command", "MB", "tool s", "lib s", "tool/lib", "warm s",
			"tool/warm", "tool MB", "jq MB", "tool/jq", "tool/in");
		for (const std::string Command : Commands)
		{
			for (const int Megabytes : SizesInMegabytes)
			{
				const std::string Suffix = "/" + Command + "/" + std::to_string(Megabytes) + "MB";
				const FRun Tool = GetMedians()["Tool" + Suffix];
				const FRun Library = GetMedians()["Library" + Suffix];
				const FRun Warm = GetMedians()["LibraryWarm" + Suffix];
				const FRun Jq = GetMedians()["jq" + Suffix];
				auto Ratio = [](double Numerator, double Denominator) { return Denominator > 0 ? Numerator / Denominator : 0.0; };
				std::printf("%-9s %6d %9.3f %9.3f %9.2f %9.3f %9.2f %9.1f %9.1f %9.2f %9.2f\n", Command.c_str(), Megabytes, Tool.Seconds,
					Library.Seconds, Ratio(Tool.Seconds, Library.Seconds), Warm.Seconds, Ratio(Tool.Seconds, Warm.Seconds),
					Tool.PeakMegabytes, Jq.PeakMegabytes, Ratio(Tool.PeakMegabytes, Jq.PeakMegabytes),
					Ratio(Tool.PeakMegabytes, double(Megabytes)));
			}
		}
		std::printf("tool/lib: time relative to the library's parse and write in a fresh process; tool/warm: relative to its\n"
					"second parse and write in that process, on memory already touched; tool/jq: peak memory relative to jq's;\n"
					"tool/in: peak memory relative to the input's size. A time per MB that stays flat from 10 to 160 MB is linear.\n");
	}
}

int main(int ArgumentCount, char** Arguments)
{
	if (ArgumentCount == 2 && std::string(Arguments[1]).rfind(LibraryChildOption, 0) == 0)
	{
		return RunLibraryChild(std::string(Arguments[1]).substr(std::string(LibraryChildOption).size()));
	}
	benchmark::Initialize(&ArgumentCount, Arguments);
	if (!GenerateInputs())
	{
		return 1;
	}
	RegisterBenchmarks();
	FMedianReporter Reporter;
	benchmark::RunSpecifiedBenchmarks(&Reporter);
	PrintRatios();
	RemoveInputs();
	benchmark::Shutdown();
	return 0;
}
