#include "Values/JsonObject.h"

#include "Values/JsonValue.h"
#include "Values/JsonValueRelease.h"

FJsonObject::~FJsonObject()
{
	FJsonValueRelease::ReleaseFields(Values);
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Text)
{
	SetField(FieldName, MakeShared<FJsonValueString>(Text));
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field != nullptr && Field->IsValid() ? (*Field)->AsString() : FString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutText) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field != nullptr && Field->IsValid() && (*Field)->TryGetString(OutText);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}
