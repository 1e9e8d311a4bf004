/*
 * Reads a memory block through FBufferReader's archive interface and checks its position, its
 * error state and who frees the block. Sizes and offsets are in bytes, and the last constructor
 * argument decides whether the reader owns the block.
 */
#include "Serialization/BufferReader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Memory/Memory.h"

TEST(BufferReader, ReadsSeeksAndReportsItsEnd)
{
	char16_t Text[] = u"ab";
	// 4 bytes are the two characters; the terminator is left out.
	FBufferReader Reader(Text, 4, false);
	EXPECT_TRUE(Reader.IsLoading());
	EXPECT_FALSE(Reader.IsSaving());
	EXPECT_EQ(Reader.TotalSize(), 4);
	char16_t Unit = 0;
	Reader.Serialize(&Unit, 2);
	EXPECT_EQ(Unit, u'a');
	EXPECT_EQ(Reader.Tell(), 2);
	EXPECT_FALSE(Reader.AtEnd());
	Reader.Serialize(&Unit, 2);
	EXPECT_EQ(Unit, u'b');
	EXPECT_TRUE(Reader.AtEnd());
	// Putting a character back.
	Reader.Seek(Reader.Tell() - 2);
	Reader.Serialize(&Unit, 2);
	EXPECT_EQ(Unit, u'b');
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Reader.Close());
}

TEST(BufferReader, ReadingPastTheEndSetsTheErrorAndZeroes)
{
	uint8 Data[3] = {1, 2, 3};
	FBufferReader Reader(Data, 3, false);
	// Filled with 9 so that the zeroing by the failed read can be seen.
	uint8 Out[4] = {9, 9, 9, 9};
	Reader.Serialize(Out, 4);
	EXPECT_TRUE(Reader.IsError());
	EXPECT_EQ(Out[0], 0);
	EXPECT_EQ(Reader.Tell(), 0);
	EXPECT_FALSE(Reader.Close());

	FBufferReader Seeking(Data, 3, false);
	// Position 4 lies beyond the 3 bytes: the seek is refused and the position stays 0.
	Seeking.Seek(4);
	EXPECT_TRUE(Seeking.IsError());
	EXPECT_EQ(Seeking.Tell(), 0);
	FBufferReader Empty(nullptr, 0, false);
	EXPECT_TRUE(Empty.AtEnd());
}

TEST(BufferReader, FreesAnOwnedBlockOnClose)
{
	// Passing true below hands the block over, so the test must not free it.
	void* Block = FMemory::Malloc(8);
	std::memset(Block, 7, 8);
	FBufferReader Reader(Block, 8, true);
	uint8 Byte = 0;
	Reader.Serialize(&Byte, 1);
	EXPECT_EQ(Byte, 7);
	EXPECT_TRUE(Reader.Close());
	EXPECT_EQ(Reader.TotalSize(), 0);
	// A second Close and the destructor do not free again (the sanitizer build would see it).
	EXPECT_TRUE(Reader.Close());
}
