/*
 * Decides whether a value tree can be written in full, and turns export events into a JSON value
 * or a map key's text. The builder keeps a stack of open containers: a Begin call pushes one, the
 * matching End call pops it and hands the finished value to Add, which stores it in the enclosing
 * container or at the root. The key sink needs only a depth count.
 */
#include "JsonExportSinks.h"

#include <utility>

// An explicit stack, as the serializer keeps: a document's depth costs memory, not call stack.
bool IsWritableValue(const TSharedPtr<FJsonValue>& Value)
{
	TArray<const FJsonValue*> Pending;
	Pending.Add(Value.Get());
	while (!Pending.IsEmpty())
	{
		const FJsonValue* Next = Pending.Pop();
		if (Next == nullptr || Next->Type == EJson::None)
		{
			return false;
		}
		if (Next->Type == EJson::Array)
		{
			for (const TSharedPtr<FJsonValue>& Element : Next->AsArray())
			{
				Pending.Add(Element.Get());
			}
		}
		else if (Next->Type == EJson::Object)
		{
			const TSharedPtr<FJsonObject>& Object = Next->AsObject();
			if (!Object.IsValid())
			{
				return false;
			}
			for (const auto& Field : Object->Values)
			{
				Pending.Add(Field.Value.Get());
			}
		}
	}
	return true;
}

void FJsonValueBuilder::PutObjectFields(const FString* Key, const TSharedPtr<FJsonObject>& Object)
{
	TSharedRef<FJsonObject> Copy = MakeShared<FJsonObject>();
	if (Object.IsValid())
	{
		Copy->Values = Object->Values;
	}
	Add(Key, MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(std::move(Copy))));
}

void FJsonValueBuilder::EndArray(const FString* Key)
{
	// Popped before Add runs, since Add takes Open.Last() as the parent and would otherwise find
	// the finished array itself.
	FOpenContainer Finished = Open.Pop();
	Add(Key, MakeShared<FJsonValueArray>(std::move(Finished.Elements)));
}

void FJsonValueBuilder::BeginObject(const FString*)
{
	// A valid Object marks this entry as an object; BeginArray leaves it empty, which sends Add to
	// Elements.
	Open[Open.Emplace()].Object = MakeShared<FJsonObject>();
}

void FJsonValueBuilder::EndObject(const FString* Key)
{
	FOpenContainer Finished = Open.Pop();
	Add(Key, MakeShared<FJsonValueObject>(std::move(Finished.Object)));
}

void FJsonValueBuilder::Add(const FString* Key, TSharedPtr<FJsonValue>&& NewValue)
{
	if (Open.IsEmpty())
	{
		if (RootFields != nullptr)
		{
			// A null Key is allowed at the root only when RootFields is null.
			RootFields->Add(*Key, std::move(NewValue));
		}
		else
		{
			Value = std::move(NewValue);
		}
		return;
	}
	FOpenContainer& Innermost = Open.Last();
	if (Innermost.Object.IsValid())
	{
		Innermost.Object->Values.Add(*Key, std::move(NewValue));
	}
	else
	{
		Innermost.Elements.Add(std::move(NewValue));
	}
}

void FMapKeyTextSink::PutString(const FString*, FString&& NewText)
{
	if (Depth == 0)
	{
		OwnText = std::move(NewText);
		Text = &OwnText;
	}
}

void FMapKeyTextSink::PutStoredString(const FString*, const FString& StoredText)
{
	if (Depth == 0)
	{
		Text = &StoredText;
	}
}

// Numbers and booleans take their text from the value classes themselves, so a key reads exactly as the
// value it would have been.
void FMapKeyTextSink::PutNumber(const FString*, double Number)
{
	if (Depth == 0 && FJsonValueNumber(Number).TryGetString(OwnText))
	{
		Text = &OwnText;
	}
}

void FMapKeyTextSink::PutBool(const FString*, bool bValue)
{
	if (Depth == 0 && FJsonValueBoolean(bValue).TryGetString(OwnText))
	{
		Text = &OwnText;
	}
}

void FMapKeyTextSink::PutValue(const FString*, TSharedPtr<FJsonValue>&& Value)
{
	// When TryGetString returns false, Text stays null and ExportPair falls back to the key
	// property's own text form.
	if (Depth == 0 && Value->TryGetString(OwnText))
	{
		Text = &OwnText;
	}
}
