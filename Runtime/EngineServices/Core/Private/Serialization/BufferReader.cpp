/*
 * Reads sequentially from a caller-supplied memory block, with a bounds check before each copy or
 * seek. A failed request sets the archive's error state and leaves the position alone, and Close
 * reports that state.
 */
#include "Serialization/BufferReader.h"

#include "Memory/Memory.h"

FBufferReader::FBufferReader(void* Data, int64 InSize, bool bInFreeOnClose, bool bIsPersistent)
	: Buffer(static_cast<uint8*>(Data))
	, Size(Data != nullptr && InSize > 0 ? InSize : 0)
	, bFreeOnClose(bInFreeOnClose)
{
	SetIsLoading(true);
	SetIsPersistent(bIsPersistent);
}

FBufferReader::~FBufferReader()
{
	Close();
}

void FBufferReader::Serialize(void* Data, int64 Count)
{
	if (Count < 0 || Count > Size - Position)
	{
		SetError();
		if (Count > 0)
		{
			// The destination is zeroed so that a caller who ignores the error doesn't use
			// uninitialised bytes.
			FMemory::Memzero(Data, static_cast<size_t>(Count));
		}
		return;
	}
	if (Count > 0)
	{
		FMemory::Memcpy(Data, Buffer + Position, static_cast<size_t>(Count));
		Position += Count;
	}
}

void FBufferReader::Seek(int64 NewPosition)
{
	if (NewPosition < 0 || NewPosition > Size)
	{
		SetError();
		return;
	}
	Position = NewPosition;
}

bool FBufferReader::Close()
{
	if (bFreeOnClose && Buffer != nullptr)
	{
		FMemory::Free(Buffer);
		// Clearing the pointer keeps the destructor's Close from freeing the block again after an
		// explicit Close.
		Buffer = nullptr;
		Size = 0;
		Position = 0;
	}
	return !IsError();
}
