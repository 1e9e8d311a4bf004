#include "Types/Enum.h"

#include <utility>

#include "Objects/ObjectGlobals.h"

UEnum::UEnum(FString InDeclaredTypeName, TArray<FEntry> InEntries)
	: DeclaredTypeName(std::move(InDeclaredTypeName))
	, Entries(std::move(InEntries))
{
}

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
	const auto FindEntry = [this](FName EntryName) {
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			if (Entries[Index].Name == EntryName)
			{
				return Index;
			}
		}
		return static_cast<int32>(INDEX_NONE);
	};
	int32 Found = Name.IsNone() ? INDEX_NONE : FindEntry(Name);
	if (Found == INDEX_NONE && EnumHasAnyFlags(Flags, EGetByNameFlags::AcceptQualifiedName))
	{
		// "EType::Entry": the part before "::" must be the declared type name.
		const std::u16string_view Text = Name.ToStringView();
		const size_t Separator = Text.rfind(u"::");
		if (Separator != std::u16string_view::npos && FString(Text.substr(0, Separator)).Equals(DeclaredTypeName, ESearchCase::IgnoreCase))
		{
			const FName Entry = FName::Find(Text.substr(Separator + 2));
			Found = Entry.IsNone() ? INDEX_NONE : FindEntry(Entry);
		}
	}
	if (Found == INDEX_NONE && EnumHasAnyFlags(Flags, EGetByNameFlags::ErrorIfNotFound))
	{
		OSTRELLE_LOG(LogReflection, Warning, u"Enum %s has no entry named %s", DeclaredTypeName, Name);
	}
	return Found;
}

int64 UEnum::GetValueByName(FName Name, EGetByNameFlags Flags) const
{
	const int32 Index = GetIndexByName(Name, Flags);
	return Index != INDEX_NONE ? Entries[Index].Value : -1;
}
