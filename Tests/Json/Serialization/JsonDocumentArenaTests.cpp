// Parsed documents take their blocks from the parsing thread's arena pages: such documents are released
// on any thread, outlived by the values kept from them, and give their memory back once they are gone.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"
#include "Memory/Memory.h"

using namespace JsonTest;

namespace
{
	// {"items":[{"id":0,"name":"item 0","tags":["a","b"],"ok":true},...]}: blocks of many size classes.
	std::string ItemsDocument(int32 Count)
	{
		std::string Text = "{\"items\":[";
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const std::string Number = std::to_string(Index);
			Text += (Index == 0 ? "" : ",");
			Text += "{\"id\":" + Number + ",\"name\":\"item " + Number + "\",\"tags\":[\"a\",\"" + std::string(size_t(Index % 300), 'b')
				+ "\"],\"ok\":true}";
		}
		return Text + "]}";
	}

	bool UsesPool()
	{
#if defined(__SANITIZE_ADDRESS__)
		return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
		return false;
#endif
#endif
		return true;
	}

	const TArray<TSharedPtr<FJsonValue>>& Items(const TSharedPtr<FJsonObject>& Document)
	{
		static const TArray<TSharedPtr<FJsonValue>> None;
		const TArray<TSharedPtr<FJsonValue>>* Found = &None;
		Document->TryGetArrayField(u"items", Found);
		return *Found;
	}

	size_t HeldPageBytes()
	{
		const FMemoryPoolStats Stats = FMemory::GetPoolStats();
		return Stats.PageBytes - Stats.FreePageBytes;
	}
}

TEST(JsonDocumentArena, AHugeDocumentReleasedOnAnotherThreadGivesItsPagesBack)
{
	static constexpr int32 ItemCount = 100000;
	const std::string Text = ItemsDocument(ItemCount);
	FMemory::Trim();
	const size_t HeldBefore = HeldPageBytes();
	TSharedPtr<FJsonObject> Document = Parse(Text.c_str());
	ASSERT_TRUE(Document.IsValid());
	const size_t HeldParsed = HeldPageBytes();
	std::thread Releaser([&Document]
		{
			EXPECT_EQ(Items(Document).Num(), ItemCount);
			EXPECT_EQ(Items(Document)[ItemCount - 1]->AsObject()->GetStringField(u"name"), FString(u"item 99999"));
			Document.Reset();
		});
	Releaser.join();
	FMemory::Trim();
	if (UsesPool())
	{
		EXPECT_GT(HeldParsed, HeldBefore + size_t(ItemCount) * 200);
		// Trim let go of the pages this thread was cutting from: every page of the document came back.
		EXPECT_LE(HeldPageBytes(), HeldBefore + 2 * (size_t(64) << 10));
	}
}

TEST(JsonDocumentArena, ValuesKeptFromADocumentOutliveIt)
{
	TSharedPtr<FJsonValue> Kept;
	TSharedPtr<FJsonObject> KeptObject;
	{
		TSharedPtr<FJsonObject> Document = Parse(ItemsDocument(5000).c_str());
		ASSERT_TRUE(Document.IsValid());
		Kept = Items(Document)[4321];
		KeptObject = Items(Document)[17]->AsObject();
	}
	FMemory::Trim();
	std::thread Other([&KeptObject] { KeptObject->SetStringField(u"name", u"renamed"); });
	Other.join();
	EXPECT_EQ(WriteCondensed(Kept->AsObject().ToSharedRef()),
		"{\"id\":4321,\"name\":\"item 4321\",\"tags\":[\"a\",\"" + std::string(4321 % 300, 'b') + "\"],\"ok\":true}");
	EXPECT_EQ(WriteCondensed(KeptObject.ToSharedRef()), "{\"id\":17,\"name\":\"renamed\",\"tags\":[\"a\",\"" + std::string(17, 'b') + "\"],\"ok\":true}");
}

// Parsing inside an arena opened by the caller, on a thread that then ends before the document dies.
TEST(JsonDocumentArena, DocumentsParsedInsideAnOpenArenaAndOnEndedThreads)
{
	TSharedPtr<FJsonObject> FromEndedThread;
	std::thread Parser([&FromEndedThread]
		{
			const FMemoryArenaScope Scope;
			FromEndedThread = Parse(ItemsDocument(3000).c_str());
			const TSharedPtr<FJsonObject> Dropped = Parse(ItemsDocument(10).c_str());
		});
	Parser.join();
	ASSERT_TRUE(FromEndedThread.IsValid());
	EXPECT_EQ(WriteCondensed(FromEndedThread.ToSharedRef()), ItemsDocument(3000));
	FromEndedThread.Reset();
	EXPECT_FALSE(Parse("{\"broken\":[1,2,}").IsValid());
}

// An object taken out of its object value, or put into another one, lives as long as its holders do,
// whichever of the value, the document and the object dies first; weak pointers to each see exactly that.
TEST(JsonDocumentArena, ObjectsTakenOutOfOrPutIntoObjectValuesOutliveThem)
{
	// Below and above the length from which a document is built in the arena.
	for (const int32 ItemCount : {10, 5000})
	{
		TSharedPtr<FJsonObject> Taken;
		TSharedPtr<FJsonValue> Holder;
		TWeakPtr<FJsonValue> TakenFromWeak;
		TWeakPtr<FJsonObject> TakenWeak;
		TWeakPtr<FJsonObject> PutWeak;
		TWeakPtr<FJsonObject> LeftWeak;
		{
			TSharedPtr<FJsonObject> Document = Parse(ItemsDocument(ItemCount).c_str());
			ASSERT_TRUE(Document.IsValid());
			const TArray<TSharedPtr<FJsonValue>>& List = Items(Document);
			TSharedPtr<FJsonObject>* Slot = nullptr;
			ASSERT_TRUE(List[1]->TryGetObject(Slot));
			Taken = std::move(*Slot);
			*Slot = MakeShared<FJsonObject>();
			TakenFromWeak = List[1];
			TakenWeak = Taken;

			Holder = List[3];
			ASSERT_TRUE(Holder->TryGetObject(Slot));
			LeftWeak = *Slot;
			*Slot = List[2]->AsObject();
			PutWeak = *Slot;
		}
		FMemory::Trim();
		const TSharedPtr<FJsonObject> Reused = Parse(ItemsDocument(ItemCount).c_str());

		EXPECT_FALSE(TakenFromWeak.IsValid()) << ItemCount;
		EXPECT_FALSE(LeftWeak.IsValid()) << ItemCount;
		ASSERT_TRUE(TakenWeak.IsValid()) << ItemCount;
		EXPECT_EQ(WriteCondensed(Taken.ToSharedRef()), "{\"id\":1,\"name\":\"item 1\",\"tags\":[\"a\",\"b\"],\"ok\":true}");
		EXPECT_EQ(WriteCondensed(Holder->AsObject().ToSharedRef()), "{\"id\":2,\"name\":\"item 2\",\"tags\":[\"a\",\"bb\"],\"ok\":true}");

		Taken.Reset();
		EXPECT_FALSE(TakenWeak.IsValid()) << ItemCount;
		ASSERT_TRUE(PutWeak.IsValid()) << ItemCount;
		Holder.Reset();
		EXPECT_FALSE(PutWeak.IsValid()) << ItemCount;
		EXPECT_EQ(WriteCondensed(Reused.ToSharedRef()), ItemsDocument(ItemCount));
	}
}

// A small value kept from each of many small documents keeps about its own blocks, not the documents.
TEST(JsonDocumentArena, ValuesKeptFromManySmallDocumentsHoldLittleMemory)
{
	static constexpr int32 DocumentCount = 20000;
	FMemory::Trim();
	const size_t HeldBefore = HeldPageBytes();
	std::vector<TSharedPtr<FJsonValue>> Kept;
	for (int32 Index = 0; Index < DocumentCount; ++Index)
	{
		const TSharedPtr<FJsonObject> Document = Parse(ItemsDocument(6).c_str());
		ASSERT_TRUE(Document.IsValid());
		Kept.push_back(*Items(Document)[Index % 6]->AsObject()->Values.Find(FString(u"name")));
	}
	FMemory::Trim();
	if (UsesPool())
	{
		EXPECT_LE(HeldPageBytes(), HeldBefore + size_t(DocumentCount) * 256);
	}
	EXPECT_EQ(Kept.back()->AsString(), u"item 1");

	// Documents on either side of the length from which the arena builds them read alike.
	const std::string Document = ItemsDocument(125);
	for (size_t Length = 65534; Length <= 65538; ++Length)
	{
		ASSERT_LT(Document.size(), Length);
		const std::string Padded = Document + std::string(Length - Document.size(), ' ');
		const TSharedPtr<FJsonObject> Read = Parse(Padded.c_str());
		ASSERT_TRUE(Read.IsValid()) << Length;
		EXPECT_EQ(WriteCondensed(Read.ToSharedRef()), Document) << Length;
	}
}
