#include "ReadEventLog.h"

#include "Containers/Array.h"
#include "Ownership/SharedPointer.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

namespace
{
	const char16_t* GetEventName(EJsonReadEvent Event)
	{
		switch (Event)
		{
		case EJsonReadEvent::ObjectOpened: return u"ObjectOpened";
		case EJsonReadEvent::ObjectClosed: return u"ObjectClosed";
		case EJsonReadEvent::ArrayOpened: return u"ArrayOpened";
		case EJsonReadEvent::ArrayClosed: return u"ArrayClosed";
		case EJsonReadEvent::BooleanRead: return u"BooleanRead";
		case EJsonReadEvent::StringRead: return u"StringRead";
		case EJsonReadEvent::NumberRead: return u"NumberRead";
		case EJsonReadEvent::NullRead: return u"NullRead";
		case EJsonReadEvent::ReadError: return u"ReadError";
		}
		return u"UnknownEvent";
	}

	bool IsClosing(EJsonReadEvent Event)
	{
		return Event == EJsonReadEvent::ObjectClosed || Event == EJsonReadEvent::ArrayClosed;
	}

	// The value part of an event's line; empty for events without a value.
	FString FormatEventValue(EJsonReadEvent Event, const TJsonReader<char16_t>& Reader)
	{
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
		Quoted.Append(Escape, FJsonWriterFormat::FormatEscape(Character, Escape));
	}
	Quoted.AppendChar(u'"');
	return Quoted;
}

bool AppendReadEvents(const FString& Text, FString& OutLog, FString& OutErrorText)
{
	const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
	// Kinds of the containers open around the next event, innermost last: the tool's own mirror of the
	// reader's stack, to know whether an event stands under a member name.
	TArray<EJsonReadEvent> OpenContainers;
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	while (Reader->Advance(Event))
	{
		if (IsClosing(Event) && !OpenContainers.IsEmpty())
		{
			OpenContainers.Pop();
		}
		for (int32 Level = 0; Level < OpenContainers.Num(); ++Level)
		{
			OutLog += u"  ";
		}
		OutLog += GetEventName(Event);

		const bool bInObject = !OpenContainers.IsEmpty() && OpenContainers.Last() == EJsonReadEvent::ObjectOpened;
		const FString& MemberName = Reader->GetMemberName();
		if (Event != EJsonReadEvent::ReadError && ((bInObject && !IsClosing(Event)) || !MemberName.IsEmpty()))
		{
			OutLog += u" ";
			OutLog += QuoteJsonString(MemberName);
			OutLog += u":";
		}
		const FString Value = FormatEventValue(Event, *Reader);
		if (!Value.IsEmpty())
		{
			OutLog += u" ";
			OutLog += Value;
		}
		OutLog += u"\n";

		if (Event == EJsonReadEvent::ReadError)
		{
			OutErrorText = Reader->GetErrorText();
			return false;
		}
		if (Event == EJsonReadEvent::ObjectOpened || Event == EJsonReadEvent::ArrayOpened)
		{
			OpenContainers.Add(Event);
		}
	}
	OutErrorText = Reader->GetErrorText();
	return OutErrorText.IsEmpty();
}
