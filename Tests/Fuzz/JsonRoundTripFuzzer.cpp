// libFuzzer target for the reader, the deserializer and the writer together, driven through the
// document functions of ostrelle-json (root objects and root arrays alike). For any input, read as
// UTF-8 and once more as raw UTF-16 code units, and with and without NumbersAsText:
// - reading fails with an error text, or
// - the document writes (pretty and condensed), the text reads back to an equal document, and writing
//   that again gives the identical text.
// Numbers beyond the range of a double read as infinities, which JSON cannot express and the writer
// writes as null; such documents are only checked to write text that reads back.
// Any violation aborts, so libFuzzer keeps the input; crashes, hangs and leaks are its own findings.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JsonDocumentEquality.h"
#include "JsonDocumentText.h"
#include "Values/JsonValue.h"

namespace
{
	[[noreturn]] void FailProperty(const char* What, const std::string& Detail)
	{
		std::fprintf(stderr, "JsonRoundTripFuzzer: %s: %s\n", What, Detail.c_str());
		std::abort();
	}

	// The whole document on success, an empty pointer when the text does not parse (which must then
	// come with an error text).
	TSharedPtr<FJsonValue> ReadDocumentValue(const FString& Text, EJsonReadFlags Flags)
	{
		FJsonSerializer::StackState Root;
		FString ErrorText;
		if (!ReadJsonDocument(Text, Flags, Root, ErrorText))
		{
			if (ErrorText.IsEmpty())
			{
				FailProperty("read failed without an error text", Text.ToUtf8());
			}
			return TSharedPtr<FJsonValue>();
		}
		return MakeRootValue(Root);
	}

	FString WriteDocumentValue(const TSharedPtr<FJsonValue>& Value, EJsonLayout Layout)
	{
		FString Text;
		if (!WriteJsonDocument(Value.ToSharedRef(), Layout, Text))
		{
			FailProperty("a document that was read could not be written", Text.ToUtf8());
		}
		return Text;
	}

	// The second reading uses the first one's flags, so numbers come back in the form they were written
	// from: doubles compare exactly (the writer's 17 digits are enough), texts compare as texts.
	void CheckRoundTrip(const TSharedPtr<FJsonValue>& Document, EJsonLayout Layout, EJsonReadFlags Flags, bool bAllFinite)
	{
		const FString FirstText = WriteDocumentValue(Document, Layout);
		const TSharedPtr<FJsonValue> ReadBack = ReadDocumentValue(FirstText, Flags);
		if (!ReadBack.IsValid())
		{
			FailProperty("written text does not read back", FirstText.ToUtf8());
		}
		if (!bAllFinite)
		{
			return;
		}
		const std::string Difference = DescribeJsonDifference(Document, ReadBack);
		if (!Difference.empty())
		{
			FailProperty("document changed in a round trip", Difference);
		}
		const FString SecondText = WriteDocumentValue(ReadBack, Layout);
		if (!(SecondText == FirstText))
		{
			FailProperty("second writing differs", FirstText.ToUtf8() + "\n---\n" + SecondText.ToUtf8());
		}
	}

	void CheckText(const FString& Text)
	{
		for (const EJsonReadFlags Flags : {EJsonReadFlags::None, EJsonReadFlags::NumbersAsText})
		{
			const TSharedPtr<FJsonValue> Document = ReadDocumentValue(Text, Flags);
			if (!Document.IsValid())
			{
				continue;
			}
			const bool bAllFinite = !ContainsNonFiniteNumber(*Document);
			CheckRoundTrip(Document, EJsonLayout::Pretty, Flags, bAllFinite);
			CheckRoundTrip(Document, EJsonLayout::Condensed, Flags, bAllFinite);
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
	CheckText(FString::FromUtf8(Bytes));

	// The same bytes as little-endian code units reach lone surrogates and characters UTF-8 cannot.
	FString Units;
	Units.Reserve(static_cast<int32>(Size / 2));
	for (size_t Index = 0; Index + 1 < Size; Index += 2)
	{
		Units.AppendChar(static_cast<char16_t>(Data[Index] | (Data[Index + 1] << 8)));
	}
	CheckText(Units);
	return 0;
}
