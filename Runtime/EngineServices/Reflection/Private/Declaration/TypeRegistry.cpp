/*
 * Keeps the list of type records and builds their descriptors late: adding a record only links it
 * and marks it pending, and the build happens when a lookup or ProcessPendingRegistrations asks
 * for it. Each record caches its descriptor in Built, while ownership is noted separately in the
 * object system, so removing a record destroys only what that record's own build created. The list
 * and the pending count are changed under the object system's recursive lock, which lets a build
 * come back into these functions.
 */
#include "Declaration/TypeRegistry.h"

#include "Declaration/TypeBuilder.h"
#include "Declaration/TypeRecords.h"
#include "Objects/ObjectSystem.h"
#include "Registration/CompiledInRegistry.h"

namespace
{
	// Every record seen, in the order first seen: an intrusive list, so that load-time registration
	// allocates nothing. Guarded by the object system's lock.
	FTypeRecord* GFirstRecord = nullptr;
	FTypeRecord* GLastRecord = nullptr;
	int32 GNumPendingRecords = 0;

	// The first record has no Previous either, so it is recognised by being the head.
	bool IsListed(const FTypeRecord& Record)
	{
		return Record.Previous != nullptr || GFirstRecord == &Record;
	}

	void Append(FTypeRecord& Record)
	{
		Record.Previous = GLastRecord;
		Record.Next = nullptr;
		(GLastRecord != nullptr ? GLastRecord->Next : GFirstRecord) = &Record;
		GLastRecord = &Record;
	}

	void Unlist(FTypeRecord& Record)
	{
		(Record.Previous != nullptr ? Record.Previous->Next : GFirstRecord) = Record.Next;
		(Record.Next != nullptr ? Record.Next->Previous : GLastRecord) = Record.Previous;
		// Cleared links make IsListed false again, so the record can be appended anew.
		Record.Previous = nullptr;
		Record.Next = nullptr;
	}

	void BuildPending(FObjectSystem& System, FTypeRecord& Record)
	{
		// Cleared before the build starts. If a member type leads back to this record, GetOrBuild
		// sees it as neither pending nor built, describes it again and finds the descriptor
		// already registered under its name, instead of recursing without end.
		Record.bPending = false;
		--GNumPendingRecords;
		FTypeDescription Description;
		Record.Describe(Description);
		// The release store makes the writes of the build visible to a thread that reads the
		// pointer with acquire order.
		Record.Built.store(FTypeBuilder::Build(System, Description, &Record), std::memory_order_release);
	}
}

void TypeRecords::ForgetDescriptor(const UField* Type)
{
	for (FTypeRecord* Record = GFirstRecord; Record != nullptr; Record = Record->Next)
	{
		if (Type == nullptr || Record->Built.load(std::memory_order_relaxed) == Type)
		{
			Record->Built.store(nullptr, std::memory_order_release);
		}
	}
}

void FTypeRegistry::AddRecord(FTypeRecord& Record)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	// One record can be registered several times; only the first registration (the count going
	// from 0 to 1) has work to do.
	if (Record.RegistrationCount++ > 0)
	{
		return;
	}
	if (!IsListed(Record))
	{
		Append(Record);
	}
	// A record that was used before it was registered has its descriptor already and does not
	// become pending.
	if (Record.Built.load(std::memory_order_relaxed) == nullptr)
	{
		Record.bPending = true;
		++GNumPendingRecords;
	}
}

void FTypeRegistry::RemoveRecord(FTypeRecord& Record)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	// With two registrations, the first removal leaves a count of 1 and keeps everything.
	if (--Record.RegistrationCount > 0)
	{
		return;
	}
	if (Record.bPending)
	{
		Record.bPending = false;
		--GNumPendingRecords;
	}
	// The shutdown test comes first because Get asserts after a shutdown. Built may also point at
	// a descriptor that another record owns; DestroyOwnedBy goes by owner and leaves that one
	// alone.
	if (!FObjectSystem::IsShutDown() && Record.Built.load(std::memory_order_relaxed) != nullptr)
	{
		FTypeBuilder::DestroyOwnedBy(FObjectSystem::Get(), &Record);
	}
	Record.Built.store(nullptr, std::memory_order_release);
	if (IsListed(Record))
	{
		Unlist(Record);
	}
}

void FTypeRegistry::ProcessPendingRegistrations()
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FCompiledInRegistry::ProcessPending();
	// Returns before Get, so this function does not itself create the object system when no record
	// is pending.
	if (GNumPendingRecords == 0)
	{
		return;
	}
	FObjectSystem& System = FObjectSystem::Get();
	// Building may resolve (and so build) other records, and appends first-use records at the end; the
	// walk follows the links as they are when it gets there.
	for (FTypeRecord* Record = GFirstRecord; Record != nullptr && GNumPendingRecords > 0; Record = Record->Next)
	{
		if (Record->bPending)
		{
			BuildPending(System, *Record);
		}
	}
}

UField* FTypeRegistry::GetOrBuild(FTypeRecord& Record)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FObjectSystem& System = FObjectSystem::Get();
	// The wanted record goes first, then all the others; one of these steps usually fills Built.
	// What remains is a record used without being registered, or one met again in the middle of
	// its own build.
	if (Record.bPending)
	{
		BuildPending(System, Record);
	}
	ProcessPendingRegistrations();
	if (UField* Built = Record.Built.load(std::memory_order_relaxed))
	{
		return Built;
	}
	if (!IsListed(Record))
	{
		Append(Record);
	}
	FTypeDescription Description;
	Record.Describe(Description);
	// Found under its name (built by another record) or built now, owned by no record.
	UField* Built = FTypeBuilder::Build(System, Description, nullptr);
	Record.Built.store(Built, std::memory_order_release);
	return Built;
}

UField* FTypeRegistry::Build(const FTypeDescription& Description, const void* Owner)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	return FTypeBuilder::Build(FObjectSystem::Get(), Description, Owner);
}

// TypeClass may be a base: asking for the struct class finds script structs and classes alike. The
// package is not considered, so among equal names the one registered first is returned.
UField* FTypeRegistry::FindType(FName Name, const UClass* TypeClass)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	ProcessPendingRegistrations();
	if (const TArray<FRegisteredType>* Registered = FObjectSystem::Get().TypesByName.Find(Name))
	{
		for (const FRegisteredType& Entry : *Registered)
		{
			if (Entry.Type->IsA(TypeClass))
			{
				return Entry.Type;
			}
		}
	}
	return nullptr;
}
