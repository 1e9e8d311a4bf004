// Printf-style formatting shared by FString::Printf, the log macro, output devices and OSTRELLE_CHECKF.
//
// A format is UTF-16 text with C printf conversions: "%[flags][width][.precision][length]conversion",
// flags "-+ #0", width and precision as digits or "*" (taken from the next argument, which must be a
// number), length modifiers (hh h l ll j z t L q) accepted and ignored, conversions
// d i u x X o c s p f F e E g G a A and "%%". "%n" does not exist.
//
// Arguments are captured by type, never through C varargs:
// - numbers: any arithmetic type or enum, with any numeric conversion (a floating value given to %d is
//   truncated toward zero, saturating at the int64 range, NaN giving 0; an integer given to %f is
//   converted to double). %u, %x and %o of a negative integer wrap at the argument's own width, as C
//   does for the matching length modifier (int32 -1 with %x gives "ffffffff", int64 -1 sixteen "f");
//   %d of an unsigned value prints its value. %c writes the character whose code is the number
//   (above U+FFFF as a surrogate pair, invalid codes as U+FFFD).
// - text for %s: FString, const char16_t*, std::u16string_view, const char* and std::string_view
//   (UTF-8, converted; precision then counts UTF-16 units rather than bytes), FName, and any class that
//   offers `FFormatArg ToFormatArg(const T&)` found by argument-dependent lookup. A null pointer prints
//   "(null)" (nothing when the precision is below 6, as the C library does).
// - pointers for %p: "0x" and lowercase hexadecimal digits, "(nil)" for null; width and "-" apply.
// Output is the C library's for each conversion and value.
//
// Literal formats are checked at compile time (argument count and kinds). A format only known at run
// time is passed as FRuntimeFormat(Text); its mismatches are handled safely: a missing argument writes
// nothing, surplus arguments are ignored, text given to a numeric conversion is written as with %s, a
// number given to %s as with %d or %g, and an unknown conversion is copied as written.
#pragma once

#include <array>
#include <concepts>
#include <string_view>
#include <type_traits>

#include "CoreTypes.h"

class FString;

enum class EFormatArgKind : uint8
{
	Integer,
	Floating,
	Utf16Text,
	Utf8Text,
	Pointer,
};

// One captured argument. Text is held by pointer: it must stay alive until the formatting call returns,
// which temporaries in the call's full expression do.
struct FFormatArg
{
	EFormatArgKind Kind = EFormatArgKind::Integer;
	bool bSigned = false;
	// Bytes of the integer type the value came from; unsigned conversions of negative values wrap there.
	uint8 ByteSize = 8;
	// Code units of the text, or -1 when the text is NUL-terminated (or null).
	int32 TextLength = -1;
	union
	{
		int64 Signed = 0;
		uint64 Unsigned;
		double Floating;
		const void* Pointer;
		const char16_t* Utf16;
		const char* Utf8;
	};

	static FFormatArg FromText(const char16_t* Text, int32 Length = -1)
	{
		FFormatArg Arg;
		Arg.Kind = EFormatArgKind::Utf16Text;
		Arg.Utf16 = Text;
		Arg.TextLength = Length;
		return Arg;
	}

	static FFormatArg FromUtf8(const char* Text, int32 Length = -1)
	{
		FFormatArg Arg;
		Arg.Kind = EFormatArgKind::Utf8Text;
		Arg.Utf8 = Text;
		Arg.TextLength = Length;
		return Arg;
	}
};

inline FFormatArg ToFormatArg(std::u16string_view Text)
{
	return FFormatArg::FromText(Text.data(), static_cast<int32>(Text.size()));
}

inline FFormatArg ToFormatArg(std::string_view Text)
{
	return FFormatArg::FromUtf8(Text.data(), static_cast<int32>(Text.size()));
}

// One parsed conversion specifier.
struct FConversionSpecifier
{
	static constexpr int32 None = -1;
	static constexpr int32 FromArgument = -2;

	bool bLeftAlign = false;
	bool bForceSign = false;
	bool bSpaceSign = false;
	bool bAlternate = false;
	bool bZeroPad = false;
	int32 Width = None;
	int32 Precision = None;
	// The conversion character, or 0 when the specifier is incomplete or unknown.
	char16_t Conversion = 0;
};

namespace StringFormat
{
	constexpr bool IsIntegerConversion(char16_t C)
	{
		return C == u'd' || C == u'i' || C == u'u' || C == u'x' || C == u'X' || C == u'o' || C == u'c';
	}

	constexpr bool IsFloatingConversion(char16_t C)
	{
		return C == u'f' || C == u'F' || C == u'e' || C == u'E' || C == u'g' || C == u'G' || C == u'a' || C == u'A';
	}

	// Digits of a width or precision saturate here, far beyond any sensible field.
	inline constexpr int32 MaxFieldSize = 1 << 24;

	// Parses the conversion specifier that follows a '%' at Cursor into Out and returns the position after it.
	constexpr const char16_t* ParseConversionSpecifier(const char16_t* Cursor, FConversionSpecifier& Out)
	{
		for (;; ++Cursor)
		{
			switch (*Cursor)
			{
			case u'-': Out.bLeftAlign = true; continue;
			case u'+': Out.bForceSign = true; continue;
			case u' ': Out.bSpaceSign = true; continue;
			case u'#': Out.bAlternate = true; continue;
			case u'0': Out.bZeroPad = true; continue;
			default: break;
			}
			break;
		}
		const auto ParseNumber = [&Cursor]() -> int32
		{
			if (*Cursor == u'*')
			{
				++Cursor;
				return FConversionSpecifier::FromArgument;
			}
			int32 Value = 0;
			for (; *Cursor >= u'0' && *Cursor <= u'9'; ++Cursor)
			{
				Value = Value >= MaxFieldSize ? MaxFieldSize : Value * 10 + (*Cursor - u'0');
			}
			return Value;
		};
		if (*Cursor == u'*' || (*Cursor >= u'1' && *Cursor <= u'9'))
		{
			Out.Width = ParseNumber();
		}
		if (*Cursor == u'.')
		{
			++Cursor;
			Out.Precision = ParseNumber();
		}
		while (*Cursor == u'h' || *Cursor == u'l' || *Cursor == u'L' || *Cursor == u'q' || *Cursor == u'j'
			|| *Cursor == u'z' || *Cursor == u't')
		{
			++Cursor;
		}
		const char16_t C = *Cursor;
		if (C == 0)
		{
			return Cursor;
		}
		if (IsIntegerConversion(C) || IsFloatingConversion(C) || C == u's' || C == u'p' || C == u'%')
		{
			Out.Conversion = C;
		}
		return Cursor + 1;
	}

	// Appends Format with Args substituted to Out (the runtime rules of this header's opening comment).
	OSTRELLE_CORE_EXPORT void Append(FString& Out, const char16_t* Format, const FFormatArg* Args, int32 ArgCount);

	enum class EArgCategory : uint8
	{
		Number,
		Text,
		Pointer,
		Unsupported,
	};

	template<class T>
	inline constexpr bool IsCharPointer = std::is_same_v<T, const char16_t*> || std::is_same_v<T, char16_t*>
		|| std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

	template<class T>
	consteval EArgCategory GetArgCategory()
	{
		if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
		{
			return EArgCategory::Number;
		}
		else if constexpr (IsCharPointer<T>)
		{
			return EArgCategory::Text;
		}
		else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
		{
			return EArgCategory::Pointer;
		}
		else if constexpr (requires(const T& Value) { { ToFormatArg(Value) } -> std::same_as<FFormatArg>; })
		{
			return EArgCategory::Text;
		}
		else
		{
			return EArgCategory::Unsupported;
		}
	}

	// Captures one argument (of the type TArgType gives).
	template<class T>
	FFormatArg MakeArg(const T& Value)
	{
		FFormatArg Arg;
		if constexpr (std::is_enum_v<T>)
		{
			return MakeArg(static_cast<std::underlying_type_t<T>>(Value));
		}
		else if constexpr (std::is_floating_point_v<T>)
		{
			Arg.Kind = EFormatArgKind::Floating;
			Arg.Floating = static_cast<double>(Value);
		}
		else if constexpr (std::is_integral_v<T>)
		{
			Arg.ByteSize = static_cast<uint8>(sizeof(T));
			Arg.bSigned = std::is_signed_v<T>;
			if constexpr (std::is_signed_v<T>)
			{
				Arg.Signed = Value;
			}
			else
			{
				Arg.Unsigned = Value;
			}
		}
		else if constexpr (std::is_same_v<T, const char16_t*> || std::is_same_v<T, char16_t*>)
		{
			return FFormatArg::FromText(Value);
		}
		else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
		{
			return FFormatArg::FromUtf8(Value);
		}
		else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
		{
			Arg.Kind = EFormatArgKind::Pointer;
			Arg.Pointer = static_cast<const void*>(Value);
		}
		else
		{
			static_assert(GetArgCategory<T>() != EArgCategory::Unsupported,
				"This argument type cannot be formatted: give it a ToFormatArg overload or convert it.");
			return ToFormatArg(Value);
		}
		return Arg;
	}

	// Called only from the compile-time check: each one names the mistake in the compiler's message.
	inline void FormatError_TooFewArguments() {}
	inline void FormatError_TooManyArguments() {}
	inline void FormatError_UnknownConversion() {}
	inline void FormatError_NumberExpected() {}
	inline void FormatError_TextExpected() {}
	inline void FormatError_PointerExpected() {}
	inline void FormatError_UnsupportedArgumentType() {}

	template<size_t Count>
	consteval void CheckFormat(const char16_t* Format, const std::array<EArgCategory, Count>& Categories)
	{
		for (EArgCategory Category : Categories)
		{
			if (Category == EArgCategory::Unsupported)
			{
				FormatError_UnsupportedArgumentType();
			}
		}
		size_t NextArg = 0;
		const auto Take = [&](EArgCategory Expected)
		{
			if (NextArg == Count)
			{
				FormatError_TooFewArguments();
				return;
			}
			const EArgCategory Actual = Categories[NextArg++];
			if (Actual != Expected)
			{
				if (Expected == EArgCategory::Number) { FormatError_NumberExpected(); }
				if (Expected == EArgCategory::Text) { FormatError_TextExpected(); }
				if (Expected == EArgCategory::Pointer) { FormatError_PointerExpected(); }
			}
		};
		for (const char16_t* Cursor = Format; *Cursor != 0;)
		{
			if (*Cursor++ != u'%')
			{
				continue;
			}
			FConversionSpecifier Specifier;
			Cursor = ParseConversionSpecifier(Cursor, Specifier);
			if (Specifier.Conversion == 0)
			{
				FormatError_UnknownConversion();
				return;
			}
			if (Specifier.Conversion == u'%')
			{
				continue;
			}
			if (Specifier.Width == FConversionSpecifier::FromArgument)
			{
				Take(EArgCategory::Number);
			}
			if (Specifier.Precision == FConversionSpecifier::FromArgument)
			{
				Take(EArgCategory::Number);
			}
			Take(Specifier.Conversion == u's' ? EArgCategory::Text
				: Specifier.Conversion == u'p' ? EArgCategory::Pointer : EArgCategory::Number);
		}
		if (NextArg != Count)
		{
			FormatError_TooManyArguments();
		}
	}
}

// A format that is only known at run time; formatting it follows the safe runtime rules.
struct FRuntimeFormat
{
	explicit constexpr FRuntimeFormat(const char16_t* InFormat) : Format(InFormat) {}
	const char16_t* Format;
};

// A format checked against the argument types Args (decayed) at compile time.
template<class... Args>
class TFormatString
{
public:
	consteval TFormatString(const char16_t* InFormat) : Format(InFormat)
	{
		StringFormat::CheckFormat(InFormat, std::array<StringFormat::EArgCategory, sizeof...(Args)>{StringFormat::GetArgCategory<Args>()...});
	}

	constexpr TFormatString(FRuntimeFormat InFormat) : Format(InFormat.Format) {}

	constexpr const char16_t* Get() const { return Format; }

private:
	const char16_t* Format;
};

namespace StringFormat
{
	// The type an argument is captured as: arrays (string literals) as pointers to const elements,
	// everything else decayed.
	template<class T>
	using TArgType = std::conditional_t<std::is_array_v<T>, const std::remove_extent_t<T>*, std::decay_t<T>>;
}

// The format parameter of a variadic formatting function: `TFormatFor<Args...> Format, const Args&...`.
template<class... Args>
using TFormatFor = TFormatString<StringFormat::TArgType<Args>...>;

namespace StringFormat
{
	// Captures the arguments of a variadic formatting call.
	template<class... Args>
	std::array<FFormatArg, sizeof...(Args)> PackArgs(const Args&... Arguments)
	{
		return {MakeArg<TArgType<Args>>(Arguments)...};
	}

	// Appends the formatted text to Out; the entry point behind FString::Printf and the log.
	template<class... Args>
	void AppendTo(FString& Out, const char16_t* Format, const Args&... Arguments)
	{
		const std::array<FFormatArg, sizeof...(Args)> Packed = PackArgs(Arguments...);
		Append(Out, Format, Packed.data(), static_cast<int32>(Packed.size()));
	}
}
