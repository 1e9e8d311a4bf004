// The last step before text reaches standard output: 16-bit text turned into UTF-8 as it comes, without
// losing lone surrogates, optionally with the indentation the user asked for, buffered and written to a
// stream. Text may arrive in pieces of any size; a surrogate pair cut between two pieces is one
// character still.
#pragma once

#include <cstdio>
#include <string_view>

#include "CoreTypes.h"

class FUtf8Output
{
public:
	static constexpr int32 KeepTabs = -1;

	// With SpacesPerTab other than KeepTabs, every tab at the start of a line becomes that many spaces.
	// The pretty layout writes raw tabs only as indentation (a tab inside a string is escaped), so this
	// changes nothing but the indentation.
	explicit FUtf8Output(std::FILE* InStream, int32 InSpacesPerTab = KeepTabs);
	FUtf8Output(const FUtf8Output&) = delete;
	FUtf8Output& operator=(const FUtf8Output&) = delete;

	// A lone surrogate cannot be encoded in UTF-8; written JSON holds text outside strings only as
	// ASCII, so every lone surrogate stands in a string and is written as its \u escape (lowercase
	// hexadecimal, as the writer's own escapes), which reads back as the same code unit.
	void Write(const char16_t* Text, int32 Count);

	// ASCII text, and Count copies of one ASCII character.
	void WriteAscii(std::string_view Text);
	void WriteRepeated(char Character, int64 Count);

	// Writes out what is buffered (a high surrogate left at the end as its escape). False when the
	// stream did not take everything written since the start.
	bool Finish();

private:
	void Encode(const char16_t* Text, const char16_t* End);
	void EncodeEscape(char16_t Unit);
	// Room for at least Count bytes at Buffer + Used.
	void MakeRoom(int32 Count);
	void Flush();

	std::FILE* Stream;
	int32 SpacesPerTab;
	bool bAtLineStart = true;
	bool bFailed = false;
	// A high surrogate at the end of the last piece, waiting for the low one; 0 when none.
	char16_t PendingHighSurrogate = 0;
	int32 Used = 0;
	char Buffer[1 << 16];
};
