/*
 * Drives FMemoryWriter, which saves bytes into a caller's TArray at a movable offset. The tests
 * follow that offset through appends, overwrites, gaps and the size limit, writing text with Write
 * and reading the array back with AsText.
 */
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	void Write(FArchive& Archive, const char* Text)
	{
		// Serialize takes a mutable pointer because loading archives fill it, hence the cast. The
		// terminator is not written.
		Archive.Serialize(const_cast<char*>(Text), static_cast<int64>(std::strlen(Text)));
	}

	std::string AsText(const TArray<uint8>& Bytes)
	{
		return std::string(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
	}
}

TEST(MemoryWriter, AppendsAndOverwritesAtItsOffset)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	EXPECT_TRUE(Writer.IsSaving());
	EXPECT_FALSE(Writer.IsLoading());
	EXPECT_FALSE(Writer.IsPersistent());
	Write(Writer, "hello");
	Write(Writer, " world");
	Writer.Serialize(nullptr, 0);
	EXPECT_EQ(AsText(Bytes), "hello world");
	EXPECT_EQ(Writer.Tell(), 11);
	EXPECT_EQ(Writer.TotalSize(), 11);
	EXPECT_TRUE(Writer.AtEnd());

	// From offset 6, the 13 new bytes replace the 5 of \"world\" and add 8, which gives 19.
	Writer.Seek(6);
	EXPECT_FALSE(Writer.AtEnd());
	Write(Writer, "there, friend");
	EXPECT_EQ(AsText(Bytes), "hello there, friend");
	EXPECT_EQ(Writer.Tell(), 19);
	EXPECT_TRUE(Writer.Close());
	EXPECT_EQ(Writer.GetArchiveName(), u"None");
}

TEST(MemoryWriter, SeekingPastTheEndFillsTheGapWithZeros)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes, true, false, FName(u"Gaps"));
	// Seeking alone does not grow the array; the four zeros appear with the next write.
	Writer.Seek(4);
	EXPECT_EQ(Bytes.Num(), 0);
	Write(Writer, "ab");
	EXPECT_EQ(AsText(Bytes), std::string("\0\0\0\0ab", 6));
	EXPECT_TRUE(Writer.IsPersistent());
	EXPECT_EQ(Writer.GetArchiveName(), u"Gaps");
}

TEST(MemoryWriter, SetOffsetAppendsToExistingBytes)
{
	TArray<uint8> Bytes;
	Bytes.Add(uint8('x'));
	// The third argument starts the offset at the end of the existing bytes. Without it, as for
	// Overwriting below, writing begins at 0 and replaces only as many bytes as it is given.
	FMemoryWriter Appending(Bytes, false, true);
	Write(Appending, "yz");
	EXPECT_EQ(AsText(Bytes), "xyz");
	FMemoryWriter Overwriting(Bytes);
	Write(Overwriting, "a");
	EXPECT_EQ(AsText(Bytes), "ayz");
}

TEST(MemoryWriterDeathTest, TwoGigabytesIsFatal)
{
	// The limit is checked from the offset alone, so nothing near 2 GB is ever allocated here.
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	Writer.Seek(FMemoryWriter::MaxBytes);
	// An empty write is still accepted at the limit itself.
	Writer.Serialize(nullptr, 0);
	EXPECT_EQ(Bytes.Num(), 0);
	uint8 Byte = 0;
	EXPECT_DEATH(Writer.Serialize(&Byte, 1),
		"LogSerialization: Fatal: FMemoryWriter does not support data larger than 2GB\\. Archive name: None\\.");
	// Four bytes from here end at MaxBytes + 1, one too many.
	Writer.Seek(FMemoryWriter::MaxBytes - 3);
	uint8 Four[4] = {};
	EXPECT_DEATH(Writer.Serialize(Four, 4), "larger than 2GB");
	// Adding 4 to this offset would overflow int64, and the limit must still be noticed.
	Writer.Seek(0x7fffffffffffffff);
	EXPECT_DEATH(Writer.Serialize(Four, 4), "larger than 2GB");
}
