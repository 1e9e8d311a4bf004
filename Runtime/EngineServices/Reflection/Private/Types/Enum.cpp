/*
 * Maps between the names and values of an enum's entries. Lookups scan the entry list from the
 * front and work through an index, with INDEX_NONE for a miss; the forms that return a name or a
 * value build on that index.
 */
#include "Types/Enum.h"

#include <utility>

#include "Objects/ObjectGlobals.h"

UEnum::UEnum(FString InDeclaredTypeName, TArray<FEntry> InEntries)
	: DeclaredTypeName(std::move(InDeclaredTypeName))
	, Entries(std::move(InEntries))
{
}

// When several entries share a value, the one listed first wins.
int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].Value == Value)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FString UEnum::GetAuthoredNameStringByValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	return Index != INDEX_NONE ? Entries[Index].Name.ToString() : FString();
}

int32 UEnum::GetIndexByName(FName Name, EGetByNameFlags Flags) const
{
	// A none name is passed on as empty text, which FindEntry matches to no entry.
	return GetIndexByNameString(Name.IsNone() ? std::u16string_view() : Name.ToStringView(), Flags);
}

int32 UEnum::GetIndexByNameString(std::u16string_view Text, EGetByNameFlags Flags) const
{
	// A name that is not in the name table names no entry either.
	const auto FindEntry = [this](std::u16string_view EntryText) {
		const FName EntryName = EntryText.empty() ? FName() : FName::Find(EntryText);
		for (int32 Index = 0; !EntryName.IsNone() && Index < Entries.Num(); ++Index)
		{
			if (Entries[Index].Name == EntryName)
			{
				return Index;
			}
		}
		return static_cast<int32>(INDEX_NONE);
	};
	int32 Found = FindEntry(Text);
	if (Found == INDEX_NONE && EnumHasAnyFlags(Flags, EGetByNameFlags::AcceptQualifiedName))
	{
		// "EType::Entry": the part before "::" must be the declared type name.
		const size_t Separator = Text.rfind(u"::");
		// For "EColor::Red" the separator is at 6, so "EColor" is compared with the declared name,
		// ignoring case, and "Red" from position 8 is looked up. Searching from the right keeps
		// earlier "::" parts in the type name.
		if (Separator != std::u16string_view::npos && FString(Text.substr(0, Separator)).Equals(DeclaredTypeName, ESearchCase::IgnoreCase))
		{
			Found = FindEntry(Text.substr(Separator + 2));
		}
	}
	if (Found == INDEX_NONE && EnumHasAnyFlags(Flags, EGetByNameFlags::ErrorIfNotFound))
	{
		OSTRELLE_LOG(LogReflection, Warning, u"Enum %s has no entry named %s", DeclaredTypeName, FString(Text));
	}
	return Found;
}

int64 UEnum::GetValueByName(FName Name, EGetByNameFlags Flags) const
{
	const int32 Index = GetIndexByName(Name, Flags);
	// A miss gives -1, which looks the same as an entry whose value is -1; use GetIndexByName to
	// tell them apart.
	return Index != INDEX_NONE ? Entries[Index].Value : -1;
}
