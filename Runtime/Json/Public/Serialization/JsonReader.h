// The JSON pull reader: TJsonReader<char16_t> turns JSON text into one read event per Advance() call
// (a container opened or closed, or a scalar read, each with the member name it stands under), and
// FJsonStringReader reads its own copy of an FString. The reader builds no values; FJsonSerializer
// assembles documents from its events.
//
// Text is made of 16-bit characters (UTF-16 code units). The root of a document is an object or an array;
// true, false and null are accepted in any letter case, and a comma before "]" is accepted. The first
// error is kept as a message followed by " Line: <line> Ch: <character>" and every later Advance() fails.
// The reader never logs. One reader is used by one thread, for one document.
#pragma once

#include <utility>

#include "Containers/Array.h"
#include "JsonExport.h"
#include "JsonFwd.h"
#include "Serialization/JsonToken.h"
#include "Strings/String.h"
#include "Values/JsonTypes.h"

// What one step of the reader found.
enum class EJsonReadEvent : int32
{
	ObjectOpened = 0,
	ObjectClosed = 1,
	ArrayOpened = 2,
	ArrayClosed = 3,
	BooleanRead = 4,
	StringRead = 5,
	NumberRead = 6,
	NullRead = 7,
	ReadError = 8,
};

// Design note. The reader is a small state machine driven by the innermost open container: the root step
// expects "{" or "[", the array step a comma or "]" between elements, the object step a comma or "}",
// then a quoted name, a colon and a value. Tokens are read straight from the text, one character of look
// ahead at most; runs of spaces and of string characters are scanned a machine word at a time. The
// source is 16-bit units, or 8-bit units when every character is below U+0100 (half the memory); every
// step is written once for both. The position is kept as the line and the start of that line, so the
// character position is the distance from it: only line feeds outside strings start a line. A closing bracket of the other
// kind than the innermost container ("[}", "{"a":]") is an error ("Mismatched closing token."), so no
// event ever closes a container that it did not open.
template<>
class OSTRELLE_JSON_EXPORT TJsonReader<char16_t>
{
public:
	virtual ~TJsonReader();

	// The member name of the value just read; empty for array elements, the root and closing events,
	// except a closing bracket that stands where a member's value belongs.
	virtual const FString& GetMemberName() const;

	// The decoded text of the string just read. Precondition: the event was StringRead.
	virtual const FString& GetStringValue() const;

	// Reads the next event. True means OutEvent holds one (possibly ReadError, with the reason in
	// GetErrorText()); false means nothing more is to be read: the input ended after a complete root, or
	// an earlier call failed (OutEvent is then ReadError).
	bool Advance(EJsonReadEvent& OutEvent);

	// The number just read and its text as written. Precondition: the event was NumberRead.
	double GetNumberValue() const;
	const FString& GetNumberText() const;

	// The boolean just read. Precondition: the event was BooleanRead.
	bool GetBoolValue() const;

	// Empty until the first error; then its message and position.
	const FString& GetErrorText() const;

	// The position that the error text ends with, as numbers: the line (from 1; only line feeds outside
	// strings start one) and the characters consumed on it. Both are 0 until the first error.
	uint32 GetErrorLine() const;
	uint32 GetErrorCharInLine() const;

protected:
	// A reader over nothing: its first Advance() fails with "Null Stream".
	TJsonReader();

	// Reads Length characters from Text, which must stay unchanged while the reader lives and be followed
	// by a NUL (Text[Length] == 0), as an FString's characters are. The 8-bit form reads each unit as the
	// character of the same value (U+0000 to U+00FF).
	void SetSource(const char16_t* Text, int32 Length);
	void SetSource(const uint8* Text, int32 Length);

private:
	// The deserializer takes names and texts over from the reader instead of copying them. Each Take
	// leaves the text empty until the next event; it is only called once per event.
	friend class FJsonSerializer;
	// Inline, so that the deserializer's loop pays no call for them.
	FString TakeMemberName() { return TakeText(GetMemberName(), MemberName); }
	FString TakeStringValue() { return TakeText(GetStringValue(), TokenText); }
	FString TakeNumberText() { return TakeText(GetNumberText(), TokenText); }
	// Units of the text not read yet; 0 without a source.
	int64 CountUnreadUnits() const
	{
		return !bHasSource ? 0 : bNarrowSource ? Narrow.End - Narrow.Cursor : Wide.End - Wide.Cursor;
	}
	// One event of a run, with what the Take functions would give for it: the member name of a scalar in
	// an object or of an opened container, and the text of a string (or of a number, when asked). The
	// reader sets the name and the text only for the events that have them, and only those are read.
	struct FEventRecord
	{
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		bool bValue = false;
		double Number = 0.0;
		FString Name;
		FString Text;
	};

	// Reads up to Capacity (at least 1) events as Advance does and stores each in Run, its name and texts
	// taken, until the end or a ReadError event, which is stored last. Count tells how many were stored.
	// False means that Advance returned false at the end: nothing more is to be read. The reader is left
	// as Advance and the Take functions would leave it after each event.
	OSTRELLE_JSON_INTERNAL bool ReadEventRun(FEventRecord* Run, int32 Capacity, int32& OutCount, bool bNumberTexts);

	// The accessors are virtual: what a derived reader answers is copied, the reader's own text is moved.
	static FString TakeText(const FString& Text, FString& OwnText)
	{
		if (&Text == &OwnText)
		{
			return std::move(OwnText);
		}
		return Text;
	}

	// Where reading stands in a source of UnitType units: the next unit, the end, the first unit of the
	// current line, and the first unit of the last number token.
	template<class UnitType>
	struct TSourcePosition
	{
		const UnitType* Cursor = nullptr;
		const UnitType* End = nullptr;
		const UnitType* LineStart = nullptr;
		const UnitType* NumberText = nullptr;
	};

	template<class UnitType>
	TSourcePosition<UnitType>& Source()
	{
		if constexpr (sizeof(UnitType) == 1)
		{
			return Narrow;
		}
		else
		{
			return Wide;
		}
	}

	template<class UnitType>
	const TSourcePosition<UnitType>& Source() const
	{
		return const_cast<TJsonReader*>(this)->Source<UnitType>();
	}

	template<class UnitType>
	bool IsAtEnd() const
	{
		return Source<UnitType>().Cursor == Source<UnitType>().End;
	}

	// Tokens often follow their neighbour at once, or after one space (as after a colon in pretty text):
	// the white-space loop is only called for the others. A space is not the NUL after the text, so the
	// unit after it is still inside the text or that NUL.
	template<class UnitType>
	void SkipAnyWhiteSpace()
	{
		const UnitType*& Cursor = Source<UnitType>().Cursor;
		if (*Cursor <= u' ')
		{
			if (*Cursor == u' ' && Cursor[1] > u' ')
			{
				++Cursor;
				return;
			}
			SkipWhiteSpace<UnitType>();
		}
	}

	// The steps and tokens, for either form of the source.
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool AdvanceIn(EJsonReadEvent& OutEvent);
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool FinishStep(bool bStepSucceeded, EJsonReadEvent& OutEvent);
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadEventRunIn(FEventRecord* Run, int32 Capacity, int32& OutCount, bool bNumberTexts);
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadRootStep();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadArrayStep();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadObjectStep();
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadToken();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadNameToken();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadTokenExpecting(char16_t Separator, EJsonToken Token);
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadCommaOrCloser(EJson Kind);
	template<class UnitType, EJsonToken Keyword> OSTRELLE_JSON_INTERNAL bool ReadWord();
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadWordByLetters();
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadNumber();
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadNumberByStates();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadString(FString& OutText);
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadEscapedString();
	template<class UnitType> [[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL const UnitType* FindQuoteOrBackslash(const UnitType* From) const;
	template<class UnitType> OSTRELLE_JSON_INTERNAL bool ReadEscape();
	template<class UnitType> OSTRELLE_JSON_INTERNAL void SkipWhiteSpace();
	OSTRELLE_JSON_INTERNAL void Open(EJson Kind);
	[[gnu::always_inline]] inline OSTRELLE_JSON_INTERNAL bool ReadCloser(EJsonToken Token, EJson Kind);
	OSTRELLE_JSON_INTERNAL void SetError(const char16_t* Message);

	TArray<EJson> OpenContainers;
	// The last of OpenContainers, or None when none is open.
	EJson Innermost = EJson::None;
	EJsonToken CurrentToken = EJsonToken::None;
	FString MemberName;
	FString ErrorText;
	// The text of the last string token; the number's text is made on request, from NumberText.
	mutable FString TokenText;
	double TokenNumber = 0.0;
	uint32 Line = 1;
	uint32 ErrorLine = 0;
	uint32 ErrorCharInLine = 0;
	bool TokenBool = false;
	bool bRootDone = false;
	// Set by a closing bracket that popped a container of the other kind.
	bool bMismatchedCloser = false;
	mutable bool bNumberTextPending = false;
	bool bHasSource = false;
	bool bNarrowSource = false;

	TSourcePosition<uint8> Narrow;
	TSourcePosition<char16_t> Wide;
	int32 NumberLength = 0;
	// Decoded characters of a string with escapes, kept for the next one.
	TArray<char16_t> DecodeBuffer;
};

// The reader over its own copy of a string. Held by TSharedRef.
class OSTRELLE_JSON_EXPORT FJsonStringReader : public TJsonReader<char16_t>
{
public:
	explicit FJsonStringReader(const FString& JsonText);
	FJsonStringReader(const FJsonStringReader&) = delete;
	FJsonStringReader& operator=(const FJsonStringReader&) = delete;
	~FJsonStringReader() override;

private:
	// The reader's own copy of the text: one byte per character when every character is below U+0100,
	// else the characters as they are.
	TArray<uint8> NarrowSourceText;
	FString SourceText;
};
