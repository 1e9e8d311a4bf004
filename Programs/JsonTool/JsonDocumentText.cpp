#include "JsonDocumentText.h"

#include <cmath>

#include "Containers/Array.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	template<class PrintPolicy>
	bool WriteRootValue(const TSharedRef<FJsonValue>& RootValue, FString& OutText)
	{
		const TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&OutText);
		const TSharedRef<FJsonSerializer::FElement> Root = MakeShared<FJsonSerializer::FElement>(FString(), RootValue, false);
		return FJsonSerializer::WriteElements<PrintPolicy>(Root, *Writer, true);
	}
}

bool ReadJsonDocument(const FString& Text, EJsonReadFlags Flags, FJsonSerializer::StackState& OutRoot, FString& OutErrorText)
{
	const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
	if (FJsonSerializer::ReadDocument(*Reader, OutRoot, Flags))
	{
		return true;
	}
	OutErrorText = Reader->GetErrorText();
	return false;
}

TSharedRef<FJsonValue> MakeRootValue(const FJsonSerializer::StackState& Root)
{
	if (Root.Type == EJson::Object)
	{
		return MakeShared<FJsonValueObject>(Root.Object);
	}
	return MakeShared<FJsonValueArray>(Root.Array);
}

bool WriteJsonDocument(const TSharedRef<FJsonValue>& RootValue, EJsonLayout Layout, FString& OutText)
{
	if (Layout == EJsonLayout::Pretty)
	{
		return WriteRootValue<TPrettyJsonPrintPolicy<char16_t>>(RootValue, OutText);
	}
	return WriteRootValue<TCondensedJsonPrintPolicy<char16_t>>(RootValue, OutText);
}

bool ContainsNonFiniteNumber(const FJsonValue& Root)
{
	TArray<const FJsonValue*> Pending;
	Pending.Add(&Root);
	while (!Pending.IsEmpty())
	{
		const FJsonValue* Value = Pending.Pop();
		if (Value == nullptr)
		{
			continue;
		}
		switch (Value->Type)
		{
		case EJson::Number:
			if (!Value->PrefersTextForm() && !std::isfinite(Value->AsNumber()))
			{
				return true;
			}
			break;
		case EJson::Array:
			for (const TSharedPtr<FJsonValue>& Element : Value->AsArray())
			{
				Pending.Add(Element.Get());
			}
			break;
		case EJson::Object:
			if (const TSharedPtr<FJsonObject>& Object = Value->AsObject())
			{
				for (const auto& Member : Object->Values)
				{
					Pending.Add(Member.Value.Get());
				}
			}
			break;
		default:
			break;
		}
	}
	return false;
}
