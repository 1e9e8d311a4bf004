/*
 * Gives each export scope the nesting state of its thread and keeps the chain of objects being
 * exported, with every destructor undoing only what its own constructor did.
 */
#include "JsonExportNesting.h"

#include "JsonLog.h"
#include "Properties/Property.h"

namespace
{
	constinit thread_local FExportNesting* ThreadNesting = nullptr;
}

FExportNestingScope::FExportNestingScope()
	: Nesting(ThreadNesting)
{
	if (Nesting == nullptr)
	{
		Nesting = &OwnNesting.emplace();
		ThreadNesting = Nesting;
	}
}

FExportNestingScope::~FExportNestingScope()
{
	// OwnNesting is filled only in the scope that found the pointer null; were an inner scope to
	// clear it, the next entry point would start again at depth 0.
	if (OwnNesting.has_value())
	{
		ThreadNesting = nullptr;
	}
}

void FExportNesting::FailTooDeep(const FProperty* Property)
{
	if (!bFailedTooDeep)
	{
		OSTRELLE_LOG(LogJson, Error, u"UStructToJsonObject - '%s' is nested deeper than %d levels", Property->GetPathName(), JsonConversion::MaxNestingDepth);
		bFailedTooDeep = true;
	}
}

FExportNesting::FObjectScope::FObjectScope(FExportNesting& InNesting, const UObject* InObject)
	: Nesting(InNesting)
	, AddedObject(nullptr)
{
	if (InObject != nullptr && !Nesting.ObjectsBeingExported.Contains(InObject))
	{
		Nesting.ObjectsBeingExported.Add(InObject);
		AddedObject = InObject;
	}
}

FExportNesting::FObjectScope::~FObjectScope()
{
	if (AddedObject != nullptr)
	{
		Nesting.ObjectsBeingExported.Remove(AddedObject);
	}
}
