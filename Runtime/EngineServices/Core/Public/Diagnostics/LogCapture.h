// FLogCapture: records every message that reaches the global devices GLog and GWarn while it exists
// (tests use it to check log output). Construction installs it, destruction removes it; several may be
// installed at once and each receives every message. While any capture is installed, messages are not
// written to standard error (except Fatal ones), so tests stay quiet.
//
// Thread-safe: messages from any thread are recorded under a lock. GetRecords hands out the list
// itself, so read it when no other thread is logging (e.g. after joining them).
#pragma once

#include <vector>

#include "CoreTypes.h"
#include "Diagnostics/Log.h"
#include "Strings/String.h"

struct FLogRecord
{
	// The category's name; empty for messages sent to a device without category.
	FString Category;
	ELogVerbosity Verbosity = ELogVerbosity::Log;
	// Exactly as formatted, trailing line breaks included.
	FString Message;
};

class OSTRELLE_CORE_EXPORT FLogCapture
{
public:
	using FLogRecord = ::FLogRecord;

	FLogCapture();
	~FLogCapture();
	FLogCapture(const FLogCapture&) = delete;
	FLogCapture& operator=(const FLogCapture&) = delete;

	const std::vector<FLogRecord>& GetRecords() const { return Records; }
	void Clear();

private:
	friend struct FLogRouting;

	std::vector<FLogRecord> Records;
	FLogCapture* Next = nullptr;
};
