/*
 * Passes log messages with their category and verbosity to the device GLog points to, and drops
 * them while it is null.
 */
#include "Diagnostics/Log.h"

#include <cstdlib>

#include "Diagnostics/OutputDevice.h"

FLogCategory LogSerialization(u"LogSerialization");

const char16_t* ToString(ELogVerbosity Verbosity)
{
	switch (Verbosity)
	{
	case ELogVerbosity::NoLogging: return u"NoLogging";
	case ELogVerbosity::Fatal: return u"Fatal";
	case ELogVerbosity::Error: return u"Error";
	case ELogVerbosity::Warning: return u"Warning";
	case ELogVerbosity::Display: return u"Display";
	case ELogVerbosity::Log: return u"Log";
	case ELogVerbosity::Verbose: return u"Verbose";
	case ELogVerbosity::VeryVerbose: return u"VeryVerbose";
	}
	// Reached when the value matches no case.
	return u"Unknown";
}

FLogCategory::FLogCategory(const char16_t* InName, ELogVerbosity DefaultVerbosity)
	: Name(InName)
	, CurrentVerbosity(DefaultVerbosity)
{
}

// The category's current verbosity is not consulted, so a call here is forwarded whatever that
// level is.
void FLog::Write(const FLogCategory& Category, ELogVerbosity Verbosity, const FString& Message)
{
	if (GLog != nullptr)
	{
		GLog->Serialize(Message.GetChars(), Verbosity, Category.GetName());
	}
}

void FLog::WriteFatal(const FLogCategory& Category, const FString& Message)
{
	Write(Category, ELogVerbosity::Fatal, Message);
	// Aborts even when no device received the message.
	std::abort();
}
