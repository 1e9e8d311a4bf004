// The list of every type record the registry has seen (pending, registered, or used on first use), kept
// so that descriptors being destroyed can be dropped from the records' caches.
#pragma once

#include "Declaration/TypeRegistry.h"

namespace TypeRecords
{
	// Clears the cache of every record that points at Type, or of every record when Type is null.
	// Called with the object system's lock held.
	void ForgetDescriptor(const UField* Type);
}
