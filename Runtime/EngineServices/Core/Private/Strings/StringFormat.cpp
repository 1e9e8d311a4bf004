/*
 * Formats printf-style text into an FString from an array of typed arguments. Append copies
 * literal runs, has each conversion parsed, fills in widths and precisions written as "*", and
 * hands the next argument to the function for its conversion. Because arguments carry their kind,
 * a conversion that does not suit one is swapped for another instead of misreading the value.
 * Text, integers, characters and pointers are laid out by AppendField, while floating values are
 * formatted by the standard library.
 */
#include "Strings/StringFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Strings/String.h"
#include "Strings/StringConversion.h"

namespace
{
	// Writes Prefix, ZeroCount zeros and Body, padded with spaces (or zeros between prefix and body
	// when bZeroFill) to the conversion's width.
	template<class BodyChar>
	void AppendField(FString& Out, const FConversionSpecifier& Specifier, std::string_view Prefix, int32 ZeroCount, const BodyChar* Body, int32 BodyLength, bool bZeroFill)
	{
		// For "%+06d" with 42, the sign and two digits use 3 units, and the 3 left over become
		// zeros behind the sign: "+00042".
		const int32 Used = static_cast<int32>(Prefix.size()) + ZeroCount + BodyLength;
		const int32 Padding = Specifier.Width > Used ? Specifier.Width - Used : 0;
		if (!Specifier.bLeftAlign && !bZeroFill)
		{
			Out.AppendRepeated(u' ', Padding);
		}
		Out.AppendAscii(Prefix);
		// Left alignment wins over zero fill, as in C; the padding then follows the body as
		// spaces.
		Out.AppendRepeated(u'0', ZeroCount + (bZeroFill && !Specifier.bLeftAlign ? Padding : 0));
		if constexpr (sizeof(BodyChar) == 1)
		{
			Out.AppendAscii(std::string_view(Body, static_cast<size_t>(BodyLength)));
		}
		else
		{
			Out.Append(Body, BodyLength);
		}
		if (Specifier.bLeftAlign)
		{
			Out.AppendRepeated(u' ', Padding);
		}
	}

	// Drops the fraction and clamps to the int64 range, because casting a NaN or an out-of-range
	// double to an integer is undefined.
	int64 FloatingToInteger(double Value)
	{
		if (std::isnan(Value))
		{
			return 0;
		}
		// As a double this literal rounds up to 2^63, one past the largest int64, so equality has
		// to be caught too.
		if (Value >= 9223372036854775807.0)
		{
			return std::numeric_limits<int64>::max();
		}
		if (Value <= -9223372036854775808.0)
		{
			return std::numeric_limits<int64>::min();
		}
		return static_cast<int64>(Value);
	}

	// Reduces the argument to a sign and a magnitude, then works out digits, leading zeros and
	// prefix for AppendField. An unsigned argument keeps its full value even under %d, and a
	// floating one is first cut to an integer.
	void AppendInteger(FString& Out, const FConversionSpecifier& Specifier, const FFormatArg& Arg)
	{
		const char16_t Conversion = Specifier.Conversion;
		const bool bSignedConversion = Conversion == u'd' || Conversion == u'i';
		bool bSigned = Arg.bSigned;
		int64 Signed = Arg.Signed;
		uint8 ByteSize = Arg.ByteSize;
		if (Arg.Kind == EFormatArgKind::Floating)
		{
			bSigned = true;
			Signed = FloatingToInteger(Arg.Floating);
			ByteSize = 8;
		}
		bool bNegative = false;
		uint64 Magnitude = Arg.Unsigned;
		if (bSigned)
		{
			bNegative = bSignedConversion && Signed < 0;
			// Negated as unsigned, since the smallest int64 has no positive counterpart.
			Magnitude = bNegative ? 0 - static_cast<uint64>(Signed) : static_cast<uint64>(Signed);
			if (!bSignedConversion && ByteSize < 8)
			{
				// Cuts off the sign extension: a four-byte -1 prints with %x as ffffffff, not as
				// sixteen digits.
				Magnitude &= (uint64(1) << (ByteSize * 8)) - 1;
			}
		}

		char Digits[24];
		const int32 Base = (Conversion == u'x' || Conversion == u'X') ? 16 : (Conversion == u'o' ? 8 : 10);
		int32 DigitCount = static_cast<int32>(std::to_chars(Digits, Digits + sizeof(Digits), Magnitude, Base).ptr - Digits);
		if (Conversion == u'X')
		{
			for (int32 Index = 0; Index < DigitCount; ++Index)
			{
				Digits[Index] = (Digits[Index] >= 'a') ? static_cast<char>(Digits[Index] - 32) : Digits[Index];
			}
		}
		// As in C, zero with a precision of zero prints no digits.
		if (Specifier.Precision == 0 && Magnitude == 0)
		{
			DigitCount = 0;
		}
		// Precision is the least number of digits: "%.5d" with 42 needs three zeros and gives
		// "00042".
		int32 ZeroCount = Specifier.Precision > DigitCount ? Specifier.Precision - DigitCount : 0;
		// "#" with %o makes the first digit a zero.
		if (Conversion == u'o' && Specifier.bAlternate && ZeroCount == 0 && (DigitCount == 0 || Digits[0] != '0'))
		{
			ZeroCount = 1;
		}
		std::string_view Prefix;
		if (bSignedConversion)
		{
			Prefix = bNegative ? "-" : (Specifier.bForceSign ? "+" : (Specifier.bSpaceSign ? " " : ""));
		}
		else if (Specifier.bAlternate && Magnitude != 0 && Base == 16)
		{
			Prefix = Conversion == u'x' ? "0x" : "0X";
		}
		// A given precision turns zero padding off, as in C.
		AppendField(Out, Specifier, Prefix, ZeroCount, Digits, DigitCount, Specifier.bZeroPad && Specifier.Precision < 0);
	}

	// Codes above 0xFFFF become a surrogate pair, while negative ones and those above 0x10FFFF
	// print as U+FFFD. Code zero is appended as an embedded NUL. A precision has no effect.
	void AppendCharacter(FString& Out, const FConversionSpecifier& Specifier, const FFormatArg& Arg)
	{
		const int64 Code = Arg.Kind == EFormatArgKind::Floating ? FloatingToInteger(Arg.Floating)
			: (Arg.bSigned ? Arg.Signed : static_cast<int64>(Arg.Unsigned & 0x7fffffffffffffff));
		char16_t Units[2] = {u'\uFFFD', 0};
		int32 Count = 1;
		if (Code >= 0 && Code <= 0xFFFF)
		{
			Units[0] = static_cast<char16_t>(Code);
		}
		else if (Code > 0xFFFF && Code <= 0x10FFFF)
		{
			Units[0] = static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
			Units[1] = static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
			Count = 2;
		}
		AppendField(Out, Specifier, {}, 0, Units, Count, false);
	}

	// Uppercases the letters of a formatted floating value (for %E, %F, %G, %A).
	void Uppercase(char* Text, size_t Count)
	{
		for (size_t Index = 0; Index < Count; ++Index)
		{
			if (Text[Index] >= 'a' && Text[Index] <= 'z')
			{
				Text[Index] = static_cast<char>(Text[Index] - 32);
			}
		}
	}

	void AppendFloating(FString& Out, const FConversionSpecifier& Specifier, const FFormatArg& Arg)
	{
		const double Value = Arg.Kind == EFormatArgKind::Floating ? Arg.Floating
			: (Arg.bSigned ? static_cast<double>(Arg.Signed) : static_cast<double>(Arg.Unsigned));
		const char16_t Conversion = Specifier.Conversion;
		const bool bUpper = Conversion == u'E' || Conversion == u'F' || Conversion == u'G' || Conversion == u'A';
		const char Lower = static_cast<char>(bUpper ? Conversion + 32 : Conversion);
		const int32 Precision = Specifier.Precision < 0 ? 6 : Specifier.Precision;

		// The plain case ("%.17g" of the JSON writer) goes through to_chars, whose precision forms are
		// defined to give the C library's text; everything with flags or a width goes to snprintf.
		char Buffer[512];
		// The precision limit keeps the longest plain result, a sign, 309 integer digits, a point
		// and 100 decimals, inside Buffer.
		const bool bPlain = !Specifier.bLeftAlign && !Specifier.bForceSign && !Specifier.bSpaceSign && !Specifier.bAlternate && !Specifier.bZeroPad
			&& Specifier.Width < 0 && Lower != 'a' && Precision <= 100;
		if (bPlain)
		{
			const std::chars_format Format = Lower == 'f' ? std::chars_format::fixed
				: (Lower == 'e' ? std::chars_format::scientific : std::chars_format::general);
			const std::to_chars_result Written = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, Format, Precision);
			if (Written.ec == std::errc())
			{
				const size_t Count = static_cast<size_t>(Written.ptr - Buffer);
				if (bUpper)
				{
					Uppercase(Buffer, Count);
				}
				Out.AppendAscii(std::string_view(Buffer, Count));
				return;
			}
		}
		// The longest format takes 11 characters: the percent sign, five flags, "*.*", the letter
		// and the NUL.
		char Format[16];
		int32 Used = 0;
		Format[Used++] = '%';
		if (Specifier.bLeftAlign) { Format[Used++] = '-'; }
		if (Specifier.bForceSign) { Format[Used++] = '+'; }
		if (Specifier.bSpaceSign) { Format[Used++] = ' '; }
		if (Specifier.bAlternate) { Format[Used++] = '#'; }
		if (Specifier.bZeroPad) { Format[Used++] = '0'; }
		Format[Used++] = '*';
		Format[Used++] = '.';
		Format[Used++] = '*';
		// The letter keeps its case, so snprintf writes the capitals itself and Uppercase is not
		// needed on this path.
		Format[Used++] = static_cast<char>(Conversion);
		Format[Used] = 0;
		const int Width = Specifier.Width < 0 ? 0 : Specifier.Width;
		// A %a without precision prints the exact hexadecimal digits, which only an absent precision asks for.
		const int PrecisionArgument = (Lower == 'a' && Specifier.Precision < 0) ? -1 : Precision;
		const int Needed = std::snprintf(Buffer, sizeof(Buffer), Format, Width, PrecisionArgument, Value);
		if (Needed < 0)
		{
			return;
		}
		if (static_cast<size_t>(Needed) < sizeof(Buffer))
		{
			Out.AppendAscii(std::string_view(Buffer, static_cast<size_t>(Needed)));
			return;
		}
		// Needed leaves out the terminator, hence the extra character. The second call must repeat
		// the same format and arguments for the length to hold.
		std::string Large(static_cast<size_t>(Needed) + 1, '\0');
		std::snprintf(Large.data(), Large.size(), Format, Width, PrecisionArgument, Value);
		Out.AppendAscii(std::string_view(Large.data(), static_cast<size_t>(Needed)));
	}

	// Precision cuts the text by UTF-16 units after conversion, not by UTF-8 bytes: "%.3s" with
	// "abcdef" gives "abc".
	void AppendText(FString& Out, const FConversionSpecifier& Specifier, const FFormatArg& Arg)
	{
		const bool bNull = Arg.Kind == EFormatArgKind::Utf16Text ? Arg.Utf16 == nullptr : Arg.Utf8 == nullptr;
		if (bNull)
		{
			// The C library prints "(null)" only when the precision leaves room for all of it.
			const std::u16string_view Null = (Specifier.Precision >= 0 && Specifier.Precision < 6) ? u"" : u"(null)";
			AppendField(Out, Specifier, {}, 0, Null.data(), static_cast<int32>(Null.size()), false);
			return;
		}
		// Declared out here because Text may view its buffer until the end of the function.
		FString Converted;
		std::u16string_view Text;
		if (Arg.Kind == EFormatArgKind::Utf16Text)
		{
			// A negative TextLength means that the text runs to its NUL, which must be there even
			// when a precision shortens the output.
			Text = Arg.TextLength < 0 ? std::u16string_view(Arg.Utf16) : std::u16string_view(Arg.Utf16, static_cast<size_t>(Arg.TextLength));
		}
		else
		{
			Converted = StringConv::Utf8ToUtf16(Arg.TextLength < 0 ? std::string_view(Arg.Utf8) : std::string_view(Arg.Utf8, static_cast<size_t>(Arg.TextLength)));
			Text = Converted.View();
		}
		if (Specifier.Precision >= 0 && static_cast<size_t>(Specifier.Precision) < Text.size())
		{
			Text = Text.substr(0, static_cast<size_t>(Specifier.Precision));
		}
		AppendField(Out, Specifier, {}, 0, Text.data(), static_cast<int32>(Text.size()), false);
	}

	void AppendPointer(FString& Out, const FConversionSpecifier& Specifier, const FFormatArg& Arg)
	{
		const uint64 Address = Arg.Kind == EFormatArgKind::Pointer ? reinterpret_cast<uintptr_t>(Arg.Pointer) : Arg.Unsigned;
		// A null pointer prints as "(nil)", as in glibc; other addresses get "0x" with or without
		// the "#" flag.
		if (Address == 0)
		{
			AppendField(Out, Specifier, {}, 0, "(nil)", 5, false);
			return;
		}
		char Digits[24];
		const int32 DigitCount = static_cast<int32>(std::to_chars(Digits, Digits + sizeof(Digits), Address, 16).ptr - Digits);
		AppendField(Out, Specifier, "0x", 0, Digits, DigitCount, false);
	}

	// The conversion that an argument of the given kind takes when the written one does not fit it
	// (runtime formats only; compile-time checked formats never get here with a mismatch).
	char16_t EffectiveConversion(char16_t Conversion, EFormatArgKind Kind)
	{
		const bool bText = Kind == EFormatArgKind::Utf16Text || Kind == EFormatArgKind::Utf8Text;
		const bool bNumber = Kind == EFormatArgKind::Integer || Kind == EFormatArgKind::Floating;
		// An integer under %s prints as with %d, and a floating value as with %g.
		if (Conversion == u's')
		{
			return bText ? Conversion : (Kind == EFormatArgKind::Integer ? u'd' : (Kind == EFormatArgKind::Floating ? u'g' : u'p'));
		}
		if (Conversion == u'p')
		{
			return bText ? u's' : (Kind == EFormatArgKind::Floating ? u'g' : Conversion);
		}
		// Numbers keep a number conversion even across kinds: %d with 3.7 prints 3, and %f with 2
		// prints 2.000000. Text under %d prints as text, and a pointer as an address.
		return bNumber ? Conversion : (bText ? u's' : u'p');
	}

	// Reads a width or precision given as "*". Clamping to MaxFieldSize on both sides lets the
	// caller negate the result without overflow; text and pointers count as zero.
	int32 IntegerOf(const FFormatArg& Arg)
	{
		int64 Value = 0;
		if (Arg.Kind == EFormatArgKind::Floating)
		{
			Value = FloatingToInteger(Arg.Floating);
		}
		else if (Arg.Kind == EFormatArgKind::Integer)
		{
			// Capped before the cast, so a huge unsigned value cannot turn negative.
			Value = Arg.bSigned ? Arg.Signed : static_cast<int64>(Arg.Unsigned > 0x7fffffff ? 0x7fffffff : Arg.Unsigned);
		}
		const int64 Limit = StringFormat::MaxFieldSize;
		return static_cast<int32>(Value > Limit ? Limit : (Value < -Limit ? -Limit : Value));
	}
}

// A conversion with no argument left prints nothing and the text behind it still appears; surplus
// arguments are ignored. Format is read while Out grows, so neither it nor a text argument may lie
// in Out's own buffer.
void StringFormat::Append(FString& Out, const char16_t* Format, const FFormatArg* Args, int32 ArgCount)
{
	if (Format == nullptr)
	{
		return;
	}
	int32 NextArg = 0;
	const auto Take = [&]() -> const FFormatArg* { return NextArg < ArgCount ? &Args[NextArg++] : nullptr; };
	for (const char16_t* Cursor = Format; *Cursor != 0;)
	{
		const char16_t* Run = Cursor;
		while (*Cursor != 0 && *Cursor != u'%')
		{
			++Cursor;
		}
		Out.Append(Run, static_cast<int32>(Cursor - Run));
		if (*Cursor == 0)
		{
			break;
		}
		const char16_t* SpecStart = Cursor;
		FConversionSpecifier Specifier;
		Cursor = ParseConversionSpecifier(Cursor + 1, Specifier);
		if (Specifier.Conversion == 0)
		{
			// Without a usable conversion the sequence is copied as written, percent sign
			// included, and takes no argument.
			Out.Append(SpecStart, static_cast<int32>(Cursor - SpecStart));
			continue;
		}
		if (Specifier.Conversion == u'%')
		{
			Out.AppendChar(u'%');
			continue;
		}
		if (Specifier.Width == FConversionSpecifier::FromArgument)
		{
			// Arguments are taken in C's order: width, precision, value. "%*.*f" with 8, 2 and
			// 3.14159 uses all three and prints "3.14" behind four spaces.
			const FFormatArg* WidthArg = Take();
			const int32 Width = WidthArg != nullptr ? IntegerOf(*WidthArg) : 0;
			// A negative width from an argument means left alignment, as in C.
			Specifier.bLeftAlign = Specifier.bLeftAlign || Width < 0;
			Specifier.Width = Width < 0 ? -Width : Width;
		}
		if (Specifier.Precision == FConversionSpecifier::FromArgument)
		{
			const FFormatArg* PrecisionArg = Take();
			const int32 Precision = PrecisionArg != nullptr ? IntegerOf(*PrecisionArg) : 0;
			// A negative precision from an argument counts as none given, as in C.
			Specifier.Precision = Precision < 0 ? FConversionSpecifier::None : Precision;
		}
		const FFormatArg* Arg = Take();
		if (Arg == nullptr)
		{
			continue;
		}
		// The swap has to come before the switch, so that the function chosen can read this kind
		// of argument.
		Specifier.Conversion = EffectiveConversion(Specifier.Conversion, Arg->Kind);
		switch (Specifier.Conversion)
		{
		case u's': AppendText(Out, Specifier, *Arg); break;
		case u'p': AppendPointer(Out, Specifier, *Arg); break;
		case u'c': AppendCharacter(Out, Specifier, *Arg); break;
		default:
			if (IsIntegerConversion(Specifier.Conversion))
			{
				AppendInteger(Out, Specifier, *Arg);
			}
			else
			{
				AppendFloating(Out, Specifier, *Arg);
			}
			break;
		}
	}
}
