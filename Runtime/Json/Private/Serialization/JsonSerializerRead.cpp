#include "Serialization/JsonSerializer.h"

#include <utility>

#include "Serialization/JsonReader.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FField = TPair<FString, TSharedPtr<FJsonValue>>;

	// One container under construction: its kind, the name it will be stored under in its parent, and
	// where its children start on the pending stack of its kind.
	struct FOpenContainer
	{
		EJson Type = EJson::None;
		FString Name;
		int32 FirstChild = 0;
	};

	// The children of every open container, innermost last: elements of arrays, and fields of objects in
	// document order. A closing container takes its own run off the top, so that its list or field map
	// is sized once and the stacks keep their capacity for the rest of the document.
	struct FPendingChildren
	{
		TArray<TSharedPtr<FJsonValue>> Elements;
		TArray<FField> Fields;

		void Add(const FOpenContainer& Current, FString&& Name, TSharedPtr<FJsonValue>&& Value)
		{
			if (Current.Type == EJson::Object)
			{
				Fields.Emplace(std::move(Name), std::move(Value));
			}
			else
			{
				Elements.Add(std::move(Value));
			}
		}

		int32 FirstChildOf(EJson Type) const
		{
			return Type == EJson::Object ? Fields.Num() : Elements.Num();
		}

		// The elements from First on, moved into a list of their own exact size.
		TArray<TSharedPtr<FJsonValue>> TakeElements(int32 First)
		{
			TArray<TSharedPtr<FJsonValue>> Taken;
			Taken.Reserve(Elements.Num() - First);
			Elements.MoveTailTo(First, Taken);
			return Taken;
		}

		// The object of the fields from First on, added in document order as SetField adds them: a name met
		// before (ASCII case ignored) replaces that field's value in its place and takes the later spelling.
		TSharedRef<FJsonObject> TakeObject(int32 First)
		{
			TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			Object->Values.Reserve(Fields.Num() - First);
			FField* const End = Fields.GetData() + Fields.Num();
			for (FField* Field = Fields.GetData() + First; Field != End; ++Field)
			{
				Object->Values.Add(std::move(Field->Key), std::move(Field->Value));
			}
			Fields.SetNum(First);
			return Object;
		}
	};
}

// Design note. Open[0 .. Depth - 1] are the containers under construction, innermost last: the
// innermost is the one events add to, the others are the enclosing scopes. A container's name is taken
// when it opens and used when it closes, since the reader's member name is cleared at every event.
// Entries beyond Depth are kept for reuse. The root stays in Open[0] after it closes; the loop ends when
// the reader reports the end of the input or an error.
bool FJsonSerializer::ReadDocument(TJsonReader<char16_t>& Reader, StackState& OutState, EJsonReadFlags Flags)
{
	const bool bNumbersAsText = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None;
	TArray<FOpenContainer> Open;
	FPendingChildren Pending;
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
			Opened.FirstChild = Pending.FirstChildOf(Opened.Type);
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
				NewValue = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Pending.TakeObject(Closed.FirstChild)));
			}
			else
			{
				NewValue = MakeShared<FJsonValueArray>(Pending.TakeElements(Closed.FirstChild));
			}
			Pending.Add(Open[Depth - 1], std::move(Closed.Name), std::move(NewValue));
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
			// Only a field has a name: the reader's is empty for array elements, so it is not even taken.
			const FOpenContainer& Current = Open[Depth - 1];
			Pending.Add(Current, Current.Type == EJson::Object ? Reader.TakeMemberName() : FString(), std::move(NewValue));
		}
	}
	if (Depth == 0 || !Reader.GetErrorText().IsEmpty())
	{
		return false;
	}
	FOpenContainer& Root = Open[0];
	OutState.Type = Root.Type;
	OutState.Name = std::move(Root.Name);
	const bool bObjectRoot = Root.Type == EJson::Object;
	OutState.Array = bObjectRoot ? TArray<TSharedPtr<FJsonValue>>() : Pending.TakeElements(0);
	OutState.Object = bObjectRoot ? TSharedPtr<FJsonObject>(Pending.TakeObject(0)) : TSharedPtr<FJsonObject>();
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
