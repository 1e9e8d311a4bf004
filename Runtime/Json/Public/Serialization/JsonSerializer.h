// FJsonSerializer: the bridge between documents of the value model and JSON text, both ways.
// WriteObject walks an object and drives a writer; ReadObject and ReadDocument drive a reader and build
// a document. Neither recurses: nesting depth costs memory, never call stack.
//
// The writing direction exists for the two print policies of JsonWriter.h. The document must not be
// changed during a call; documents may be shared, and nothing of them is copied but shared pointers.
#pragma once

#include "Containers/Array.h"
#include "JsonExport.h"
#include "JsonFwd.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"
#include "Values/JsonTypes.h"

// How the reading direction builds values.
enum class EJsonReadFlags : uint32
{
	None = 0,
	// Numbers become FJsonValueNumberString holding their text as written, instead of FJsonValueNumber.
	NumbersAsText = 1 << 0,
};

constexpr EJsonReadFlags operator|(EJsonReadFlags Left, EJsonReadFlags Right)
{
	return EJsonReadFlags(uint32(Left) | uint32(Right));
}

constexpr EJsonReadFlags operator&(EJsonReadFlags Left, EJsonReadFlags Right)
{
	return EJsonReadFlags(uint32(Left) & uint32(Right));
}

class OSTRELLE_JSON_EXPORT FJsonSerializer
{
public:
	// One value to write: a member of an object (written with Name, which may be empty) or an unnamed
	// value (the root, an array element). bOpened is false at creation and set once the opening of an
	// array or object value has been written and its closing is due.
	struct FElement
	{
		FElement(const FString& InName, const TSharedPtr<FJsonValue>& InValue, bool bInIsMember)
			: Name(InName)
			, Value(InValue)
			, bIsMember(bInIsMember)
		{
		}

		FString Name;
		TSharedPtr<FJsonValue> Value;
		bool bOpened = false;
		// Whether Name is written: the element stands for an object member. An empty Name cannot tell,
		// since a member's name may be empty.
		bool bIsMember;
	};

	// One container under construction while reading: its kind, the member name it will be stored under
	// in its parent (empty for array elements and the root), and its elements or its object.
	struct StackState
	{
		EJson Type = EJson::None;
		FString Name;
		TArray<TSharedPtr<FJsonValue>> Array;
		TSharedPtr<FJsonObject> Object;
	};

	// Writes Object's text: members in the object's field order, each subtree before its next sibling.
	// With bClose the writer is closed and its result returned (a string writer delivers its text);
	// without, the writer stays open and the result is true. A document the writer cannot express (an
	// array entry or member without a value, a value of kind None, an object value without an object)
	// ends the write at that value with false and one error line to LogJson; what was written before
	// stays written, nothing is written after it, and with bClose the writer is still closed.
	template<class PrintPolicy>
	static bool WriteObject(const TSharedRef<FJsonObject>& Object, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose);

	// WriteObject's walk from any element. An array or object element is marked opened when its opening
	// is written; an element that comes already opened only has its closing written.
	template<class PrintPolicy>
	static bool WriteElements(const TSharedRef<FElement>& Start, TJsonWriter<char16_t, PrintPolicy>& Writer, bool bClose);

	// Reads one complete document. On success OutState holds the root container (its kind, and its
	// elements or its object) and the result is true; on any read error the result is false and
	// OutState is unchanged. The reason stays in the reader's error text; nothing is logged.
	static bool ReadDocument(TJsonReader<char16_t>& Reader, StackState& OutState, EJsonReadFlags Flags = EJsonReadFlags::None);

	// ReadDocument for a root object: false, with OutObject unchanged, when reading fails or the root is
	// an array (which is read completely and dropped).
	static bool ReadObject(TJsonReader<char16_t>& Reader, TSharedPtr<FJsonObject>& OutObject, EJsonReadFlags Flags = EJsonReadFlags::None);

private:
	// What the writing walk reads of a value: the model's own classes lend their text, object or
	// elements directly; any other class answers through its accessors.
	static const FString* FindOwnText(const FJsonValue& Value);
	static const double* FindOwnNumber(const FJsonValue& Value);
	static const bool* FindOwnBool(const FJsonValue& Value);
	static const FString& GetValueText(const FJsonValue& Value, FString& Scratch);
	static const TSharedPtr<FJsonObject>& GetValueObject(const FJsonValue& Value);
	static const TArray<TSharedPtr<FJsonValue>>& GetValueElements(const FJsonValue& Value);
};
