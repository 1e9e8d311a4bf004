/*
 * Builds formatted text in one pass over a pattern. Both Format overloads end in FormatPattern and
 * differ only in the lookup they pass it: by index for ordered arguments, by key for named ones.
 * FormatPattern lets ScanPattern split the pattern, copies the literal runs and has each argument
 * found append itself in the culture current at the call. GetFormatArgumentNames runs the same
 * scan and drops the literals, so both agree on what counts as a placeholder.
 */
#include "Internationalization/Text.h"

#include <algorithm>
#include <string_view>

#include "Diagnostics/Assertion.h"
#include "Internationalization/Internationalization.h"

namespace
{
	// Walks a pattern (grammar at the top of Text.h): OnLiteral receives each run of literal text
	// (a doubled brace contributes one brace), OnPlaceholder each placeholder's name and its whole text.
	template<class LiteralFunction, class PlaceholderFunction>
	void ScanPattern(std::u16string_view Pattern, LiteralFunction&& OnLiteral, PlaceholderFunction&& OnPlaceholder)
	{
		// Everything before RunStart has been handed to a callback; the characters from RunStart
		// up to Index are literal text still waiting.
		size_t RunStart = 0;
		size_t Index = 0;
		while (Index < Pattern.size())
		{
			const char16_t Character = Pattern[Index];
			// Doubled braces are tested before placeholders, so "{{0}}" yields the literals "{"
			// and "0}" and no placeholder.
			if ((Character == u'{' || Character == u'}') && Index + 1 < Pattern.size() && Pattern[Index + 1] == Character)
			{
				// The run takes in the first brace of the pair and the scan skips the second: in
				// "a{{b", with Index 1, the run is "a{" and the next one starts at "b".
				OnLiteral(Pattern.substr(RunStart, Index + 1 - RunStart));
				Index += 2;
				RunStart = Index;
				continue;
			}
			if (Character == u'{')
			{
				// Stops at either kind of brace, so an opening brace without its partner stays
				// literal: in "{a{0}" the search from the first brace meets another "{", and only
				// "{0}" becomes a placeholder. An empty "{}" stays literal too.
				const size_t Close = Pattern.find_first_of(u"{}", Index + 1);
				if (Close != std::u16string_view::npos && Pattern[Close] == u'}' && Close > Index + 1)
				{
					OnLiteral(Pattern.substr(RunStart, Index - RunStart));
					// In "Hi {0}!" Index is 3 and Close is 5, which gives the name "0" and the
					// whole text "{0}".
					OnPlaceholder(Pattern.substr(Index + 1, Close - Index - 1), Pattern.substr(Index, Close - Index + 1));
					Index = Close + 1;
					RunStart = Index;
					continue;
				}
			}
			++Index;
		}
		// The rest after the last brace handled; it is empty when the pattern ends with a
		// placeholder, so OnLiteral must accept an empty view.
		OnLiteral(Pattern.substr(RunStart));
	}

	void AppendView(FString& Out, std::u16string_view Text)
	{
		Out.Append(Text.data(), static_cast<int32>(Text.size()));
	}

	// The argument index a placeholder name of decimal digits stands for, or -1.
	int32 ParseArgumentIndex(std::u16string_view Name)
	{
		// Nine digits always fit an int32.
		if (Name.empty() || Name.size() > 9)
		{
			return -1;
		}
		int32 Index = 0;
		for (char16_t Character : Name)
		{
			if (Character < u'0' || Character > u'9')
			{
				return -1;
			}
			// Leading zeros are accepted, so "007" gives 7.
			Index = Index * 10 + (Character - u'0');
		}
		return Index;
	}

	// Formats Pattern, asking FindArgument(name) for the value of each placeholder (null: none).
	template<class FindFunction>
	FText FormatPattern(const FTextFormat& Pattern, int32 ArgumentCount, FindFunction&& FindArgument)
	{
		const FString& PatternString = Pattern.GetSourceText().ToString();
		const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
		FString Result;
		// An estimate of 16 characters per argument to save regrowth, not a limit on the result.
		Result.Reserve(PatternString.Len() + ArgumentCount * 16);
		ScanPattern(
			PatternString.View(),
			[&Result](std::u16string_view Literal) { AppendView(Result, Literal); },
			[&](std::u16string_view Name, std::u16string_view Placeholder)
			{
				if (const FFormatArgumentValue* Argument = FindArgument(Name))
				{
					Argument->AppendTo(Result, *Culture);
				}
				else
				{
					// A placeholder without an argument stays visible as written: "{3}" with two
					// arguments shows "{3}".
					AppendView(Result, Placeholder);
				}
			});
		return FText::FromString(std::move(Result));
	}
}

FText FText::Format(const FTextFormat& Pattern, const FFormatOrderedArguments& Arguments)
{
	return FormatOrdered(Pattern, Arguments.GetData(), Arguments.Num());
}

FText FText::FormatOrdered(const FTextFormat& Pattern, const FFormatArgumentValue* Arguments, int32 Count)
{
	return FormatPattern(Pattern, Count,
		[Arguments, Count](std::u16string_view Name) -> const FFormatArgumentValue*
		{
			const int32 Index = ParseArgumentIndex(Name);
			// A name that is not a number gives -1 and so finds nothing, like an index past the
			// end.
			return Index >= 0 && Index < Count ? Arguments + Index : nullptr;
		});
}

FText FText::Format(const FTextFormat& Pattern, const FFormatNamedArguments& Arguments)
{
	// The binary search needs the arguments sorted by key in the order in which views compare.
	return FormatPattern(Pattern, Arguments.Num(),
		[&Arguments](std::u16string_view Name) -> const FFormatArgumentValue*
		{
			// A binary search on views, so that a lookup copies no string.
			const auto* Found = std::lower_bound(Arguments.begin(), Arguments.end(), Name,
				[](const auto& Pair, std::u16string_view Wanted) { return Pair.Key.View() < Wanted; });
			// The search yields the first key not less than Name, which may be a different key, so
			// equality is still to be tested.
			return Found != Arguments.end() && Found->Key.View() == Name ? &Found->Value : nullptr;
		});
}

// Appends each name once, in order of first appearance. Duplicates are dropped only within this
// pattern: names already in OutArgumentNames are not compared.
void FTextFormat::GetFormatArgumentNames(TArray<FString>& OutArgumentNames) const
{
	TArray<FString> Names;
	ScanPattern(
		Pattern.ToString().View(),
		[](std::u16string_view) {},
		[&Names](std::u16string_view Name, std::u16string_view)
		{
			FString NameString(Name);
			if (!Names.Contains(NameString))
			{
				Names.Add(std::move(NameString));
			}
		});
	OutArgumentNames.Append(std::move(Names));
}

// This getter and the four below check for the exact type and convert nothing: an Int argument
// cannot be read as a UInt, even when its value would fit.
int64 FFormatArgumentValue::GetIntValue() const
{
	OSTRELLE_CHECK(Type == EFormatArgumentType::Int);
	return IntValue;
}

uint64 FFormatArgumentValue::GetUIntValue() const
{
	OSTRELLE_CHECK(Type == EFormatArgumentType::UInt);
	return UIntValue;
}

float FFormatArgumentValue::GetFloatValue() const
{
	OSTRELLE_CHECK(Type == EFormatArgumentType::Float);
	return FloatValue;
}

double FFormatArgumentValue::GetDoubleValue() const
{
	OSTRELLE_CHECK(Type == EFormatArgumentType::Double);
	return DoubleValue;
}

const FText& FFormatArgumentValue::GetTextValue() const
{
	OSTRELLE_CHECK(Type == EFormatArgumentType::Text);
	return TextValue;
}

void FFormatArgumentValue::AppendTo(FString& Out, const FCulture& Culture) const
{
	switch (Type)
	{
	case EFormatArgumentType::Int: Out += Culture.FormatNumber(IntValue); return;
	case EFormatArgumentType::UInt: Out += Culture.FormatNumber(UIntValue); return;
	// Widening to double is exact, so floats can share the double formatting.
	case EFormatArgumentType::Float: Out += Culture.FormatNumber(static_cast<double>(FloatValue)); return;
	case EFormatArgumentType::Double: Out += Culture.FormatNumber(DoubleValue); return;
	case EFormatArgumentType::Text: Out += TextValue.ToString(); return;
	}
}

bool FFormatArgumentValue::operator==(const FFormatArgumentValue& Other) const
{
	// Values of different types are never equal, so an Int 1 differs from a UInt 1.
	if (Type != Other.Type)
	{
		return false;
	}
	switch (Type)
	{
	case EFormatArgumentType::Int: return IntValue == Other.IntValue;
	case EFormatArgumentType::UInt: return UIntValue == Other.UIntValue;
	// Ordinary floating-point comparison, here and for doubles: a NaN is unequal even to itself,
	// and 0.0 equals -0.0.
	case EFormatArgumentType::Float: return FloatValue == Other.FloatValue;
	case EFormatArgumentType::Double: return DoubleValue == Other.DoubleValue;
	case EFormatArgumentType::Text: return TextValue.EqualTo(Other.TextValue);
	}
	return false;
}
