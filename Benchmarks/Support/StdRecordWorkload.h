// The record workload as plain standard-library structs: the form the peer libraries (nlohmann/json,
// Boost.Describe with Boost.JSON) convert. Member names equal the JSON keys that the reflected twin in
// RecordWorkload.h exports, so every library writes the same document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace StdRecordWorkload
{
	enum class Status
	{
		Active,
		Suspended,
		Closed
	};

	struct Location
	{
		std::string city;
		double latitude = 0.0;
		double longitude = 0.0;
	};

	struct Event
	{
		std::int64_t timestamp = 0;
		std::string kind;
		bool bOk = false;
		double amount = 0.0;
	};

	struct Record
	{
		std::int32_t id = 0;
		std::int64_t created = 0;
		double balance = 0.0;
		float score = 0.0f;
		bool bActive = false;
		std::string name;
		Status status = Status::Active;
		std::vector<std::int32_t> counts;
		std::map<std::string, std::int32_t> attributes;
		Location location;
		std::vector<Event> history;
	};

	struct RecordBatch
	{
		std::vector<Record> records;
	};

	// The same Count records on every call and every machine (a fixed-seed generator).
	RecordBatch MakeRecordBatch(int Count);
}
