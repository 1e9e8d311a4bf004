// The record workload as reflected structs, for the converter benchmarks (export and import): 10,000
// records of scalars, a string, an enum, an integer array, a string-keyed map, a nested struct and an
// array of nested structs, with fixed content. Its twin in StdRecordWorkload.h holds the same values in
// standard-library types for the peer libraries; MakeRecordBatch converts from it, so both sides convert
// the same data.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Declaration/ReflectedType.h"
#include "StdRecordWorkload.h"
#include "Strings/String.h"

enum class ERecordStatus : uint8
{
	Active,
	Suspended,
	Closed
};

void DescribeType(TEnumDescriber<ERecordStatus>& Type);

struct FRecordLocation
{
	FString City;
	double Latitude = 0.0;
	double Longitude = 0.0;

	static void DescribeType(TStructDescriber<FRecordLocation>& Type);
};

struct FRecordEvent
{
	int64 Timestamp = 0;
	FString Kind;
	bool bOk = false;
	double Amount = 0.0;

	static void DescribeType(TStructDescriber<FRecordEvent>& Type);
};

struct FRecord
{
	int32 Id = 0;
	int64 Created = 0;
	double Balance = 0.0;
	float Score = 0.0f;
	bool bActive = false;
	FString Name;
	ERecordStatus Status = ERecordStatus::Active;
	TArray<int32> Counts;
	TMap<FString, int32> Attributes;
	FRecordLocation Location;
	TArray<FRecordEvent> History;

	static void DescribeType(TStructDescriber<FRecord>& Type);
};

struct FRecordBatch
{
	TArray<FRecord> Records;

	static void DescribeType(TStructDescriber<FRecordBatch>& Type);
};

// The reflected copy of the standard-library batch.
FRecordBatch MakeRecordBatch(const StdRecordWorkload::RecordBatch& Source);
