// How deep the exports running on one thread are, and which objects' members they are inside of.
//
// Export callbacks may re-enter the entry points (ObjectJsonCallback does so at every object reference),
// so a call made from inside an export carries on from the depth and the object chain of the export
// around it: the stack that the depth limit protects belongs to the thread, not to one call.
//
// Depth is counted as JsonConversion::MaxNestingDepth defines it. A value deeper than the limit fails
// the whole export, not only its own level: after the one Error line, every enclosing level fails in
// turn without a line of its own (containers too, which otherwise leave out an element that fails), up
// to the entry point that the caller called, which returns false or nothing. The mark clears when the
// outermost level is left.
#pragma once

#include <optional>

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "JsonConversionRules.h"
#include "ReflectionFwd.h"

class FExportNesting
{
public:
	// True when the values now being converted sit deeper than the limit.
	bool IsTooDeep() const { return Depth > JsonConversion::MaxNestingDepth; }
	// Fails the export for Property's value, which is too deep; the Error line is written once per export.
	void FailTooDeep(const FProperty* Property);
	// True once a value was too deep, until the outermost level is left.
	bool HasFailedTooDeep() const { return bFailedTooDeep; }

	bool IsBeingExported(const UObject* Object) const { return ObjectsBeingExported.Contains(Object); }

	// The values inside one struct, object, array, set or map: one level deeper while it lives.
	class FLevel
	{
	public:
		explicit FLevel(FExportNesting& InNesting)
			: Nesting(InNesting)
		{
			++Nesting.Depth;
		}
		~FLevel()
		{
			if (--Nesting.Depth == 0)
			{
				Nesting.bFailedTooDeep = false;
			}
		}
		FLevel(const FLevel&) = delete;
		FLevel& operator=(const FLevel&) = delete;

	private:
		FExportNesting& Nesting;
	};

	// Keeps Object (may be null) on the chain of objects being exported while it lives, so that a
	// reference back to it is a cycle. An object already on the chain (a callback may export it again
	// from inside its own export) stays on it until its outer scope ends.
	class FObjectScope
	{
	public:
		FObjectScope(FExportNesting& InNesting, const UObject* InObject);
		~FObjectScope();
		FObjectScope(const FObjectScope&) = delete;
		FObjectScope& operator=(const FObjectScope&) = delete;

	private:
		FExportNesting& Nesting;
		const UObject* AddedObject;
	};

private:
	int32 Depth = 0;
	bool bFailedTooDeep = false;
	TSet<const UObject*> ObjectsBeingExported;
};

// The calling thread's FExportNesting while it lives: the outermost scope on a thread owns the state and
// makes it the thread's, scopes opened inside it (a callback re-entering an entry point) share it.
//
// The thread keeps only a plain pointer. A thread-local object with a destructor would have the C
// library hold the converter's library loaded until the thread ends, so the module could not unload.
class FExportNestingScope
{
public:
	FExportNestingScope();
	~FExportNestingScope();
	FExportNestingScope(const FExportNestingScope&) = delete;
	FExportNestingScope& operator=(const FExportNestingScope&) = delete;

	FExportNesting& Get() const { return *Nesting; }

private:
	std::optional<FExportNesting> OwnNesting;
	FExportNesting* Nesting;
};
