/*
 * Passes the text's units to the inherited reader where they lie; an empty text sets no source at
 * all.
 */
#include "SourceTextReader.h"

#include "SourceText.h"

FSourceTextReader::FSourceTextReader(const FSourceText& Source)
{
	if (!Source.IsEmpty())
	{
		Source.VisitUnits([this](const auto* Units, int32 Length) { SetSource(Units, Length); });
	}
}

FReadError FSourceTextReader::GetReadError() const
{
	return FReadError{GetErrorText(), FReaderPosition{GetErrorLine(), GetErrorCharInLine()}};
}
