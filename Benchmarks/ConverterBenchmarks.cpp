// Struct -> JSON text on the record workload (10,000 records, condensed text): the converter's
// UStructToJsonObjectString beside nlohmann/json (type macros, dump) and Boost.Describe with Boost.JSON
// (value_from, serialize), in the same run. Each library writes its own string type: UTF-16 FString
// here, UTF-8 std::string for the peers, and every library writes into a fresh string on every call, as
// a caller that keeps each text does. The peers allocate through global operator new, which FMemory
// replaces in this program, and run faster on it than on the C library's allocator, so the ratios
// against them are conservative. Read the results as ratios of the times.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "JsonObjectConverter.h"
#include "RecordWorkload.h"
#include "StdRecordPeers.h"

namespace
{
	constexpr int RecordCount = 10000;

	const StdRecordWorkload::RecordBatch& GetStdBatch()
	{
		static const StdRecordWorkload::RecordBatch Batch = StdRecordWorkload::MakeRecordBatch(RecordCount);
		return Batch;
	}

	const FRecordBatch& GetReflectedBatch()
	{
		static const FRecordBatch Batch = MakeRecordBatch(GetStdBatch());
		return Batch;
	}

	void ExportRecords_Ostrelle(benchmark::State& State)
	{
		const FRecordBatch& Batch = GetReflectedBatch();
		int32 Length = 0;
		for (auto _ : State)
		{
			FString Text;
			const bool bWritten = FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FRecordBatch>(), &Batch, Text, 0, 0, 0, nullptr, false);
			benchmark::DoNotOptimize(bWritten);
			benchmark::DoNotOptimize(Text.GetChars());
			Length = Text.Len();
		}
		State.counters["chars"] = static_cast<double>(Length);
	}
	BENCHMARK(ExportRecords_Ostrelle)->Unit(benchmark::kMillisecond);

	void ExportRecords_Nlohmann(benchmark::State& State)
	{
		const StdRecordWorkload::RecordBatch& Batch = GetStdBatch();
		std::string Text;
		for (auto _ : State)
		{
			Text = nlohmann::json(Batch).dump();
			benchmark::DoNotOptimize(Text.data());
		}
		State.counters["chars"] = static_cast<double>(Text.size());
	}
	BENCHMARK(ExportRecords_Nlohmann)->Unit(benchmark::kMillisecond);

	void ExportRecords_BoostJson(benchmark::State& State)
	{
		const StdRecordWorkload::RecordBatch& Batch = GetStdBatch();
		std::string Text;
		for (auto _ : State)
		{
			Text = boost::json::serialize(boost::json::value_from(Batch));
			benchmark::DoNotOptimize(Text.data());
		}
		State.counters["chars"] = static_cast<double>(Text.size());
	}
	BENCHMARK(ExportRecords_BoostJson)->Unit(benchmark::kMillisecond);
}
