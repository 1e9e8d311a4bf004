/*
 * Turns type descriptions into newly allocated property descriptors. CreateMember and CreateInner
 * both lead to Create, which builds nested properties first, hands them to the outer descriptor's
 * constructor and then links them back to it. Nesting recurses through CreateInner, so an array of
 * maps needs no special case. The caller receives a raw pointer and links a top-level property to
 * its struct through SetOwnerStruct.
 */
#include "Properties/PropertyFactory.h"

#include "Properties/ArrayProperty.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/MapProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/SetProperty.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"
#include "Objects/ObjectGlobals.h"

namespace
{
	// Depends on the enum's order: Bool, the numeric kinds and Enum come first, so a kind inserted
	// before Enum would count as plain data. For Struct the answer is provisional and Create
	// replaces it.
	bool IsPlainKind(EPropertyKind Kind)
	{
		return Kind <= EPropertyKind::Enum || Kind == EPropertyKind::Object;
	}

	// Zero bytes make an empty FString, FName, FText and TArray; a TSet or TMap has a free-list head of -1.
	bool IsZeroConstructibleKind(EPropertyKind Kind)
	{
		return Kind != EPropertyKind::Set && Kind != EPropertyKind::Map && Kind != EPropertyKind::Struct;
	}

	template<class DescriptorType>
	DescriptorType* Resolve(UField* (*GetDescriptor)(), UClass* ExpectedClass)
	{
		OSTRELLE_CHECK(GetDescriptor != nullptr);
		UField* Descriptor = GetDescriptor();
		// The class check is what makes the static_cast below valid.
		OSTRELLE_CHECK(Descriptor != nullptr && Descriptor->IsA(ExpectedClass));
		return static_cast<DescriptorType*>(Descriptor);
	}

	template<class DescriptorType>
	DescriptorType* ResolveTypeOf(const FPropertyTypeInfo& Type, UClass* ExpectedClass)
	{
		// The getter takes precedence over the direct pointer; a description needs at least one of
		// them.
		if (Type.GetTypeDescriptor != nullptr)
		{
			return Resolve<DescriptorType>(Type.GetTypeDescriptor, ExpectedClass);
		}
		OSTRELLE_CHECK(Type.TypeDescriptor != nullptr && Type.TypeDescriptor->IsA(ExpectedClass));
		return static_cast<DescriptorType*>(Type.TypeDescriptor);
	}
}

FProperty* FPropertyFactory::CreateMember(const FMemberDescription& Member)
{
	OSTRELLE_CHECK(Member.Name != nullptr && Member.Type != nullptr && Member.ArrayDim >= 1);
	const FPlacement Placement{FName(Member.Name), Member.Offset, Member.ArrayDim, Member.PropertyFlags, Member.FieldFlags};
	// Create hands this enum only to numeric properties; for other kinds it has no effect.
	UEnum* ByteEnum = Member.GetByteEnum != nullptr ? Resolve<UEnum>(Member.GetByteEnum, UEnum::StaticClass()) : nullptr;
	return Create(*Member.Type, Placement, ByteEnum, Member.BitMask);
}

// Create leaves this link unset. GetPathName prefers an owner field, so it matters for properties
// that are not nested in another one.
void FPropertyFactory::SetOwnerStruct(FField* Field, UStruct* Owner)
{
	Field->OwnerStruct = Owner;
}

void FPropertyFactory::SetOwnerField(FField* Field, FField* Owner)
{
	Field->OwnerField = Owner;
}

FProperty* FPropertyFactory::CreateInner(const FPropertyTypeInfo& Type, FName Name, int32 Offset)
{
	// The zero bit mask makes a nested bool a whole bool, never a bit-field.
	return Create(Type, FPlacement{Name, Offset}, nullptr, 0);
}

FProperty* FPropertyFactory::Create(const FPropertyTypeInfo& Type, const FPlacement& Placement, UEnum* ByteEnum, uint8 BitMask)
{
	const EPropertyKind Kind = Type.Kind;
	FProperty::FLayout Layout;
	Layout.Offset = Placement.Offset;
	Layout.ElementSize = Type.Size;
	Layout.MinAlignment = Type.Alignment;
	Layout.ArrayDim = Placement.ArrayDim;
	Layout.PropertyFlags = Placement.PropertyFlags;
	Layout.bZeroConstructible = IsZeroConstructibleKind(Kind);
	Layout.bPlainOldData = IsPlainKind(Kind);
	const FName Name = Placement.Name;
	const EObjectFlags Flags = Placement.FieldFlags;

	// One class serves all numeric kinds, so they are handled before the switch and need no cases
	// in it.
	if (FNumericProperty::MatchesKind(Kind))
	{
		return new FNumericProperty(Kind, Name, Flags, Layout, ByteEnum);
	}
	switch (Kind)
	{
	case EPropertyKind::Bool:
		// A nonzero mask means a bit-field. The byte offset passed is 0, so Placement.Offset must
		// already point at the byte holding the bit; mask 0x04 then selects bit 2 of that byte.
		if (BitMask != 0)
		{
			Layout.ElementSize = 1;
			return new FBoolProperty(Name, Flags, Layout, 0, BitMask, BitMask);
		}
		return new FBoolProperty(Name, Flags, Layout, 0, 1, 0xFF);
	case EPropertyKind::Enum:
	{
		OSTRELLE_CHECK(Type.Inner != nullptr);
		// The cast requires Type.Inner to describe a numeric kind. Offset 0 is right because the
		// integer occupies the enum value's own storage.
		FNumericProperty* Underlying = static_cast<FNumericProperty*>(CreateInner(*Type.Inner, FName(u"UnderlyingType"), 0));
		FEnumProperty* Property = new FEnumProperty(Name, Flags, Layout, Underlying, ResolveTypeOf<UEnum>(Type, UEnum::StaticClass()));
		// The link needs the outer property's address, so it can only follow construction. It
		// gives the path "Color.UnderlyingType" below an enum member named Color.
		SetOwnerField(Underlying, Property);
		return Property;
	}
	case EPropertyKind::String:
		return new FStringProperty(Name, Flags, Layout);
	case EPropertyKind::Name:
		return new FNameProperty(Name, Flags, Layout);
	case EPropertyKind::Text:
		return new FTextProperty(Name, Flags, Layout);
	case EPropertyKind::Array:
	{
		// The inner property describes one element from its own start, hence offset 0, and shares
		// the array's name.
		FProperty* Inner = CreateInner(*Type.Inner, Name, 0);
		FArrayProperty* Property = new FArrayProperty(Name, Flags, Layout, Inner);
		SetOwnerField(Inner, Property);
		return Property;
	}
	case EPropertyKind::Set:
	{
		FProperty* Element = CreateInner(*Type.Inner, Name, 0);
		FSetProperty* Property = new FSetProperty(Name, Flags, Layout, Element, Type.KeyFunctions);
		SetOwnerField(Element, Property);
		return Property;
	}
	case EPropertyKind::Map:
	{
		const FPropertyTypeInfo& KeyType = *Type.Inner;
		const FPropertyTypeInfo& ValueType = *Type.Value;
		// The layout is needed before the value property exists, since that property's offset is
		// fixed at creation. FMapProperty checks it again.
		const FScriptMapLayout MapLayout = FScriptMapLayout::Get(KeyType.Size, KeyType.Alignment, ValueType.Size, ValueType.Alignment);
		FProperty* Key = CreateInner(KeyType, FName(EName::Key), 0);
		FProperty* Value = CreateInner(ValueType, FName(EName::Value), MapLayout.ValueOffset);
		FMapProperty* Property = new FMapProperty(Name, Flags, Layout, Key, Value, Type.KeyFunctions);
		SetOwnerField(Key, Property);
		SetOwnerField(Value, Property);
		return Property;
	}
	case EPropertyKind::Struct:
	{
		UScriptStruct* Struct = ResolveTypeOf<UScriptStruct>(Type, UScriptStruct::StaticClass());
		const UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
		// The described size and the struct's registered size must match, or element strides and
		// copies would be wrong. The struct must have its C++ operations by now.
		OSTRELLE_CHECK(Ops->GetSize() == Type.Size);
		// Only the struct's operations know these two answers, so they replace the defaults
		// derived from the kind before the layout is copied.
		Layout.bZeroConstructible = Ops->HasZeroConstructor();
		Layout.bPlainOldData = Ops->IsPlainOldData();
		return new FStructProperty(Name, Flags, Layout, Struct);
	}
	case EPropertyKind::Object:
		return new FObjectProperty(Name, Flags, Layout, ResolveTypeOf<UClass>(Type, UClass::StaticClass()), Type.ObjectAccessors);
	default:
		break;
	}
	// No return follows, so this call must not come back.
	FLog::WriteFatalf(LogReflection, u"Unknown property kind %d", static_cast<int32>(Kind));
}
