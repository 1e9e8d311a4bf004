// FProperty: the descriptor of one member of a struct or class, or of the element, key or value of a
// container. It is plain data (kind, flags, offset, element size, static-array dimension) with value
// operations that dispatch with one switch over the kind.
//
// Addresses: a member's value lives at the containing data plus GetOffset(); a static array member has
// GetArrayDim() elements of GetElementSize() bytes each. Value operations take the address of a value
// (element 0), never of the containing struct. Inner properties of containers have offset 0 (a map's
// value property: the value's offset inside the key-value pair).
//
// Text forms (ExportTextItem, ImportText) follow one syntax for every kind:
//   bool        True, False (import also accepts any case and 1, 0)
//   numbers     decimal integers; floating point in the shortest form that reads back exactly,
//               inf, -inf, nan
//   enum        the entry's authored name (Green); a value without entry as its number
//   string      always quoted: "..." with the escapes \" \\ \n \r \t and \uXXXX for other control
//               characters; import also accepts an unquoted word
//   name, text  name: its text as it is when it stands alone; inside a larger text a bare word when it
//               only holds letters, digits and _-./: , else quoted; None is the empty name. Text:
//               quoted like a string
//   array, set  (Element,Element,...), () when empty
//   map         (Key=Value,Key=Value,...)
//   struct      (Member=Value,...) in walk order; a static-array member as (Value,Value,...); import
//               takes members in any order (matched without regard to case) and leaves the rest alone.
//               A struct with its own text export and import is written in its own text; inside a
//               larger text (a member, an element) that text is quoted unless it is a plain word, and
//               import hands the quoted content to the struct, which must read all of it
//   object      the object's path name (/Script/Game.Thing), None for null; quoted as a name is
// Import skips white space around every token. Without EPortFlags::StandaloneText an unquoted word
// stops at white space or at one of , ( ) = " ; with it, a top-level unquoted word runs to the end, and
// a top-level name or object path is the whole text as it is, so a lone value exported comes back exact.
#pragma once

#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "Properties/Field.h"

class FOutputDevice;

class OSTRELLE_REFLECTION_EXPORT FProperty : public FField
{
public:
	static constexpr bool MatchesKind(EPropertyKind) { return true; }

	int32 GetArrayDim() const { return ArrayDim; }
	int32 GetElementSize() const { return ElementSize; }
	// Bytes of all elements: element size times static-array dimension.
	int32 GetSize() const { return ElementSize * ArrayDim; }
	int32 GetOffset() const { return Offset; }
	int32 GetMinAlignment() const { return MinAlignment; }

	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return EnumHasAnyFlags(PropertyFlags, Flags); }
	bool HasAllPropertyFlags(EPropertyFlags Flags) const { return EnumHasAllFlags(PropertyFlags, Flags); }

	// True when an element made of zero bytes is the element's default value.
	bool IsZeroConstructible() const { return bZeroConstructible; }
	// True when elements may be copied and compared as bytes and need no destruction.
	bool IsPlainOldData() const { return bPlainOldData; }

	// Address of element ArrayIndex of this member inside the struct or object at ContainerData.
	void* GetValueAddress(void* ContainerData, int32 ArrayIndex = 0) const
	{
		return static_cast<uint8*>(ContainerData) + Offset + static_cast<int64>(ArrayIndex) * ElementSize;
	}
	const void* GetValueAddress(const void* ContainerData, int32 ArrayIndex = 0) const
	{
		return static_cast<const uint8*>(ContainerData) + Offset + static_cast<int64>(ArrayIndex) * ElementSize;
	}

	// Default-constructs all GetArrayDim() elements in raw memory at Dest.
	void InitializeValue(void* Dest) const;
	// Destroys all elements at Dest, leaving raw memory.
	void DestroyValue(void* Dest) const;
	// Assigns one element (both addresses hold constructed values).
	void CopySingleValue(void* Dest, const void* Source) const;
	// Assigns all GetArrayDim() elements.
	void CopyCompleteValue(void* Dest, const void* Source) const;
	// True when the two elements hold equal values (strings compare case-sensitively).
	bool Identical(const void* A, const void* B) const;
	// Hash of one element, consistent with the matching that sets and maps of this type use by default.
	uint32 GetValueTypeHash(const void* Value) const;

	// Appends the text form of one element to ValueText. With DefaultValue given, struct members equal
	// to the default's are left out. Parent and ExportRootScope reach native struct exports only.
	void ExportTextItem(FString& ValueText, const void* PropertyValue, const void* DefaultValue, UObject* Parent, uint32 PortFlags,
		UObject* ExportRootScope = nullptr) const;

	// False (with a message on ErrorDevice when given) when text may not be imported into this property
	// with PortFlags: the property carries EPropertyFlags::NoTextImport, or PortFlags has a bit that the
	// text forms do not know.
	bool ValidateImportFlags(uint32 PortFlags, FOutputDevice* ErrorDevice) const;

	// Reads one element from the NUL-terminated Buffer into the constructed element at Value. Returns the
	// position after the text consumed, or null (with a message on ErrorDevice when given) when the text
	// is not a value of this property; after a failure the element may hold a partly imported value.
	// Never reads past the terminating NUL.
	const char16_t* ImportText(const char16_t* Buffer, void* Value, uint32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorDevice) const;

	// What every property's constructor takes besides its kind, name and own flags.
	struct FLayout
	{
		int32 Offset = 0;
		int32 ElementSize = 0;
		int32 MinAlignment = 1;
		int32 ArrayDim = 1;
		EPropertyFlags PropertyFlags = EPropertyFlags::None;
		bool bZeroConstructible = false;
		bool bPlainOldData = false;
	};

protected:
	FProperty(EPropertyKind InKind, FName InName, EObjectFlags InFlags, const FLayout& Layout);

private:
	int32 Offset;
	int32 ElementSize;
	int32 MinAlignment;
	int32 ArrayDim;
	EPropertyFlags PropertyFlags;
	bool bZeroConstructible;
	bool bPlainOldData;
};
