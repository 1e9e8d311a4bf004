/*
 * Converts colours between hex text, 8-bit channels and linear floats. TryFromHex does the
 * parsing, with HexDigitValue judging each character, and FromHex wraps it for callers that need
 * no failure result. ToHex writes a form that TryFromHex reads back to the same colour. The
 * conversion to linear looks the colour channels up in a table of 256 entries instead of computing
 * a power for each.
 */
#include "Math/Color.h"

#include "Strings/String.h"

namespace
{
	// The value of a hex digit, or -1 for any other character.
	int32 HexDigitValue(char16_t Character)
	{
		if (Character >= u'0' && Character <= u'9')
		{
			return Character - u'0';
		}
		if (Character >= u'a' && Character <= u'f')
		{
			// For example, "c" is 2 past "a" and gives 12.
			return Character - u'a' + 10;
		}
		if (Character >= u'A' && Character <= u'F')
		{
			return Character - u'A' + 10;
		}
		return -1;
	}
}

// Accepts 3, 4, 6 or 8 hex digits of either case, in the order red, green, blue, alpha. OutColor
// is written only on success, so a caller's value survives a failed parse.
bool FColor::TryFromHex(const FString& HexString, FColor& OutColor)
{
	std::u16string_view Digits = HexString.View();
	// At most one "#" is skipped: a second one is left among the digits and fails as a character
	// that is not hex.
	if (!Digits.empty() && Digits.front() == u'#')
	{
		Digits.remove_prefix(1);
	}
	const size_t Count = Digits.size();
	if (Count != 3 && Count != 4 && Count != 6 && Count != 8)
	{
		return false;
	}
	// Short forms have one digit per channel, long forms two.
	const size_t DigitsPerChannel = Count <= 4 ? 1 : 2;
	// Alpha starts opaque, since forms of 3 and 6 digits never reach the fourth channel.
	uint8 Channels[4] = {0, 0, 0, 255};
	// Six digits at two per channel fill channels 0 to 2; four digits at one per channel fill all
	// four.
	for (size_t Channel = 0; Channel * DigitsPerChannel < Count; ++Channel)
	{
		int32 Value = 0;
		for (size_t Digit = 0; Digit < DigitsPerChannel; ++Digit)
		{
			const int32 DigitValue = HexDigitValue(Digits[Channel * DigitsPerChannel + Digit]);
			if (DigitValue < 0)
			{
				return false;
			}
			// The first digit is the high one: "1F" gives 1 * 16 + 15 = 31.
			Value = Value * 16 + DigitValue;
		}
		// Multiplying by 17 repeats the digit, as 17 is 0x11: "A" becomes 10 * 17 = 170, or 0xAA,
		// and "F" becomes 255. Short forms thus reach the full range, and "#FA0" equals "#FFAA00".
		Channels[Channel] = static_cast<uint8>(DigitsPerChannel == 1 ? Value * 17 : Value);
	}
	OutColor = FColor(Channels[0], Channels[1], Channels[2], Channels[3]);
	return true;
}

// The result of the parse is ignored: malformed text gives a default-constructed FColor, which the
// caller cannot tell from a parsed colour of that value. Use TryFromHex where the difference
// matters.
FColor FColor::FromHex(const FString& HexString)
{
	FColor Color;
	TryFromHex(HexString, Color);
	return Color;
}

// Writes eight upper-case digits, alpha included even when opaque, and no leading "#".
FString FColor::ToHex() const
{
	static constexpr char16_t HexDigits[] = u"0123456789ABCDEF";
	const uint8 Channels[4] = {R, G, B, A};
	// Holds no terminator, so the length is passed along when the string is made.
	char16_t Text[8];
	for (int32 Channel = 0; Channel < 4; ++Channel)
	{
		// The high half of the byte comes first: 0x2F gives "2", then "F".
		Text[Channel * 2] = HexDigits[Channels[Channel] >> 4];
		Text[Channel * 2 + 1] = HexDigits[Channels[Channel] & 0xF];
	}
	return FString(Text, 8);
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	// A uint8 index cannot leave the 256 entries, so no range check is needed. Alpha is a plain
	// fraction that the sRGB curve does not apply to, so it is only scaled: a channel value of 128
	// becomes about 0.216 as a colour but about 0.502 as alpha.
	return FLinearColor(sRGBToLinearTable[Color.R], sRGBToLinearTable[Color.G], sRGBToLinearTable[Color.B], Color.A * (1.0f / 255.0f));
}

// The transfer function evaluated in double precision for c = i / 255, each rounded to the nearest float.
const float FLinearColor::sRGBToLinearTable[256] = {
	0.0f, 0.000303527f, 0.000607054f, 0.000910581f, 0.001214108f, 0.001517635f, 0.001821162f, 0.0021246888f,
	0.002428216f, 0.0027317428f, 0.00303527f, 0.0033465358f, 0.0036765074f, 0.004024717f, 0.004391442f, 0.0047769533f,
	0.0051815165f, 0.0056053917f, 0.006048833f, 0.0065120906f, 0.00699541f, 0.007499032f, 0.008023193f, 0.008568126f,
	0.009134059f, 0.009721218f, 0.010329823f, 0.010960094f, 0.011612245f, 0.012286488f, 0.0129830325f, 0.013702083f,
	0.014443844f, 0.015208514f, 0.015996294f, 0.016807375f, 0.017641954f, 0.01850022f, 0.019382361f, 0.020288562f,
	0.02121901f, 0.022173885f, 0.023153367f, 0.024157632f, 0.02518686f, 0.026241222f, 0.027320892f, 0.02842604f,
	0.029556835f, 0.030713445f, 0.031896032f, 0.033104766f, 0.034339808f, 0.035601314f, 0.03688945f, 0.038204372f,
	0.039546236f, 0.0409152f, 0.04231141f, 0.04373503f, 0.045186203f, 0.046665087f, 0.048171826f, 0.049706567f,
	0.051269457f, 0.052860647f, 0.054480277f, 0.05612849f, 0.05780543f, 0.059511237f, 0.061246052f, 0.063010015f,
	0.064803265f, 0.06662594f, 0.06847817f, 0.070360094f, 0.07227185f, 0.07421357f, 0.07618538f, 0.07818742f,
	0.08021982f, 0.08228271f, 0.08437621f, 0.08650046f, 0.08865558f, 0.09084171f, 0.093058966f, 0.09530747f,
	0.09758735f, 0.099898726f, 0.10224173f, 0.104616486f, 0.107023105f, 0.10946171f, 0.11193243f, 0.114435375f,
	0.116970666f, 0.11953843f, 0.122138776f, 0.12477182f, 0.12743768f, 0.13013647f, 0.13286832f, 0.13563333f,
	0.13843161f, 0.14126329f, 0.14412847f, 0.14702727f, 0.14995979f, 0.15292615f, 0.15592647f, 0.15896083f,
	0.16202937f, 0.1651322f, 0.1682694f, 0.17144111f, 0.1746474f, 0.17788842f, 0.18116425f, 0.18447499f,
	0.18782078f, 0.19120169f, 0.19461784f, 0.19806932f, 0.20155625f, 0.20507874f, 0.20863687f, 0.21223076f,
	0.2158605f, 0.2195262f, 0.22322796f, 0.22696587f, 0.23074006f, 0.23455058f, 0.23839757f, 0.24228112f,
	0.24620132f, 0.25015828f, 0.2541521f, 0.25818285f, 0.26225066f, 0.2663556f, 0.2704978f, 0.2746773f,
	0.27889428f, 0.28314874f, 0.28744084f, 0.29177064f, 0.29613826f, 0.30054379f, 0.3049873f, 0.30946892f,
	0.31398872f, 0.31854677f, 0.3231432f, 0.3277781f, 0.33245152f, 0.33716363f, 0.34191442f, 0.34670407f,
	0.3515326f, 0.35640013f, 0.3613068f, 0.3662526f, 0.3712377f, 0.37626213f, 0.38132602f, 0.38642943f,
	0.39157248f, 0.39675522f, 0.40197778f, 0.4072402f, 0.4125426f, 0.41788507f, 0.42326766f, 0.4286905f,
	0.43415365f, 0.43965718f, 0.4452012f, 0.4507858f, 0.45641103f, 0.462077f, 0.4677838f, 0.47353148f,
	0.47932017f, 0.48514995f, 0.49102086f, 0.49693298f, 0.5028865f, 0.50888133f, 0.5149177f, 0.52099556f,
	0.5271151f, 0.5332764f, 0.5394795f, 0.54572445f, 0.55201143f, 0.5583404f, 0.5647115f, 0.57112485f,
	0.57758045f, 0.58407843f, 0.59061885f, 0.59720176f, 0.60382736f, 0.61049557f, 0.6172066f, 0.6239604f,
	0.63075715f, 0.63759685f, 0.6444797f, 0.65140563f, 0.65837485f, 0.6653873f, 0.67244315f, 0.6795425f,
	0.6866853f, 0.69387174f, 0.7011019f, 0.70837575f, 0.7156935f, 0.7230551f, 0.73046076f, 0.7379104f,
	0.7454042f, 0.7529422f, 0.7605245f, 0.76815116f, 0.7758222f, 0.7835378f, 0.7912979f, 0.7991027f,
	0.80695224f, 0.8148466f, 0.82278574f, 0.8307699f, 0.838799f, 0.8468732f, 0.8549926f, 0.8631572f,
	0.8713671f, 0.8796224f, 0.8879231f, 0.8962694f, 0.9046612f, 0.91309863f, 0.92158186f, 0.9301109f,
	0.9386857f, 0.9473065f, 0.9559733f, 0.9646863f, 0.9734453f, 0.9822506f, 0.9911021f, 1.0f,
};
