// FBoolProperty: a bool stored as one bit of a byte. A native `bool` member is the whole byte (field
// mask 0xFF, byte mask 1); a bit-field member is the one bit its setter changes.
#pragma once

#include "Properties/Property.h"

class OSTRELLE_REFLECTION_EXPORT FBoolProperty : public FProperty
{
public:
	static constexpr bool MatchesKind(EPropertyKind Kind) { return Kind == EPropertyKind::Bool; }

	// ByteOffset counts from the property's value address; FieldMask selects the bits that make up the
	// value and ByteMask is what a true value stores in them.
	FBoolProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, uint8 InByteOffset, uint8 InByteMask, uint8 InFieldMask);

	uint8 GetByteOffset() const { return ByteOffset; }
	uint8 GetByteMask() const { return ByteMask; }
	uint8 GetFieldMask() const { return FieldMask; }
	bool IsNativeBool() const { return FieldMask == 0xFF; }

	// The value at the property's value address (not the containing struct).
	bool GetPropertyValue(const void* Value) const { return (static_cast<const uint8*>(Value)[ByteOffset] & FieldMask) != 0; }

	// Writes the value; the other bits of the byte keep theirs.
	void SetPropertyValue(void* Value, bool bNewValue) const
	{
		uint8& Byte = static_cast<uint8*>(Value)[ByteOffset];
		Byte = static_cast<uint8>((Byte & ~FieldMask) | (bNewValue ? ByteMask : 0));
	}

private:
	uint8 ByteOffset;
	uint8 ByteMask;
	uint8 FieldMask;
};
