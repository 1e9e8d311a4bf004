// FJsonObject: a JSON object, a map from field name to value.
//
// Field names are the same key when they have the same length and are equal once the ASCII letters are
// folded to one case; no other character is folded. Fields are iterated in ascending slot order: a new
// field takes the most recently freed slot if a field was removed earlier, else the next one, so without
// removals the order is the order in which the names were first added. Setting a field whose name is
// present keeps its slot, takes the new spelling and the new value.
//
// Every field operation finds its name under that rule. The typed TryGet...Field operations convert the
// field's value as the value's own TryGet... conversion does, and leave their output unchanged when
// there is no such field or the conversion fails.
//
// Objects are held by TSharedPtr; whoever holds one sees every change made through the field operations.
// An object has no lock: one being changed must not be read at the same time.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "JsonExport.h"
#include "JsonFwd.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"

class OSTRELLE_JSON_EXPORT FJsonObject
{
public:
	FJsonObject() = default;
	FJsonObject(const FJsonObject&) = default;
	FJsonObject(FJsonObject&&) = default;
	FJsonObject& operator=(const FJsonObject&) = default;
	FJsonObject& operator=(FJsonObject&&) = default;
	// Releases the fields without recursing, however deep the document below them is.
	~FJsonObject();

	// True when a field of that name exists and holds a value.
	bool HasField(const FString& FieldName) const;
	// The value of the field with that name; an empty pointer when there is none.
	TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;

	// Adds the field, or replaces the value of the field with that name.
	void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	// SetField with a new string value holding Text.
	void SetStringField(const FString& FieldName, const FString& Text);
	// SetField with a new number, boolean or array value.
	void SetNumberField(const FString& FieldName, double Number);
	void SetBoolField(const FString& FieldName, bool bValue);
	void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);
	// SetField with a new object value sharing Object; an empty Object makes the field null, since an
	// object value without an object cannot be written.
	void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object);

	// The field value's AsString(); the empty string when there is no such field or it holds no value.
	FString GetStringField(const FString& FieldName) const;
	// True with OutText set when the field exists and its value converts to text; OutText is unchanged
	// otherwise.
	bool TryGetStringField(const FString& FieldName, FString& OutText) const;
	// True with OutNumber set when the field exists and its value's TryGetNumber of that width succeeds
	// (see "Values/JsonValue.h": strings and booleans convert too); OutNumber is unchanged otherwise.
	bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, float& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int8& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int16& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint8& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint16& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
	bool TryGetNumberField(const FString& FieldName, uint64& OutNumber) const;
	// True with OutBool set when the field exists and its value's TryGetBool succeeds; unchanged otherwise.
	bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
	// True with OutArray pointing at the elements when the field holds an array; unchanged otherwise.
	// The pointer stays valid while the value lives.
	bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	// True with OutObject pointing at the shared object when the field holds an object; unchanged
	// otherwise. The pointer stays valid while the value lives.
	bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;

	// Removes the field with that name; nothing happens when there is none.
	void RemoveField(const FString& FieldName);

	TMap<FString, TSharedPtr<FJsonValue>> Values;
};
