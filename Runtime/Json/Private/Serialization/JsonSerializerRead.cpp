#include "Serialization/JsonSerializer.h"

#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "Memory/Memory.h"
#include "Serialization/JsonReader.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FFields = TMap<FString, TSharedPtr<FJsonValue>>;
	using FFieldSlot = FFields::SetType::FSlot;

	// The length of text from which a document is built in an arena scope. A value kept from a document
	// built there keeps the arena pages it lies in (about 128 KiB for a text); from this length on, that
	// is at most about half of what the document itself takes, and the arena's order makes reading and
	// releasing the document some 7% faster or more.
	constexpr int64 ArenaDocumentUnits = 65536;

	bool IsScalarEvent(EJsonReadEvent Event)
	{
		return Event == EJsonReadEvent::BooleanRead || Event == EJsonReadEvent::StringRead || Event == EJsonReadEvent::NumberRead
			|| Event == EJsonReadEvent::NullRead;
	}

	// The value of the reader's record of a scalar event, its text taken.
	template<class EventRecordType>
	[[gnu::always_inline]] inline TSharedPtr<FJsonValue> MakeScalarValue(EventRecordType& Record, bool bNumbersAsText)
	{
		switch (Record.Event)
		{
		case EJsonReadEvent::BooleanRead:
			return MakeShared<FJsonValueBoolean>(Record.bValue);
		case EJsonReadEvent::StringRead:
			return MakeShared<FJsonValueString>(std::move(Record.Text));
		case EJsonReadEvent::NumberRead:
			if (bNumbersAsText)
			{
				return MakeShared<FJsonValueNumberString>(std::move(Record.Text));
			}
			return MakeShared<FJsonValueNumber>(Record.Number);
		default:
			return MakeShared<FJsonValueNull>();
		}
	}

	// One container under construction: its kind, the name it will be stored under in its parent, and
	// where its children start on the pending stack of its kind.
	struct FOpenContainer
	{
		EJson Type = EJson::None;
		FString Name;
		int32 FirstChild = 0;
	};

	// The fields of every open object in document order, innermost object last, each laid out as a slot
	// of the field map it will end up in, its name hashed as it arrives: a closing object hands its run to
	// its map in one copy. The stack owns the fields it holds; it grows by doubling and keeps its room for
	// the rest of the document.
	class FPendingFields
	{
	public:
		FPendingFields() = default;
		FPendingFields(const FPendingFields&) = delete;
		FPendingFields& operator=(const FPendingFields&) = delete;
		~FPendingFields()
		{
			DestroyFrom(0);
			FMemory::Free(Slots);
		}

		int32 Num() const { return Count; }

		void Push(FString&& Name, TSharedPtr<FJsonValue>&& Value)
		{
			if (Count == Capacity)
			{
				Grow();
			}
			const uint32 Hash = FStringCaseInsensitiveKeyTraits::GetKeyHash(Name);
			::new (static_cast<void*>(Slots + Count)) FFieldSlot{{std::move(Name), std::move(Value)}, Hash, INDEX_NONE};
			++Count;
		}

		// Moves the fields from First on into Fields, an empty map, as SetField adds them in document
		// order: a name met before (ASCII case ignored) replaces that field's value in its place and takes
		// the later spelling.
		void MoveTo(int32 First, FFields& Fields)
		{
			if (Fields.GetPairs().TryAdoptDistinctSlots(Slots + First, Count - First))
			{
				Count = First;
				return;
			}
			for (FFieldSlot* Slot = Slots + First; Slot != Slots + Count; ++Slot)
			{
				Fields.Add(std::move(Slot->Element.Key), std::move(Slot->Element.Value));
			}
			DestroyFrom(First);
		}

	private:
		void Grow()
		{
			constexpr int32 MaxCapacity = std::numeric_limits<int32>::max();
			OSTRELLE_CHECK(Capacity < MaxCapacity);
			Capacity = Capacity == 0 ? 64 : Capacity <= MaxCapacity / 2 ? Capacity * 2 : MaxCapacity;
			// The slots hold relocatable types, so moving them bytewise is moving them.
			Slots = static_cast<FFieldSlot*>(FMemory::Realloc(Slots, size_t(Capacity) * sizeof(FFieldSlot), alignof(FFieldSlot)));
		}

		void DestroyFrom(int32 First)
		{
			for (FFieldSlot* Slot = Slots + First; Slot != Slots + Count; ++Slot)
			{
				Slot->~FFieldSlot();
			}
			Count = First;
		}

		FFieldSlot* Slots = nullptr;
		int32 Count = 0;
		int32 Capacity = 0;
	};

	// The children of every open container, innermost last: elements of arrays, and fields of objects in
	// document order. A closing container takes its own run off the top, so that its list or field map
	// is sized once and the stacks keep their capacity for the rest of the document.
	struct FPendingChildren
	{
		TArray<TSharedPtr<FJsonValue>> Elements;
		FPendingFields Fields;

		void Add(const FOpenContainer& Current, FString&& Name, TSharedPtr<FJsonValue>&& Value)
		{
			if (Current.Type == EJson::Object)
			{
				Fields.Push(std::move(Name), std::move(Value));
			}
			else
			{
				Elements.Add(std::move(Value));
			}
		}

		int32 FirstChildOf(EJson Type) const
		{
			return Type == EJson::Object ? Fields.Num() : Elements.Num();
		}

		// The elements from First on, moved into a list of their own exact size.
		TArray<TSharedPtr<FJsonValue>> TakeElements(int32 First)
		{
			TArray<TSharedPtr<FJsonValue>> Taken;
			Taken.Reserve(Elements.Num() - First);
			Elements.MoveTailTo(First, Taken);
			return Taken;
		}

		// The object of the fields from First on.
		TSharedRef<FJsonObject> TakeObject(int32 First)
		{
			TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
			Fields.MoveTo(First, Object->Values);
			return Object;
		}
	};
}

// Design note. Open[0 .. Depth - 1] are the containers under construction, innermost last: the
// innermost is the one events add to, the others are the enclosing scopes. A container's name is taken
// when it opens and used when it closes, since the reader's member name is cleared at every event.
// Entries beyond Depth are kept for reuse. The root stays in Open[0] after it closes; the loop ends when
// the reader reports the end of the input or an error.
bool FJsonSerializer::ReadDocument(TJsonReader<char16_t>& Reader, StackState& OutState, EJsonReadFlags Flags)
{
	// A document's blocks are made together and mostly die together: cut in the order they are made,
	// they are read in that order by every walk over the document, and freed without being reused one
	// by one. Small documents are built from the thread's caches instead: on arena pages they would share
	// pages with the documents read before and after them, and a value kept from each would keep them all.
	std::optional<FMemoryArenaScope> ArenaScope;
	if (Reader.CountUnreadUnits() >= ArenaDocumentUnits)
	{
		ArenaScope.emplace();
	}
	const bool bNumbersAsText = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None;
	TArray<FOpenContainer> Open;
	FPendingChildren Pending;
	int32 Depth = 0;
	// Events come from the reader in runs, so that an event costs no call of its own.
	constexpr int32 RunCapacity = 32;
	TJsonReader<char16_t>::FEventRecord Run[RunCapacity];
	bool bMore = true;
	while (bMore)
	{
		int32 RunLength = 0;
		bMore = Reader.ReadEventRun(Run, RunCapacity, RunLength, bNumbersAsText);
		auto* const RunEnd = Run + RunLength;
		for (auto* Record = Run; Record != RunEnd; ++Record)
		{
			switch (Record->Event)
			{
			case EJsonReadEvent::ArrayOpened:
				if (Depth > 0)
				{
					// An array of scalars that closes within the run is built at once: its elements need
					// not wait on the pending stack.
					auto* Closer = Record + 1;
					while (Closer != RunEnd && IsScalarEvent(Closer->Event))
					{
						++Closer;
					}
					if (Closer != RunEnd && Closer->Event == EJsonReadEvent::ArrayClosed)
					{
						TArray<TSharedPtr<FJsonValue>> Elements;
						Elements.Reserve(int32(Closer - Record - 1));
						for (auto* Scalar = Record + 1; Scalar != Closer; ++Scalar)
						{
							Elements.Add(MakeScalarValue(*Scalar, bNumbersAsText));
						}
						Pending.Add(Open[Depth - 1], std::move(Record->Name), TSharedPtr<FJsonValue>(MakeShared<FJsonValueArray>(std::move(Elements))));
						Record = Closer;
						continue;
					}
				}
				[[fallthrough]];
			case EJsonReadEvent::ObjectOpened:
			{
				if (Depth == Open.Num())
				{
					Open.AddDefaulted();
				}
				FOpenContainer& Opened = Open[Depth++];
				Opened.Type = Record->Event == EJsonReadEvent::ObjectOpened ? EJson::Object : EJson::Array;
				Opened.Name = std::move(Record->Name);
				Opened.FirstChild = Pending.FirstChildOf(Opened.Type);
				continue;
			}
			case EJsonReadEvent::ObjectClosed:
			case EJsonReadEvent::ArrayClosed:
			{
				if (Depth <= 1)
				{
					continue;
				}
				// The reader rejects a closing bracket of the other kind, so the event matches the container.
				FOpenContainer& Closed = Open[--Depth];
				TSharedPtr<FJsonValue> NewValue;
				if (Closed.Type == EJson::Object)
				{
					NewValue = MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Pending.TakeObject(Closed.FirstChild)));
				}
				else
				{
					NewValue = MakeShared<FJsonValueArray>(Pending.TakeElements(Closed.FirstChild));
				}
				Pending.Add(Open[Depth - 1], std::move(Closed.Name), std::move(NewValue));
				continue;
			}
			case EJsonReadEvent::ReadError:
				return false;
			default:
				// Only a field has a name. No container is open for a scalar only when the caller read the
				// reader's first events itself: the scalar belongs to no document then.
				if (Depth > 0)
				{
					Pending.Add(Open[Depth - 1], std::move(Record->Name), MakeScalarValue(*Record, bNumbersAsText));
				}
				continue;
			}
		}
	}
	if (Depth == 0 || !Reader.GetErrorText().IsEmpty())
	{
		return false;
	}
	FOpenContainer& Root = Open[0];
	OutState.Type = Root.Type;
	OutState.Name = std::move(Root.Name);
	const bool bObjectRoot = Root.Type == EJson::Object;
	OutState.Array = bObjectRoot ? TArray<TSharedPtr<FJsonValue>>() : Pending.TakeElements(0);
	OutState.Object = bObjectRoot ? TSharedPtr<FJsonObject>(Pending.TakeObject(0)) : TSharedPtr<FJsonObject>();
	return true;
}

bool FJsonSerializer::ReadObject(TJsonReader<char16_t>& Reader, TSharedPtr<FJsonObject>& OutObject, EJsonReadFlags Flags)
{
	StackState Root;
	if (!ReadDocument(Reader, Root, Flags) || !Root.Object.IsValid())
	{
		return false;
	}
	OutObject = std::move(Root.Object);
	return true;
}
