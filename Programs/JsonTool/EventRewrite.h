// A document rewritten in either layout straight from the reader's events, without building it: each
// event becomes the writer call that the serializer makes for the value the deserializer would build
// from it, so the text is the one the document would give. Where the document would differ from the
// events, the rewrite gives up and the caller goes through the document: an object that repeats a
// member name (the document keeps one member, the last value in the first one's place) and a number
// beyond the range of a double (which the caller refuses, unless the document drops it).
#pragma once

#include "CoreTypes.h"
#include "JsonDocumentText.h"
#include "Serialization/JsonSerializer.h"

class FSourceText;
class FUtf8Output;
struct FReadError;

enum class ERewriteResult : uint8
{
	Written,
	// The text would pass the writer's limit of TJsonWriterBuffer::MaxLength characters (2 GB).
	TooLarge,
	// The source does not parse; OutError holds the reader's first error.
	ReadFailed,
	// Only the document gives the text: see above.
	NeedsDocument,
};

// Reads Source and writes it in Layout to Output, without a final line break. The whole text is made
// before any of it goes out: unless the result is Written, nothing was written.
ERewriteResult RewriteJsonEvents(const FSourceText& Source, EJsonReadFlags Flags, EJsonLayout Layout, FUtf8Output& Output, FReadError& OutError);
