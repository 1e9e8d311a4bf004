// The rules that the export and the import of FJsonObjectConverter share: which struct members a walk
// converts, which include bits nested levels drop, how deep a walk may nest, the two struct types that
// both directions treat specially (FJsonObjectWrapper and DateTime), the field that names the class of a
// nested object, and the shape of each property kind's values.
//
// The constants are made when the library loads and never change; read them from any thread.
#pragma once

#include "CoreTypes.h"
#include "Objects/ObjectFlags.h"
#include "Properties/Field.h"
#include "ReflectionFwd.h"
#include "Strings/Name.h"
#include "Strings/String.h"

namespace JsonConversion
{
	// The has-any test of a property's flags against a mask: true when they share a bit, and for a mask
	// of all ones whatever the flags (so it also matches a member without flags).
	inline bool MaskMatchesFlags(int64 Mask, EPropertyFlags PropertyFlags)
	{
		return Mask == -1 || (static_cast<uint64>(Mask) & static_cast<uint64>(PropertyFlags)) != 0;
	}

	// A struct member is converted when IncludeFlags is 0 or matches it and ExcludeFlags does not.
	inline bool IsMemberSelected(EPropertyFlags PropertyFlags, int64 IncludeFlags, int64 ExcludeFlags)
	{
		return (IncludeFlags == 0 || MaskMatchesFlags(IncludeFlags, PropertyFlags)) && !MaskMatchesFlags(ExcludeFlags, PropertyFlags);
	}

	// Include bits that select a struct's own members only: container elements, map keys and values and
	// the members of nested structs (and of objects the import creates) see IncludeFlags without them.
	inline constexpr int64 MemberOnlyIncludeFlags = 0x8008582;

	inline int64 ElementIncludeFlags(int64 IncludeFlags)
	{
		return IncludeFlags & ~MemberOnlyIncludeFlags;
	}

	// The deepest nesting a walk converts: the values of a top-level struct's members are at depth 1, and
	// each nested struct, object, array, set or map value adds one level for the values inside it. A
	// value deeper than this fails (after an Error line) instead of exhausting the stack: data reached
	// through object references can nest as deep as its JSON text, and a class may refer to itself.
	inline constexpr int32 MaxNestingDepth = 1000;

	// What a value of a property kind is made of, for the questions a walk asks about a kind before it
	// converts anything (can it fail, can it be a field name). Each rule itself switches over the kind.
	enum class EValueShape : uint8
	{
		// A number, bool, enum, string, name or text: one JSON scalar, converted without a nested walk.
		Scalar,
		// An array, set or map: a walk over its elements.
		Container,
		Struct,
		Object,
	};
	EValueShape GetValueShape(EPropertyKind Kind);

	// "_ClassName": the field under which a nested object carries the path name of its class; written
	// first on export, read (and then treated as absent) on import.
	extern const FString ClassNameField;

	// The struct name that both directions read as a date and time (ISO 8601 text, "min", "max", "now").
	extern const FName DateTimeStructName;

	// A struct type given without data (StructData null) is the caller's error: an assertion that names
	// the argument, caught before anything reads the data. A null type needs no data.
	void CheckStructData(const UStruct* StructType, const void* StructData);

	// The descriptor of FJsonObjectWrapper, looked up once: walks treat a wrapper as the object it holds.
	const UStruct* GetWrapperStruct();

	// True when the struct is named DateTime (by name only: the package is not compared).
	bool IsDateTimeStruct(const UStruct* Struct);

	// True when the property is a struct property whose struct is named DateTime.
	bool IsDateTimeProperty(const FProperty* Property);
}
