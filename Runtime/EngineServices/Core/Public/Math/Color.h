// Colours. FColor: four 8-bit sRGB channels stored in memory order B, G, R, A (the layout of a
// 32-bit BGRA pixel), with hexadecimal text forms. FLinearColor: four 32-bit float channels R, G, B, A
// in linear space, and the table that converts an 8-bit sRGB channel to linear. Plain value types.
#pragma once

#include "CoreTypes.h"

class FString;

struct OSTRELLE_CORE_EXPORT FColor
{
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	// Transparent black.
	constexpr FColor() = default;

	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255)
		: B(InB)
		, G(InG)
		, R(InR)
		, A(InA)
	{
	}

	// Parses a hexadecimal colour: an optional '#', then exactly 3, 4, 6 or 8 hex digits (either case)
	// read as RGB, RGBA, RRGGBB or RRGGBBAA; a single digit stands for itself repeated (F is FF), and a
	// missing alpha is FF. Nothing else may surround or follow the digits. Returns false and leaves
	// OutColor unchanged for any other text.
	static bool TryFromHex(const FString& HexString, FColor& OutColor);

	// As TryFromHex; a malformed text gives transparent black FColor(0, 0, 0, 0), which no well-formed
	// text without an explicit zero alpha can produce.
	static FColor FromHex(const FString& HexString);

	// "RRGGBBAA" in upper case, without '#'; FromHex reads it back unchanged.
	FString ToHex() const;

	constexpr friend bool operator==(const FColor&, const FColor&) = default;
};

static_assert(sizeof(FColor) == 4, "FColor must stay a packed 32-bit BGRA value");

struct OSTRELLE_CORE_EXPORT FLinearColor
{
	float R = 0.0f;
	float G = 0.0f;
	float B = 0.0f;
	float A = 0.0f;

	constexpr FLinearColor() = default;

	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f)
		: R(InR)
		, G(InG)
		, B(InB)
		, A(InA)
	{
	}

	// The linear value of each 8-bit sRGB channel value (the standard sRGB transfer function:
	// c / 12.92 up to c = 0.04045, ((c + 0.055) / 1.055) ^ 2.4 above), as the nearest float.
	static const float sRGBToLinearTable[256];

	// Colour channels through sRGBToLinearTable; alpha is linear already and only scaled to 0-1.
	static FLinearColor FromSRGBColor(const FColor& Color);

	constexpr friend bool operator==(const FLinearColor&, const FLinearColor&) = default;
};
