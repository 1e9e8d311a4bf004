// Log categories and the OSTRELLE_LOG macro.
//
// A library declares each category in a public header and defines it in one source file:
//     extern OSTRELLE_JSON_EXPORT FLogCategory LogJson;        // header
//     FLogCategory LogJson(u"LogJson");                        // .cpp
// and logs with a literal printf-style format (checked at compile time, see "Strings/StringFormat.h"):
//     OSTRELLE_LOG(LogJson, Error, u"Unhandled property type '%s'", TypeName);
// The message is formatted only when the category lets the verbosity through. Messages go to the global
// log device GLog ("Diagnostics/OutputDevice.h"), which writes them to every installed FLogCapture and,
// when none is installed, to standard error as one UTF-8 line:
//     "<Category>: <Verbosity>: <Message>"   e.g. "LogJson: Error: Unhandled property type 'Foo'"
//     "<Category>: <Message>"                for the verbosity Log, which is the common case
// A Fatal message is written (to standard error even while a capture is installed) and then the process
// aborts. Thread-safe: categories, the macro and the global log may be used from any thread.
#pragma once

#include <atomic>

#include "CoreTypes.h"
#include "Strings/Name.h"
#include "Strings/String.h"

enum class ELogVerbosity : uint8
{
	NoLogging = 0,
	Fatal,
	Error,
	Warning,
	Display,
	Log,
	Verbose,
	VeryVerbose,
};

// "Fatal", "Error", ... as written in log lines; "NoLogging" for NoLogging.
OSTRELLE_CORE_EXPORT const char16_t* ToString(ELogVerbosity Verbosity);

class OSTRELLE_CORE_EXPORT FLogCategory
{
public:
	// Messages of DefaultVerbosity and more severe ones pass: with Log, everything from Fatal to Log is
	// written and Verbose and VeryVerbose are dropped.
	explicit FLogCategory(const char16_t* Name, ELogVerbosity DefaultVerbosity = ELogVerbosity::Log);
	FLogCategory(const FLogCategory&) = delete;
	FLogCategory& operator=(const FLogCategory&) = delete;

	// Whether a message of this verbosity is dropped. Fatal is never suppressed, whatever the setting,
	// so an impossible state always stops the process; NoLogging messages always are.
	bool IsSuppressed(ELogVerbosity Verbosity) const
	{
		return Verbosity != ELogVerbosity::Fatal
			&& (Verbosity == ELogVerbosity::NoLogging || Verbosity > CurrentVerbosity.load(std::memory_order_relaxed));
	}

	// NoLogging drops everything but Fatal.
	void SetVerbosity(ELogVerbosity Verbosity) { CurrentVerbosity.store(Verbosity, std::memory_order_relaxed); }
	ELogVerbosity GetVerbosity() const { return CurrentVerbosity.load(std::memory_order_relaxed); }
	const FName& GetName() const { return Name; }

private:
	FName Name;
	std::atomic<ELogVerbosity> CurrentVerbosity;
};

// Core's category for archives and other serialization.
extern OSTRELLE_CORE_EXPORT FLogCategory LogSerialization;

struct OSTRELLE_CORE_EXPORT FLog
{
	// Sends a formatted message to GLog without looking at the category's gate.
	static void Write(const FLogCategory& Category, ELogVerbosity Verbosity, const FString& Message);
	// Sends a Fatal message to GLog (the global device also writes it to standard error), then aborts.
	[[noreturn]] static void WriteFatal(const FLogCategory& Category, const FString& Message);

	template<class... Args>
	static void Writef(const FLogCategory& Category, ELogVerbosity Verbosity, TFormatFor<Args...> Format, const Args&... Arguments)
	{
		FString Message;
		StringFormat::AppendTo(Message, Format.Get(), Arguments...);
		Write(Category, Verbosity, Message);
	}

	template<class... Args>
	[[noreturn]] static void WriteFatalf(const FLogCategory& Category, TFormatFor<Args...> Format, const Args&... Arguments)
	{
		FString Message;
		StringFormat::AppendTo(Message, Format.Get(), Arguments...);
		WriteFatal(Category, Message);
	}
};

// OSTRELLE_LOG(Category, Verbosity, Format, Args...): Verbosity is a bare ELogVerbosity name (Error,
// Warning, ...). The arguments are evaluated only when the message passes the category's gate.
#define OSTRELLE_LOG(Category, Verbosity, Format, ...) \
	do \
	{ \
		if constexpr (::ELogVerbosity::Verbosity == ::ELogVerbosity::Fatal) \
		{ \
			::FLog::WriteFatalf((Category), Format __VA_OPT__(, ) __VA_ARGS__); \
		} \
		else if (!(Category).IsSuppressed(::ELogVerbosity::Verbosity)) \
		{ \
			::FLog::Writef((Category), ::ELogVerbosity::Verbosity, Format __VA_OPT__(, ) __VA_ARGS__); \
		} \
	} while (false)
