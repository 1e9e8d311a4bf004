// UEnum: the descriptor of a reflected C++ enumeration: its entries (authored names and values) and its
// declared type name.
//
// Entry names are the authored names ("Green"); a name may also be given qualified by the enum's declared
// type name ("EColorChannel::Green") where EGetByNameFlags::AcceptQualifiedName allows it. Names match
// as FNames do, without regard to case.
#pragma once

#include <string_view>

#include "Containers/Array.h"
#include "Types/Field.h"

enum class EGetByNameFlags : uint32
{
	None = 0,
	// A name that matches no entry is reported to LogReflection at Warning.
	ErrorIfNotFound = 0x1,
	// "<declared type name>::<entry>" matches the entry as well as the entry's own name.
	AcceptQualifiedName = 0x4,
};
template<>
inline constexpr bool bEnableFlagOperators<EGetByNameFlags> = true;

class OSTRELLE_REFLECTION_EXPORT UEnum : public UField
{
public:
	struct FEntry
	{
		FName Name;
		int64 Value;
	};

	int32 NumEnums() const { return Entries.Num(); }
	const TArray<FEntry>& GetEntries() const { return Entries; }
	FName GetNameByIndex(int32 Index) const { return Entries[Index].Name; }
	int64 GetValueByIndex(int32 Index) const { return Entries[Index].Value; }

	// The index of the first entry with Value, or INDEX_NONE.
	int32 GetIndexByValue(int64 Value) const;
	bool IsValidEnumValue(int64 Value) const { return GetIndexByValue(Value) != INDEX_NONE; }

	// The authored name of the first entry with Value, or an empty string when no entry has it.
	FString GetAuthoredNameStringByValue(int64 Value) const;

	// The index of the entry named Name under Flags, or INDEX_NONE.
	int32 GetIndexByName(FName Name, EGetByNameFlags Flags = EGetByNameFlags::None) const;
	// As GetIndexByName, for a name given as text (which need not be in the name table).
	int32 GetIndexByNameString(std::u16string_view Text, EGetByNameFlags Flags = EGetByNameFlags::None) const;
	// The value of the entry named Name under Flags, or -1 when there is none.
	int64 GetValueByName(FName Name, EGetByNameFlags Flags = EGetByNameFlags::None) const;

	// The C++ name of the enumeration as declared ("EColorChannel").
	const FString& GetDeclaredTypeName() const { return DeclaredTypeName; }

	using FIntrinsicSelf = UEnum;
	static UClass* StaticClass();

protected:
	UEnum(FString InDeclaredTypeName, TArray<FEntry> InEntries);

private:
	friend class FTypeBuilder;
	friend class FObjectSystem;

	FString DeclaredTypeName;
	TArray<FEntry> Entries;
};
