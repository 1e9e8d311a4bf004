#include "Values/JsonValueRelease.h"

#include <utility>

#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FPendingValues = TArray<TSharedPtr<FJsonValue>>;

	// The pending stack of the walk running on this thread, or null. A container that dies inside a walk
	// (one that others held until the walk dropped it) hands its children to that stack instead of
	// starting a walk of its own, so that destructors never nest more than one level deep.
	constinit thread_local __attribute__((tls_model("initial-exec"))) FPendingValues* GActiveWalk = nullptr;

	// Each child is touched once: a container moves onto the stack, where it is emptied if this is its
	// only reference of any kind or else just dropped; a scalar is released right here, while it is in
	// cache. A container with a weak pointer is never emptied: that pointer could be pinned meanwhile.
	void ReleaseOrTakeOver(TSharedPtr<FJsonValue>& Child, FPendingValues& Pending)
	{
		const FJsonValue* Value = Child.Get();
		if (Value == nullptr)
		{
			return;
		}
		if (Value->Type == EJson::Array || Value->Type == EJson::Object)
		{
			Pending.Add(std::move(Child));
		}
		else
		{
			Child.Reset();
		}
	}

	// Values lie scattered over the heap, so releasing them is bound by cache misses: fetching the
	// blocks a few slots ahead lets those misses overlap instead of being paid one after the other.
	constexpr int32 PrefetchDistance = 6;

	void ReleaseOrTakeOverElements(TArray<TSharedPtr<FJsonValue>>& Elements, FPendingValues& Pending)
	{
		TSharedPtr<FJsonValue>* const Children = Elements.GetData();
		const int32 Count = Elements.Num();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (Index + PrefetchDistance < Count)
			{
				__builtin_prefetch(Children[Index + PrefetchDistance].Get(), 1);
			}
			ReleaseOrTakeOver(Children[Index], Pending);
		}
	}

	// The key of each field is released in the same pass as its value, so that the map's own destructor
	// finds nothing left to free but its storage.
	void ReleaseOrTakeOverFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields, FPendingValues& Pending)
	{
		auto Ahead = Fields.begin();
		const auto End = Fields.end();
		for (int32 Index = 0; Index < PrefetchDistance && Ahead != End; ++Index, ++Ahead)
		{
			__builtin_prefetch(Ahead->Value.Get(), 1);
			__builtin_prefetch(Ahead->Key.GetChars(), 1);
		}
		for (auto& Field : Fields)
		{
			if (Ahead != End)
			{
				__builtin_prefetch(Ahead->Value.Get(), 1);
				__builtin_prefetch(Ahead->Key.GetChars(), 1);
				++Ahead;
			}
			ReleaseOrTakeOver(Field.Value, Pending);
			FString Released = std::move(Field.Key);
		}
	}

	// Empties a container whose only reference this is; its own destructor then finds nothing to walk.
	// The children are moved out first, so that their storage dies here too.
	void TakeOverChildren(FJsonValue& Value, FPendingValues& Pending)
	{
		if (Value.Type == EJson::Array)
		{
			TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
			if (Value.TryGetArray(Elements))
			{
				TArray<TSharedPtr<FJsonValue>> Taken = std::move(*Elements);
				ReleaseOrTakeOverElements(Taken, Pending);
			}
			return;
		}
		TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value.TryGetObject(Object) && Object->IsSoleReference())
		{
			TMap<FString, TSharedPtr<FJsonValue>> Taken = std::move((*Object)->Values);
			ReleaseOrTakeOverFields(Taken, Pending);
		}
	}

	void ReleasePending(FPendingValues& Pending)
	{
		while (!Pending.IsEmpty())
		{
			TSharedPtr<FJsonValue> Value = Pending.Pop();
			if (Value.IsSoleReference())
			{
				TakeOverChildren(*Value, Pending);
			}
		}
	}

	// Runs HandChildren(Pending) on the walk of this thread, or on a new one that it then completes.
	template<class HandChildrenType>
	void Release(HandChildrenType HandChildren)
	{
		if (GActiveWalk != nullptr)
		{
			HandChildren(*GActiveWalk);
			return;
		}
		FPendingValues Pending;
		GActiveWalk = &Pending;
		HandChildren(Pending);
		ReleasePending(Pending);
		GActiveWalk = nullptr;
	}
}

void FJsonValueRelease::ReleaseNonEmptyElements(TArray<TSharedPtr<FJsonValue>>& Elements)
{
	Release([&Elements](FPendingValues& Pending) { ReleaseOrTakeOverElements(Elements, Pending); });
}

void FJsonValueRelease::ReleaseNonEmptyFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields)
{
	Release([&Fields](FPendingValues& Pending) { ReleaseOrTakeOverFields(Fields, Pending); });
}
