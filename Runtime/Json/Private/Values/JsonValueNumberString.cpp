#include "Values/JsonValue.h"

#include <utility>

#include "Strings/Char.h"
#include "Strings/PlatformString.h"

// A number kept as text converts by parsing the text in place. A parse that gives zero is only trusted
// when the text really spells zero, since the conversions also give zero for text they cannot read.
namespace
{
	bool IsSignOrWhiteSpace(char16_t Character)
	{
		return Character == u'+' || Character == u'-' || FChar::IsWhitespace(Character);
	}

	const char16_t* SkipSignsAndWhiteSpace(const char16_t* Text, const char16_t* End)
	{
		while (Text != End && IsSignOrWhiteSpace(*Text))
		{
			++Text;
		}
		return Text;
	}

	// After the leading signs and white space, the word up to the next white space must start with points
	// and zeros and hold at least one zero before anything else: "0", "-0", " +0.000", ".0" and "0abc"
	// spell zero; "abc", "." and ". 0" do not.
	bool SpellsRealZero(const FString& Text)
	{
		const char16_t* End = Text.GetChars() + Text.Len();
		for (const char16_t* Character = SkipSignsAndWhiteSpace(Text.GetChars(), End);
			 Character != End && !FChar::IsWhitespace(*Character); ++Character)
		{
			if (*Character == u'0')
			{
				return true;
			}
			if (*Character != u'.')
			{
				return false;
			}
		}
		return false;
	}

	// After the leading signs and white space, the text must continue with a zero.
	bool SpellsIntegerZero(const FString& Text)
	{
		const char16_t* End = Text.GetChars() + Text.Len();
		const char16_t* Character = SkipSignsAndWhiteSpace(Text.GetChars(), End);
		return Character != End && *Character == u'0';
	}

	template<class RealType, class ConversionType>
	bool TryGetReal(const FString& Text, ConversionType Convert, RealType& OutNumber)
	{
		if (Text.IsEmpty())
		{
			OutNumber = 0;
			return false;
		}
		OutNumber = Convert(Text.GetChars());
		// A NaN is not zero either.
		return OutNumber != 0 || SpellsRealZero(Text);
	}

	// The parsed value keeps the low bits that fit IntegerType: there is no range check.
	template<class IntegerType, class ConversionType>
	bool TryGetInteger(const FString& Text, ConversionType Convert, IntegerType& OutNumber)
	{
		if (Text.IsEmpty())
		{
			OutNumber = 0;
			return false;
		}
		OutNumber = IntegerType(Convert(Text.GetChars()));
		return OutNumber != 0 || SpellsIntegerZero(Text);
	}

	int32 ParseInt32(const char16_t* Text)
	{
		return FGenericWidePlatformString::Strtoi(Text, nullptr, 10);
	}

	int64 ParseInt64(const char16_t* Text)
	{
		return FGenericWidePlatformString::Strtoi64(Text, nullptr, 10);
	}

	uint64 ParseUInt64(const char16_t* Text)
	{
		return FGenericWidePlatformString::Strtoui64(Text, nullptr, 0);
	}
}

bool FJsonValueNumberString::TryGetNumber(double& OutNumber) const
{
	return TryGetReal(Value, &FGenericWidePlatformString::Atod, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(float& OutNumber) const
{
	return TryGetReal(Value, &FGenericWidePlatformString::Atof, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(int8& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt32, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(int16& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt32, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(int32& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt32, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(int64& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt64, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(uint8& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt32, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(uint16& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt32, OutNumber);
}

// The low 32 bits of the 64-bit conversion, so that values above the int32 range survive.
bool FJsonValueNumberString::TryGetNumber(uint32& OutNumber) const
{
	return TryGetInteger(Value, &ParseInt64, OutNumber);
}

bool FJsonValueNumberString::TryGetNumber(uint64& OutNumber) const
{
	return TryGetInteger(Value, &ParseUInt64, OutNumber);
}

bool FJsonValueNumberString::TryGetString(FString& OutString) const
{
	OutString = Value;
	return true;
}

bool FJsonValueNumberString::TryGetBool(bool& OutBool) const
{
	OutBool = Value.ToBool();
	return true;
}

bool FJsonValueNumberString::PrefersTextForm() const
{
	return true;
}

FString FJsonValueNumberString::GetTypeName() const
{
	return FString(u"NumberString");
}
