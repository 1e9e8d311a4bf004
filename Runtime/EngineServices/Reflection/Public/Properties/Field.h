// FField, the base of every property descriptor, its kind enumeration and field class, and the checked
// casts between kinds.
//
// Property descriptors are plain data built by the type registry and owned by the struct (or container
// property) that holds them; they live until their type is unregistered. Read them from any thread once
// built. A descriptor's kind never changes, so a cast is one comparison.
#pragma once

#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Objects/ObjectFlags.h"
#include "ReflectionExport.h"
#include "ReflectionFwd.h"
#include "Strings/Name.h"
#include "Strings/String.h"

// The kind of a property. Numeric kinds are contiguous, from Int8 to Double.
enum class EPropertyKind : uint8
{
	Bool,
	Int8,
	Int16,
	Int32,
	Int64,
	UInt8,
	UInt16,
	UInt32,
	UInt64,
	Float,
	Double,
	Enum,
	String,
	Name,
	Text,
	Array,
	Set,
	Map,
	Struct,
	Object,
};

inline constexpr int32 NumPropertyKinds = static_cast<int32>(EPropertyKind::Object) + 1;

// The class of a field: one static instance per kind, with the name used in messages ("IntProperty").
class OSTRELLE_REFLECTION_EXPORT FFieldClass
{
public:
	constexpr FFieldClass(EPropertyKind InKind, const char16_t* InName)
		: Kind(InKind)
		, Name(InName)
	{
	}

	static const FFieldClass& Get(EPropertyKind Kind);

	EPropertyKind GetKind() const { return Kind; }
	FString GetName() const { return FString(Name); }
	const char16_t* GetNameChars() const { return Name; }

private:
	EPropertyKind Kind;
	const char16_t* Name;
};

class OSTRELLE_REFLECTION_EXPORT FField
{
public:
	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;
	virtual ~FField();

	// Every FField is an FProperty; the cast of the base matches all kinds.
	static constexpr bool MatchesKind(EPropertyKind) { return true; }

	EPropertyKind GetKind() const { return Kind; }
	const FFieldClass* GetClass() const { return &FFieldClass::Get(Kind); }

	FName GetFName() const { return NamePrivate; }
	// The name under which the owning struct publishes this field (its declared member name).
	FString GetAuthoredName() const { return NamePrivate.ToString(); }
	// The owner's path followed by ":" and this name, for example "/Script/Game.Item:Count"; inner
	// properties of containers append ".<name>" to their container's path.
	FString GetPathName() const;

	// The descriptor's own object flags (not its property flags).
	EObjectFlags GetFlags() const { return FlagsPrivate; }
	bool HasAnyFlags(EObjectFlags Flags) const { return EnumHasAnyFlags(FlagsPrivate, Flags); }

	// The struct or class declaring this field, or null for the inner property of a container or enum.
	UStruct* GetOwnerStruct() const { return OwnerStruct; }
	// The container or enum property holding this inner property, or null for a struct member.
	FField* GetOwnerField() const { return OwnerField; }

protected:
	FField(EPropertyKind InKind, FName InName, EObjectFlags InFlags);

private:
	friend class FPropertyFactory;

	UStruct* OwnerStruct = nullptr;
	FField* OwnerField = nullptr;
	FName NamePrivate;
	EObjectFlags FlagsPrivate;
	EPropertyKind Kind;
};

// The field as a T when its kind is one of T's kinds, else null (also for a null field).
template<class T>
T* CastField(FField* Field)
{
	return Field != nullptr && T::MatchesKind(Field->GetKind()) ? static_cast<T*>(Field) : nullptr;
}

template<class T>
const T* CastField(const FField* Field)
{
	return Field != nullptr && T::MatchesKind(Field->GetKind()) ? static_cast<const T*>(Field) : nullptr;
}

// As CastField, for callers that know the kind; a mismatch is a broken precondition.
template<class T>
T* CastFieldChecked(FField* Field)
{
	OSTRELLE_CHECK(Field != nullptr && T::MatchesKind(Field->GetKind()));
	return static_cast<T*>(Field);
}

template<class T>
const T* CastFieldChecked(const FField* Field)
{
	OSTRELLE_CHECK(Field != nullptr && T::MatchesKind(Field->GetKind()));
	return static_cast<const T*>(Field);
}
