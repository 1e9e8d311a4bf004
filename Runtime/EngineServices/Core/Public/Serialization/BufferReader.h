// FBufferReader: a loading archive over a block of memory that the caller provides. It never copies
// the block; with bFreeOnClose it releases it with FMemory::Free on Close() (or destruction), otherwise
// the block must outlive the reader.
//
// Reading past the end or seeking outside [0, Size] sets the error flag and leaves the position
// unchanged; the bytes asked for beyond the end are zeroed.
#pragma once

#include "CoreTypes.h"
#include "Serialization/Archive.h"

class OSTRELLE_CORE_EXPORT FBufferReader : public FArchive
{
public:
	FBufferReader(void* Data, int64 Size, bool bFreeOnClose, bool bIsPersistent = false);
	~FBufferReader() override;

	void Serialize(void* Data, int64 Count) override;
	int64 Tell() const override { return Position; }
	void Seek(int64 NewPosition) override;
	int64 TotalSize() const override { return Size; }
	// Releases the block when the reader owns it; later reads fail.
	bool Close() override;

private:
	uint8* Buffer;
	int64 Size;
	int64 Position = 0;
	bool bFreeOnClose;
};
