// FText: display text for people, as opposed to FString, text for programs. An FText shares immutable
// data: copying one costs an atomic increment, and copies may be read from any thread.
//
// Kinds of text:
// - unlocalized: FText::FromString; it shows its string in every culture;
// - literal: a namespace, a key and an English source text, made by
//   FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText; it shows the
//   translation registered for the current culture (or a parent of it), else the source text, and
//   follows later changes of the culture and of the translations;
// - generated: the result of FText::Format, AsNumber, AsDate, AsTime and AsDateTime; it is built in
//   the culture current (or given) when it is made and keeps that display string.
//
// Formatting. A format pattern (FTextFormat) is text with placeholders: "{" name "}" where the name
// is one or more characters other than braces. With ordered arguments, a name of decimal digits is
// the index of an argument ({0} is the first). With named arguments, the name is looked up as it
// stands, case-sensitively. A placeholder without an argument stays in the result as written, so a
// missing argument is visible rather than silently dropped. "{{" and "}}" stand for one brace;
// any other brace that does not form a placeholder is kept as it is.
#pragma once

#include <type_traits>
#include <utility>

#include "Containers/Array.h"
#include "Containers/SortedMap.h"
#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Strings/String.h"
#include "Strings/StringFormat.h"

class FDateTime;
class FFormatArgumentValue;
class FTextData;
class FTextFormat;

// The arithmetic types that format as numbers: bool and the character types are left out, so that
// neither a flag nor a character turns silently into a digit.
template<class T>
concept TIsFormattableNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>
	&& !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// Arguments of a pattern with placeholders {0}, {1}, ...
using FFormatOrderedArguments = TArray<FFormatArgumentValue>;

// Arguments of a pattern with named placeholders, ordered by name, names compared code unit by code
// unit (case-sensitive).
using FFormatNamedArguments = TSortedMap<FString, FFormatArgumentValue>;

class OSTRELLE_CORE_EXPORT FText
{
public:
	// The empty text; allocates nothing.
	FText() = default;
	FText(const FText& Other);
	FText(FText&& Other) noexcept
		: Data(std::exchange(Other.Data, nullptr))
	{
	}
	FText& operator=(const FText& Other);
	FText& operator=(FText&& Other) noexcept;
	~FText();

	static const FText& GetEmpty();

	// An unlocalized text showing String.
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);

	// The display string in the current culture. The reference stays valid while this text lives.
	const FString& ToString() const;

	// True when the display string is empty.
	bool IsEmpty() const { return ToString().IsEmpty(); }

	// True when both display strings are equal, code unit by code unit.
	bool EqualTo(const FText& Other) const { return ToString() == Other.ToString(); }

	// True when both display strings are equal ignoring the case of ASCII letters.
	bool EqualToCaseIgnored(const FText& Other) const;

	// True when both texts share the same data (copies of one text), or both are empty-constructed.
	bool IdenticalTo(const FText& Other) const { return Data == Other.Data; }

	// The number in a culture's format (the current culture when TargetCulture is null); a null Options
	// means the defaults of FNumberFormattingOptions. Integers and floating-point values of any width.
	template<class NumberType>
		requires TIsFormattableNumber<NumberType>
	static FText AsNumber(NumberType Value, const FNumberFormattingOptions* Options = nullptr, const FCulturePtr& TargetCulture = nullptr)
	{
		if constexpr (std::is_floating_point_v<NumberType>)
		{
			return AsNumberOf(static_cast<double>(Value), Options, TargetCulture);
		}
		else if constexpr (std::is_signed_v<NumberType>)
		{
			return AsNumberOf(static_cast<int64>(Value), Options, TargetCulture);
		}
		else
		{
			return AsNumberOf(static_cast<uint64>(Value), Options, TargetCulture);
		}
	}

	// A date, time of day, or both, in a culture's pattern for the styles (see FCulture::FormatDate for
	// the time-zone strings; empty means UTC). The current culture when TargetCulture is null.
	static FText AsDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle = EDateTimeStyle::Default,
		const FString& TimeZone = FString(), const FCulturePtr& TargetCulture = nullptr);
	static FText AsTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle = EDateTimeStyle::Default,
		const FString& TimeZone = FString(), const FCulturePtr& TargetCulture = nullptr);
	static FText AsDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle = EDateTimeStyle::Default,
		EDateTimeStyle::Type TimeStyle = EDateTimeStyle::Default, const FString& TimeZone = FString(),
		const FCulturePtr& TargetCulture = nullptr);

	// Fills the placeholders of Pattern (see the top of this header). Numbers are written in the current
	// culture's format, texts as their display strings.
	static FText Format(const FTextFormat& Pattern, const FFormatOrderedArguments& Arguments);
	static FText Format(const FTextFormat& Pattern, const FFormatNamedArguments& Arguments);

	// Ordered arguments given directly: FText::Format(Pattern, FText::FromString(Name), Count).
	template<class... ArgumentTypes>
		requires(sizeof...(ArgumentTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgumentTypes> && ...))
	static FText Format(const FTextFormat& Pattern, ArgumentTypes&&... Arguments);

private:
	friend class FInternationalization;

	explicit FText(FTextData* InData)
		: Data(InData)
	{
	}

	static FText AsNumberOf(int64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture);
	static FText AsNumberOf(uint64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture);
	static FText AsNumberOf(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture);
	static FText FormatOrdered(const FTextFormat& Pattern, const FFormatArgumentValue* Arguments, int32 Count);

	// Null for the empty text.
	FTextData* Data = nullptr;
};

namespace EFormatArgumentType
{
	enum Type : uint8
	{
		Int,
		UInt,
		Float,
		Double,
		Text
	};
}

// One argument of FText::Format: a signed or unsigned 64-bit integer, a float, a double, or a text.
class OSTRELLE_CORE_EXPORT FFormatArgumentValue
{
public:
	// An empty text.
	FFormatArgumentValue()
		: Type(EFormatArgumentType::Text)
	{
	}

	template<class IntegerType>
		requires TIsFormattableNumber<IntegerType> && std::is_integral_v<IntegerType>
	FFormatArgumentValue(IntegerType Value)
		: Type(std::is_signed_v<IntegerType> ? EFormatArgumentType::Int : EFormatArgumentType::UInt)
	{
		if constexpr (std::is_signed_v<IntegerType>)
		{
			IntValue = Value;
		}
		else
		{
			UIntValue = Value;
		}
	}

	FFormatArgumentValue(float Value)
		: Type(EFormatArgumentType::Float)
		, FloatValue(Value)
	{
	}

	FFormatArgumentValue(double Value)
		: Type(EFormatArgumentType::Double)
		, DoubleValue(Value)
	{
	}

	FFormatArgumentValue(const FText& Value)
		: Type(EFormatArgumentType::Text)
		, TextValue(Value)
	{
	}

	FFormatArgumentValue(FText&& Value)
		: Type(EFormatArgumentType::Text)
		, TextValue(std::move(Value))
	{
	}

	EFormatArgumentType::Type GetType() const { return Type; }

	// The value of the matching type; asking for another type is a broken precondition (checked).
	int64 GetIntValue() const;
	uint64 GetUIntValue() const;
	float GetFloatValue() const;
	double GetDoubleValue() const;
	const FText& GetTextValue() const;

	// Appends the value as it appears in a formatted text: a number in Culture's format, a text as its
	// display string.
	void AppendTo(FString& Out, const FCulture& Culture) const;

	// Same type and value (texts compared by display string).
	bool operator==(const FFormatArgumentValue& Other) const;

private:
	EFormatArgumentType::Type Type;
	union
	{
		int64 IntValue = 0;
		uint64 UIntValue;
		float FloatValue;
		double DoubleValue;
	};
	FText TextValue;
};

// A format pattern for FText::Format. Made implicitly from a text, so a literal text can be passed
// where a pattern is expected; for a literal, the pattern is its display string in the culture current
// when FText::Format runs.
class OSTRELLE_CORE_EXPORT FTextFormat
{
public:
	FTextFormat() = default;

	FTextFormat(const FText& InPattern)
		: Pattern(InPattern)
	{
	}

	FTextFormat(FText&& InPattern)
		: Pattern(std::move(InPattern))
	{
	}

	static FTextFormat FromString(const FString& InPattern) { return FTextFormat(FText::FromString(InPattern)); }

	const FText& GetSourceText() const { return Pattern; }

	// Appends the name of each placeholder (see the top of this header) in order of first appearance,
	// each once.
	void GetFormatArgumentNames(TArray<FString>& OutArgumentNames) const;

private:
	FText Pattern;
};

template<class... ArgumentTypes>
	requires(sizeof...(ArgumentTypes) > 0 && (std::is_constructible_v<FFormatArgumentValue, ArgumentTypes> && ...))
FText FText::Format(const FTextFormat& Pattern, ArgumentTypes&&... Arguments)
{
	const FFormatArgumentValue Values[] = {FFormatArgumentValue(std::forward<ArgumentTypes>(Arguments))...};
	return FormatOrdered(Pattern, Values, static_cast<int32>(sizeof...(ArgumentTypes)));
}

// Lets a text be printed with %s by FString::Printf and the log.
inline FFormatArg ToFormatArg(const FText& Text)
{
	const FString& Display = Text.ToString();
	return FFormatArg::FromText(Display.GetChars(), Display.Len());
}
