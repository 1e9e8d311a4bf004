// The three receivers of the export walk. The walk reports each JSON value it makes as events (a
// scalar, a ready-made value, the opening and closing of an array or object, each with the key it goes
// under in its object, or none inside an array and at the root); a receiver turns them into:
//   FJsonValueBuilder   JSON values and objects (the document the public export functions return),
//   FMapKeyTextSink     the text a map key's JSON value gives as a field name, without making the value,
//   TJsonTextSink       JSON text, straight to a writer, as the serializer would write the document.
//
// Every receiver has the same operations; bWritesAsItGoes tells the walk whether what it reported can
// be taken back. A builder or key sink can drop a container that failed halfway (Abandon); a text sink
// cannot, so the walk builds a value first wherever a failure could follow the first event, or where
// two keys could name one field.
//
// Strings given to PutStoredString stay unchanged at least until the receiver's root value is complete
// (those read from the data being exported or kept by the export context, for the whole call); a
// receiver may keep their address.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Ownership/SharedPointer.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Strings/String.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

// True when the serializer can write Value completely: every value present and of a kind other than
// None, every object value holding an object, at every depth.
bool IsWritableValue(const TSharedPtr<FJsonValue>& Value);

class FJsonValueBuilder
{
public:
	static constexpr bool bWritesAsItGoes = false;

	// Builds one value, for TakeValue.
	FJsonValueBuilder() = default;
	// Adds the root's members to RootFields, which keeps what was added before a failure.
	explicit FJsonValueBuilder(TMap<FString, TSharedPtr<FJsonValue>>& InRootFields)
		: RootFields(&InRootFields)
	{
	}

	// The value built at the root, or empty.
	TSharedPtr<FJsonValue> TakeValue() { return std::move(Value); }

	void PutString(const FString* Key, FString&& Text) { Add(Key, MakeShared<FJsonValueString>(std::move(Text))); }
	void PutStoredString(const FString* Key, const FString& Text) { Add(Key, MakeShared<FJsonValueString>(Text)); }
	void PutNumber(const FString* Key, double Number) { Add(Key, MakeShared<FJsonValueNumber>(Number)); }
	void PutBool(const FString* Key, bool bValue) { Add(Key, MakeShared<FJsonValueBoolean>(bValue)); }
	void PutValue(const FString* Key, TSharedPtr<FJsonValue>&& NewValue) { Add(Key, std::move(NewValue)); }
	// The wrapper's rule: a new object with a copy of Object's fields (the values shared), or empty.
	void PutObjectFields(const FString* Key, const TSharedPtr<FJsonObject>& Object);

	void BeginArray(const FString*) { Open.Emplace(); }
	void EndArray(const FString* Key);
	void BeginObject(const FString*);
	void EndObject(const FString* Key);
	void Abandon() { Open.Pop(); }

private:
	// An array (Elements) or an object (Object) under construction.
	struct FOpenContainer
	{
		TArray<TSharedPtr<FJsonValue>> Elements;
		TSharedPtr<FJsonObject> Object;
	};

	// Keys equal up to ASCII case address one field: the later value replaces the earlier in its place.
	void Add(const FString* Key, TSharedPtr<FJsonValue>&& NewValue);

	TArray<FOpenContainer> Open;
	TMap<FString, TSharedPtr<FJsonValue>>* RootFields = nullptr;
	TSharedPtr<FJsonValue> Value;
};

// What TryGetString gives for the value a map key converts to: the text of a string, number or boolean;
// nothing for an array, object or null (whose contents the sink passes over).
class FMapKeyTextSink
{
public:
	static constexpr bool bWritesAsItGoes = false;

	// The key's text, or null when its value has no string form. Valid while the sink lives, or for the
	// whole call when IsTextStored (the text is read from the data).
	const FString* GetText() const { return Text; }
	bool IsTextStored() const { return Text != nullptr && Text != &OwnText; }
	// The text (there must be one), moved out when the sink made it.
	FString TakeText() { return Text == &OwnText ? std::move(OwnText) : *Text; }

	void PutString(const FString*, FString&& NewText);
	void PutStoredString(const FString*, const FString& StoredText);
	void PutNumber(const FString*, double Number);
	void PutBool(const FString*, bool bValue);
	void PutValue(const FString*, TSharedPtr<FJsonValue>&& Value);
	void PutObjectFields(const FString*, const TSharedPtr<FJsonObject>&) {}

	void BeginArray(const FString*) { ++Depth; }
	void EndArray(const FString*) { --Depth; }
	void BeginObject(const FString*) { ++Depth; }
	void EndObject(const FString*) { --Depth; }
	void Abandon() { --Depth; }

private:
	const FString* Text = nullptr;
	FString OwnText;
	int32 Depth = 0;
};

// Writes the events to a writer exactly as FJsonSerializer writes the document they describe. A value
// the serializer could not write completely is kept aside, and nothing more is written: Finish then
// writes it with the serializer, which writes what it can and reports the failure, after every other
// line of the export, as writing a whole document would.
template<class PrintPolicy>
class TJsonTextSink
{
public:
	static constexpr bool bWritesAsItGoes = true;

	explicit TJsonTextSink(TJsonWriter<char16_t, PrintPolicy>& InWriter)
		: Writer(InWriter)
	{
	}

	// False when a value could not be written (after the serializer's Error line).
	bool Finish()
	{
		return Unwritten == nullptr || FJsonSerializer::WriteElements(Unwritten.ToSharedRef(), Writer, false);
	}

	void PutString(const FString* Key, FString&& Text) { PutStoredString(Key, Text); }

	void PutStoredString(const FString* Key, const FString& Text)
	{
		if (Unwritten == nullptr)
		{
			Key != nullptr ? Writer.PutString(*Key, Text) : Writer.PutString(Text);
		}
	}

	void PutNumber(const FString* Key, double Number)
	{
		if (Unwritten == nullptr)
		{
			Key != nullptr ? Writer.PutNumber(*Key, Number) : Writer.PutNumber(Number);
		}
	}

	void PutBool(const FString* Key, bool bValue)
	{
		if (Unwritten == nullptr)
		{
			Key != nullptr ? Writer.PutBool(*Key, bValue) : Writer.PutBool(bValue);
		}
	}

	void PutValue(const FString* Key, TSharedPtr<FJsonValue>&& Value)
	{
		if (Unwritten != nullptr)
		{
			return;
		}
		TSharedRef<FJsonSerializer::FElement> Element = MakeShared<FJsonSerializer::FElement>(Key != nullptr ? *Key : FString(), Value, Key != nullptr);
		if (!IsWritableValue(Value))
		{
			Unwritten = Element;
			return;
		}
		FJsonSerializer::WriteElements(Element, Writer, false);
	}

	// The wrapper's object is written as it stands: a copy of its fields would be written alike.
	void PutObjectFields(const FString* Key, const TSharedPtr<FJsonObject>& Object)
	{
		if (Object == nullptr)
		{
			BeginObject(Key);
			EndObject(Key);
			return;
		}
		PutValue(Key, MakeShared<FJsonValueObject>(Object));
	}

	void BeginArray(const FString* Key)
	{
		if (Unwritten == nullptr)
		{
			Key != nullptr ? Writer.BeginArray(*Key) : Writer.BeginArray();
		}
	}

	void EndArray(const FString*)
	{
		if (Unwritten == nullptr)
		{
			Writer.EndArray();
		}
	}

	void BeginObject(const FString* Key)
	{
		if (Unwritten == nullptr)
		{
			Key != nullptr ? Writer.BeginObject(*Key) : Writer.BeginObject();
		}
	}

	void EndObject(const FString*)
	{
		if (Unwritten == nullptr)
		{
			Writer.EndObject();
		}
	}

	// The walk abandons a container here only on its way out of a failed export, whose text is never
	// delivered.
	void Abandon() {}

private:
	TJsonWriter<char16_t, PrintPolicy>& Writer;
	TSharedPtr<FJsonSerializer::FElement> Unwritten;
};
