#include "Serialization/JsonSerializer.h"

#include <utility>

#include "Serialization/JsonReader.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FField = TPair<FString, TSharedPtr<FJsonValue>>;

	// One container under construction: its kind, the name it will be stored under in its parent, and its
	// children so far. An object's fields are kept in document order and go into the object when it
	// closes, so that its field map is sized once.
	struct FOpenContainer
	{
		EJson Type = EJson::None;
		FString Name;
		TArray<TSharedPtr<FJsonValue>> Elements;
		TArray<FField> Fields;
	};

	// The elements of a finished array, moved into a list of their own exact size; the container's list
	// keeps its capacity for the next array at that depth.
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

	// Adds a finished value to the container under construction: a field under Name, or an element.
	void AddToCurrent(FOpenContainer& Current, FString&& Name, TSharedPtr<FJsonValue>&& Value)
	{
		if (Current.Type == EJson::Object)
		{
			Current.Fields.Emplace(std::move(Name), std::move(Value));
		}
		else
		{
			Current.Elements.Add(std::move(Value));
		}
	}

	// The object of the finished fields, added in document order as SetField adds them: a name met
	// before (ASCII case ignored) replaces that field's value in its place and takes the later spelling.
	TSharedRef<FJsonObject> TakeObject(TArray<FField>& Fields)
	{
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->Values.Reserve(Fields.Num());
		for (FField& Field : Fields)
		{
			Object->Values.Add(std::move(Field.Key), std::move(Field.Value));
		}
		Fields.Reset();
		return Object;
	}
}

// Design note. Open[0 .. Depth - 1] are the containers under construction, innermost last: the
// innermost is the one events add to, the others are the enclosing scopes. A container's name is taken
// when it opens and used when it closes, since the reader's member name is cleared at every event.
// Entries beyond Depth are kept for the capacity of their lists. The root stays in Open[0] after it
// closes; the loop ends when the reader reports the end of the input or an error.
bool FJsonSerializer::ReadDocument(TJsonReader<char16_t>& Reader, StackState& OutState, EJsonReadFlags Flags)
{
	const bool bNumbersAsText = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None;
	TArray<FOpenContainer> Open;
	int32 Depth = 0;
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	while (Reader.Advance(Event))
	{
		TSharedPtr<FJsonValue> NewValue;
		switch (Event)
		{
		case EJsonReadEvent::ObjectOpened:
		case EJsonReadEvent::ArrayOpened:
		{
			if (Depth == Open.Num())
			{
				Open.AddDefaulted();
			}
			FOpenContainer& Opened = Open[Depth++];
			Opened.Type = Event == EJsonReadEvent::ObjectOpened ? EJson::Object : EJson::Array;
			Opened.Name = Reader.TakeMemberName();
			continue;
		}
		case EJsonReadEvent::ObjectClosed:
		case EJsonReadEvent::ArrayClosed:
		{
			if (Depth <= 1)
			{
				continue;
			}
			// The reader rejects a closing bracket of the other kind, so the event matches the container.
			FOpenContainer& Closed = Open[--Depth];
			if (Closed.Type == EJson::Object)
			{
				NewValue = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(TakeObject(Closed.Fields)));
			}
			else
			{
				NewValue = MakeShared<FJsonValueArray>(TakeElements(Closed.Elements));
			}
			AddToCurrent(Open[Depth - 1], std::move(Closed.Name), std::move(NewValue));
			continue;
		}
		case EJsonReadEvent::BooleanRead:
			NewValue = MakeShared<FJsonValueBoolean>(Reader.GetBoolValue());
			break;
		case EJsonReadEvent::StringRead:
			NewValue = MakeShared<FJsonValueString>(Reader.TakeStringValue());
			break;
		case EJsonReadEvent::NumberRead:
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
			NewValue = MakeShared<FJsonValueNull>();
			break;
		case EJsonReadEvent::ReadError:
			return false;
		}
		if (Depth > 0)
		{
			AddToCurrent(Open[Depth - 1], Reader.TakeMemberName(), std::move(NewValue));
		}
	}
	if (Depth == 0 || !Reader.GetErrorText().IsEmpty())
	{
		return false;
	}
	FOpenContainer& Root = Open[0];
	OutState.Type = Root.Type;
	OutState.Name = std::move(Root.Name);
	OutState.Array = std::move(Root.Elements);
	OutState.Object = Root.Type == EJson::Object ? TSharedPtr<FJsonObject>(TakeObject(Root.Fields)) : TSharedPtr<FJsonObject>();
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
