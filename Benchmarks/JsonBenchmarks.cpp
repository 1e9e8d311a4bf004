// The Json library against nlohmann/json and RapidJSON on the benchmark documents.
//
// Parse: UTF-16 text (FString) to a document through FJsonStringReader and FJsonSerializer::ReadObject,
// against nlohmann/json parsing the UTF-8 text and RapidJSON's UTF-16 GenericDocument parsing a UTF-16
// copy. Write: the document to an FString through TJsonStringWriter and FJsonSerializer::WriteObject,
// condensed and pretty (tabs), against nlohmann's dump() and dump(1, '\t') and RapidJSON's Writer and
// PrettyWriter (tab indentation) into a UTF-16 string buffer; each library writes its own document, parsed
// once at start. Parse is timed twice: alone, with the document's release outside the timed region, and
// together with the release, which is what a caller that parses, reads and drops a document pays.
// records.json is an array; every library reads it wrapped in an object with one member, "records".
//
// After the runs a table gives, per document and operation, our speed relative to each peer (the peer's
// median time over ours: above 1 we are faster), and the memory a parsed canada.json adds relative to
// nlohmann/json, both as heap retained by the live document and as peak resident memory while parsing.
#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Memory/Memory.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"

namespace
{
	using FRapidUtf16 = rapidjson::UTF16<char16_t>;
	using FRapidDocument = rapidjson::GenericDocument<FRapidUtf16>;
	using FRapidBuffer = rapidjson::GenericStringBuffer<FRapidUtf16>;

	const char* const DocumentNames[] = {"canada", "citm_catalog", "twitter", "records"};
	const char* const Libraries[] = {"Ostrelle", "nlohmann", "RapidJSON"};
	const char* const ParseOperations[] = {"Parse", "ParseAndRelease"};
	const char* const WriteOperations[] = {"WriteCondensed", "WritePretty"};

	struct FBenchDocument
	{
		std::string Name;
		std::string Utf8;
		FString Text;
		std::u16string Utf16;
		// What the write benchmarks write: each library's own document, parsed once before any benchmark
		// runs, so that every library writes a document laid out by a fresh heap.
		TSharedPtr<FJsonObject> Ours;
		nlohmann::json Nlohmann;
		std::unique_ptr<FRapidDocument> Rapid;
	};

	std::vector<FBenchDocument>& GetDocuments()
	{
		static std::vector<FBenchDocument> Documents;
		return Documents;
	}

	bool LoadDocuments()
	{
		for (const char* Name : DocumentNames)
		{
			std::ifstream File(std::string(OSTRELLE_BENCH_DATA_DIR) + "/" + Name + ".json", std::ios::binary);
			if (!File)
			{
				std::fprintf(stderr, "cannot read %s/%s.json\n", OSTRELLE_BENCH_DATA_DIR, Name);
				return false;
			}
			std::stringstream Contents;
			Contents << File.rdbuf();
			FBenchDocument Document;
			Document.Name = Name;
			Document.Utf8 = Contents.str();
			if (Document.Name == "records")
			{
				Document.Utf8 = "{\"records\":" + Document.Utf8 + "}";
			}
			Document.Text = FString::FromUtf8(Document.Utf8);
			Document.Utf16 = std::u16string(Document.Text.View());
			GetDocuments().push_back(std::move(Document));
		}
		return true;
	}

	TSharedPtr<FJsonObject> ParseOstrelle(const FString& Text)
	{
		TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::ReadObject(*Reader, Object);
		return Object;
	}

	void ParseDocumentsToWrite()
	{
		for (FBenchDocument& Document : GetDocuments())
		{
			Document.Ours = ParseOstrelle(Document.Text);
			Document.Nlohmann = nlohmann::json::parse(Document.Utf8);
			Document.Rapid = std::make_unique<FRapidDocument>();
			Document.Rapid->Parse(Document.Utf16.c_str());
		}
	}

	template<class PrintPolicy>
	FString WriteOstrelle(const TSharedPtr<FJsonObject>& Object)
	{
		FString Text;
		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&Text);
		FJsonSerializer::WriteObject(Object.ToSharedRef(), *Writer, true);
		return Text;
	}

	template<class WriterType>
	size_t WriteRapid(const FRapidDocument& Document)
	{
		FRapidBuffer Buffer;
		WriterType Writer(Buffer);
		if constexpr (requires { Writer.SetIndent(u'\t', 1u); })
		{
			Writer.SetIndent(u'\t', 1);
		}
		Document.Accept(Writer);
		return Buffer.GetSize();
	}

	// Times Parse with the document's release outside the timed region.
	template<class ParseType>
	void TimeParse(benchmark::State& State, const FBenchDocument& Document, ParseType Parse)
	{
		for (auto _ : State)
		{
			auto Parsed = Parse(Document);
			benchmark::DoNotOptimize(Parsed);
			State.PauseTiming();
			{
				auto Released = std::move(Parsed);
			}
			State.ResumeTiming();
		}
		State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Document.Utf8.size()));
	}

	// Times Parse and the release of what it returned.
	template<class ParseType>
	void TimeParseAndRelease(benchmark::State& State, const FBenchDocument& Document, ParseType Parse)
	{
		for (auto _ : State)
		{
			auto Parsed = Parse(Document);
			benchmark::DoNotOptimize(Parsed);
		}
		State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Document.Utf8.size()));
	}

	template<class WriteType>
	void TimeWrite(benchmark::State& State, const FBenchDocument& Document, WriteType Write)
	{
		for (auto _ : State)
		{
			auto Written = Write();
			benchmark::DoNotOptimize(Written);
		}
		State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Document.Utf8.size()));
	}

	constexpr int32 Repetitions = 9;

	template<class FunctionType>
	void Register(const std::string& Name, FunctionType Function)
	{
		benchmark::RegisterBenchmark(Name.c_str(), Function)
			->Repetitions(Repetitions)
			->ReportAggregatesOnly(true)
			->MinTime(0.1)
			->Unit(benchmark::kMillisecond);
	}

	std::unique_ptr<FRapidDocument> ParseRapid(const FBenchDocument& In)
	{
		auto Parsed = std::make_unique<FRapidDocument>();
		Parsed->Parse(In.Utf16.c_str());
		return Parsed;
	}

	// Registers one parse benchmark per library; Time runs it with a library's parse function.
	template<class TimeType>
	void RegisterParse(const std::string& Operation, const std::string& Suffix, const FBenchDocument* Source, TimeType Time)
	{
		Register(Operation + Suffix + "/Ostrelle",
			[Source, Time](benchmark::State& State) { Time(State, *Source, [](const FBenchDocument& In) { return ParseOstrelle(In.Text); }); });
		Register(Operation + Suffix + "/nlohmann",
			[Source, Time](benchmark::State& State) { Time(State, *Source, [](const FBenchDocument& In) { return nlohmann::json::parse(In.Utf8); }); });
		Register(Operation + Suffix + "/RapidJSON", [Source, Time](benchmark::State& State) { Time(State, *Source, &ParseRapid); });
	}

	void RegisterBenchmarks()
	{
		for (const FBenchDocument& Document : GetDocuments())
		{
			const FBenchDocument* Source = &Document;
			const std::string Suffix = "/" + Document.Name;
			RegisterParse("Parse", Suffix, Source, [](benchmark::State& State, const FBenchDocument& In, auto Parse) { TimeParse(State, In, Parse); });
			RegisterParse("ParseAndRelease", Suffix, Source,
				[](benchmark::State& State, const FBenchDocument& In, auto Parse) { TimeParseAndRelease(State, In, Parse); });

			Register(("WriteCondensed" + Suffix + "/Ostrelle"), [Source](benchmark::State& State)
				{ TimeWrite(State, *Source, [Source] { return WriteOstrelle<TCondensedJsonPrintPolicy<char16_t>>(Source->Ours); }); });
			Register(("WritePretty" + Suffix + "/Ostrelle"), [Source](benchmark::State& State)
				{ TimeWrite(State, *Source, [Source] { return WriteOstrelle<TPrettyJsonPrintPolicy<char16_t>>(Source->Ours); }); });
			Register(("WriteCondensed" + Suffix + "/nlohmann"), [Source](benchmark::State& State)
				{ TimeWrite(State, *Source, [Source] { return Source->Nlohmann.dump(); }); });
			Register(("WritePretty" + Suffix + "/nlohmann"), [Source](benchmark::State& State)
				{ TimeWrite(State, *Source, [Source] { return Source->Nlohmann.dump(1, '\t'); }); });
			Register(("WriteCondensed" + Suffix + "/RapidJSON"), [Source](benchmark::State& State)
				{
					TimeWrite(State, *Source,
						[Source] { return WriteRapid<rapidjson::Writer<FRapidBuffer, FRapidUtf16, FRapidUtf16>>(*Source->Rapid); });
				});
			Register(("WritePretty" + Suffix + "/RapidJSON"), [Source](benchmark::State& State)
				{
					TimeWrite(State, *Source,
						[Source] { return WriteRapid<rapidjson::PrettyWriter<FRapidBuffer, FRapidUtf16, FRapidUtf16>>(*Source->Rapid); });
				});
		}
	}

	// Keeps the console output and collects the median time of every benchmark, and how much its
	// repetitions varied (their coefficient of variation, as a fraction).
	class FMedianReporter : public benchmark::ConsoleReporter
	{
	public:
		void ReportRuns(const std::vector<Run>& Runs) override
		{
			ConsoleReporter::ReportRuns(Runs);
			for (const Run& Result : Runs)
			{
				if (Result.run_type != Run::RT_Aggregate)
				{
					continue;
				}
				if (Result.aggregate_name == "median")
				{
					Medians[Result.run_name.function_name] = Result.GetAdjustedRealTime();
				}
				else if (Result.aggregate_name == "cv")
				{
					Variations.push_back(Result.real_accumulated_time);
				}
			}
		}

		std::map<std::string, double> Medians;
		std::vector<double> Variations;
	};

	// On a quiet machine the repetitions of a benchmark agree within a few percent. Where they did not, a
	// ratio compares times taken under different loads, and the table says so.
	void PrintVariation(std::vector<double> Variations)
	{
		if (Variations.empty())
		{
			return;
		}
		std::sort(Variations.begin(), Variations.end());
		const double Typical = Variations[Variations.size() / 2];
		std::printf("Repetitions of a benchmark varied by %.0f%% (median coefficient of variation).\n", Typical * 100);
		constexpr double QuietVariation = 0.1;
		if (Typical > QuietVariation)
		{
			std::printf("The machine was busy during this run: a ratio may be off by as much; run again, pinned to a core.\n");
		}
	}

	void PrintRatioRow(const std::map<std::string, double>& Medians, const char* Operation, const char* Name)
	{
		const std::string Prefix = std::string(Operation) + "/" + Name + "/";
		const auto Ours = Medians.find(Prefix + Libraries[0]);
		if (Ours == Medians.end())
		{
			return;
		}
		std::printf("%-16s %-14s", Operation, Name);
		for (int32 Peer = 1; Peer < 3; ++Peer)
		{
			const auto Theirs = Medians.find(Prefix + Libraries[Peer]);
			if (Theirs == Medians.end())
			{
				std::printf(" %10s", "-");
			}
			else
			{
				std::printf(" %10.2f", Theirs->second / Ours->second);
			}
		}
		std::printf("\n");
	}

	// Parse alone and parse with release stand next to each other, document by document.
	void PrintSpeedRatios(const std::map<std::string, double>& Medians)
	{
		std::printf("\nSpeed of Ostrelle relative to each peer (peer median time / ours; above 1 is faster):\n");
		std::printf("%-16s %-14s %10s %10s\n", "operation", "document", "nlohmann", "RapidJSON");
		for (const char* Name : DocumentNames)
		{
			for (const char* Operation : ParseOperations)
			{
				PrintRatioRow(Medians, Operation, Name);
			}
		}
		for (const char* Operation : WriteOperations)
		{
			for (const char* Name : DocumentNames)
			{
				PrintRatioRow(Medians, Operation, Name);
			}
		}
		std::printf("Peers linked into this program run on its allocator: nlohmann/json allocates through global operator\n"
					"new, which FMemory replaces, and is faster on it than on the C library's allocator, so its ratios are\n"
					"conservative. RapidJSON takes its memory from the C library.\n");
	}

	// Bytes held for blocks: the C library's heap in use (less the large blocks FMemory keeps freed for
	// reuse) and the pages of FMemory's pool, which serves the small blocks of both libraries.
	size_t HeldBytes()
	{
		const struct mallinfo2 Info = mallinfo2();
		const FMemoryPoolStats Pool = FMemory::GetPoolStats();
		return Info.uordblks + Info.hblkhd - Pool.KeptLargeBlockBytes + Pool.PageBytes;
	}

	size_t StatusKilobytes(const char* Field)
	{
		std::ifstream Status("/proc/self/status");
		std::string Line;
		const std::string Prefix = std::string(Field) + ":";
		while (std::getline(Status, Line))
		{
			if (Line.compare(0, Prefix.size(), Prefix) == 0)
			{
				return std::stoul(Line.substr(Prefix.size()));
			}
		}
		return 0;
	}

	struct FMemoryUse
	{
		size_t RetainedBytes = 0;
		size_t PeakBytes = 0;
	};

	constexpr const char* MemoryChildOption = "--memory-child=";

	// In the measuring process, of one library on one document: the memory held for the live document
	// (blocks from the C library and pool pages), and the growth of peak resident memory while parsing,
	// from a peak reset just before.
	FMemoryUse MeasureHere(const FBenchDocument& Document, bool bOurs)
	{
		FMemory::Trim();
		malloc_trim(0);
		const int ClearRefs = open("/proc/self/clear_refs", O_WRONLY);
		if (ClearRefs >= 0)
		{
			// "5" resets the peak resident set size to the current one.
			static_cast<void>(write(ClearRefs, "5", 1));
			close(ClearRefs);
		}
		const size_t ResidentBefore = StatusKilobytes("VmRSS") * 1024;
		const size_t HeldBefore = HeldBytes();
		auto Measure = [ResidentBefore, HeldBefore]
		{
			return FMemoryUse{HeldBytes() - HeldBefore, StatusKilobytes("VmHWM") * 1024 - ResidentBefore};
		};
		if (bOurs)
		{
			const TSharedPtr<FJsonObject> Object = ParseOstrelle(Document.Text);
			return Measure();
		}
		const nlohmann::json Parsed = nlohmann::json::parse(Document.Utf8);
		return Measure();
	}

	// Runs this program again for one measurement, so that the heap holds no memory freed by earlier work
	// that the parse could reuse without it showing.
	FMemoryUse MeasureInFreshProcess(size_t DocumentIndex, bool bOurs)
	{
		int Pipe[2];
		if (pipe(Pipe) != 0)
		{
			return {};
		}
		const pid_t Child = fork();
		if (Child == 0)
		{
			dup2(Pipe[1], STDOUT_FILENO);
			close(Pipe[0]);
			// Resident memory in small pages only: FMemory's pool asks for huge pages, and growth counted in
			// 2 MiB steps would say more about where a step boundary fell than about either library.
			prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
			const std::string Option = std::string(MemoryChildOption) + std::to_string(DocumentIndex) + (bOurs ? ":ours" : ":peer");
			execl("/proc/self/exe", "JsonBenchmarks", Option.c_str(), static_cast<char*>(nullptr));
			_exit(1);
		}
		close(Pipe[1]);
		FMemoryUse Use;
		FILE* Output = fdopen(Pipe[0], "r");
		if (std::fscanf(Output, "%zu %zu", &Use.RetainedBytes, &Use.PeakBytes) != 2)
		{
			Use = {};
		}
		std::fclose(Output);
		waitpid(Child, nullptr, 0);
		return Use;
	}

	void PrintMemoryRatios()
	{
		std::printf("\nMemory of a parsed document (MB, and ours relative to nlohmann/json), each in a fresh process:\n");
		std::printf("%-14s %-10s %10s %10s %10s\n", "document", "measure", "Ostrelle", "nlohmann", "ratio");
		for (size_t Index = 0; Index < GetDocuments().size(); ++Index)
		{
			const FMemoryUse Ours = MeasureInFreshProcess(Index, true);
			const FMemoryUse Theirs = MeasureInFreshProcess(Index, false);
			const char* Name = GetDocuments()[Index].Name.c_str();
			std::printf("%-14s %-10s %10.2f %10.2f %10.2f\n", Name, "retained", Ours.RetainedBytes / 1e6, Theirs.RetainedBytes / 1e6,
				double(Ours.RetainedBytes) / double(Theirs.RetainedBytes));
			std::printf("%-14s %-10s %10.2f %10.2f %10.2f\n", Name, "peak", Ours.PeakBytes / 1e6, Theirs.PeakBytes / 1e6,
				double(Ours.PeakBytes) / double(Theirs.PeakBytes));
		}
	}
}

int main(int ArgumentCount, char** Arguments)
{
	if (ArgumentCount == 2 && std::strncmp(Arguments[1], MemoryChildOption, std::strlen(MemoryChildOption)) == 0)
	{
		size_t DocumentIndex = 0;
		char Library[8] = {};
		if (!LoadDocuments() || std::sscanf(Arguments[1] + std::strlen(MemoryChildOption), "%zu:%7s", &DocumentIndex, Library) != 2
			|| DocumentIndex >= GetDocuments().size())
		{
			return 1;
		}
		const FMemoryUse Use = MeasureHere(GetDocuments()[DocumentIndex], std::strcmp(Library, "ours") == 0);
		std::printf("%zu %zu\n", Use.RetainedBytes, Use.PeakBytes);
		return 0;
	}

	// A filtered run is for looking at some speeds; the memory table belongs to full runs.
	const bool bFiltered = std::any_of(Arguments + 1, Arguments + ArgumentCount,
		[](const char* Argument) { return std::strncmp(Argument, "--benchmark_filter", 18) == 0; });
	// Repetitions of all benchmarks run in random order, so that a change in the machine's load weighs on
	// every library alike; a command line that says otherwise wins.
	std::vector<char*> WithDefaults(Arguments, Arguments + ArgumentCount);
	char Interleaving[] = "--benchmark_enable_random_interleaving=true";
	WithDefaults.insert(WithDefaults.begin() + 1, Interleaving);
	ArgumentCount = int(WithDefaults.size());
	Arguments = WithDefaults.data();
	benchmark::Initialize(&ArgumentCount, Arguments);
	if (benchmark::ReportUnrecognizedArguments(ArgumentCount, Arguments) || !LoadDocuments())
	{
		return 1;
	}
	ParseDocumentsToWrite();
	RegisterBenchmarks();
	FMedianReporter Reporter;
	benchmark::RunSpecifiedBenchmarks(&Reporter);
	PrintSpeedRatios(Reporter.Medians);
	PrintVariation(Reporter.Variations);
	if (!bFiltered)
	{
		PrintMemoryRatios();
	}
	benchmark::Shutdown();
	return 0;
}
