/*
 * Records each delivered message in every installed capture, and prints it to stderr when there is
 * no capture or the message is fatal. Captures link themselves into a list for their lifetime, and
 * one mutex guards both the list and the records.
 */
#include "Diagnostics/LogCapture.h"

#include <cstdio>
#include <mutex>

#include "LogRouting.h"
#include "Strings/StringConversion.h"

namespace
{
	// Constant-initialised, so logging works from static initialisers of any library.
	constinit std::mutex GRoutingMutex;
	constinit FLogCapture* GFirstCapture = nullptr;

	void WriteLine(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category)
	{
		FString Line;
		if (!Category.IsNone())
		{
			Line.Append(Category.ToStringView());
			Line.Append(u": ");
		}
		// The plain Log level goes unnamed: a warning prints as "LogSerialization: Warning: text",
		// a Log message as "LogSerialization: text".
		if (Verbosity != ELogVerbosity::Log)
		{
			Line.Append(ToString(Verbosity));
			Line.Append(u": ");
		}
		Line.Append(Message);
		// A message that already ends its line is not given a second line break.
		if (!Line.EndsWith(u"\n"))
		{
			Line.AppendChar(u'\n');
		}
		const std::string Utf8 = StringConv::Utf16ToUtf8(Line.View(), StringConv::ELoneSurrogates::Replace);
		std::fwrite(Utf8.data(), 1, Utf8.size(), stderr);
		std::fflush(stderr);
	}
}

FLogCapture::FLogCapture()
{
	FLogRouting::Install(*this);
}

FLogCapture::~FLogCapture()
{
	FLogRouting::Remove(*this);
}

void FLogCapture::Clear()
{
	FLogRouting::Clear(*this);
}

void FLogRouting::Install(FLogCapture& Capture)
{
	std::lock_guard Lock(GRoutingMutex);
	// The newest capture goes first; the list owns none of them.
	Capture.Next = GFirstCapture;
	GFirstCapture = &Capture;
}

void FLogRouting::Remove(FLogCapture& Capture)
{
	std::lock_guard Lock(GRoutingMutex);
	// Walking the links themselves lets captures be removed in any order, the first included.
	for (FLogCapture** Link = &GFirstCapture; *Link != nullptr; Link = &(*Link)->Next)
	{
		if (*Link == &Capture)
		{
			*Link = Capture.Next;
			break;
		}
	}
}

void FLogRouting::Clear(FLogCapture& Capture)
{
	// Another thread may be appending to these records in Deliver.
	std::lock_guard Lock(GRoutingMutex);
	Capture.Records.clear();
}

void FLogRouting::Deliver(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category)
{
	// Held through the printing too, so lines from different threads do not mix. Nothing called
	// below may log through here, since std::mutex is not recursive.
	std::lock_guard Lock(GRoutingMutex);
	for (FLogCapture* Capture = GFirstCapture; Capture != nullptr; Capture = Capture->Next)
	{
		Capture->Records.push_back(FLogRecord{Category.IsNone() ? FString() : Category.ToString(), Verbosity, FString(Message)});
	}
	// A fatal message is printed even when captured, because records in memory are lost if the
	// process then aborts.
	if (GFirstCapture == nullptr || Verbosity == ELogVerbosity::Fatal)
	{
		WriteLine(Message, Verbosity, Category);
	}
}
