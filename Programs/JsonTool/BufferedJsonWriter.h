// A JSON writer that keeps its text in its own buffer and hands it out block by block, so that the text
// goes to the output without first being gathered into one string.
#pragma once

#include "OutputText.h"
#include "Serialization/JsonWriter.h"

template<class PrintPolicy>
class TBufferedJsonWriter final : public TJsonWriter<char16_t, PrintPolicy>
{
public:
	TBufferedJsonWriter()
		: TJsonWriter<char16_t, PrintPolicy>(&Buffer, 0)
	{
	}

	// Whether writing stopped because the text would have passed the writer's limit
	// (TJsonWriterBuffer::MaxLength characters): every write from there on was dropped.
	bool IsTextTooLarge() const
	{
		return Buffer.IsTooLarge();
	}

	void WriteTo(FUtf8Output& Output) const
	{
		Buffer.VisitBlocks([&Output](const char16_t* Text, int32 Count) { Output.Write(Text, Count); });
	}

private:
	TJsonWriterBuffer<char16_t> Buffer;
};
