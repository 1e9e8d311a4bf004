/*
 * Writes bytes into an array at a movable offset, growing the array when a write ends past its
 * current end. Writes inside the existing data overwrite it and keep the tail. Seek only moves the
 * offset; the next non-empty write does any growing.
 */
#include "Serialization/MemoryWriter.h"

#include "Diagnostics/Log.h"

FMemoryWriter::FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent, bool bSetOffset, FName ArchiveName)
	: Bytes(InBytes)
	, Offset(bSetOffset ? InBytes.Num() : 0)
	, Name(ArchiveName)
{
	SetIsSaving(true);
	SetIsPersistent(bIsPersistent);
}

void FMemoryWriter::Serialize(void* Data, int64 Count)
{
	OSTRELLE_CHECK(Count >= 0);
	// Checked before anything grows, so the limit costs no memory to enforce.
	if (Count > MaxBytes - Offset)
	{
		OSTRELLE_LOG(LogSerialization, Fatal, u"FMemoryWriter does not support data larger than 2GB. Archive name: %s.", GetArchiveName());
	}
	if (Count == 0)
	{
		return;
	}
	const int64 OldNum = Bytes.Num();
	const int64 End = Offset + Count;
	if (End > OldNum)
	{
		Bytes.AddUninitialized(static_cast<int32>(End - OldNum));
		if (Offset > OldNum)
		{
			// A seek past the end leaves a gap: with 4 bytes held, seeking to 10 and writing 2
			// grows the array to 12 and zeroes bytes 4 to 9.
			FMemory::Memzero(Bytes.GetData() + OldNum, static_cast<size_t>(Offset - OldNum));
		}
	}
	FMemory::Memcpy(Bytes.GetData() + Offset, Data, static_cast<size_t>(Count));
	Offset = End;
}

void FMemoryWriter::Seek(int64 Position)
{
	OSTRELLE_CHECK(Position >= 0);
	Offset = Position;
}
