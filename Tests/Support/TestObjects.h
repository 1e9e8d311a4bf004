// The reflected objects one test makes, destroyed when the holder goes out of scope, in the reverse
// order of their making (inner objects before their outers), so that an assertion that ends a test early
// leaves none of them behind for later tests to find by name.
#pragma once

#include "Containers/Array.h"
#include "Objects/ObjectGlobals.h"
#include "Strings/Name.h"

class FTestObjects
{
public:
	FTestObjects() = default;
	FTestObjects(const FTestObjects&) = delete;
	FTestObjects& operator=(const FTestObjects&) = delete;

	~FTestObjects()
	{
		while (!Objects.IsEmpty())
		{
			DestroyObject(Objects.Pop());
		}
	}

	template<class T>
	T* Make(UObject* Outer = nullptr, const char16_t* Name = nullptr)
	{
		T* Object = CreateObject<T>(Outer, Name ? FName(Name) : FName());
		Objects.Add(Object);
		return Object;
	}

private:
	TArray<UObject*> Objects;
};
