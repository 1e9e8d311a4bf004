#include "Serialization/JsonSerializer.h"

#include <utility>

#include "Serialization/JsonReader.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	// The elements of a finished array, moved into a list of their own exact size; the frame's list keeps
	// its capacity for the next array at that depth.
	TArray<TSharedPtr<FJsonValue>> TakeElements(TArray<TSharedPtr<FJsonValue>>& Elements)
	{
		TArray<TSharedPtr<FJsonValue>> Taken;
		Taken.Reserve(Elements.Num());
		for (TSharedPtr<FJsonValue>& Element : Elements)
		{
			Taken.Add(std::move(Element));
		}
		Elements.Reset();
		return Taken;
	}
}

// Design note. Frames[0 .. Depth - 1] are the containers under construction, innermost last: the
// innermost is the one events add to, the others are the enclosing scopes. A container's name is taken
// when it opens and used when it closes, since the reader's member name is cleared at every event.
// Frames beyond Depth are kept for the capacity of their element lists. The root stays in Frames[0]
// after it closes; the loop ends when the reader reports the end of the input or an error.
bool FJsonSerializer::ReadDocument(TJsonReader<char16_t>& Reader, StackState& OutState, EJsonReadFlags Flags)
{
	const bool bNumbersAsText = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None;
	TArray<StackState> Frames;
	int32 Depth = 0;
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	while (Reader.Advance(Event))
	{
		TSharedPtr<FJsonValue> NewValue;
		FString EventName;
		switch (Event)
		{
		case EJsonReadEvent::ObjectOpened:
		case EJsonReadEvent::ArrayOpened:
		{
			if (Depth == Frames.Num())
			{
				Frames.AddDefaulted();
			}
			StackState& Opened = Frames[Depth++];
			Opened.Name = Reader.TakeMemberName();
			if (Event == EJsonReadEvent::ObjectOpened)
			{
				Opened.Type = EJson::Object;
				Opened.Object = MakeShared<FJsonObject>();
			}
			else
			{
				Opened.Type = EJson::Array;
				Opened.Object.Reset();
			}
			continue;
		}
		case EJsonReadEvent::ObjectClosed:
		case EJsonReadEvent::ArrayClosed:
		{
			if (Depth <= 1)
			{
				continue;
			}
			// The reader rejects a closing bracket of the other kind, so the event matches the frame.
			StackState& Closed = Frames[--Depth];
			EventName = std::move(Closed.Name);
			if (Closed.Type == EJson::Object)
			{
				NewValue = MakeShared<FJsonValueObject>(std::move(Closed.Object));
			}
			else
			{
				NewValue = MakeShared<FJsonValueArray>(TakeElements(Closed.Array));
			}
			break;
		}
		case EJsonReadEvent::BooleanRead:
			EventName = Reader.TakeMemberName();
			NewValue = MakeShared<FJsonValueBoolean>(Reader.GetBoolValue());
			break;
		case EJsonReadEvent::StringRead:
			EventName = Reader.TakeMemberName();
			NewValue = MakeShared<FJsonValueString>(Reader.TakeStringValue());
			break;
		case EJsonReadEvent::NumberRead:
			EventName = Reader.TakeMemberName();
			if (bNumbersAsText)
			{
				NewValue = MakeShared<FJsonValueNumberString>(Reader.TakeNumberText());
			}
			else
			{
				NewValue = MakeShared<FJsonValueNumber>(Reader.GetNumberValue());
			}
			break;
		case EJsonReadEvent::NullRead:
			EventName = Reader.TakeMemberName();
			NewValue = MakeShared<FJsonValueNull>();
			break;
		case EJsonReadEvent::ReadError:
			return false;
		}
		if (Depth == 0)
		{
			continue;
		}
		StackState& Current = Frames[Depth - 1];
		if (Current.Type == EJson::Object)
		{
			// SetField: a name met before (ASCII case ignored) replaces that field's value in its place.
			Current.Object->Values.Add(std::move(EventName), std::move(NewValue));
		}
		else
		{
			Current.Array.Add(std::move(NewValue));
		}
	}
	if (Depth == 0 || !Reader.GetErrorText().IsEmpty())
	{
		return false;
	}
	StackState& Root = Frames[0];
	OutState.Type = Root.Type;
	OutState.Name = std::move(Root.Name);
	OutState.Array = std::move(Root.Array);
	OutState.Object = std::move(Root.Object);
	return true;
}

bool FJsonSerializer::ReadObject(TJsonReader<char16_t>& Reader, TSharedPtr<FJsonObject>& OutObject, EJsonReadFlags Flags)
{
	StackState Root;
	if (!ReadDocument(Reader, Root, Flags) || !Root.Object.IsValid())
	{
		return false;
	}
	OutObject = std::move(Root.Object);
	return true;
}
