/*
 * Builds, grows, searches and rewrites a NUL-terminated UTF-16 string held in one heap buffer.
 * Length counts the units in use and Capacity the units there is room for; the buffer holds one
 * more unit for the terminator, and an empty string may have no buffer at all. The append methods
 * make room, write behind Length and then put the terminator back. Comparisons and searches go by
 * length, so text may hold embedded NULs. Methods that return a changed string leave this one as
 * it is.
 */
#include "Strings/String.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Strings/StringHash.h"
#include "Strings/PlatformString.h"
#include "Strings/StringConversion.h"

namespace
{
	bool UnitsEqual(const char16_t* Left, const char16_t* Right, size_t Count, ESearchCase::Type SearchCase)
	{
		if (SearchCase == ESearchCase::CaseSensitive)
		{
			// The Count test comes first because memcmp must not get a null pointer even for zero
			// bytes, and an empty view may hold one.
			return Count == 0 || std::memcmp(Left, Right, Count * sizeof(char16_t)) == 0;
		}
		// Folds ASCII letters only, so an accented letter and its capital stay different here.
		return StringHash::UnitsEqualIgnoringAsciiCase(Left, Right, static_cast<int32>(Count));
	}
}

// A null Text gives an empty string. The length runs to the first NUL, so text with embedded NULs
// needs the constructor that takes a count.
FString::FString(const char16_t* Text)
	: FString(Text, Text != nullptr ? static_cast<int32>(std::char_traits<char16_t>::length(Text)) : 0)
{
}

// Exactly the room the text needs: most strings made from a text are never appended to.
FString::FString(const char16_t* Text, int32 Count)
{
	if (Count <= 0)
	{
		return;
	}
	// Null is accepted with a count of zero or less, which has returned above, but not with a
	// positive one.
	OSTRELLE_CHECK(Text != nullptr);
	Data = AllocateExactly(Count);
	FMemory::Memcpy(Data, Text, static_cast<size_t>(Count) * sizeof(char16_t));
	// The terminator goes behind the last unit, so AllocateExactly has to provide Count + 1 units.
	Data[Count] = 0;
	Length = Count;
	Capacity = Count;
}

FString::FString(std::u16string_view Text)
{
	Append(Text);
}

FString& FString::operator=(const FString& Other)
{
	// Without this test, assigning a string to itself would clear the text that Append is about to
	// copy.
	if (this != &Other)
	{
		Reset(Other.Length);
		Append(Other);
	}
	return *this;
}

FString& FString::operator=(const char16_t* Text)
{
	// Text may point into this string's own buffer, so build the copy before releasing anything.
	FString Copy(Text);
	return *this = static_cast<FString&&>(Copy);
}

FString FString::FromUtf8(std::string_view Utf8)
{
	return StringConv::Utf8ToUtf16(Utf8);
}

std::string FString::ToUtf8() const
{
	return StringConv::Utf16ToUtf8(View());
}

// Makes room for Extra more units; the buffer may move, so pointers into it go stale. The new
// capacity is the largest of the length needed, one and a half times the old capacity, and 7,
// which keeps a run of small appends from reallocating each time. From a full capacity of 100, an
// Extra of 1 gives 150 and an Extra of 80 gives 180.
void FString::Grow(int32 Extra)
{
	OSTRELLE_CHECK(Extra >= 0 && Extra <= MaxLength - Length);
	int32 NewCapacity = Length + Extra;
	// Near MaxLength the growth step becomes MaxLength itself, tested by subtraction so that no
	// sum can overflow.
	const int32 Geometric = Capacity <= MaxLength - Capacity / 2 ? Capacity + Capacity / 2 : MaxLength;
	NewCapacity = NewCapacity > Geometric ? NewCapacity : Geometric;
	NewCapacity = NewCapacity > 7 ? NewCapacity : 7;
	Data = static_cast<char16_t*>(FMemory::Realloc(Data, (static_cast<size_t>(NewCapacity) + 1) * sizeof(char16_t), CharacterAlignment));
	// A first allocation comes back with unset memory, so the terminator is written here as well.
	Data[Length] = 0;
	Capacity = NewCapacity;
}

// Grows for an append whose source may be part of this string, as when a string is appended to
// itself. A source inside the buffer is remembered as an offset and returned as a pointer into the
// new buffer; one from elsewhere comes back unchanged. The caller must copy from the returned
// pointer, not from Text.
const char16_t* FString::GrowForAppend(const char16_t* Text, int32 Count)
{
	OSTRELLE_CHECK(Text != nullptr);
	// Compared as addresses: the pointers may belong to different objects.
	const uintptr_t Address = reinterpret_cast<uintptr_t>(Text);
	const uintptr_t Begin = reinterpret_cast<uintptr_t>(Data);
	const bool bInside = Data != nullptr && Address >= Begin && Address < Begin + static_cast<uintptr_t>(Capacity + 1) * sizeof(char16_t);
	const ptrdiff_t Offset = bInside ? Text - Data : 0;
	Grow(Count);
	return bInside ? Data + Offset : Text;
}

// Drops the text and leaves room for Slack units. The buffer is kept only when its capacity
// already equals Slack; otherwise it is freed and a new one reserved.
void FString::Empty(int32 Slack)
{
	Length = 0;
	if (Slack != Capacity)
	{
		FMemory::Free(Data);
		Data = nullptr;
		Capacity = 0;
		Reserve(Slack);
	}
	else if (Data != nullptr)
	{
		Data[0] = 0;
	}
}

void FString::AppendRepeated(char16_t Char, int32 Count)
{
	if (Count <= 0)
	{
		return;
	}
	if (Count > Capacity - Length)
	{
		Grow(Count);
	}
	std::char_traits<char16_t>::assign(Data + Length, static_cast<size_t>(Count), Char);
	Length += Count;
	Data[Length] = 0;
}

// Widened in blocks of 16 bytes, which compilers turn into vector instructions, then byte by byte.
void FString::AppendAscii(std::string_view Text)
{
	// Bytes are widened, not decoded: 0x80 and above would become the unit of the same value, so
	// UTF-8 text has to go through StringConv instead.
	const int32 Count = static_cast<int32>(Text.size());
	if (Count > Capacity - Length)
	{
		Grow(Count);
	}
	constexpr int32 BlockLength = 16;
	const char* Bytes = Text.data();
	char16_t* Out = Data + Length;
	int32 Index = 0;
	for (; Index + BlockLength <= Count; Index += BlockLength)
	{
		unsigned char Block[BlockLength];
		std::memcpy(Block, Bytes + Index, sizeof(Block));
		char16_t Widened[BlockLength];
		for (int32 Offset = 0; Offset < BlockLength; ++Offset)
		{
			Widened[Offset] = Block[Offset];
		}
		std::memcpy(Out + Index, Widened, sizeof(Widened));
	}
	for (; Index < Count; ++Index)
	{
		Out[Index] = static_cast<unsigned char>(Bytes[Index]);
	}
	Length += Count;
	// An empty text appended to a string without a buffer leaves Data null, with no terminator to
	// write.
	if (Data != nullptr)
	{
		Data[Length] = 0;
	}
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	return Length == Other.Length && UnitsEqual(GetChars(), Other.GetChars(), static_cast<size_t>(Length), SearchCase);
}

// Only the sign of the result has meaning. When case is ignored, the first pair of units that
// differs after folding decides, and if one text is the start of the other, the shorter comes
// first: "abc" against "ABCD" gives 3 - 4 = -1.
int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	if (SearchCase == ESearchCase::CaseSensitive)
	{
		return View().compare(Other.View());
	}
	// By length rather than up to a NUL, so embedded NULs compare like any other unit.
	const int32 Common = Length < Other.Length ? Length : Other.Length;
	for (int32 Index = 0; Index < Common; ++Index)
	{
		const int32 Difference = FChar::ToLower(Data[Index]) - FChar::ToLower(Other.Data[Index]);
		if (Difference != 0)
		{
			return Difference;
		}
	}
	return Length - Other.Length;
}

bool FString::StartsWith(std::u16string_view Prefix, ESearchCase::Type SearchCase) const
{
	return Prefix.size() <= static_cast<size_t>(Length) && UnitsEqual(GetChars(), Prefix.data(), Prefix.size(), SearchCase);
}

bool FString::EndsWith(std::u16string_view Suffix, ESearchCase::Type SearchCase) const
{
	// The size test must come first, as it keeps the subtraction below from wrapping under zero.
	return Suffix.size() <= static_cast<size_t>(Length)
		&& UnitsEqual(GetChars() + (static_cast<size_t>(Length) - Suffix.size()), Suffix.data(), Suffix.size(), SearchCase);
}

// Returns the index of the first match at or after StartPosition, or -1. StartPosition is clamped
// to the text, and an empty Sub matches right there: in "abc", from position 9, it is found at 3.
int32 FString::Find(std::u16string_view Sub, ESearchCase::Type SearchCase, int32 StartPosition) const
{
	StartPosition = StartPosition < 0 ? 0 : (StartPosition > Length ? Length : StartPosition);
	if (Sub.size() > static_cast<size_t>(Length - StartPosition))
	{
		return -1;
	}
	if (SearchCase == ESearchCase::CaseSensitive)
	{
		const size_t Position = View().find(Sub, static_cast<size_t>(StartPosition));
		return Position == std::u16string_view::npos ? -1 : static_cast<int32>(Position);
	}
	// The last start at which Sub still fits, so the loop never compares past the end.
	const int32 Last = Length - static_cast<int32>(Sub.size());
	for (int32 Position = StartPosition; Position <= Last; ++Position)
	{
		if (UnitsEqual(GetChars() + Position, Sub.data(), Sub.size(), SearchCase))
		{
			return Position;
		}
	}
	return -1;
}

// Clamps instead of failing: Mid(3, 10) of "abcde" gives "de", and a Start past the end gives an
// empty string. Count is held against Length - Start, so a very large Count cannot overflow a sum.
FString FString::Mid(int32 Start, int32 Count) const
{
	Start = Start < 0 ? 0 : (Start > Length ? Length : Start);
	Count = Count < 0 ? 0 : (Count > Length - Start ? Length - Start : Count);
	return FString(GetChars() + Start, Count);
}

FString FString::Right(int32 Count) const
{
	Count = Count < 0 ? 0 : (Count > Length ? Length : Count);
	return FString(GetChars() + (Length - Count), Count);
}

// Replaces matches from left to right without overlap and returns their number; inserted text is
// not searched again. This string stays unchanged until the end, so From may point into it.
// Replacing "aa" by "b" in "aaa" takes the match at 0, searches on from 2 and yields "ba" with a
// count of 1.
int32 FString::ReplaceInline(const char16_t* From, const char16_t* To, ESearchCase::Type SearchCase)
{
	const std::u16string_view FromView = ViewOf(From);
	// An empty From would match again and again at the same position, so it replaces nothing.
	if (FromView.empty())
	{
		return 0;
	}
	int32 Position = Find(FromView, SearchCase);
	if (Position < 0)
	{
		return 0;
	}
	// To may point into this string, so it is appended from a copy.
	const FString ToCopy(To);
	FString Result;
	Result.Reserve(Length);
	int32 Count = 0;
	int32 Copied = 0;
	for (; Position >= 0; Position = Find(FromView, SearchCase, Position + static_cast<int32>(FromView.size())))
	{
		Result.Append(GetChars() + Copied, Position - Copied);
		Result.Append(ToCopy);
		Copied = Position + static_cast<int32>(FromView.size());
		++Count;
	}
	Result.Append(GetChars() + Copied, Length - Copied);
	*this = static_cast<FString&&>(Result);
	return Count;
}

FString FString::Replace(const char16_t* From, const char16_t* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

FString FString::ToUpper() const
{
	FString Result(*this);
	for (char16_t& Unit : Result)
	{
		Unit = FChar::ToUpper(Unit);
	}
	return Result;
}

FString FString::ToLower() const
{
	FString Result(*this);
	for (char16_t& Unit : Result)
	{
		Unit = FChar::ToLower(Unit);
	}
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	int32 Start = 0;
	int32 End = Length;
	while (Start < End && FChar::IsWhitespace(Data[Start]))
	{
		++Start;
	}
	// Stopping at Start makes a text of nothing but whitespace come out empty.
	while (End > Start && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	return Mid(Start, End - Start);
}

// Allows one leading sign and one point, and asks for at least one digit: "-1." and ".5" pass,
// while "-", "." and "1e5" fail.
bool FString::IsNumeric() const
{
	const char16_t* Cursor = GetChars();
	if (*Cursor == u'+' || *Cursor == u'-')
	{
		++Cursor;
	}
	bool bHasDigit = false;
	bool bHasPoint = false;
	for (; Cursor != end(); ++Cursor)
	{
		if (FChar::IsDigit(*Cursor))
		{
			bHasDigit = true;
		}
		else if (*Cursor == u'.' && !bHasPoint)
		{
			bHasPoint = true;
		}
		else
		{
			return false;
		}
	}
	return bHasDigit;
}

bool FString::ToBool() const
{
	for (const char16_t* Word : {u"true", u"yes", u"on"})
	{
		if (Equals(Word, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	// Other text is true when it reads as a decimal integer other than zero.
	return FGenericWidePlatformString::Strtoi64(GetChars(), nullptr, 10) != 0;
}

// MinFractionalDigits adds zeros but never rounds: 0.5 with 3 gives "0.500", 2 with 1 gives "2.0",
// and 0.125 with 1 keeps its three decimals.
FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits)
{
	if (std::isnan(Value))
	{
		return FString(u"nan");
	}
	if (std::isinf(Value))
	{
		return FString(Value < 0 ? u"-inf" : u"inf");
	}
	// Plain notation of the shortest round-trip digits: at most 309 integer digits, or "0." followed by
	// up to 323 zeros and 17 digits for the smallest subnormals.
	char Buffer[400];
	const std::to_chars_result Written = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed);
	const int32 TextLength = static_cast<int32>(Written.ptr - Buffer);
	int32 FractionalDigits = 0;
	for (int32 Index = 0; Index < TextLength; ++Index)
	{
		if (Buffer[Index] == '.')
		{
			FractionalDigits = TextLength - Index - 1;
		}
	}
	FString Result;
	Result.Reserve(TextLength + 2 + (MinFractionalDigits > 0 ? MinFractionalDigits : 0));
	Result.AppendAscii(std::string_view(Buffer, static_cast<size_t>(TextLength)));
	if (FractionalDigits < MinFractionalDigits)
	{
		// A whole number is written without a point, so one is needed before the zeros.
		if (FractionalDigits == 0)
		{
			Result.AppendChar(u'.');
		}
		Result.AppendRepeated(u'0', MinFractionalDigits - FractionalDigits);
	}
	return Result;
}

FString FString::FromInt(int64 Value)
{
	// The smallest int64 takes 20 characters with its sign, and to_chars writes no terminator.
	char Buffer[24];
	const std::to_chars_result Written = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	FString Result;
	Result.AppendAscii(std::string_view(Buffer, static_cast<size_t>(Written.ptr - Buffer)));
	return Result;
}

// Hashes the units with their case; a table that compares keys ignoring case needs the folding
// form of HashUnits.
uint32 GetTypeHash(const FString& Text)
{
	return StringHash::HashUnits<false>(Text.GetChars(), Text.Len());
}
