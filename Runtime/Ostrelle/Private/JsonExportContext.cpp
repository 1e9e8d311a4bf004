#include "JsonExportContext.h"

#include "Containers/Set.h"
#include "JsonConversionRules.h"
#include "JsonObjectConverter.h"
#include "Objects/Object.h"
#include "Properties/ObjectProperty.h"
#include "Properties/StructProperty.h"
#include "Strings/Char.h"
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

	// Hashes and matches texts, given by address, as JSON field names do: without regard to ASCII case.
	struct FTextAddressKeyTraits
	{
		static uint32 GetKeyHash(const FString* Text) { return FStringCaseInsensitiveKeyTraits::GetKeyHash(*Text); }
		static bool Matches(const FString* Left, const FString* Right) { return FStringCaseInsensitiveKeyTraits::Matches(*Left, *Right); }
	};

	// Below this many texts, comparing every pair beats building a set.
	constexpr int32 PairwiseComparisonLimit = 16;
}

FString StandardizeCaseOf(std::u16string_view Name)
{
	FString Result(Name);
	if (!Result.IsEmpty())
	{
		Result[0] = FChar::ToLower(Result[0]);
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

bool IsNestedObjectReference(const FProperty* Property, const FProperty* ContainerProperty)
{
	return Property->HasAnyPropertyFlags(EPropertyFlags::NestedObject)
		|| (ContainerProperty != nullptr && ContainerProperty->HasAnyPropertyFlags(EPropertyFlags::NestedObject));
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
			if (GetValueFailure(Member.Property, Plan.GetIncludeFlags(), nullptr) != EValueFailure::Never)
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
FExportContext::EValueFailure FExportContext::GetValueFailure(const FProperty* Property, int64 IncludeFlags, const FProperty* ContainerProperty)
{
	switch (JsonConversion::GetValueShape(Property->GetKind()))
	{
	case JsonConversion::EValueShape::Scalar:
	case JsonConversion::EValueShape::Container:
		return EValueFailure::Never;
	case JsonConversion::EValueShape::Struct:
		return GetStructFailure(static_cast<const FStructProperty*>(Property), IncludeFlags);
	case JsonConversion::EValueShape::Object:
		break;
	}
	return IsNestedObjectReference(Property, ContainerProperty) ? EValueFailure::DependsOnObject : EValueFailure::Never;
}

FExportContext::EValueFailure FExportContext::GetStructFailure(const FStructProperty* Property, int64 IncludeFlags)
{
	switch (GetStructForm(Property))
	{
	case EStructForm::Iso8601Date:
	case EStructForm::WrappedObject:
		return EValueFailure::Never;
	case EStructForm::OwnText:
		return EValueFailure::BeforeItsFirstEvent;
	case EStructForm::Members:
		break;
	}
	return CanFail(GetPlan(Property->GetStruct(), JsonConversion::ElementIncludeFlags(IncludeFlags))) ? EValueFailure::AfterItsFirstEvent : EValueFailure::Never;
}

bool FExportContext::ObjectCanFailAfterItsFirstEvent(const FProperty* Property, const void* Value, int64 IncludeFlags, const FProperty* ContainerProperty)
{
	const UObject* Object = static_cast<const FObjectProperty*>(Property)->GetObjectPropertyValue(Value);
	const UClass* Class = Object != nullptr ? Object->GetClass() : nullptr;
	// A reference written as text (null, no class, no flag, or a cycle) never fails.
	if (Class == nullptr || !IsNestedObjectReference(Property, ContainerProperty) || GetNesting().IsBeingExported(Object))
	{
		return false;
	}
	return CanFail(GetPlan(Class, IncludeFlags));
}

FExportContext::EStructForm FExportContext::GetStructForm(const FStructProperty* Property) const
{
	const UScriptStruct* Struct = Property->GetStruct();
	if (bWritesIso8601Dates && JsonConversion::IsDateTimeStruct(Struct))
	{
		return EStructForm::Iso8601Date;
	}
	if (Struct == JsonConversion::GetWrapperStruct())
	{
		return EStructForm::WrappedObject;
	}
	return Struct->GetCppStructOps()->HasExportTextItem() ? EStructForm::OwnText : EStructForm::Members;
}
