// Helpers shared by the Json tests: terse document builders, one-call writing and reading, and reader
// event transcripts. Texts are compared as UTF-8 std::string so that failures print readably.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "JsonTextWriting.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace JsonTest
{
	using FValuePtr = TSharedPtr<FJsonValue>;
	using FField = std::pair<const char16_t*, FValuePtr>;

	inline FValuePtr Null()
	{
		return MakeShared<FJsonValueNull>();
	}

	inline FValuePtr Bool(bool bValue)
	{
		return MakeShared<FJsonValueBoolean>(bValue);
	}

	inline FValuePtr Number(double Value)
	{
		return MakeShared<FJsonValueNumber>(Value);
	}

	inline FValuePtr NumberText(const char16_t* Text)
	{
		return MakeShared<FJsonValueNumberString>(FString(Text));
	}

	inline FValuePtr String(const FString& Text)
	{
		return MakeShared<FJsonValueString>(Text);
	}

	inline FValuePtr Array(std::initializer_list<FValuePtr> Elements)
	{
		TArray<FValuePtr> List;
		for (const FValuePtr& Element : Elements)
		{
			List.Add(Element);
		}
		return MakeShared<FJsonValueArray>(List);
	}

	inline TSharedRef<FJsonObject> MakeObject(std::initializer_list<FField> Fields)
	{
		TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		for (const FField& Field : Fields)
		{
			Object->SetField(FString(Field.first), Field.second);
		}
		return Object;
	}

	inline FValuePtr Object(std::initializer_list<FField> Fields)
	{
		return MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(MakeObject(Fields)));
	}

	struct FWriteResult
	{
		bool bResult;
		std::string Text;
	};

	template<class PrintPolicy>
	FWriteResult Write(const TSharedRef<FJsonObject>& Document, int32 InitialIndent = 0)
	{
		FString Text;
		const bool bResult = JsonTextWriting::WriteDocument<PrintPolicy>(Document, Text, InitialIndent);
		return {bResult, Text.ToUtf8()};
	}

	inline std::string WritePretty(const TSharedRef<FJsonObject>& Document, int32 InitialIndent = 0)
	{
		return Write<TPrettyJsonPrintPolicy<char16_t>>(Document, InitialIndent).Text;
	}

	inline std::string WriteCondensed(const TSharedRef<FJsonObject>& Document)
	{
		return Write<TCondensedJsonPrintPolicy<char16_t>>(Document).Text;
	}

	// Parses Text as a root object; null when reading fails or the root is an array.
	inline TSharedPtr<FJsonObject> Parse(const FString& Text, EJsonReadFlags Flags = EJsonReadFlags::None)
	{
		TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(Text);
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::ReadObject(*Reader, Object, Flags);
		return Object;
	}

	inline TSharedPtr<FJsonObject> Parse(const char* Utf8Text, EJsonReadFlags Flags = EJsonReadFlags::None)
	{
		return Parse(FString::FromUtf8(Utf8Text), Flags);
	}

	// A reader over the 16-bit characters of a text whatever they are (the string reader keeps text
	// below U+0100 as bytes), so that tests read every text both ways.
	class FWideTextReader : public TJsonReader<char16_t>
	{
	public:
		explicit FWideTextReader(const FString& InText)
			: Text(InText)
		{
			if (!Text.IsEmpty())
			{
				SetSource(Text.GetChars(), Text.Len());
			}
		}

	private:
		FString Text;
	};

	template<class ReaderType>
	std::string ReadEventsWith(const FString& Text)
	{
		ReaderType Reader(Text);
		std::string Transcript;
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		while (Reader.Advance(Event))
		{
			std::string Word = Reader.GetMemberName().IsEmpty() ? "" : Reader.GetMemberName().ToUtf8() + "=";
			switch (Event)
			{
			case EJsonReadEvent::ObjectOpened:
				Word += "{";
				break;
			case EJsonReadEvent::ObjectClosed:
				Word += "}";
				break;
			case EJsonReadEvent::ArrayOpened:
				Word += "[";
				break;
			case EJsonReadEvent::ArrayClosed:
				Word += "]";
				break;
			case EJsonReadEvent::BooleanRead:
				Word += Reader.GetBoolValue() ? "true" : "false";
				break;
			case EJsonReadEvent::StringRead:
				Word += "\"" + Reader.GetStringValue().ToUtf8() + "\"";
				break;
			case EJsonReadEvent::NumberRead:
				Word += Reader.GetNumberText().ToUtf8();
				break;
			case EJsonReadEvent::NullRead:
				Word += "null";
				break;
			case EJsonReadEvent::ReadError:
			{
				// The position comes as numbers too; they must be the ones the text ends with.
				Word = "!" + Reader.GetErrorText().ToUtf8();
				const std::string Position =
					" Line: " + std::to_string(Reader.GetErrorLine()) + " Ch: " + std::to_string(Reader.GetErrorCharInLine());
				if (!Word.ends_with(Position))
				{
					Word += " (position given as" + Position + ")";
				}
				break;
			}
			}
			Transcript += Transcript.empty() ? Word : " " + Word;
		}
		return Transcript;
	}

	// The events a reader gives for Text, one word each, separated by spaces: "{", "}", "[", "]",
	// true/false, null, numbers as written and strings in quotes, each prefixed by "name=" when it stands
	// under a member name; an error is "!" followed by the reader's error text. Reading stops at the
	// first Advance() that returns false. The text is read from bytes and from 16-bit characters; should
	// the two readings differ, both are given.
	inline std::string ReadEvents(const FString& Text)
	{
		const std::string Transcript = ReadEventsWith<FJsonStringReader>(Text);
		const std::string WideTranscript = ReadEventsWith<FWideTextReader>(Text);
		return Transcript == WideTranscript ? Transcript : "read as bytes: " + Transcript + " | read as 16-bit characters: " + WideTranscript;
	}

	inline std::string ReadEvents(const char* Utf8Text)
	{
		return ReadEvents(FString::FromUtf8(Utf8Text));
	}
}
