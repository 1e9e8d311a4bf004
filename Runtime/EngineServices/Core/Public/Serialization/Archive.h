// FArchive: a byte stream that is either loading (Serialize reads into the caller's buffer) or saving
// (Serialize writes the caller's bytes), with a position, a size and a sticky error flag.
// Concrete archives: FMemoryWriter ("Serialization/MemoryWriter.h"), FBufferReader
// ("Serialization/BufferReader.h"). An archive is used by one thread at a time.
#pragma once

#include "CoreTypes.h"
#include "Strings/String.h"

class OSTRELLE_CORE_EXPORT FArchive
{
public:
	FArchive() = default;
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;
	virtual ~FArchive();

	// Moves Count bytes between Data and the stream at the current position and advances it.
	virtual void Serialize(void* Data, int64 Count) = 0;
	virtual int64 Tell() const = 0;
	virtual void Seek(int64 Position) = 0;
	virtual int64 TotalSize() const = 0;
	bool AtEnd() const { return Tell() >= TotalSize(); }

	bool IsLoading() const { return bIsLoading; }
	bool IsSaving() const { return bIsSaving; }
	// Whether the bytes are meant to outlive the process (files, saved data) rather than memory copies.
	bool IsPersistent() const { return bIsPersistent; }

	// Once set, the error stays until the archive is destroyed.
	bool IsError() const { return bIsError; }
	void SetError() { bIsError = true; }

	// Finishes the archive's work; returns !IsError().
	virtual bool Close() { return !IsError(); }

	// A name for messages; "None" when none was given.
	virtual FString GetArchiveName() const;

protected:
	void SetIsLoading(bool bLoading) { bIsLoading = bLoading; bIsSaving = bIsSaving && !bLoading; }
	void SetIsSaving(bool bSaving) { bIsSaving = bSaving; bIsLoading = bIsLoading && !bSaving; }
	void SetIsPersistent(bool bPersistent) { bIsPersistent = bPersistent; }

private:
	bool bIsLoading = false;
	bool bIsSaving = false;
	bool bIsPersistent = false;
	bool bIsError = false;
};
