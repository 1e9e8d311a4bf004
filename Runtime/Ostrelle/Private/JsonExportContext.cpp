#include "JsonExportContext.h"

#include "Containers/Set.h"
#include "JsonConversionRules.h"
#include "JsonObjectConverter.h"
#include "Objects/Object.h"
#include "Properties/ObjectProperty.h"
#include "Properties/StructProperty.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"

namespace
{
	// The class of class descriptors: a struct walk whose type is one of them walks an object.
	const UClass* GetClassClass()
	{
		static const UClass* const ClassClass = UClass::StaticClass();
		return ClassClass;
	}

	bool HasNestedObjectFlag(const FProperty* Property)
	{
		return Property != nullptr && Property->HasAnyPropertyFlags(EPropertyFlags::NestedObject);
	}

	// Hashes and matches texts, given by address, as JSON field names do: without regard to ASCII case.
	struct FTextAddressKeyTraits
	{
		static uint32 GetKeyHash(const FString* Text) { return FStringCaseInsensitiveKeyTraits::GetKeyHash(*Text); }
		static bool Matches(const FString* Left, const FString* Right) { return FStringCaseInsensitiveKeyTraits::Matches(*Left, *Right); }
	};

	// Below this many texts, comparing every pair beats building a set.
	constexpr int32 PairwiseComparisonLimit = 16;

	thread_local TArray<const UObject*> ObjectsBeingExported;
}

FString StandardizeCaseOf(std::u16string_view Name)
{
	FString Result(Name);
	if (!Result.IsEmpty() && Result[0] >= u'A' && Result[0] <= u'Z')
	{
		Result[0] = static_cast<char16_t>(Result[0] + (u'a' - u'A'));
	}
	if (Name.find(u"ID") != std::u16string_view::npos)
	{
		Result.ReplaceInline(u"ID", u"Id", ESearchCase::CaseSensitive);
	}
	return Result;
}

bool HasTextsEqualUpToCase(const FString* const* Texts, int32 Count)
{
	if (Count <= PairwiseComparisonLimit)
	{
		for (int32 First = 0; First < Count; ++First)
		{
			for (int32 Second = First + 1; Second < Count; ++Second)
			{
				// Folding ASCII case keeps the length, so texts of different lengths never match.
				if (Texts[First]->Len() == Texts[Second]->Len() && FTextAddressKeyTraits::Matches(Texts[First], Texts[Second]))
				{
					return true;
				}
			}
		}
		return false;
	}
	TSet<const FString*, FTextAddressKeyTraits> Seen;
	Seen.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Seen.Contains(Texts[Index]))
		{
			return true;
		}
		Seen.Add(Texts[Index]);
	}
	return false;
}

TArray<const UObject*>& GetObjectsBeingExported()
{
	return ObjectsBeingExported;
}

FStructExportPlan::FStructExportPlan(const UStruct* InStruct, int64 InIncludeFlags, int64 ExcludeFlags)
	: Struct(InStruct)
	, IncludeFlags(InIncludeFlags)
	, bIsClass(InStruct->IsA(GetClassClass()))
{
	if (ExcludeFlags == -1)
	{
		return;
	}
	for (FProperty* Property : Struct->GetProperties())
	{
		if (!JsonConversion::IsMemberSelected(Property->GetPropertyFlags(), IncludeFlags, ExcludeFlags))
		{
			continue;
		}
		// The key is StandardizeCase of the authored name, which is the name as spelt in the name table.
		Members.Add(FExportedMember{Property, StandardizeCaseOf(Property->GetFName().ToStringView())});
	}
}

FExportContext::FExportContext(int64 InExcludeFlags, const ExportValueCallback* ExportCallback)
	: ExcludeFlags(JsonExportFlags::EffectiveExcludeFlags(InExcludeFlags))
	, CustomCallback(nullptr)
	, bWritesIso8601Dates(ExportCallback == &FJsonObjectConverter::ExportCallback_WriteISO8601Dates)
{
	if (!bWritesIso8601Dates && ExportCallback != nullptr && ExportCallback->IsBound())
	{
		CustomCallback = ExportCallback;
	}
}

FExportContext::~FExportContext() = default;

FStructExportPlan& FExportContext::GetPlan(const UStruct* Struct, int64 IncludeFlags)
{
	// A call meets few struct types; the most recent ones are the likeliest.
	for (int32 Index = Plans.Num() - 1; Index >= 0; --Index)
	{
		FStructExportPlan& Plan = *Plans[Index];
		if (Plan.GetStruct() == Struct && Plan.GetIncludeFlags() == IncludeFlags)
		{
			return Plan;
		}
	}
	Plans.Add(std::make_unique<FStructExportPlan>(Struct, IncludeFlags, ExcludeFlags));
	return *Plans.Last();
}

const FString& FExportContext::GetEnumName(const UEnum* Enum, int64 Value)
{
	const int32 Index = Enum->GetIndexByValue(Value);
	if (Index == INDEX_NONE)
	{
		return NoEnumName;
	}
	for (const FEnumNames& Known : EnumNames)
	{
		if (Known.Enum == Enum)
		{
			return Known.Names[Index];
		}
	}
	FEnumNames& Added = EnumNames[EnumNames.Emplace(FEnumNames{Enum, {}})];
	Added.Names.Reserve(Enum->NumEnums());
	for (const UEnum::FEntry& Entry : Enum->GetEntries())
	{
		Added.Names.Add(Entry.Name.ToString());
	}
	return Added.Names[Index];
}

bool FExportContext::MembersShareAField(FStructExportPlan& Plan, bool bWithClassNameField)
{
	FStructExportPlan::FLazyAnswer& Answer = bWithClassNameField ? Plan.MembersShareAFieldWithClassName : Plan.MembersShareAField;
	if (Answer.Value < 0)
	{
		TArray<const FString*> Keys;
		Keys.Reserve(Plan.GetMembers().Num() + 1);
		if (bWithClassNameField)
		{
			Keys.Add(&JsonConversion::ClassNameField);
		}
		for (const FExportedMember& Member : Plan.GetMembers())
		{
			Keys.Add(&Member.Key);
		}
		Answer.Value = HasTextsEqualUpToCase(Keys.GetData(), Keys.Num()) ? 1 : 0;
	}
	return Answer.Value == 1;
}

bool FExportContext::CanFail(FStructExportPlan& Plan)
{
	FStructExportPlan::FLazyAnswer& Answer = Plan.CanFail;
	if (Answer.Value < 0)
	{
		bool bCanFail = false;
		for (const FExportedMember& Member : Plan.GetMembers())
		{
			if (ValueCanFail(Member.Property, Plan.GetIncludeFlags()))
			{
				bCanFail = true;
				break;
			}
		}
		Answer.Value = bCanFail ? 1 : 0;
	}
	return Answer.Value == 1;
}

// The failures the rules know: a struct whose own text export reports failure, and a nested struct or
// object whose member walk fails. Numbers never fail (every numeric kind is an integer or floating point),
// nor do containers, which leave out the elements that fail. A static array fails with any element, so
// its answer is its element's. The caller's own callback is never consulted here: a walk with one builds
// its values and never asks.
bool FExportContext::ValueCanFail(const FProperty* Property, int64 IncludeFlags)
{
	switch (Property->GetKind())
	{
	case EPropertyKind::Struct:
	{
		if (bWritesIso8601Dates && JsonConversion::IsDateTimeProperty(Property))
		{
			return false;
		}
		const UScriptStruct* Struct = static_cast<const FStructProperty*>(Property)->GetStruct();
		if (Struct == JsonConversion::GetWrapperStruct())
		{
			return false;
		}
		if (Struct->GetCppStructOps()->HasExportTextItem())
		{
			return true;
		}
		return CanFail(GetPlan(Struct, JsonConversion::ElementIncludeFlags(IncludeFlags)));
	}
	case EPropertyKind::Object:
		// The referenced object's class is only known from the data.
		return HasNestedObjectFlag(Property);
	default:
		return false;
	}
}

FExportContext::EElementFailure FExportContext::GetElementFailure(const FProperty* Property, int64 IncludeFlags, const FProperty* ContainerProperty)
{
	switch (Property->GetKind())
	{
	case EPropertyKind::Struct:
	{
		const UScriptStruct* Struct = static_cast<const FStructProperty*>(Property)->GetStruct();
		// A struct written as its own text fails, if at all, before anything of it is written.
		if (Struct->GetCppStructOps()->HasExportTextItem() && Struct != JsonConversion::GetWrapperStruct())
		{
			return EElementFailure::Never;
		}
		return ValueCanFail(Property, IncludeFlags) ? EElementFailure::Possible : EElementFailure::Never;
	}
	case EPropertyKind::Object:
		return HasNestedObjectFlag(Property) || HasNestedObjectFlag(ContainerProperty) ? EElementFailure::DependsOnValue : EElementFailure::Never;
	default:
		return EElementFailure::Never;
	}
}

bool FExportContext::ObjectElementCanFail(const FProperty* Property, const void* Value, int64 IncludeFlags, const FProperty* ContainerProperty)
{
	const UObject* Object = static_cast<const FObjectProperty*>(Property)->GetObjectPropertyValue(Value);
	const UClass* Class = Object != nullptr ? Object->GetClass() : nullptr;
	// A reference written as text (null, no class, no flag, or a cycle) never fails.
	if (Class == nullptr || !(HasNestedObjectFlag(Property) || HasNestedObjectFlag(ContainerProperty)) || ObjectsBeingExported.Contains(Object))
	{
		return false;
	}
	return CanFail(GetPlan(Class, IncludeFlags));
}
