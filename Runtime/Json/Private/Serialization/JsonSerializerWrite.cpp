#include "Serialization/JsonSerializer.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "JsonLog.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FFieldSet = std::remove_cvref_t<decltype(std::declval<const FJsonObject&>().Values.GetPairs())>;
	using FField = std::remove_cvref_t<decltype(*std::declval<const FFieldSet&>().begin())>;

	// An array or object whose opening has been written, and where its walk stands: the next element,
	// or the next field. It is closed when the walk has passed its last child.
	struct FOpenContainer
	{
		const TSharedPtr<FJsonValue>* NextElement;
		const TSharedPtr<FJsonValue>* EndElement;
		const FFieldSet* Fields;
		int32 NextSlot;
	};

	// What writing one value did: wrote it whole (a scalar, or a container without children), wrote the
	// opening of a container (whose children come next), or could not write it.
	enum class EWriteStep : uint8
	{
		Written,
		Opened,
		Failed,
	};

	// Values live in blocks of their own, and the walk would wait for each one in turn, since its address
	// comes from the storage being read: it asks for the value four children ahead. What a value's block
	// leads to (its object, element list, text and field storage) lies, in a parsed document, in runs
	// made in the same order, which the processor fetches ahead by itself.
	constexpr int32 ValuePrefetchDistance = 4;

	void Prefetch(const void* Address)
	{
		__builtin_prefetch(Address);
	}

	// Whether Value is of exactly that class of the model, not of one derived from it. Each of the model's
	// classes has its type information once, in this library, so the addresses tell; type_info's equality
	// would also compare the names of two different classes.
	template<class ClassType>
	bool IsExactly(const FJsonValue& Value)
	{
		return &typeid(Value) == &typeid(ClassType);
	}
}

const FString* FJsonSerializer::FindOwnText(const FJsonValue& Value)
{
	if (Value.Type == EJson::String && IsExactly<FJsonValueString>(Value))
	{
		return &static_cast<const FJsonValueString&>(Value).Value;
	}
	if (Value.Type == EJson::Number && IsExactly<FJsonValueNumberString>(Value))
	{
		return &static_cast<const FJsonValueNumberString&>(Value).Value;
	}
	return nullptr;
}

const double* FJsonSerializer::FindOwnNumber(const FJsonValue& Value)
{
	return IsExactly<FJsonValueNumber>(Value) ? &static_cast<const FJsonValueNumber&>(Value).Value : nullptr;
}

const bool* FJsonSerializer::FindOwnBool(const FJsonValue& Value)
{
	return IsExactly<FJsonValueBoolean>(Value) ? &static_cast<const FJsonValueBoolean&>(Value).Value : nullptr;
}

const FString& FJsonSerializer::GetValueText(const FJsonValue& Value, FString& Scratch)
{
	if (const FString* Text = FindOwnText(Value))
	{
		return *Text;
	}
	Scratch = Value.AsString();
	return Scratch;
}

const TSharedPtr<FJsonObject>& FJsonSerializer::GetValueObject(const FJsonValue& Value)
{
	if (IsExactly<FJsonValueObject>(Value))
	{
		return static_cast<const FJsonValueObject&>(Value).Value;
	}
	return Value.AsObject();
}

const TArray<TSharedPtr<FJsonValue>>& FJsonSerializer::GetValueElements(const FJsonValue& Value)
{
	if (IsExactly<FJsonValueArray>(Value))
	{
		return static_cast<const FJsonValueArray&>(Value).Value;
	}
	return Value.AsArray();
}

template<class PrintPolicy>
bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>& Object, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose)
{
	const TSharedPtr<FJsonValue> Root = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Object));
	return WriteElements(MakeShared<FElement>(FString(), Root, false), Writer, bClose);
}

// Design note. The walk keeps a stack of the open containers. Each step writes the children of the
// innermost one in order: scalars at once, until a child is an array or object, whose opening is written
// and which is pushed; a container whose children are all written is closed and popped. So array entries
// come out by index and members in the object's field order, each subtree before its next sibling, and
// every container is opened once and closed once.
template<class PrintPolicy>
bool FJsonSerializer::WriteElements(const TSharedRef<FElement>& Start, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose)
{
	TArray<FOpenContainer> Open;
	FString Scratch;
	const char16_t* FailureReason = nullptr;


	// Writes one value, named when Name is set; an array or object is opened into Opened.
	auto WriteValue = [&](const FJsonValue* Value, const FString* Name, FOpenContainer& Opened) __attribute__((always_inline))
	{
		if (Value == nullptr)
		{
			FailureReason = u"the value is missing";
			return EWriteStep::Failed;
		}
		switch (Value->Type)
		{
		case EJson::None:
			FailureReason = u"its type is None";
			return EWriteStep::Failed;
		case EJson::Null:
			Name != nullptr ? Writer.PutNull(*Name) : Writer.PutNull();
			return EWriteStep::Written;
		case EJson::String:
		{
			const FString& Text = GetValueText(*Value, Scratch);
			Name != nullptr ? Writer.PutString(*Name, Text) : Writer.PutString(Text);
			return EWriteStep::Written;
		}
		case EJson::Number:
		{
			const double* OwnNumber = FindOwnNumber(*Value);
			if (OwnNumber == nullptr && Value->PrefersTextForm())
			{
				const FString& Text = GetValueText(*Value, Scratch);
				Name != nullptr ? Writer.PutRawJson(*Name, Text) : Writer.PutRawJson(Text);
			}
			else
			{
				const double Number = OwnNumber != nullptr ? *OwnNumber : Value->AsNumber();
				Name != nullptr ? Writer.PutNumber(*Name, Number) : Writer.PutNumber(Number);
			}
			return EWriteStep::Written;
		}
		case EJson::Boolean:
		{
			const bool* OwnBool = FindOwnBool(*Value);
			const bool bValue = OwnBool != nullptr ? *OwnBool : Value->AsBool();
			Name != nullptr ? Writer.PutBool(*Name, bValue) : Writer.PutBool(bValue);
			return EWriteStep::Written;
		}
		case EJson::Array:
		{
			const TArray<TSharedPtr<FJsonValue>>& Elements = GetValueElements(*Value);
			if (Elements.IsEmpty())
			{
				Writer.WriteEmptyArray(Name);
				return EWriteStep::Written;
			}
			Name != nullptr ? Writer.BeginArray(*Name) : Writer.BeginArray();
			Opened = FOpenContainer{Elements.GetData(), Elements.GetData() + Elements.Num(), nullptr, 0};
			return EWriteStep::Opened;
		}
		case EJson::Object:
		{
			const TSharedPtr<FJsonObject>& Object = GetValueObject(*Value);
			if (!Object.IsValid())
			{
				FailureReason = u"the object value holds no object";
				return EWriteStep::Failed;
			}
			Name != nullptr ? Writer.BeginObject(*Name) : Writer.BeginObject();
			if (Object->Values.IsEmpty())
			{
				Writer.EndObject();
				return EWriteStep::Written;
			}
			Opened = FOpenContainer{nullptr, nullptr, &Object->Values.GetPairs(), 0};
			return EWriteStep::Opened;
		}
		default:
			OSTRELLE_LOG(LogJson, Fatal, u"Could not print Json Value, unrecognized type.");
		}
	};

	FOpenContainer Opened{};
	const FJsonValue* StartValue = Start->Value.Get();
	const bool bStartIsContainer = StartValue != nullptr && (StartValue->Type == EJson::Array || StartValue->Type == EJson::Object);
	EWriteStep Step = EWriteStep::Written;
	if (bStartIsContainer && Start->bOpened)
	{
		StartValue->Type == EJson::Array ? Writer.EndArray() : Writer.EndObject();
	}
	else
	{
		Step = WriteValue(StartValue, Start->bIsMember ? &Start->Name : nullptr, Opened);
		// An empty container is written whole at once, but was opened all the same.
		Start->bOpened = bStartIsContainer && Step != EWriteStep::Failed;
	}
	while (Step != EWriteStep::Failed)
	{
		if (Step == EWriteStep::Opened)
		{
			Open.Add(Opened);
		}
		else if (Open.IsEmpty())
		{
			break;
		}
		FOpenContainer& Innermost = Open.GetData()[Open.Num() - 1];
		Step = EWriteStep::Written;
		if (Innermost.Fields == nullptr)
		{
			const TSharedPtr<FJsonValue>* Next = Innermost.NextElement;
			const TSharedPtr<FJsonValue>* const End = Innermost.EndElement;
			while (Next != End && Step == EWriteStep::Written)
			{
				if (End - Next > ValuePrefetchDistance)
				{
					Prefetch(Next[ValuePrefetchDistance].Get());
				}
				Step = WriteValue((Next++)->Get(), nullptr, Opened);
			}
			Innermost.NextElement = Next;
			if (Step == EWriteStep::Written)
			{
				Writer.EndArray();
				Open.SetNumUninitialized(Open.Num() - 1);
			}
			continue;
		}
		const FFieldSet& Fields = *Innermost.Fields;
		FFieldSet::TConstIterator Field(Fields, Innermost.NextSlot);
		while (Field && Step == EWriteStep::Written)
		{
			const int32 AheadSlot = Field.GetIndex() + ValuePrefetchDistance;
			if (Fields.IsValidIndex(AheadSlot))
			{
				const FField& Ahead = Fields.GetAt(AheadSlot);
				Prefetch(Ahead.Key.GetChars());
				Prefetch(Ahead.Value.Get());
			}
			const FField& Current = *Field;
			++Field;
			Step = WriteValue(Current.Value.Get(), &Current.Key, Opened);
		}
		Innermost.NextSlot = Field.GetIndex();
		if (Step == EWriteStep::Written)
		{
			Writer.EndObject();
			Open.SetNumUninitialized(Open.Num() - 1);
		}
	}
	const bool bWritten = Step != EWriteStep::Failed;
	if (!bWritten)
	{
		// The write ends at the value it cannot express: what came before stays, nothing follows it.
		OSTRELLE_LOG(LogJson, Error, u"Could not print Json Value, %s.", FailureReason);
	}
	const bool bClosed = bClose ? Writer.Close() : true;
	return bWritten && bClosed;
}

template bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>&, TJsonWriter<char16_t, TPrettyJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteObject(const TSharedRef<FJsonObject>&, TJsonWriter<char16_t, TCondensedJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteElements(const TSharedRef<FElement>&, TJsonWriter<char16_t, TPrettyJsonPrintPolicy<char16_t>>&, bool);
template bool FJsonSerializer::WriteElements(const TSharedRef<FElement>&, TJsonWriter<char16_t, TCondensedJsonPrintPolicy<char16_t>>&, bool);
