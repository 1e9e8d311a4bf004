// The `events` command's view of a document: one line per read event, the way one debugs what the
// reader sees. Each line is indented by two spaces per open container and reads
//   <event kind>[ <member name as a JSON string>:][ <value>]
// The member name is shown for every event inside an object (also when it is empty) and for a closing
// event only when the reader gives it one; the value is the string as a JSON string, the number as
// written, true, false or null. A ReadError line carries the reader's error text instead and ends the
// log. Lines go out as they are read, so the log of a document of any size or depth takes no memory of
// its own.
#pragma once

#include "Strings/String.h"

class FSourceText;
class FUtf8Output;
struct FReadError;

// A string as JSON text, quoted and escaped with the writer's own escapes.
FString QuoteJsonString(const FString& Text);

// Reads Source event by event and writes one line per event (each ending in a line feed) to Output.
// Returns true when the document was read to its end; false after the ReadError line, with the
// reader's first error in OutError.
bool WriteReadEvents(const FSourceText& Source, FUtf8Output& Output, FReadError& OutError);
