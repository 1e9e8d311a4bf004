// FString: a growable string of UTF-16 code units (char16_t) that owns a NUL-terminated buffer from
// FMemory. Len() counts code units and excludes the NUL; GetChars() is never null (u"" when nothing is
// allocated). Nothing is validated: lone surrogates and embedded NULs are kept as given.
//
// Layout: data pointer, length, capacity (units that fit before the NUL). The object holds no pointer to
// itself, so it may be relocated with memcpy. An empty string allocates nothing. Growth is 1.5x, so
// AppendChar is amortised O(1). Case-insensitive operations fold the ASCII letters only.
//
// Not thread-safe: one string is changed by one thread at a time.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "Containers/KeyTraits.h"
#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"
#include "Strings/Char.h"
#include "Strings/StringFormat.h"
#include "Strings/StringHash.h"

namespace ESearchCase
{
	enum Type
	{
		CaseSensitive,
		// Folds the ASCII letters "a" to "z" and "A" to "Z"; no other character.
		IgnoreCase,
	};
}

class OSTRELLE_CORE_EXPORT FString
{
public:
	FString() = default;
	// A null Text gives the empty string.
	FString(const char16_t* Text);
	FString(const char16_t* Text, int32 Count);
	// Count units that Fill(char16_t* Units) writes in place, then the NUL, in exactly the room they
	// need: a text widened or decoded from elsewhere is made without a copy through a buffer. Always
	// inline, so that the allocation's inline path and the fill run in the caller without a call.
	template<class FillType>
		requires std::invocable<FillType&, char16_t*>
	[[gnu::always_inline]] FString(int32 Count, FillType&& Fill)
	{
		if (Count > 0)
		{
			Data = AllocateExactly(Count);
			Fill(Data);
			Data[Count] = 0;
			Length = Count;
			Capacity = Count;
		}
	}
	explicit FString(std::u16string_view Text);
	FString(const FString& Other) : FString(Other.Data, Other.Length) {}
	FString(FString&& Other) noexcept : Data(Other.Data), Length(Other.Length), Capacity(Other.Capacity)
	{
		Other.Data = nullptr;
		Other.Length = 0;
		Other.Capacity = 0;
	}
	~FString() { FMemory::Free(Data); }

	FString& operator=(const FString& Other);
	FString& operator=(FString&& Other) noexcept
	{
		if (this != &Other)
		{
			FMemory::Free(Data);
			Data = std::exchange(Other.Data, nullptr);
			Length = std::exchange(Other.Length, 0);
			Capacity = std::exchange(Other.Capacity, 0);
		}
		return *this;
	}
	FString& operator=(const char16_t* Text);

	// Invalid UTF-8 becomes U+FFFD (see "Strings/StringConversion.h").
	static FString FromUtf8(std::string_view Utf8);
	// Lone surrogates are kept in the three-byte form that FromUtf8 reads back.
	std::string ToUtf8() const;

	int32 Len() const { return Length; }
	bool IsEmpty() const { return Length == 0; }
	const char16_t* GetChars() const { return Data != nullptr ? Data : u""; }
	std::u16string_view View() const { return std::u16string_view(GetChars(), static_cast<size_t>(Length)); }

	// Index may be Len() on a const string (the NUL).
	const char16_t& operator[](int32 Index) const
	{
		OSTRELLE_CHECK(Index >= 0 && Index <= Length);
		return GetChars()[Index];
	}
	char16_t& operator[](int32 Index)
	{
		OSTRELLE_CHECK(Index >= 0 && Index < Length);
		return Data[Index];
	}

	char16_t* begin() { return Data; }
	char16_t* end() { return Data + Length; }
	const char16_t* begin() const { return GetChars(); }
	const char16_t* end() const { return GetChars() + Length; }

	// Makes room for at least Count units (plus the NUL) without changing the text.
	void Reserve(int32 Count)
	{
		if (Count > Capacity)
		{
			Grow(Count - Length);
		}
	}
	// Length 0; the capacity stays and grows to at least Slack.
	void Reset(int32 Slack = 0)
	{
		Length = 0;
		if (Data != nullptr)
		{
			Data[0] = 0;
		}
		Reserve(Slack);
	}
	// Length 0 with room for exactly Slack units; 0 releases the buffer.
	void Empty(int32 Slack = 0);

	void AppendChar(char16_t Char)
	{
		if (Length == Capacity)
		{
			Grow(1);
		}
		Data[Length++] = Char;
		Data[Length] = 0;
	}
	// Text may point into this string's own buffer.
	void Append(const char16_t* Text, int32 Count)
	{
		if (Count <= 0)
		{
			return;
		}
		if (Count > Capacity - Length)
		{
			Text = GrowForAppend(Text, Count);
		}
		FMemory::Memcpy(Data + Length, Text, static_cast<size_t>(Count) * sizeof(char16_t));
		Length += Count;
		Data[Length] = 0;
	}
	void Append(const FString& Text) { Append(Text.Data, Text.Length); }
	void Append(std::u16string_view Text) { Append(Text.data(), static_cast<int32>(Text.size())); }
	// NUL-terminated; null appends nothing.
	void Append(const char16_t* Text) { Append(ViewOf(Text)); }
	// Appends Count copies of Char.
	void AppendRepeated(char16_t Char, int32 Count);
	// Appends 8-bit text unit by unit (each byte becomes the character of the same value); meant for
	// ASCII such as formatted numbers.
	void AppendAscii(std::string_view Text);

	FString& operator+=(const FString& Text) { Append(Text); return *this; }
	FString& operator+=(const char16_t* Text) { Append(Text); return *this; }
	FString& operator+=(char16_t Char) { AppendChar(Char); return *this; }

	friend FString operator+(FString Left, const FString& Right) { Left += Right; return Left; }
	friend FString operator+(FString Left, const char16_t* Right) { Left += Right; return Left; }
	friend FString operator+(FString Left, char16_t Right) { Left += Right; return Left; }
	friend FString operator+(const char16_t* Left, const FString& Right) { FString Result(Left); Result += Right; return Result; }

	// Case-sensitive, code unit by code unit.
	friend bool operator==(const FString& Left, const FString& Right) { return Left.View() == Right.View(); }
	friend bool operator==(const FString& Left, const char16_t* Right) { return Left.View() == std::u16string_view(Right != nullptr ? Right : u""); }
	friend bool operator<(const FString& Left, const FString& Right) { return Left.View() < Right.View(); }

	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	// <0, 0 or >0; IgnoreCase compares ASCII letters as lowercase.
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return StartsWith(Prefix.View(), SearchCase); }
	bool StartsWith(const char16_t* Prefix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return StartsWith(ViewOf(Prefix), SearchCase); }
	bool StartsWith(std::u16string_view Prefix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return EndsWith(Suffix.View(), SearchCase); }
	bool EndsWith(const char16_t* Suffix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return EndsWith(ViewOf(Suffix), SearchCase); }
	bool EndsWith(std::u16string_view Suffix, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	// Index of the first occurrence of Sub at or after StartPosition, or -1. An empty Sub is found at
	// StartPosition (clamped to [0, Len()]).
	int32 Find(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive, int32 StartPosition = 0) const { return Find(Sub.View(), SearchCase, StartPosition); }
	int32 Find(const char16_t* Sub, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive, int32 StartPosition = 0) const { return Find(ViewOf(Sub), SearchCase, StartPosition); }
	int32 Find(std::u16string_view Sub, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive, int32 StartPosition = 0) const;
	bool Contains(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return Find(Sub, SearchCase) >= 0; }
	bool Contains(const char16_t* Sub, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const { return Find(Sub, SearchCase) >= 0; }

	// Substrings; positions and counts are clamped to the string, so they never fail.
	FString Left(int32 Count) const { return Mid(0, Count); }
	FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
	FString Right(int32 Count) const;

	// Replaces every non-overlapping occurrence of From, scanning left to right, and returns how many
	// were replaced. An empty or null From replaces nothing.
	int32 ReplaceInline(const char16_t* From, const char16_t* To, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive);
	FString Replace(const char16_t* From, const char16_t* To, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	// ASCII letters only.
	FString ToUpper() const;
	FString ToLower() const;
	// Without leading and trailing FChar::IsWhitespace units.
	FString TrimStartAndEnd() const;

	// True for an optional "+" or "-", then digits with at most one "." among them, and at least one
	// digit; nothing else, no white space. So "1", "-2.5", "+.5" and "3." are numeric; "", "-", ".",
	// "1e5", " 1" and "0x1" are not.
	bool IsNumeric() const;

	// True for "true", "yes" and "on" in any ASCII letter case; otherwise true when the text starts with
	// an integer that is not zero, read as Strtoi64 in base 10 reads it (leading white space and a sign
	// allowed, the rest ignored): "1", " -3", "2x" give true; "0", "false", "no", "off", "", "abc" and
	// "0.5" give false.
	bool ToBool() const;

	// The shortest decimal text that reads back as exactly Value, always in plain notation (never with an
	// exponent, so IsNumeric accepts it and Atod restores Value), with at least MinFractionalDigits digits
	// after the point (a point is added when needed; 0 allows an integer without point). Examples with the
	// default 1: 1 -> "1.0", 0.5 -> "0.5", -0.0 -> "-0.0", 1e20 -> "100000000000000000000.0", 1e-7 ->
	// "0.0000001". With 0: 1 -> "1", 2.5 -> "2.5". Non-finite values give "inf", "-inf" and "nan".
	static FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);

	static FString FromInt(int64 Value);

	// C printf formatting on UTF-16 text; see "Strings/StringFormat.h" for the conversions and the
	// argument types. Literal formats are checked at compile time.
	template<class... Args>
	static FString Printf(TFormatFor<Args...> Format, const Args&... Arguments)
	{
		FString Result;
		StringFormat::AppendTo(Result, Format.Get(), Arguments...);
		return Result;
	}

	// Printf appended to this string.
	template<class... Args>
	void Appendf(TFormatFor<Args...> Format, const Args&... Arguments)
	{
		StringFormat::AppendTo(*this, Format.Get(), Arguments...);
	}

private:
	static constexpr int32 MaxLength = 0x7ffffffe;
	// Characters ask for no more than their own alignment, which lets FMemory pack strings of 8 to 11
	// and 16 to 19 characters into blocks of 24 and 40 bytes.
	static constexpr uint32 CharacterAlignment = alignof(char16_t);

	static std::u16string_view ViewOf(const char16_t* Text) { return Text != nullptr ? std::u16string_view(Text) : std::u16string_view(); }

	// Makes room for Length + Extra units plus the NUL, growing by at least half the capacity.
	void Grow(int32 Extra);
	// Grows for appending Count units from Text and returns where Text is now (it moves with the
	// buffer when it pointed into it).
	const char16_t* GrowForAppend(const char16_t* Text, int32 Count);
	// A buffer for Count units (at least 1) and the NUL.
	static char16_t* AllocateExactly(int32 Count)
	{
		OSTRELLE_CHECK(Count > 0 && Count <= MaxLength);
		return static_cast<char16_t*>(FMemory::Malloc((static_cast<size_t>(Count) + 1) * sizeof(char16_t), CharacterAlignment));
	}

	char16_t* Data = nullptr;
	int32 Length = 0;
	int32 Capacity = 0;
};

inline FFormatArg ToFormatArg(const FString& Text)
{
	return FFormatArg::FromText(Text.GetChars(), Text.Len());
}

// Case-sensitive hash of the code units.
OSTRELLE_CORE_EXPORT uint32 GetTypeHash(const FString& Text);

// Key traits for hashed containers that match FString keys without regard to ASCII letter case: two
// keys match when they have the same length and are equal once "a" to "z" are folded to capitals.
struct FStringCaseInsensitiveKeyTraits
{
	static uint32 GetKeyHash(const FString& Key) { return StringHash::HashUnits<true>(Key.GetChars(), Key.Len()); }
	static bool Matches(const FString& Left, const FString& Right) { return Left.Equals(Right, ESearchCase::IgnoreCase); }
};

// FString keys match without regard to ASCII case by default, so a plain TMap<FString, V> finds "Name"
// under "name".
template<>
struct TDefaultKeyTraits<FString> : FStringCaseInsensitiveKeyTraits
{
};
