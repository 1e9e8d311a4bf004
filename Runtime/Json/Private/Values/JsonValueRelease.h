// Releasing a document without recursion.
//
// A value's destructor releases its children; when a child holds the last reference to an array or an
// object, that child's destructor would release its own children, and so on, one stack frame per level
// of nesting. Instead, the destructors of arrays and objects hand their children here: scalars are
// released at once, and a container whose only reference of any kind the walk holds is emptied before
// it is released, directly for the first levels below the one being emptied and through a local stack
// beyond, so every destructor that runs finds only scalars, empty slots and shared values below it. A
// container that someone else holds or watches goes onto the stack and is only dropped, never emptied;
// if it dies then, its destructor hands its children to the walk already running on this thread
// instead of starting another.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "JsonFwd.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"

struct FJsonValueRelease
{
	// Inline, so that the containers the walk has emptied die without a call here.
	static void ReleaseElements(TArray<TSharedPtr<FJsonValue>>& Elements)
	{
		if (!Elements.IsEmpty())
		{
			ReleaseNonEmptyElements(Elements);
		}
	}
	static void ReleaseFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields)
	{
		if (!Fields.IsEmpty())
		{
			ReleaseNonEmptyFields(Fields);
		}
	}

private:
	static void ReleaseNonEmptyElements(TArray<TSharedPtr<FJsonValue>>& Elements);
	static void ReleaseNonEmptyFields(TMap<FString, TSharedPtr<FJsonValue>>& Fields);
};
