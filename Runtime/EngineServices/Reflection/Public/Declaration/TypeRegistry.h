// FTypeRegistry: where type descriptions become descriptors.
//
// Registration happens in two steps. At load time a module only appends a record (FTypeRecord: a
// function that fills an FTypeDescription) to the pending list; nothing is built and nothing is
// allocated. The deferred pass, ProcessPendingRegistrations, describes and builds every pending record;
// it runs before every lookup by name and on the first use of a type (StaticStruct<T>() and friends),
// so callers rarely call it themselves. Built descriptors are found by their registered FName. When the
// module unloads, RemoveRecord destroys the descriptors its record built, and the objects of a removed
// class, before the module's code goes away.
//
// A descriptor built on first use without a load-time record belongs to nobody in particular and lives
// until ShutdownObjectSystem. Two records of one registered name (for example the same type's record in
// two libraries that both use it) share the descriptor the first one built. They must describe the same
// C++ type: a second C++ type under a registered package and name is refused by an assertion that names
// both types (descriptions made without a C++ type are only checked for the same size).
// Thread-safe: one lock serialises the registry and the object system; describe functions and
// constructors run under it and may use the registry themselves.
#pragma once

#include <atomic>

#include "CoreTypes.h"
#include "Declaration/TypeDescription.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"

struct FTypeRecord
{
	constexpr explicit FTypeRecord(void (*InDescribe)(FTypeDescription& OutDescription))
		: Describe(InDescribe)
	{
	}
	FTypeRecord(const FTypeRecord&) = delete;
	FTypeRecord& operator=(const FTypeRecord&) = delete;

	void (*Describe)(FTypeDescription& OutDescription);
	// The descriptor this record led to (built by it or found under its name); the per-library cache
	// behind StaticStruct<T>() and friends.
	std::atomic<UField*> Built{nullptr};

	// Registry bookkeeping.
	FTypeRecord* Previous = nullptr;
	FTypeRecord* Next = nullptr;
	int32 RegistrationCount = 0;
	bool bPending = false;
};

class OSTRELLE_REFLECTION_EXPORT FTypeRegistry
{
public:
	// Load time: appends Record to the pending list (a record added twice is counted, not duplicated).
	static void AddRecord(FTypeRecord& Record);
	// Unload: drops one registration of Record; the last one destroys what the record built.
	static void RemoveRecord(FTypeRecord& Record);

	// Describes and builds every pending record.
	static void ProcessPendingRegistrations();

	// The descriptor of Record, built now if need be (after the pending pass).
	static UField* GetOrBuild(FTypeRecord& Record);

	// Builds the descriptor of Description, or returns the one already registered under its package and
	// name. Owner, when given, is the registration (a record's address) whose removal destroys the
	// descriptor.
	static UField* Build(const FTypeDescription& Description, const void* Owner = nullptr);

	// The first descriptor registered under Name (in any package) whose class is TypeClass or a subclass
	// of it; null when there is none. Runs the pending pass first.
	static UField* FindType(FName Name, const UClass* TypeClass);
};
