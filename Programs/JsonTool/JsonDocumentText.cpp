/*
 * Takes the route through a document in memory: source text is parsed into a root state, wrapped
 * as a value, and written through a buffering writer in the chosen layout. Writing does not look
 * for infinities or NaNs, so a caller that must refuse them runs the search on the root value
 * first. Validation runs the reader alone and builds no values.
 */
#include "JsonDocumentText.h"

#include <cmath>

#include "BufferedJsonWriter.h"
#include "Containers/Array.h"
#include "SourceTextReader.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	template<class PrintPolicy>
	EJsonWriteResult WriteRootValue(const TSharedRef<FJsonValue>& RootValue, FUtf8Output& Output)
	{
		TBufferedJsonWriter<PrintPolicy> Writer;
		const TSharedRef<FJsonSerializer::FElement> Root = MakeShared<FJsonSerializer::FElement>(FString(), RootValue, false);
		const bool bWritten = FJsonSerializer::WriteElements<PrintPolicy>(Root, Writer, true);
		// Past the limit the writer drops every write but keeps its bookkeeping, so it may still close.
		if (Writer.IsTextTooLarge())
		{
			return EJsonWriteResult::TooLarge;
		}
		if (!bWritten)
		{
			return EJsonWriteResult::NotExpressible;
		}
		Writer.WriteTo(Output);
		return EJsonWriteResult::Written;
	}
}

bool ReadJsonDocument(const FSourceText& Source, EJsonReadFlags Flags, FJsonSerializer::StackState& OutRoot, FReadError& OutError)
{
	FSourceTextReader Reader(Source);
	if (FJsonSerializer::ReadDocument(Reader, OutRoot, Flags))
	{
		return true;
	}
	OutError = Reader.GetReadError();
	return false;
}

bool ValidateJsonDocument(const FSourceText& Source, FReadError& OutError)
{
	// The reader alone decides validity: the deserializer fails exactly on a ReadError event, and the
	// reader ends without one only after a complete root.
	FSourceTextReader Reader(Source);
	EJsonReadEvent Event = EJsonReadEvent::ReadError;
	while (Reader.Advance(Event) && Event != EJsonReadEvent::ReadError)
	{
	}
	// OutError is overwritten on success too, with an empty text, whereas ReadJsonDocument leaves
	// it alone then.
	OutError = Reader.GetReadError();
	return OutError.Text.IsEmpty();
}

// Every type other than Object is taken for an array, so Root must come from a successful read.
TSharedRef<FJsonValue> MakeRootValue(const FJsonSerializer::StackState& Root)
{
	if (Root.Type == EJson::Object)
	{
		return MakeShared<FJsonValueObject>(Root.Object);
	}
	return MakeShared<FJsonValueArray>(Root.Array);
}

EJsonWriteResult WriteJsonDocument(const TSharedRef<FJsonValue>& RootValue, EJsonLayout Layout, FUtf8Output& Output)
{
	if (Layout == EJsonLayout::Pretty)
	{
		return WriteRootValue<TPrettyJsonPrintPolicy<char16_t>>(RootValue, Output);
	}
	return WriteRootValue<TCondensedJsonPrintPolicy<char16_t>>(RootValue, Output);
}

// Walks the values with its own stack instead of recursion, so deep nesting does not use up the
// call stack. The order of visits does not matter, since the first hit settles the answer.
bool ContainsNonFiniteNumber(const FJsonValue& Root)
{
	TArray<const FJsonValue*> Pending;
	Pending.Add(&Root);
	while (!Pending.IsEmpty())
	{
		const FJsonValue* Value = Pending.Pop();
		// Elements and members are pushed without a test, so empty pointers are dropped here,
		// before Type is read.
		if (Value == nullptr)
		{
			continue;
		}
		switch (Value->Type)
		{
		case EJson::Number:
			// A number that prefers its text form never counts, however large it is; 1e400 held as
			// a double is infinite and ends the search.
			if (!Value->PrefersTextForm() && !std::isfinite(Value->AsNumber()))
			{
				return true;
			}
			break;
		case EJson::Array:
			for (const TSharedPtr<FJsonValue>& Element : Value->AsArray())
			{
				Pending.Add(Element.Get());
			}
			break;
		case EJson::Object:
			if (const TSharedPtr<FJsonObject>& Object = Value->AsObject())
			{
				for (const auto& Member : Object->Values)
				{
					Pending.Add(Member.Value.Get());
				}
			}
			break;
		default:
			break;
		}
	}
	return false;
}
