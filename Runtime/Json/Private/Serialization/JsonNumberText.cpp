#include "Serialization/JsonNumberText.h"

#include <array>
#include <bit>
#include <cstring>

// Design note. Both directions scale by a power of ten from one table: 10^q as a 128-bit mantissa P with
// a binary exponent B, P truncated so that P * 2^B <= 10^q < (P + 1) * 2^B. A product with P is
// therefore exact but for a known, tiny shortfall, and a result is only given when that shortfall cannot
// change the rounding.
//
// Formatting. A finite double v is m * 2^e with an integer m below 2^53. Its 17 significant digits are
// the integer nearest to v * 10^q, where q = 16 - k and k is the decimal exponent of v's first digit.
// 10^q comes from a table as a 128-bit mantissa P with a binary exponent B, P truncated so that
// P * 2^B <= 10^q < (P + 1) * 2^B. The 181-bit product m * P, shifted by e + B, is v * 10^q from below,
// less than 2^-66 of a unit away. Its fraction therefore decides the rounding unless it lies within a
// tiny margin of one half (a tie, or a near-tie); in that case, and only then, the function declines and
// the caller converts exactly.
namespace
{
	struct FPowerOfTen
	{
		uint64 High;
		uint64 Low;
		int32 BinaryExponent;
	};

	// Decimal scales q needed from the largest double (q = -292) to the smallest subnormal (q = 340),
	// with room for a first estimate of k that is one off.
	constexpr int32 MinScale = -300;
	constexpr int32 MaxScale = 345;

	// A 256-bit mantissa with its top bit set, in 32-bit limbs (most significant first), worth
	// mantissa * 2^Exponent. Every step truncates, at 2^-250 or so of the value, far below the table's
	// 128 bits.
	struct FWideNumber
	{
		uint32 Limbs[8];
		int32 Exponent;
	};

	constexpr FWideNumber MultiplyByTen(const FWideNumber& Number)
	{
		uint32 Product[8] = {};
		uint64 Carry = 0;
		for (int32 Index = 7; Index >= 0; --Index)
		{
			const uint64 Partial = uint64(Number.Limbs[Index]) * 10 + Carry;
			Product[Index] = uint32(Partial);
			Carry = Partial >> 32;
		}
		// The carry (5 to 9) holds the bits above the 256: shift them back in.
		const int32 Shift = std::bit_width(Carry);
		FWideNumber Result{};
		for (int32 Index = 7; Index >= 0; --Index)
		{
			const uint32 Higher = Index == 0 ? uint32(Carry) : Product[Index - 1];
			Result.Limbs[Index] = (Product[Index] >> Shift) | (Higher << (32 - Shift));
		}
		Result.Exponent = Number.Exponent + Shift;
		return Result;
	}

	constexpr FWideNumber DivideByTen(const FWideNumber& Number)
	{
		// Divides the mantissa followed by one more zero limb, then drops the leading zero bits.
		uint32 Quotient[9] = {};
		uint64 Remainder = 0;
		for (int32 Index = 0; Index < 9; ++Index)
		{
			const uint64 Dividend = (Remainder << 32) | (Index < 8 ? Number.Limbs[Index] : 0u);
			Quotient[Index] = uint32(Dividend / 10);
			Remainder = Dividend % 10;
		}
		const int32 Shift = std::countl_zero(Quotient[0]);
		FWideNumber Result{};
		for (int32 Index = 0; Index < 8; ++Index)
		{
			Result.Limbs[Index] = (Quotient[Index] << Shift) | (Quotient[Index + 1] >> (32 - Shift));
		}
		Result.Exponent = Number.Exponent - Shift;
		return Result;
	}

	constexpr FPowerOfTen ToPowerOfTen(const FWideNumber& Number)
	{
		return {(uint64(Number.Limbs[0]) << 32) | Number.Limbs[1], (uint64(Number.Limbs[2]) << 32) | Number.Limbs[3],
			Number.Exponent + 128};
	}

	constexpr std::array<FPowerOfTen, MaxScale - MinScale + 1> MakePowersOfTen()
	{
		std::array<FPowerOfTen, MaxScale - MinScale + 1> Table{};
		const FWideNumber One{{0x80000000u, 0, 0, 0, 0, 0, 0, 0}, -255};
		FWideNumber Number = One;
		for (int32 Scale = 0; Scale <= MaxScale; ++Scale)
		{
			Table[size_t(Scale - MinScale)] = ToPowerOfTen(Number);
			Number = MultiplyByTen(Number);
		}
		Number = One;
		for (int32 Scale = -1; Scale >= MinScale; --Scale)
		{
			Number = DivideByTen(Number);
			Table[size_t(Scale - MinScale)] = ToPowerOfTen(Number);
		}
		return Table;
	}

	constexpr std::array<FPowerOfTen, MaxScale - MinScale + 1> PowersOfTen = MakePowersOfTen();

	// The one compiler extension of the library: GCC and Clang give 64-bit targets a 128-bit integer,
	// which turns the product below into single multiply instructions.
	__extension__ using FUInt128 = unsigned __int128;

	// Bits [Shift, Shift + 64) of the 192-bit number Limbs (least significant first); 0 < Shift < 192.
	uint64 BitsFrom(const uint64 (&Limbs)[3], int32 Shift)
	{
		const int32 Limb = Shift / 64;
		const int32 Offset = Shift % 64;
		const uint64 Lower = Limbs[Limb] >> Offset;
		if (Offset == 0 || Limb == 2)
		{
			return Lower;
		}
		return Lower | (Limbs[Limb + 1] << (64 - Offset));
	}

	// v * 10^Scale for v = Mantissa * 2^Exponent: its integer part and the top 64 bits of its fraction.
	void ScaleByPowerOfTen(uint64 Mantissa, int32 Exponent, int32 Scale, uint64& OutInteger, uint64& OutFraction)
	{
		const FPowerOfTen& Power = PowersOfTen[size_t(Scale - MinScale)];
		const FUInt128 LowPart = FUInt128(Mantissa) * Power.Low;
		const FUInt128 HighPart = FUInt128(Mantissa) * Power.High + uint64(LowPart >> 64);
		const uint64 Limbs[3] = {uint64(LowPart), uint64(HighPart), uint64(HighPart >> 64)};
		const int32 Shift = -(Exponent + Power.BinaryExponent);
		OutInteger = BitsFrom(Limbs, Shift);
		OutFraction = BitsFrom(Limbs, Shift - 64);
	}

	constexpr uint64 TenToThe16 = 10000000000000000u;
	constexpr uint64 TenToThe17 = 100000000000000000u;

	// The 17 digits of Significand (from 10^16 to below 10^17), in two independent halves.
	void WriteSeventeenDigits(uint64 Significand, char16_t* OutDigits)
	{
		const uint64 High = Significand / 100000000;
		OutDigits[0] = char16_t(u'0' + High / 100000000);
		JsonNumberText::WriteEightDigits(uint32(High % 100000000), OutDigits + 1);
		JsonNumberText::WriteEightDigits(uint32(Significand % 100000000), OutDigits + 9);
	}

	// Copies a fixed 17 characters (inlined), of which the caller keeps Count; the room is there.
	char16_t* AppendDigits(char16_t* Out, const char16_t* Digits, int32 Count)
	{
		std::memcpy(Out, Digits, 17 * sizeof(char16_t));
		return Out + Count;
	}
}

int32 JsonNumberText::FormatSeventeenDigits(double Value, char16_t* OutText)
{
	const uint64 Bits = std::bit_cast<uint64>(Value);
	const int32 BiasedExponent = int32((Bits >> 52) & 0x7FF);
	uint64 Mantissa = Bits & ((uint64(1) << 52) - 1);
	int32 Exponent = -1074;
	if (BiasedExponent != 0)
	{
		Mantissa |= uint64(1) << 52;
		Exponent = BiasedExponent - 1075;
	}

	// floor(log10(v)) from floor(log2(v)); the estimate may be one off, which the loop corrects.
	const int32 BinaryMagnitude = Exponent + int32(std::bit_width(Mantissa)) - 1;
	int32 DecimalExponent = (BinaryMagnitude * 1262611) >> 22;
	uint64 Significand = 0;
	for (int32 Attempt = 0;; ++Attempt)
	{
		if (Attempt == 3)
		{
			return 0;
		}
		uint64 Integer = 0;
		uint64 Fraction = 0;
		ScaleByPowerOfTen(Mantissa, Exponent, 16 - DecimalExponent, Integer, Fraction);
		if (Integer >= TenToThe17)
		{
			++DecimalExponent;
			continue;
		}
		constexpr uint64 Half = uint64(1) << 63;
		constexpr uint64 Margin = 64;
		if (Fraction > Half - Margin && Fraction < Half + Margin)
		{
			return 0;
		}
		Significand = Integer + (Fraction > Half ? 1 : 0);
		if (Significand < TenToThe16)
		{
			--DecimalExponent;
			continue;
		}
		break;
	}
	if (Significand == TenToThe17)
	{
		Significand = TenToThe16;
		++DecimalExponent;
	}

	// Room for 17 digits after the longest prefix, "-0.000", and after a point that follows 17 digits.
	char16_t Digits[17 + 17] = {};
	WriteSeventeenDigits(Significand, Digits);
	int32 LastDigit = 16;
	while (Digits[LastDigit] == u'0')
	{
		--LastDigit;
	}

	char16_t* Out = OutText;
	if (Bits >> 63)
	{
		*Out++ = u'-';
	}
	if (DecimalExponent >= -4 && DecimalExponent < 17)
	{
		// Plain notation: the digits up to the units, then the fraction's digits without trailing zeros.
		if (DecimalExponent < 0)
		{
			std::memcpy(Out, u"0.0000", 6 * sizeof(char16_t));
			Out += 1 - DecimalExponent;
			Out = AppendDigits(Out, Digits, LastDigit + 1);
		}
		else
		{
			Out = AppendDigits(Out, Digits, DecimalExponent + 1);
			if (LastDigit > DecimalExponent)
			{
				*Out++ = u'.';
				Out = AppendDigits(Out, Digits + DecimalExponent + 1, LastDigit - DecimalExponent);
			}
		}
	}
	else
	{
		// Exponent notation: one digit, the others after a point, then the exponent with two digits at least.
		*Out++ = Digits[0];
		if (LastDigit > 0)
		{
			*Out++ = u'.';
			Out = AppendDigits(Out, Digits + 1, LastDigit);
		}
		*Out++ = u'e';
		*Out++ = DecimalExponent < 0 ? u'-' : u'+';
		const int32 Magnitude = DecimalExponent < 0 ? -DecimalExponent : DecimalExponent;
		if (Magnitude >= 100)
		{
			*Out++ = char16_t(u'0' + Magnitude / 100);
		}
		*Out++ = char16_t(u'0' + Magnitude / 10 % 10);
		*Out++ = char16_t(u'0' + Magnitude % 10);
	}
	return int32(Out - OutText);
}

// Mantissa * 10^Exponent = X * 2^(B - L) + a shortfall below Mantissa' units of X, where Mantissa' is the
// mantissa shifted left by L to fill 64 bits and X = Mantissa' * P (192 bits, its top bit at 191 or
// 190). The top 53 bits of X are the double's mantissa; the 139 bits below decide the rounding, unless
// they lie within the shortfall of one half.
bool JsonNumberText::TryComposeDouble(uint64 Mantissa, int32 Exponent, double& OutValue)
{
	if (Exponent < MinScale || Exponent > MaxScale)
	{
		return false;
	}
	const FPowerOfTen& Power = PowersOfTen[size_t(Exponent - MinScale)];
	const int32 LeadingZeros = std::countl_zero(Mantissa);
	const uint64 Normalized = Mantissa << LeadingZeros;
	const FUInt128 LowPart = FUInt128(Normalized) * Power.Low;
	const FUInt128 HighPart = FUInt128(Normalized) * Power.High + uint64(LowPart >> 64);
	uint64 High = uint64(HighPart >> 64);
	uint64 Middle = uint64(HighPart);
	uint64 Low = uint64(LowPart);
	int32 BinaryExponent = Power.BinaryExponent - LeadingZeros + 139;
	if ((High >> 63) == 0)
	{
		High = (High << 1) | (Middle >> 63);
		Middle = (Middle << 1) | (Low >> 63);
		Low <<= 1;
		--BinaryExponent;
	}

	// The shortfall is below 2^65 units of Low, so at most 4 units of the upper 128 bits of the remainder.
	const FUInt128 Remainder = (FUInt128(High & 0x7FF) << 64) | Middle;
	const FUInt128 Half = FUInt128(0x400) << 64;
	bool bRoundUp = false;
	if (Remainder > Half || (Remainder == Half && Low != 0))
	{
		bRoundUp = true;
	}
	else if (Remainder == Half || Remainder + 4 >= Half)
	{
		return false;
	}
	uint64 Significand = (High >> 11) + (bRoundUp ? 1 : 0);
	if (Significand == uint64(1) << 53)
	{
		Significand >>= 1;
		++BinaryExponent;
	}
	// Significand * 2^BinaryExponent, with Significand in [2^52, 2^53).
	const int32 BiasedExponent = BinaryExponent + 52 + 1023;
	if (BiasedExponent < 1 || BiasedExponent > 2046)
	{
		return false;
	}
	OutValue = std::bit_cast<double>((uint64(BiasedExponent) << 52) | (Significand & ((uint64(1) << 52) - 1)));
	return true;
}
