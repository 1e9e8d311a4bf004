// Documents nested a million levels deep are read, written in both layouts and released without
// exhausting the call stack: no part of the library recurses over the nesting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../JsonTestSupport.h"

using namespace JsonTest;

namespace
{
	constexpr int32 Depth = 1000000;

	std::u16string Repeat(const std::u16string& Part, int32 Count)
	{
		std::u16string Text;
		Text.reserve(Part.size() * size_t(Count));
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Text += Part;
		}
		return Text;
	}

	FString ToFString(const std::u16string& Text)
	{
		return FString(Text.data(), int32(Text.size()));
	}

	struct FDeepCase
	{
		const char* Description;
		// The condensed text of the whole document.
		std::u16string Condensed;
		// Its pretty text when written with an initial indent of -Depth, which keeps every line free of
		// tabs (at depth 0 a million levels would need about 10^12 of them).
		std::u16string Pretty;
	};

	std::u16string ReadAndWrite(const FString& Text, bool bPretty)
	{
		FString Written;
		{
			TSharedPtr<FJsonObject> Document;
			FJsonStringReader Reader(Text);
			EXPECT_TRUE(FJsonSerializer::ReadObject(Reader, Document));
			if (!Document.IsValid())
			{
				return u"";
			}
			if (bPretty)
			{
				auto Writer = TJsonStringWriter<TPrettyJsonPrintPolicy<char16_t>>::Open(&Written, -Depth);
				EXPECT_TRUE(FJsonSerializer::WriteObject(Document.ToSharedRef(), *Writer, true));
			}
			else
			{
				auto Writer = TJsonStringWriter<TCondensedJsonPrintPolicy<char16_t>>::Open(&Written);
				EXPECT_TRUE(FJsonSerializer::WriteObject(Document.ToSharedRef(), *Writer, true));
			}
		}
		return std::u16string(Written.View());
	}
}

TEST(JsonDeepNesting, ObjectsAndAlternatingContainers)
{
	const FDeepCase Cases[] = {
		{"objects", Repeat(u"{\"a\":", Depth - 1) + u"{}" + Repeat(u"}", Depth - 1),
			u"{" + Repeat(u"\n\"a\":\n{", Depth - 1) + Repeat(u"\n}", Depth)},
		{"objects and arrays", Repeat(u"{\"a\":[", Depth / 2) + u"{}" + Repeat(u"]}", Depth / 2),
			u"{" + Repeat(u"\n\"a\": [\n{", Depth / 2) + Repeat(u"\n}\n]", Depth / 2) + u"\n}"},
	};
	for (const FDeepCase& Case : Cases)
	{
		const FString Text = ToFString(Case.Condensed);
		EXPECT_TRUE(ReadAndWrite(Text, false) == Case.Condensed) << Case.Description;
		EXPECT_TRUE(ReadAndWrite(Text, true) == Case.Pretty) << Case.Description;
	}
}

TEST(JsonDeepNesting, Arrays)
{
	const std::u16string Condensed = Repeat(u"[", Depth) + Repeat(u"]", Depth);
	FJsonStringReader Reader(ToFString(Condensed));
	FJsonSerializer::StackState Root;
	ASSERT_TRUE(FJsonSerializer::ReadDocument(Reader, Root));
	ASSERT_EQ(Root.Array.Num(), 1);

	// Writing starts from an object: wrap the outer array in one.
	TSharedRef<FJsonObject> Document = MakeObject({{u"a", MakeShared<FJsonValueArray>(std::move(Root.Array))}});
	EXPECT_TRUE(WriteCondensed(Document) == "{\"a\":" + std::string(Depth, '[') + std::string(Depth, ']') + "}");
}

TEST(JsonDeepNesting, ReleasingABuiltDocument)
{
	TSharedPtr<FJsonValue> Inner = Array({});
	for (int32 Level = 0; Level < Depth; ++Level)
	{
		Inner = Level % 2 == 0 ? Object({{u"a", Inner}}) : Array({Inner});
	}
	// A subtree that someone else still holds survives the release of the document around it.
	ASSERT_EQ(Inner->Type, EJson::Array);
	TSharedPtr<FJsonValue> Shared = Inner->AsArray()[0]->AsObject()->Values.FindRef(FString(u"a"));
	Inner.Reset();
	EXPECT_TRUE(Shared.IsUnique());
	EXPECT_EQ(Shared->Type, EJson::Array);
	EXPECT_EQ(Shared->AsArray().Num(), 1);
	Shared.Reset();
}

// A container that a weak pointer watches is not emptied by the walk but dies on its own, with the
// children it still holds; with a watched container on every level that must not nest either.
TEST(JsonDeepNesting, ReleasingADocumentWatchedOnEveryLevel)
{
	std::vector<TWeakPtr<FJsonValue>> Watchers;
	Watchers.reserve(Depth);
	TSharedPtr<FJsonValue> Inner = Array({});
	for (int32 Level = 0; Level < Depth; ++Level)
	{
		Inner = Level % 2 == 0 ? Object({{u"a", Inner}}) : Array({Inner, Number(Level)});
		Watchers.push_back(Inner);
	}
	Inner.Reset();
	EXPECT_FALSE(Watchers.front().IsValid());
	EXPECT_FALSE(Watchers.back().IsValid());
	EXPECT_FALSE(Watchers[Depth / 2].Pin().IsValid());
}

// An object that only weak pointers watch besides its value dies inside the walk when the walk drops
// that value; with such an object on every level its death must hand its children on, not nest.
TEST(JsonDeepNesting, ReleasingADocumentWhoseObjectsAreWatchedOnEveryLevel)
{
	std::vector<TWeakPtr<FJsonObject>> Watchers;
	Watchers.reserve(Depth);
	TSharedPtr<FJsonValue> Inner = Array({});
	for (int32 Level = 0; Level < Depth; ++Level)
	{
		Inner = Object({{u"a", Inner}, {u"n", Number(Level)}});
		Watchers.push_back(Inner->AsObject());
	}
	Inner.Reset();
	EXPECT_FALSE(Watchers.front().IsValid());
	EXPECT_FALSE(Watchers.back().IsValid());
	EXPECT_FALSE(Watchers[Depth / 2].Pin().IsValid());
}

// The walk empties the first levels of a document through calls and the rest through its stack; a
// subtree held by its user at any depth around that change survives whole.
TEST(JsonDeepNesting, HeldSubtreesSurviveAtEveryDepthOfTheWalk)
{
	for (int32 HeldDepth = 1; HeldDepth <= 40; ++HeldDepth)
	{
		const TSharedPtr<FJsonValue> Held = Array({Number(HeldDepth), Object({{u"x", Array({})}})});
		TSharedPtr<FJsonValue> Document = Held;
		for (int32 Level = 0; Level < HeldDepth; ++Level)
		{
			Document = Level % 3 == 0 ? Object({{u"a", Document}, {u"n", Number(Level)}}) : Array({Number(Level), Document});
		}
		Document.Reset();
		ASSERT_TRUE(Held.IsSoleReference()) << HeldDepth;
		ASSERT_EQ(Held->AsArray().Num(), 2) << HeldDepth;
		EXPECT_EQ(Held->AsArray()[0]->AsNumber(), double(HeldDepth));
		EXPECT_EQ(Held->AsArray()[1]->AsObject()->Values.Num(), 1);
	}
}
