// FName: an interned name. Every distinct name (compared without regard to ASCII letter case) is stored
// once in a global table and known by its index there, so copying, comparing and hashing a name are
// integer operations. The table keeps the first spelling it was given: after FName(u"Color"),
// FName(u"COLOR").ToString() is "Color". Names are never removed.
//
// Thread-safe: any thread may create, compare and print names at any time, also during static
// initialisation and destruction (the table is created on first use and never destroyed).
//
// Predefined names occupy the first indices with fixed numbers (EName); "None" is 0, and so is the
// empty text. A name carries no numeric suffix: "Item_1" is just another name.
#pragma once

#include <string_view>

#include "CoreTypes.h"
#include "Strings/String.h"

// The predefined names, in table order; a name's number is its index. The numbers are part of the
// interface (None 0, Color 62, LinearColor 65) and must never change: append new names at the end.
#define OSTRELLE_PREDEFINED_NAMES(Op) \
	Op(None) Op(Bool) Op(Int8) Op(Int16) Op(Int32) Op(Int64) Op(UInt8) Op(UInt16) \
	Op(UInt32) Op(UInt64) Op(Float) Op(Double) Op(String) Op(Name) Op(Text) Op(Enum) \
	Op(Struct) Op(Object) Op(Class) Op(Array) Op(Map) Op(Set) Op(Key) Op(Value) \
	Op(Package) Op(Property) Op(Function) Op(Delegate) Op(Interface) Op(Field) Op(Type) \
	Op(Default) Op(True) Op(False) Op(Null) Op(Root) Op(Core) Op(Json) Op(Log) \
	Op(Error) Op(Warning) Op(Display) Op(Verbose) Op(Fatal) Op(Guid) Op(DateTime) \
	Op(Timespan) Op(Vector) Op(Vector2D) Op(Vector4) Op(IntPoint) Op(IntVector) \
	Op(Rotator) Op(Quat) Op(Transform) Op(Plane) Op(Box) Op(Box2D) Op(Matrix) \
	Op(Sphere) Op(Range) Op(Interval) Op(Color) Op(Alpha) Op(Hue) Op(LinearColor)

enum class EName : uint32
{
#define OSTRELLE_NAME_ENUMERATOR(Predefined) Predefined,
	OSTRELLE_PREDEFINED_NAMES(OSTRELLE_NAME_ENUMERATOR)
#undef OSTRELLE_NAME_ENUMERATOR
	PredefinedCount
};

static_assert(static_cast<uint32>(EName::Color) == 62 && static_cast<uint32>(EName::LinearColor) == 65,
	"The numbers of the predefined names are fixed: append new names at the end of the list.");

class OSTRELLE_CORE_EXPORT FName
{
public:
	// The table holds at most this many names, predefined ones included.
	static constexpr uint32 MaxNames = 4096 * 1024;

	constexpr FName() = default;
	constexpr FName(EName Predefined) : Index(static_cast<uint32>(Predefined)) {}
	// Finds or adds the name. Null and empty text give None. Adding to a full table is a broken
	// precondition (checked); text from outside the program goes through TryAdd.
	FName(const char16_t* Text);
	FName(const FString& Text);
	explicit FName(std::u16string_view Text);

	// The name if it is in the table already, None otherwise; never adds.
	static FName Find(std::u16string_view Text);

	// Finds or adds the name; false, with OutName unchanged, when the name is new and the table is full.
	static bool TryAdd(std::u16string_view Text, FName& OutName);

	// The stored (first) spelling; "None" for None.
	FString ToString() const;
	// The same without a copy: the view stays valid for the life of the process.
	std::u16string_view ToStringView() const;

	constexpr bool IsNone() const { return Index == 0; }
	constexpr uint32 GetComparisonIndex() const { return Index; }

	constexpr bool operator==(const FName& Other) const { return Index == Other.Index; }
	constexpr bool operator==(EName Predefined) const { return Index == static_cast<uint32>(Predefined); }
	// Index order: fast and stable within a process, not alphabetical.
	constexpr bool operator<(const FName& Other) const { return Index < Other.Index; }

private:
	uint32 Index = 0;
};

constexpr uint32 GetTypeHash(const FName& Name)
{
	return Name.GetComparisonIndex();
}

// %s of a name prints its stored spelling.
inline FFormatArg ToFormatArg(const FName& Name)
{
	return ToFormatArg(Name.ToStringView());
}
