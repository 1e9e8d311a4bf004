/*
 * Gives archives a defaulted destructor and a fallback name taken from a default-constructed
 * FName.
 */
#include "Serialization/Archive.h"

#include "Strings/Name.h"

FArchive::~FArchive() = default;

FString FArchive::GetArchiveName() const
{
	return FName().ToString();
}
