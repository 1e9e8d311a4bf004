#include "Values/JsonValueRelease.h"

#include <utility>

#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FPendingValues = TArray<TSharedPtr<FJsonValue>>;

	void TakeOverIfUniqueContainer(TSharedPtr<FJsonValue>& Value, FPendingValues& Pending)
	{
		if (Value.IsValid() && (Value->Type == EJson::Array || Value->Type == EJson::Object) && Value.IsUnique())
		{
			Pending.Add(std::move(Value));
		}
	}

	void TakeOverChildren(FJsonValue& Value, FPendingValues& Pending)
	{
		TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
		if (Value.TryGetArray(Elements))
		{
			for (TSharedPtr<FJsonValue>& Element : *Elements)
			{
				TakeOverIfUniqueContainer(Element, Pending);
			}
		}
		TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value.TryGetObject(Object) && Object->IsValid() && Object->IsUnique())
		{
			for (auto& Field : (*Object)->Values)
			{
				TakeOverIfUniqueContainer(Field.Value, Pending);
			}
		}
	}

	void ReleasePending(FPendingValues& Pending)
	{
		while (!Pending.IsEmpty())
		{
			TSharedPtr<FJsonValue> Value = Pending.Pop();
			TakeOverChildren(*Value, Pending);
		}
	}
}

void FJsonValueRelease::ReleaseElements(TArray<TSharedPtr<FJsonValue>>& Elements)
{
	FPendingValues Pending;
	for (TSharedPtr<FJsonValue>& Element : Elements)
	{
		TakeOverIfUniqueContainer(Element, Pending);
	}
	ReleasePending(Pending);
}

void FJsonValueRelease::ReleaseFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields)
{
	FPendingValues Pending;
	for (auto& Field : Fields)
	{
		TakeOverIfUniqueContainer(Field.Value, Pending);
	}
	ReleasePending(Pending);
}
