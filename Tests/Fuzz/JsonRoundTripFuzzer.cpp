// libFuzzer target for the reader, the deserializer and the writer together, driven through the
// document functions of ostrelle-json (root objects and root arrays alike). For any input, decoded as
// UTF-8 and once more as raw UTF-16 code units (behind a byte-order mark), and with and without
// NumbersAsText:
// - reading fails with an error text, or
// - the document writes (pretty and condensed, as the tool's UTF-8 output), the text reads back to an
//   equal document, and writing that again gives the identical text.
// Numbers beyond the range of a double read as infinities, which JSON cannot express and the writer
// writes as null; such documents are only checked to write text that reads back.
// Any violation aborts, so libFuzzer keeps the input; crashes, hangs and leaks are its own findings.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JsonDocumentEquality.h"
#include "JsonDocumentText.h"
#include "OutputText.h"
#include "SourceText.h"
#include "SourceTextReader.h"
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
	TSharedPtr<FJsonValue> ReadDocumentValue(const FSourceText& Source, EJsonReadFlags Flags, const std::string& Bytes)
	{
		FJsonSerializer::StackState Root;
		FReadError Error;
		if (!ReadJsonDocument(Source, Flags, Root, Error))
		{
			if (Error.Text.IsEmpty())
			{
				FailProperty("read failed without an error text", Bytes);
			}
			return TSharedPtr<FJsonValue>();
		}
		return MakeRootValue(Root);
	}

	// The document as the tool writes it: UTF-8, lone surrogates as their escapes.
	std::string WriteDocumentValue(const TSharedPtr<FJsonValue>& Value, EJsonLayout Layout)
	{
		char* Buffer = nullptr;
		size_t Size = 0;
		std::FILE* Stream = open_memstream(&Buffer, &Size);
		if (Stream == nullptr)
		{
			FailProperty("no memory stream", std::string());
		}
		bool bWritten = false;
		{
			FUtf8Output Output(Stream);
			bWritten = WriteJsonDocument(Value.ToSharedRef(), Layout, Output) == EJsonWriteResult::Written && Output.Finish();
		}
		std::fclose(Stream);
		std::string Text(Buffer, Size);
		std::free(Buffer);
		if (!bWritten)
		{
			FailProperty("a document that was read could not be written", Text);
		}
		return Text;
	}

	// The second reading uses the first one's flags, so numbers come back in the form they were written
	// from: doubles compare exactly (the writer's 17 digits are enough), texts compare as texts.
	void CheckRoundTrip(const TSharedPtr<FJsonValue>& Document, EJsonLayout Layout, EJsonReadFlags Flags, bool bAllFinite)
	{
		const std::string FirstText = WriteDocumentValue(Document, Layout);
		const TSharedPtr<FJsonValue> ReadBack = ReadDocumentValue(DecodeSourceBytes(FirstText), Flags, FirstText);
		if (!ReadBack.IsValid())
		{
			FailProperty("written text does not read back", FirstText);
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
		const std::string SecondText = WriteDocumentValue(ReadBack, Layout);
		if (SecondText != FirstText)
		{
			FailProperty("second writing differs", FirstText + "\n---\n" + SecondText);
		}
	}

	void CheckBytes(const std::string& Bytes)
	{
		const FSourceText Source = DecodeSourceBytes(Bytes);
		for (const EJsonReadFlags Flags : {EJsonReadFlags::None, EJsonReadFlags::NumbersAsText})
		{
			const TSharedPtr<FJsonValue> Document = ReadDocumentValue(Source, Flags, Bytes);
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
	const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
	CheckBytes(Bytes);

	// The same bytes as little-endian code units (the decoder reads UTF-16 behind its byte-order mark)
	// reach lone surrogates and characters UTF-8 cannot.
	CheckBytes("\xFF\xFE" + Bytes);
	return 0;
}
