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

	// How many levels of nesting a step of the walk empties at once, through calls, before it puts the
	// containers it meets onto the stack instead: most documents are released with the stack holding only
	// what others hold or watch, each container emptied while the prefetches below are still fresh, and
	// the deepest documents with a bounded call depth.
	constexpr int32 DirectLevels = 16;

	void TakeOverChildren(FJsonValue& Value, FPendingValues& Pending, int32 Level);

	// Each child is touched once, and ends its life here, as its container's storage is freed next
	// without destroying it again: a scalar is released right here, while it is in cache; a container is
	// emptied at once if this is its only reference of any kind and the step is not too deep yet, else it
	// moves onto the stack, where it is emptied if it is the only reference then or else just dropped. A
	// container with a weak pointer is never emptied: that pointer could be pinned meanwhile.
	void ReleaseOrTakeOver(TSharedPtr<FJsonValue>& Child, FPendingValues& Pending, int32 Level)
	{
		FJsonValue* Value = Child.Get();
		if (Value != nullptr && (Value->Type == EJson::Array || Value->Type == EJson::Object))
		{
			if (Level < DirectLevels && Child.IsSoleReference())
			{
				TakeOverChildren(*Value, Pending, Level + 1);
			}
			else
			{
				Pending.Add(std::move(Child));
			}
		}
		Child.~TSharedPtr<FJsonValue>();
	}

	// Releasing a value reads its block (its type, counts and virtual table) and, for a container, the
	// storage of its children; freeing a block reads nothing of it. A parsed document's blocks lie in the
	// order they were made, one run per size class, which the processor fetches ahead by itself, so the
	// walk only fetches the block of an element some slots ahead: the one load whose address comes from
	// the storage the walk is reading.
	constexpr int32 ValueDistance = 8;

	// The elements die with their list, whose slots are read once and not written to, so that a parsed
	// document's storage is not written back to memory on its way out.
	void ReleaseOrTakeOverElements(TArray<TSharedPtr<FJsonValue>>& Elements, FPendingValues& Pending, int32 Level)
	{
		const TSharedPtr<FJsonValue>* const Children = Elements.GetData();
		const int32 Count = Elements.Num();
		int32 Index = 0;
		Elements.ConsumeAll([&](TSharedPtr<FJsonValue>& Child)
			{
				if (Index + ValueDistance < Count)
				{
					__builtin_prefetch(Children[Index + ValueDistance].Get(), 1);
				}
				++Index;
				ReleaseOrTakeOver(Child, Pending, Level);
			});
	}

	// The key of each field is released in the same pass as its value, and the map's storage is then
	// freed without another pass.
	void ReleaseOrTakeOverFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields, FPendingValues& Pending, int32 Level)
	{
		Fields.GetPairs().ConsumeAll([&](TPair<FString, TSharedPtr<FJsonValue>>& Field)
			{
				ReleaseOrTakeOver(Field.Value, Pending, Level);
				Field.Key.~FString();
			});
	}

	// Empties a container whose only reference the caller holds; its own destructor then finds nothing
	// to walk, and its children's storage dies here too. Level counts the containers emptied through
	// calls above this one in the current step.
	void TakeOverChildren(FJsonValue& Value, FPendingValues& Pending, int32 Level)
	{
		if (Value.Type == EJson::Array)
		{
			TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
			if (Value.TryGetArray(Elements))
			{
				ReleaseOrTakeOverElements(*Elements, Pending, Level);
			}
			return;
		}
		TSharedPtr<FJsonObject>* Object = nullptr;
		if (Value.TryGetObject(Object) && Object->IsSoleReference())
		{
			ReleaseOrTakeOverFields((*Object)->Values, Pending, Level);
		}
	}

	void ReleasePending(FPendingValues& Pending)
	{
		while (!Pending.IsEmpty())
		{
			TSharedPtr<FJsonValue> Value = Pending.Pop();
			if (Value.IsSoleReference())
			{
				TakeOverChildren(*Value, Pending, 0);
			}
		}
	}

	// Runs HandChildren(Pending, Level) on the walk of this thread, or on a new one that it then
	// completes. A container that dies inside a walk may do so at any depth of that walk's calls (an
	// object that only weak pointers watch dies when the walk drops its value), so it only hands its
	// containers to the stack, at the deepest level: no chain of such deaths nests the calls further.
	template<class HandChildrenType>
	void Release(HandChildrenType HandChildren)
	{
		if (GActiveWalk != nullptr)
		{
			HandChildren(*GActiveWalk, DirectLevels);
			return;
		}
		FPendingValues Pending;
		GActiveWalk = &Pending;
		HandChildren(Pending, 0);
		ReleasePending(Pending);
		GActiveWalk = nullptr;
	}
}

void FJsonValueRelease::ReleaseNonEmptyElements(TArray<TSharedPtr<FJsonValue>>& Elements)
{
	Release([&Elements](FPendingValues& Pending, int32 Level) { ReleaseOrTakeOverElements(Elements, Pending, Level); });
}

void FJsonValueRelease::ReleaseNonEmptyFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields)
{
	Release([&Fields](FPendingValues& Pending, int32 Level) { ReleaseOrTakeOverFields(Fields, Pending, Level); });
}
