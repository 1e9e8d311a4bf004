#include "Values/JsonValueRelease.h"

#include <utility>

#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FPendingValues = TArray<TSharedPtr<FJsonValue>>;

	// Each child is touched once: the last reference to a container moves onto the stack, anything else
	// (a scalar, or a container someone else still holds) is released right here, while it is in cache.
	void ReleaseOrTakeOver(TSharedPtr<FJsonValue>& Child, FPendingValues& Pending)
	{
		const FJsonValue* Value = Child.Get();
		if (Value == nullptr)
		{
			return;
		}
		if ((Value->Type == EJson::Array || Value->Type == EJson::Object) && Child.IsUnique())
		{
			Pending.Add(std::move(Child));
		}
		else
		{
			Child.Reset();
		}
	}

	// Values lie scattered over the heap, so releasing them is bound by cache misses: fetching the
	// values a few slots ahead lets those misses overlap instead of being paid one after the other.
	constexpr int32 PrefetchDistance = 4;

	template<class RangeType, class ChildOfFunction>
	void ReleaseOrTakeOverAll(RangeType& Range, ChildOfFunction ChildOf, FPendingValues& Pending)
	{
		auto Ahead = Range.begin();
		const auto End = Range.end();
		for (int32 Index = 0; Index < PrefetchDistance && Ahead != End; ++Index, ++Ahead)
		{
			__builtin_prefetch(ChildOf(*Ahead).Get(), 1);
		}
		for (auto& Item : Range)
		{
			if (Ahead != End)
			{
				__builtin_prefetch(ChildOf(*Ahead).Get(), 1);
				++Ahead;
			}
			ReleaseOrTakeOver(ChildOf(Item), Pending);
		}
	}

	void ReleaseOrTakeOverElements(TArray<TSharedPtr<FJsonValue>>& Elements, FPendingValues& Pending)
	{
		ReleaseOrTakeOverAll(Elements, [](TSharedPtr<FJsonValue>& Element) -> TSharedPtr<FJsonValue>& { return Element; }, Pending);
	}

	void ReleaseOrTakeOverFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields, FPendingValues& Pending)
	{
		ReleaseOrTakeOverAll(Fields, [](auto& Field) -> TSharedPtr<FJsonValue>& { return Field.Value; }, Pending);
	}

	// Empties a container whose last reference this is; its own destructor then finds only empty slots.
	void TakeOverChildren(FJsonValue& Value, FPendingValues& Pending)
	{
		if (Value.Type == EJson::Array)
		{
			TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
			if (Value.TryGetArray(Elements))
			{
				ReleaseOrTakeOverElements(*Elements, Pending);
			}
			return;
		}
		TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value.TryGetObject(Object) && Object->Get() != nullptr && Object->IsUnique())
		{
			ReleaseOrTakeOverFields((*Object)->Values, Pending);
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
	ReleaseOrTakeOverElements(Elements, Pending);
	ReleasePending(Pending);
}

void FJsonValueRelease::ReleaseFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields)
{
	FPendingValues Pending;
	ReleaseOrTakeOverFields(Fields, Pending);
	ReleasePending(Pending);
}
