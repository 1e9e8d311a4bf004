// FMemoryWriter: a saving archive over a caller's byte array. Each write puts its bytes at the current
// offset, overwriting what is there and growing the array as needed, then advances the offset; so
// while the offset stays at the end (the usual case) every write is an append. The array must outlive
// the writer.
//
// Size limit: the array holds at most 2,147,483,646 bytes. A write that would make offset + count
// reach 2,147,483,647 (2^31 - 1) is fatal: it logs "FMemoryWriter does not support data larger than
// 2GB. Archive name: <name>." to LogSerialization at Fatal verbosity, which ends the process.
#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Serialization/Archive.h"
#include "Strings/Name.h"

class OSTRELLE_CORE_EXPORT FMemoryWriter : public FArchive
{
public:
	// bSetOffset starts at the end of Bytes (appending to what is there) instead of at 0.
	explicit FMemoryWriter(TArray<uint8>& Bytes, bool bIsPersistent = false, bool bSetOffset = false, FName ArchiveName = FName());

	// Count must not be negative. A write of 0 bytes changes nothing; a write after a Seek beyond the
	// end first fills the gap with zeros.
	void Serialize(void* Data, int64 Count) override;
	int64 Tell() const override { return Offset; }
	// Any position from 0 on; the array only grows when something is written there.
	void Seek(int64 Position) override;
	int64 TotalSize() const override { return Bytes.Num(); }
	FString GetArchiveName() const override { return Name.ToString(); }

	// The largest number of bytes the array may hold.
	static constexpr int64 MaxBytes = 2147483646;

private:
	TArray<uint8>& Bytes;
	int64 Offset = 0;
	FName Name;
};
