// How the peer libraries see the standard-library record workload: nlohmann/json through its type
// macros, Boost.JSON through Boost.Describe. Both directions come from these declarations, so the
// export and import benchmarks share them. Include only where both peers are available.
#pragma once

#include <boost/describe.hpp>
#include <nlohmann/json.hpp>

#include "StdRecordWorkload.h"

namespace StdRecordWorkload
{
	NLOHMANN_JSON_SERIALIZE_ENUM(Status, {{Status::Active, "Active"}, {Status::Suspended, "Suspended"}, {Status::Closed, "Closed"}})
	NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Location, city, latitude, longitude)
	NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Event, timestamp, kind, bOk, amount)
	NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, id, created, balance, score, bActive, name, status, counts, attributes, location, history)
	NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RecordBatch, records)

	BOOST_DESCRIBE_ENUM(Status, Active, Suspended, Closed)
	BOOST_DESCRIBE_STRUCT(Location, (), (city, latitude, longitude))
	BOOST_DESCRIBE_STRUCT(Event, (), (timestamp, kind, bOk, amount))
	BOOST_DESCRIBE_STRUCT(Record, (), (id, created, balance, score, bActive, name, status, counts, attributes, location, history))
	BOOST_DESCRIBE_STRUCT(RecordBatch, (), (records))
}
