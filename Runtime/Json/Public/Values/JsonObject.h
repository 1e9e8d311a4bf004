// FJsonObject: a JSON object, a map from field name to value.
//
// Field names are the same key when they have the same length and are equal once the ASCII letters are
// folded to one case; no other character is folded. Fields are iterated in ascending slot order: a new
// field takes the most recently freed slot if a field was removed earlier, else the next one, so without
// removals the order is the order in which the names were first added. Setting a field whose name is
// present keeps its slot, takes the new spelling and the new value.
//
// Objects are held by TSharedPtr; whoever holds one sees every change made through the field operations.
// An object has no lock: one being changed must not be read at the same time.
#pragma once

#include "Containers/Map.h"
#include "JsonExport.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"

class FJsonValue;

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

	// Adds the field, or replaces the value of the field with that name.
	void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
	// SetField with a new string value holding Text.
	void SetStringField(const FString& FieldName, const FString& Text);
	// The field value's AsString(); the empty string when there is no such field or it holds no value.
	FString GetStringField(const FString& FieldName) const;
	// True with OutText set when the field exists and its value converts to text; OutText is unchanged
	// otherwise.
	bool TryGetStringField(const FString& FieldName, FString& OutText) const;
	// Removes the field with that name; nothing happens when there is none.
	void RemoveField(const FString& FieldName);

	TMap<FString, TSharedPtr<FJsonValue>> Values;
};
