// FOutputDevice: a sink for text messages with a verbosity and a category, such as the global log GLog
// and the warning device GWarn that text import reports to. Both global devices write to every
// installed FLogCapture and, when none is installed, to standard error in the log's line format
// ("Diagnostics/Log.h"; a message without category is printed without the "<Category>: " part).
// Messages never stop the process here: only OSTRELLE_LOG with Fatal aborts.
#pragma once

#include "CoreTypes.h"
#include "Diagnostics/Log.h"
#include "Strings/Name.h"
#include "Strings/String.h"

class OSTRELLE_CORE_EXPORT FOutputDevice
{
public:
	constexpr FOutputDevice() = default;
	virtual ~FOutputDevice();

	// Receives one message (NUL-terminated, as formatted; a trailing line break is part of it).
	// Implementations must be thread-safe when the device is shared between threads.
	virtual void Serialize(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category) = 0;

	// Message at verbosity Log without category.
	void Log(const FString& Message) { Serialize(Message.GetChars(), ELogVerbosity::Log, FName()); }

	// Formats with printf conversions ("Strings/StringFormat.h") and sends the text without category.
	template<class... Args>
	void Logf(ELogVerbosity Verbosity, TFormatFor<Args...> Format, const Args&... Arguments)
	{
		const std::array<FFormatArg, sizeof...(Args)> Packed = StringFormat::PackArgs(Arguments...);
		LogfImpl(Verbosity, Format.Get(), Packed.data(), static_cast<int32>(Packed.size()));
	}

	// The formatted entry point behind Logf.
	void LogfImpl(ELogVerbosity Verbosity, const char16_t* Format, const FFormatArg* Args, int32 ArgCount);
};

// The global log (where OSTRELLE_LOG writes) and the global warning device. Never null unless a program
// sets them so; a program may point them at its own device.
extern OSTRELLE_CORE_EXPORT FOutputDevice* GLog;
extern OSTRELLE_CORE_EXPORT FOutputDevice* GWarn;
