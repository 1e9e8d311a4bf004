/*
 * Gives the reflected record types their names and properties, and fills them from the
 * standard-library batch. The descriptions tie each property name to a member pointer, so nested
 * values are reached step by step: from the batch to its records, and from a record to its status,
 * location and history. MakeRecordBatch copies in source order, so a record has the same index in
 * both batches.
 */
#include "RecordWorkload.h"

namespace
{
	const char16_t* const BenchmarkPackage = u"/Script/OstrelleBenchmarks";
}

void DescribeType(TEnumDescriber<ERecordStatus>& Type)
{
	Type.Name(u"ERecordStatus").Package(BenchmarkPackage);
	Type.Entry(u"Active", ERecordStatus::Active).Entry(u"Suspended", ERecordStatus::Suspended).Entry(u"Closed", ERecordStatus::Closed);
}

void FRecordLocation::DescribeType(TStructDescriber<FRecordLocation>& Type)
{
	Type.Name(u"RecordLocation").Package(BenchmarkPackage);
	Type.Property(u"City", &FRecordLocation::City);
	Type.Property(u"Latitude", &FRecordLocation::Latitude);
	Type.Property(u"Longitude", &FRecordLocation::Longitude);
}

void FRecordEvent::DescribeType(TStructDescriber<FRecordEvent>& Type)
{
	Type.Name(u"RecordEvent").Package(BenchmarkPackage);
	Type.Property(u"Timestamp", &FRecordEvent::Timestamp);
	Type.Property(u"Kind", &FRecordEvent::Kind);
	Type.Property(u"bOk", &FRecordEvent::bOk);
	Type.Property(u"Amount", &FRecordEvent::Amount);
}

void FRecord::DescribeType(TStructDescriber<FRecord>& Type)
{
	Type.Name(u"Record").Package(BenchmarkPackage);
	Type.Property(u"Id", &FRecord::Id);
	Type.Property(u"Created", &FRecord::Created);
	Type.Property(u"Balance", &FRecord::Balance);
	Type.Property(u"Score", &FRecord::Score);
	Type.Property(u"bActive", &FRecord::bActive);
	Type.Property(u"Name", &FRecord::Name);
	Type.Property(u"Status", &FRecord::Status);
	Type.Property(u"Counts", &FRecord::Counts);
	Type.Property(u"Attributes", &FRecord::Attributes);
	Type.Property(u"Location", &FRecord::Location);
	Type.Property(u"History", &FRecord::History);
}

void FRecordBatch::DescribeType(TStructDescriber<FRecordBatch>& Type)
{
	Type.Name(u"RecordBatch").Package(BenchmarkPackage);
	Type.Property(u"Records", &FRecordBatch::Records);
}

FRecordBatch MakeRecordBatch(const StdRecordWorkload::RecordBatch& Source)
{
	FRecordBatch Batch;
	// The size is narrowed to int32, so the batch must hold fewer than 2^31 records.
	Batch.Records.Reserve(static_cast<int32>(Source.records.size()));
	for (const StdRecordWorkload::Record& From : Source.records)
	{
		// AddDefaulted returns the new element's index. The reference is used only until the next
		// add, as growing an array can move its elements.
		FRecord& To = Batch.Records[Batch.Records.AddDefaulted()];
		To.Id = From.id;
		To.Created = From.created;
		To.Balance = From.balance;
		To.Score = From.score;
		To.bActive = From.bActive;
		To.Name = FString::FromUtf8(From.name);
		// The cast carries the bare number across, so both enums must list their values in the
		// same order: 1 is Suspended in each.
		To.Status = static_cast<ERecordStatus>(From.status);
		for (std::int32_t Count : From.counts)
		{
			To.Counts.Add(Count);
		}
		// std::map iterates in key order, so Agility is added before Strength although the
		// generator draws Strength first.
		for (const auto& [Key, Value] : From.attributes)
		{
			To.Attributes.Add(FString::FromUtf8(Key), Value);
		}
		To.Location.City = FString::FromUtf8(From.location.city);
		To.Location.Latitude = From.location.latitude;
		To.Location.Longitude = From.location.longitude;
		for (const StdRecordWorkload::Event& Event : From.history)
		{
			FRecordEvent& Entry = To.History[To.History.AddDefaulted()];
			Entry.Timestamp = Event.timestamp;
			Entry.Kind = FString::FromUtf8(Event.kind);
			Entry.bOk = Event.bOk;
			Entry.Amount = Event.amount;
		}
	}
	return Batch;
}
