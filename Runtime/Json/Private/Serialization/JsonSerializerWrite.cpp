#include "Serialization/JsonSerializer.h"

#include <typeinfo>

#include "JsonLog.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	// One value waiting to be written: an object member (Name set, possibly to an empty name) or an
	// unnamed value. An array or object is visited twice: once to open it and queue its children, once
	// (bOpened) to close it. The pointers point into the document, which the walk does not change.
	struct FPendingValue
	{
		const FString* Name;
		const FJsonValue* Value;
		bool bOpened;
	};

	void ReverseFrom(TArray<FPendingValue>& Pending, int32 First)
	{
		FPendingValue* Data = Pending.GetData();
		for (int32 Low = First, High = Pending.Num() - 1; Low < High; ++Low, --High)
		{
			const FPendingValue Swapped = Data[Low];
			Data[Low] = Data[High];
			Data[High] = Swapped;
		}
	}
}

// The text of a string value or of a number kept as text: the model's own classes lend theirs, any other
// class answers through AsString().
const FString& FJsonSerializer::GetValueText(const FJsonValue& Value, FString& Scratch)
{
	if (typeid(Value) == typeid(FJsonValueString))
	{
		return static_cast<const FJsonValueString&>(Value).Value;
	}
	if (typeid(Value) == typeid(FJsonValueNumberString))
	{
		return static_cast<const FJsonValueNumberString&>(Value).Value;
	}
	Scratch = Value.AsString();
	return Scratch;
}

template<class PrintPolicy>
bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>& Object, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose)
{
	const TSharedPtr<FJsonValue> Root = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Object));
	return WriteElements(MakeShared<FElement>(FString(), Root, false), Writer, bClose);
}

// Children are queued in reverse so that they come off the stack, and are written, in order: array
// entries by index, members in the object's field order, each subtree before its next sibling.
template<class PrintPolicy>
bool FJsonSerializer::WriteElements(const TSharedRef<FElement>& Start, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose)
{
	// The write ends at a value it cannot express; what was written stays, and nothing after it is added.
	auto FailAt = [&Writer, bClose](const char16_t* Reason)
	{
		OSTRELLE_LOG(LogJson, Error, u"Could not print Json Value, %s.", Reason);
		if (bClose)
		{
			Writer.Close();
		}
		return false;
	};

	TArray<FPendingValue> Pending;
	Pending.Add(FPendingValue{Start->bIsMember ? &Start->Name : nullptr, Start->Value.Get(), Start->bOpened});
	FString Scratch;
	while (!Pending.IsEmpty())
	{
		const FPendingValue Element = Pending.Last();
		Pending.RemoveAt(Pending.Num() - 1);
		const FJsonValue* Value = Element.Value;
		const FString* Name = Element.Name;
		if (Value == nullptr)
		{
			return FailAt(u"the value is missing");
		}
		switch (Value->Type)
		{
		case EJson::None:
			return FailAt(u"its type is None");
		case EJson::Null:
			Name != nullptr ? Writer.PutNull(*Name) : Writer.PutNull();
			break;
		case EJson::String:
		{
			const FString& Text = GetValueText(*Value, Scratch);
			Name != nullptr ? Writer.PutString(*Name, Text) : Writer.PutString(Text);
			break;
		}
		case EJson::Number:
			if (Value->PrefersTextForm())
			{
				const FString& Text = GetValueText(*Value, Scratch);
				Name != nullptr ? Writer.PutRawJson(*Name, Text) : Writer.PutRawJson(Text);
			}
			else
			{
				const double Number = Value->AsNumber();
				Name != nullptr ? Writer.PutNumber(*Name, Number) : Writer.PutNumber(Number);
			}
			break;
		case EJson::Boolean:
		{
			const bool bValue = Value->AsBool();
			Name != nullptr ? Writer.PutBool(*Name, bValue) : Writer.PutBool(bValue);
			break;
		}
		case EJson::Array:
		{
			if (Element.bOpened)
			{
				Writer.EndArray();
				break;
			}
			Pending.Add(FPendingValue{Name, Value, true});
			Name != nullptr ? Writer.BeginArray(*Name) : Writer.BeginArray();
			const TArray<TSharedPtr<FJsonValue>>& Elements = Value->AsArray();
			const TSharedPtr<FJsonValue>* Entries = Elements.GetData();
			for (int32 Index = Elements.Num() - 1; Index >= 0; --Index)
			{
				Pending.Add(FPendingValue{nullptr, Entries[Index].Get(), false});
			}
			break;
		}
		case EJson::Object:
		{
			if (Element.bOpened)
			{
				Writer.EndObject();
				break;
			}
			const TSharedPtr<FJsonObject>& Object = Value->AsObject();
			if (!Object.IsValid())
			{
				return FailAt(u"the object value holds no object");
			}
			Pending.Add(FPendingValue{Name, Value, true});
			Name != nullptr ? Writer.BeginObject(*Name) : Writer.BeginObject();
			const int32 FirstMember = Pending.Num();
			for (const auto& Field : Object->Values)
			{
				Pending.Add(FPendingValue{&Field.Key, Field.Value.Get(), false});
			}
			ReverseFrom(Pending, FirstMember);
			break;
		}
		default:
			OSTRELLE_LOG(LogJson, Fatal, u"Could not print Json Value, unrecognized type.");
			return false;
		}
	}
	return bClose ? Writer.Close() : true;
}

template bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>&, TJsonWriter<char16_t, TPrettyJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>&, TJsonWriter<char16_t, TCondensedJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteElements(const TSharedRef<FElement>&, TJsonWriter<char16_t, TPrettyJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteElements(const TSharedRef<FElement>&, TJsonWriter<char16_t, TCondensedJsonPrintPolicy<char16_t>>&, bool);
