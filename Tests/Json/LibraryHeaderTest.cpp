// The library's one header is enough to build, write and read a document.
#include "OstrelleJson.h"

#include <gtest/gtest.h>

// Writes a one-member object as condensed text and parses that same text back, so the reading half
// runs on the writer's own output.
TEST(LibraryHeader, OneIncludeBuildsWritesAndReadsADocument)
{
	TSharedRef<FJsonObject> Document = MakeShared<FJsonObject>();
	Document->SetNumberField(FString(u"level"), 12);
	FString Text;
	auto Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Text);
	ASSERT_TRUE(FJsonSerializer::WriteObject(Document, *Writer, true));
	EXPECT_EQ(Text, u"{\"level\":12}");

	TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
	TSharedPtr<FJsonObject> ReadBack;
	// A failed read ends the test here, before ReadBack is dereferenced.
	ASSERT_TRUE(FJsonSerializer::ReadObject(*Reader, ReadBack));
	int32 Level = 0;
	// Lookup ignores ASCII letter case: "Level" finds the member stored as "level".
	EXPECT_TRUE(ReadBack->TryGetNumberField(FString(u"Level"), Level));
	EXPECT_EQ(Level, 12);
}
