// Constructors of the property descriptor classes, and the few operations small enough to sit beside them.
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

// Takes the layout as the factory filled it, so size, alignment and flags must be final before
// this runs. Owner links are not set here.
FProperty::FProperty(EPropertyKind InKind, FName InName, EObjectFlags InFlags, const FLayout& Layout)
	: FField(InKind, InName, InFlags)
	, Offset(Layout.Offset)
	, ElementSize(Layout.ElementSize)
	, MinAlignment(Layout.MinAlignment)
	, ArrayDim(Layout.ArrayDim)
	, PropertyFlags(Layout.PropertyFlags)
	, bZeroConstructible(Layout.bZeroConstructible)
	, bPlainOldData(Layout.bPlainOldData)
{
}

// The factory passes the same mask twice for a bit-field, and a byte mask of 1 with a field mask
// of 0xFF for a whole bool.
FBoolProperty::FBoolProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, uint8 InByteOffset, uint8 InByteMask, uint8 InFieldMask)
	: FProperty(EPropertyKind::Bool, InName, InFlags, Layout)
	, ByteOffset(InByteOffset)
	, ByteMask(InByteMask)
	, FieldMask(InFieldMask)
{
}

FNumericProperty::FNumericProperty(EPropertyKind InKind, FName InName, EObjectFlags InFlags, const FLayout& Layout, UEnum* InEnum)
	: FProperty(InKind, InName, InFlags, Layout)
	, Enum(InEnum)
{
	// The read and write switches treat an unlisted kind as double, so a non-numeric kind would
	// touch sizeof(double) bytes of some other value. InEnum may be null.
	OSTRELLE_CHECK(MatchesKind(InKind));
}

FEnumProperty::FEnumProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FNumericProperty* InUnderlying, UEnum* InEnum)
	: FProperty(EPropertyKind::Enum, InName, InFlags, Layout)
	, Underlying(InUnderlying)
	, Enum(InEnum)
{
}

FEnumProperty::~FEnumProperty()
{
	// The underlying property belongs to this descriptor and is freed with it; the enum is shared
	// and is left alone.
	delete Underlying;
}

FStringProperty::FStringProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout)
	: FProperty(EPropertyKind::String, InName, InFlags, Layout)
{
}

FNameProperty::FNameProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout)
	: FProperty(EPropertyKind::Name, InName, InFlags, Layout)
{
}

FTextProperty::FTextProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout)
	: FProperty(EPropertyKind::Text, InName, InFlags, Layout)
{
}

FArrayProperty::FArrayProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InInner)
	: FProperty(EPropertyKind::Array, InName, InFlags, Layout)
	, Inner(InInner)
{
}

FArrayProperty::~FArrayProperty()
{
	// Deleting the inner property also frees whatever it owns, so nested containers go down
	// recursively.
	delete Inner;
}

// InElement is dereferenced for the set layout, so it must be non-null and already carry its final
// size and alignment. The new descriptor takes ownership of it.
FSetProperty::FSetProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InElement, const FScriptKeyFunctions& InKeyFunctions)
	: FProperty(EPropertyKind::Set, InName, InFlags, Layout)
	, Element(InElement)
	, SetLayout(FScriptSet::GetLayout(InElement->GetElementSize(), InElement->GetMinAlignment()))
	, KeyFunctions(InKeyFunctions)
{
}

FSetProperty::~FSetProperty()
{
	delete Element;
}

FMapProperty::FMapProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, FProperty* InKey, FProperty* InValue,
	const FScriptKeyFunctions& InKeyFunctions)
	: FProperty(EPropertyKind::Map, InName, InFlags, Layout)
	, Key(InKey)
	, Value(InValue)
	, MapLayout(FScriptMapLayout::Get(InKey->GetElementSize(), InKey->GetMinAlignment(), InValue->GetElementSize(), InValue->GetMinAlignment()))
	, KeyFunctions(InKeyFunctions)
{
	// The value property's offset counts from the start of a key-value pair. The factory computed
	// it from the type descriptions and the layout here comes from the finished properties, so the
	// two must agree or values would be addressed at the wrong place.
	OSTRELLE_CHECK(InValue->GetOffset() == MapLayout.ValueOffset);
}

FMapProperty::~FMapProperty()
{
	// Key and value are separate allocations, both owned by the map descriptor.
	delete Key;
	delete Value;
}

FStructProperty::FStructProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, UScriptStruct* InStruct)
	: FProperty(EPropertyKind::Struct, InName, InFlags, Layout)
	, Struct(InStruct)
{
}

FObjectProperty::FObjectProperty(FName InName, EObjectFlags InFlags, const FLayout& Layout, UClass* InPropertyClass,
	const FObjectPointerAccessors& InAccessors)
	: FProperty(EPropertyKind::Object, InName, InFlags, Layout)
	, PropertyClass(InPropertyClass)
	, Accessors(InAccessors)
{
}

UObject* FObjectProperty::GetObjectPropertyValue(const void* Value) const
{
	// With a getter, the stored form is its concern; without one, the value is taken as a raw
	// pointer. Get and Set are tested separately, so they must be supplied together for reads and
	// writes to agree on the form.
	if (Accessors.Get != nullptr)
	{
		return Accessors.Get(Value);
	}
	// Copying bytes avoids accessing a pointer of another declared type as a UObject*. It requires
	// the stored pointer to have the same representation as a UObject* to that object.
	UObject* Object = nullptr;
	FMemory::Memcpy(&Object, Value, sizeof(Object));
	return Object;
}

void FObjectProperty::SetObjectPropertyValue(void* Value, UObject* Object) const
{
	// Null is accepted for any property class. Another object must be of PropertyClass or derive
	// from it, because code using the member relies on its declared type.
	OSTRELLE_CHECK(Object == nullptr || Object->IsA(PropertyClass));
	if (Accessors.Set != nullptr)
	{
		Accessors.Set(Value, Object);
		return;
	}
	FMemory::Memcpy(Value, &Object, sizeof(Object));
}
