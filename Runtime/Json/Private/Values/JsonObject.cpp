/*
 * Gives access by name to the fields of a JSON object, which are kept in Values. The typed readers
 * find the value through FindFieldValue and leave the conversion to it, so the value's own class
 * decides, for instance, whether a text can be read as a number. The typed setters wrap their
 * argument in a new value and store it through SetField. A field that holds an empty pointer reads
 * like a missing one, whereas a stored FJsonValueNull counts as present.
 */
#include "Values/JsonObject.h"

#include "Values/JsonValue.h"
#include "Values/JsonValueRelease.h"

namespace
{
	// The value of the field with that name, or null when there is none or it holds no value.
	const FJsonValue* FindFieldValue(const FJsonObject& Object, const FString& FieldName)
	{
		// The result is a bare pointer to a value the field keeps alive, so use it before the
		// field is replaced or removed.
		const TSharedPtr<FJsonValue>* Field = Object.Values.Find(FieldName);
		return Field != nullptr ? Field->Get() : nullptr;
	}

	// Converts into a local first: a failed conversion of a number held as text leaves 0 in its output,
	// and the field operations promise to leave theirs unchanged.
	template<class NumberType>
	bool TryGetFieldNumber(const FJsonObject& Object, const FString& FieldName, NumberType& OutNumber)
	{
		const FJsonValue* Value = FindFieldValue(Object, FieldName);
		NumberType Number{};
		// The type of Number picks the TryGetNumber overload, so rounding and range checks are
		// those of the caller's type.
		if (Value == nullptr || !Value->TryGetNumber(Number))
		{
			return false;
		}
		OutNumber = Number;
		return true;
	}
}

FJsonObject::~FJsonObject()
{
	// The destructor body runs before Values is destroyed, so the fields are still in place for
	// the release.
	FJsonValueRelease::ReleaseFields(Values);
}

bool FJsonObject::HasField(const FString& FieldName) const
{
	return FindFieldValue(*this, FieldName) != nullptr;
}

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	// Returns a shared pointer, so the caller keeps the value alive even if the field is removed
	// later. An empty result means either no such field or a field without a value.
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field != nullptr ? *Field : TSharedPtr<FJsonValue>();
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Text)
{
	SetField(FieldName, MakeShared<FJsonValueString>(Text));
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
	SetField(FieldName, MakeShared<FJsonValueNumber>(Number));
}

void FJsonObject::SetBoolField(const FString& FieldName, bool bValue)
{
	SetField(FieldName, MakeShared<FJsonValueBoolean>(bValue));
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	SetField(FieldName, MakeShared<FJsonValueArray>(Array));
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object)
{
	// The serializer fails on an object value that holds no object, so an empty pointer is stored
	// as a null value instead.
	if (Object.IsValid())
	{
		SetField(FieldName, MakeShared<FJsonValueObject>(Object));
	}
	else
	{
		SetField(FieldName, MakeShared<FJsonValueNull>());
	}
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	const FJsonValue* Value = FindFieldValue(*this, FieldName);
	// A missing field and a value with no text form both give an empty string; TryGetStringField
	// tells these cases from a text that is really empty.
	return Value != nullptr ? Value->AsString() : FString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutText) const
{
	const FJsonValue* Value = FindFieldValue(*this, FieldName);
	return Value != nullptr && Value->TryGetString(OutText);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
	// A finite number too large for a float still succeeds: 1e39 comes out as infinity.
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int8& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int16& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint8& OutNumber) const
{
	// A number value of 255.4 gives 255, while 255.5 rounds to 256, which fails and leaves
	// OutNumber as it was.
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint16& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint64& OutNumber) const
{
	return TryGetFieldNumber(*this, FieldName, OutNumber);
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const FJsonValue* Value = FindFieldValue(*this, FieldName);
	return Value != nullptr && Value->TryGetBool(OutBool);
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	const FJsonValue* Value = FindFieldValue(*this, FieldName);
	// On success OutArray points at the list inside the value, not at a copy, so it is good only
	// while that value lives.
	return Value != nullptr && Value->TryGetArray(OutArray);
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const FJsonValue* Value = FindFieldValue(*this, FieldName);
	return Value != nullptr && Value->TryGetObject(OutObject);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}
