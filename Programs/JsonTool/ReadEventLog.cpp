/*
 * Prints what the reader reports, one line per event, through an FUtf8Output. WriteReadEvents
 * keeps a stack of open containers that gives the indentation and tells whether a member name is
 * due. Names and string values pass through QuoteJsonString, so their line feeds cannot break a
 * log line. Output is left buffered: the caller still has to call Finish on it.
 */
#include "ReadEventLog.h"

#include "Containers/Array.h"
#include "OutputText.h"
#include "Serialization/JsonWriter.h"
#include "SourceTextReader.h"

namespace
{
	// The names go out through WriteAscii and so must stay ASCII. The return after the switch
	// covers a value with no case.
	const char* GetEventName(EJsonReadEvent Event)
	{
		switch (Event)
		{
		case EJsonReadEvent::ObjectOpened: return "ObjectOpened";
		case EJsonReadEvent::ObjectClosed: return "ObjectClosed";
		case EJsonReadEvent::ArrayOpened: return "ArrayOpened";
		case EJsonReadEvent::ArrayClosed: return "ArrayClosed";
		case EJsonReadEvent::BooleanRead: return "BooleanRead";
		case EJsonReadEvent::StringRead: return "StringRead";
		case EJsonReadEvent::NumberRead: return "NumberRead";
		case EJsonReadEvent::NullRead: return "NullRead";
		case EJsonReadEvent::ReadError: return "ReadError";
		}
		return "UnknownEvent";
	}

	// For text that may hold more than ASCII, which WriteAscii would not encode.
	void WriteString(FUtf8Output& Output, const FString& Text)
	{
		Output.Write(Text.GetChars(), Text.Len());
	}

	bool IsClosing(EJsonReadEvent Event)
	{
		return Event == EJsonReadEvent::ObjectClosed || Event == EJsonReadEvent::ArrayClosed;
	}

	// The value part of an event's line; empty for events without a value.
	FString FormatEventValue(EJsonReadEvent Event, const TJsonReader<char16_t>& Reader)
	{
		// Strings come back with their quotes, so an empty string value is "" in the log and is
		// not mistaken for an event without a value.
		switch (Event)
		{
		case EJsonReadEvent::BooleanRead: return FString(Reader.GetBoolValue() ? u"true" : u"false");
		case EJsonReadEvent::StringRead: return QuoteJsonString(Reader.GetStringValue());
		case EJsonReadEvent::NumberRead: return Reader.GetNumberText();
		case EJsonReadEvent::NullRead: return FString(u"null");
		case EJsonReadEvent::ReadError: return Reader.GetErrorText();
		default: return FString();
		}
	}
}

FString QuoteJsonString(const FString& Text)
{
	FString Quoted;
	// Room for the text and its two quotes; escapes take more and make the string grow.
	Quoted.Reserve(Text.Len() + 2);
	Quoted.AppendChar(u'"');
	for (const char16_t Character : Text)
	{
		if (!FJsonWriterFormat::NeedsEscape(Character))
		{
			Quoted.AppendChar(Character);
			continue;
		}
		char16_t Escape[FJsonWriterFormat::MaxEscapeLength];
		// The result of FormatEscape serves as the length, as escapes differ in size and Escape
		// need not be full.
		Quoted.Append(Escape, FJsonWriterFormat::FormatEscape(Character, Escape));
	}
	Quoted.AppendChar(u'"');
	return Quoted;
}

bool WriteReadEvents(const FSourceText& Source, FUtf8Output& Output, FReadError& OutError)
{
	FSourceTextReader Reader(Source);
	// Kinds of the containers open around the next event, innermost last: the tool's own mirror of the
	// reader's stack, to know whether an event stands under a member name.
	TArray<EJsonReadEvent> OpenContainers;
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	while (Reader.Advance(Event))
	{
		// Popped before the indentation is written, and opened containers are added only after
		// their line, so both lines of a container stand at the same depth. For [[1]] the depths
		// are 0, 1, 2, 1, 0.
		if (IsClosing(Event) && !OpenContainers.IsEmpty())
		{
			OpenContainers.Pop();
		}
		Output.WriteRepeated(' ', 2 * int64(OpenContainers.Num()));
		Output.WriteAscii(GetEventName(Event));

		const bool bInObject = !OpenContainers.IsEmpty() && OpenContainers.Last() == EJsonReadEvent::ObjectOpened;
		const FString& MemberName = Reader.GetMemberName();
		// An empty name inside an object prints as "": because bInObject alone is enough. After
		// the pop, bInObject describes the parent of a closing container, so closing events are
		// left to the second test.
		if (Event != EJsonReadEvent::ReadError && ((bInObject && !IsClosing(Event)) || !MemberName.IsEmpty()))
		{
			Output.WriteAscii(" ");
			WriteString(Output, QuoteJsonString(MemberName));
			Output.WriteAscii(":");
		}
		const FString Value = FormatEventValue(Event, Reader);
		if (!Value.IsEmpty())
		{
			Output.WriteAscii(" ");
			WriteString(Output, Value);
		}
		Output.WriteAscii("\n");

		if (Event == EJsonReadEvent::ReadError)
		{
			OutError = Reader.GetReadError();
			return false;
		}
		if (Event == EJsonReadEvent::ObjectOpened || Event == EJsonReadEvent::ArrayOpened)
		{
			OpenContainers.Add(Event);
		}
	}
	// The loop can also end without a ReadError event, so the error text decides whether the
	// document was read well.
	OutError = Reader.GetReadError();
	return OutError.Text.IsEmpty();
}
