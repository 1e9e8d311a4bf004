// JSON text -> struct on the record workload (10,000 records, condensed text): the converter's
// JsonObjectStringToUStruct beside nlohmann/json (parse, then get) and Boost.JSON with Boost.Describe
// (parse, then value_to), and the import alone from a document parsed beforehand (JsonObjectToUStruct
// beside get and value_to on a parsed value). Every library reads the same text, each in its own string
// type (UTF-16 FString here, UTF-8 std::string for the peers), into a fresh batch on every call that is
// destroyed within the call, as the peers' results are. Read the results as ratios of the times.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "JsonObjectConverter.h"
#include "RecordWorkload.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "StdRecordPeers.h"
#include "Values/JsonObject.h"

namespace
{
	constexpr int RecordCount = 10000;

	// The workload's document, as the peers write it.
	const std::string& GetText()
	{
		static const std::string Text = nlohmann::json(StdRecordWorkload::MakeRecordBatch(RecordCount)).dump();
		return Text;
	}

	const FString& GetText16()
	{
		static const FString Text = FString::FromUtf8(GetText());
		return Text;
	}

	const TSharedRef<FJsonObject>& GetDocument()
	{
		static const TSharedRef<FJsonObject> Document = [] {
			TSharedPtr<FJsonObject> Parsed;
			TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(GetText16());
			FJsonSerializer::ReadObject(*Reader, Parsed);
			return Parsed.IsValid() ? Parsed.ToSharedRef() : MakeShared<FJsonObject>();
		}();
		return Document;
	}

	// Every library must have read every record; a benchmark that did less work would not compare.
	void CheckRecordCount(benchmark::State& State, size_t Count)
	{
		if (Count != RecordCount)
		{
			State.SkipWithError("the batch did not import whole");
		}
	}

	// The converter must also have read every value: its batch exports to the same text as the
	// workload's own reflected batch.
	void CheckImportedValues(benchmark::State& State)
	{
		FRecordBatch Imported;
		FString ImportedText;
		FString ExpectedText;
		const FRecordBatch Expected = MakeRecordBatch(StdRecordWorkload::MakeRecordBatch(RecordCount));
		if (!FJsonObjectConverter::JsonObjectStringToUStruct(GetText16(), StaticStruct<FRecordBatch>(), &Imported, 0, 0, false, nullptr, nullptr)
			|| !FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FRecordBatch>(), &Imported, ImportedText, 0, 0, 0, nullptr, false)
			|| !FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FRecordBatch>(), &Expected, ExpectedText, 0, 0, 0, nullptr, false)
			|| !(ImportedText == ExpectedText))
		{
			State.SkipWithError("the imported batch differs from the workload");
		}
	}

	// Times Import(Batch) into a fresh reflected batch per call.
	template<class FImport>
	void MeasureImport(benchmark::State& State, FImport&& Import)
	{
		size_t Count = 0;
		for (auto _ : State)
		{
			FRecordBatch Batch;
			const bool bImported = Import(Batch);
			benchmark::DoNotOptimize(bImported);
			benchmark::DoNotOptimize(Batch.Records.GetData());
			Count = bImported ? static_cast<size_t>(Batch.Records.Num()) : 0;
		}
		CheckRecordCount(State, Count);
	}

	// Times Import(), which returns a fresh standard-library batch per call.
	template<class FImport>
	void MeasurePeerImport(benchmark::State& State, FImport&& Import)
	{
		size_t Count = 0;
		for (auto _ : State)
		{
			const StdRecordWorkload::RecordBatch Batch = Import();
			benchmark::DoNotOptimize(Batch.records.data());
			Count = Batch.records.size();
		}
		CheckRecordCount(State, Count);
	}

	void ImportRecordsText_Ostrelle(benchmark::State& State)
	{
		CheckImportedValues(State);
		const FString& Text = GetText16();
		MeasureImport(State, [&](FRecordBatch& Batch) {
			return FJsonObjectConverter::JsonObjectStringToUStruct(Text, StaticStruct<FRecordBatch>(), &Batch, 0, 0, false, nullptr, nullptr);
		});
	}
	BENCHMARK(ImportRecordsText_Ostrelle)->Unit(benchmark::kMillisecond);

	void ImportRecordsText_Nlohmann(benchmark::State& State)
	{
		const std::string& Text = GetText();
		MeasurePeerImport(State, [&] { return nlohmann::json::parse(Text).get<StdRecordWorkload::RecordBatch>(); });
	}
	BENCHMARK(ImportRecordsText_Nlohmann)->Unit(benchmark::kMillisecond);

	void ImportRecordsText_BoostJson(benchmark::State& State)
	{
		const std::string& Text = GetText();
		MeasurePeerImport(State, [&] { return boost::json::value_to<StdRecordWorkload::RecordBatch>(boost::json::parse(Text)); });
	}
	BENCHMARK(ImportRecordsText_BoostJson)->Unit(benchmark::kMillisecond);

	void ImportRecordsDocument_Ostrelle(benchmark::State& State)
	{
		const TSharedRef<FJsonObject>& Document = GetDocument();
		MeasureImport(State, [&](FRecordBatch& Batch) {
			return FJsonObjectConverter::JsonObjectToUStruct(Document, StaticStruct<FRecordBatch>(), &Batch, 0, 0, false, nullptr, nullptr);
		});
	}
	BENCHMARK(ImportRecordsDocument_Ostrelle)->Unit(benchmark::kMillisecond);

	void ImportRecordsDocument_Nlohmann(benchmark::State& State)
	{
		const nlohmann::json Document = nlohmann::json::parse(GetText());
		MeasurePeerImport(State, [&] { return Document.get<StdRecordWorkload::RecordBatch>(); });
	}
	BENCHMARK(ImportRecordsDocument_Nlohmann)->Unit(benchmark::kMillisecond);

	void ImportRecordsDocument_BoostJson(benchmark::State& State)
	{
		const boost::json::value Document = boost::json::parse(GetText());
		MeasurePeerImport(State, [&] { return boost::json::value_to<StdRecordWorkload::RecordBatch>(Document); });
	}
	BENCHMARK(ImportRecordsDocument_BoostJson)->Unit(benchmark::kMillisecond);
}
