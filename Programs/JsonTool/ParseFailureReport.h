// What `check` prints for a document that does not parse: the file name, the reader's error text, and
// the offending line with a caret under the character position the reader reported.
#pragma once

#include <string>

#include "CoreTypes.h"
#include "SourceText.h"
#include "SourceTextReader.h"

// Index in Text of the character at Position: the CharInLine-th character of the reader's line (the
// first one for CharInLine 0), or Text.Len() when the position lies at or past the end of the text.
// Lines are counted as the reader counts them, so a line feed inside a string does not start one.
int32 FindReaderPositionIndex(const FSourceText& Text, const FReaderPosition& Position);

// The report for one file, each line ending in a line feed:
//   <FileName>: <Error.Text>[ (<hint>)]
//     <the physical line holding the position, at most about 100 characters around it>
//     <spaces (tabs where the line has tabs) up to the position>^
// The quoted line is shown as UTF-8; control characters other than tab show as spaces and lone
// surrogates as U+FFFD. A cut line is marked with "..." where text was left out. The hint names what
// most likely went wrong with an input that is empty or looks like UTF-16 without a byte-order mark.
// Without a position (line 0) the report is its first line only.
std::string FormatParseFailure(const std::string& FileName, const FSourceText& Text, const FReadError& Error);
