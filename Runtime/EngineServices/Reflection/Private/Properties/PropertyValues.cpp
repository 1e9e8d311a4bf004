// The value operations of FProperty: construction, destruction, copying, comparison and hashing of the
// values a property describes, one switch over the kind each.
#include <bit>
#include <cstring>
#include <new>

#include "Containers/KeyTraits.h"
#include "Internationalization/Text.h"
#include "Memory/Memory.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"
#include "Types/ScriptStruct.h"

namespace
{
	// Views raw value memory as a T without any check. The callers are switch cases on GetKind(),
	// and the kind is what guarantees that a T lives at the address.
	template<class T>
	const T& As(const void* Value)
	{
		return *static_cast<const T*>(Value);
	}

	template<class T>
	T& As(void* Value)
	{
		return *static_cast<T*>(Value);
	}

	// Serves both floating-point kinds, since GetValueTypeHash widens through ReadDouble first.
	// The bits are hashed, and 0.0 and -0.0 differ in the sign bit, so without the test two values
	// that Identical calls equal would hash apart.
	uint32 HashFloatingPoint(double Value)
	{
		// Equal values hash alike: -0.0 is 0.0.
		return GetTypeHash(std::bit_cast<uint64>(Value == 0.0 ? 0.0 : Value));
	}

	// Rebuilds Dest from the occupied slots of Source. Dest must be a live set and must not be
	// Source, because it is emptied before Source is read; CopySingleValue rules that case out.
	void CopySet(const FSetProperty* Property, void* Dest, const void* Source)
	{
		FScriptSetHelper DestSet(Property, Dest);
		FScriptSetHelper SourceSet(Property, Source);
		DestSet.EmptyElements(SourceSet.Num());
		// Slots can have holes, so the loop runs to GetMaxIndex() and not to Num(). With slots 0
		// and 2 occupied, Num() is 2 and a loop up to it would miss slot 2.
		for (int32 Index = 0; Index < SourceSet.GetMaxIndex(); ++Index)
		{
			if (SourceSet.IsValidIndex(Index))
			{
				// The new slot already holds a default element, which CopySingleValue needs: it
				// assigns to a live value and does not construct one.
				Property->GetElementProperty()->CopySingleValue(DestSet.GetElementPtr(DestSet.AddUnindexedElement()), SourceSet.GetElementPtr(Index));
			}
		}
		// The elements were added without being indexed, so lookups in Dest can't be relied on
		// until this has run.
		DestSet.Rehash();
	}

	void CopyMap(const FMapProperty* Property, void* Dest, const void* Source)
	{
		FScriptMapHelper DestMap(Property, Dest);
		FScriptMapHelper SourceMap(Property, Source);
		DestMap.EmptyValues(SourceMap.Num());
		for (int32 Index = 0; Index < SourceMap.GetMaxIndex(); ++Index)
		{
			if (SourceMap.IsValidIndex(Index))
			{
				// One index serves for both key and value, as they share a pair. The index in Dest
				// can differ from the one in Source, because holes are not copied.
				const int32 Added = DestMap.AddUnindexedPair();
				Property->GetKeyProperty()->CopySingleValue(DestMap.GetKeyPtr(Added), SourceMap.GetKeyPtr(Index));
				Property->GetValueProperty()->CopySingleValue(DestMap.GetValuePtr(Added), SourceMap.GetValuePtr(Index));
			}
		}
		DestMap.Rehash();
	}

	bool IdenticalArrays(const FArrayProperty* Property, const void* A, const void* B)
	{
		FScriptArrayHelper ArrayA(Property, A);
		FScriptArrayHelper ArrayB(Property, B);
		if (ArrayA.Num() != ArrayB.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < ArrayA.Num(); ++Index)
		{
			if (!Property->GetInner()->Identical(ArrayA.GetElementPtr(Index), ArrayB.GetElementPtr(Index)))
			{
				return false;
			}
		}
		return true;
	}

	// Order and slot numbers don't matter here. Looking up A's elements in B is enough: the
	// elements of a set are distinct, so with equal counts B has no room for an extra one. {1, 2}
	// and {2, 3} have equal counts but fail when 1 is not found.
	bool IdenticalSets(const FSetProperty* Property, const void* A, const void* B)
	{
		FScriptSetHelper SetA(Property, A);
		FScriptSetHelper SetB(Property, B);
		if (SetA.Num() != SetB.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < SetA.GetMaxIndex(); ++Index)
		{
			// The lookup uses B's hash index, so B must have been rehashed since elements were
			// last added unindexed.
			if (SetA.IsValidIndex(Index) && SetB.FindElementIndex(SetA.GetElementPtr(Index)) == INDEX_NONE)
			{
				return false;
			}
		}
		return true;
	}

	bool IdenticalMaps(const FMapProperty* Property, const void* A, const void* B)
	{
		FScriptMapHelper MapA(Property, A);
		FScriptMapHelper MapB(Property, B);
		if (MapA.Num() != MapB.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < MapA.GetMaxIndex(); ++Index)
		{
			if (!MapA.IsValidIndex(Index))
			{
				continue;
			}
			// Keys are matched through B's index and the values then compared with the value
			// property. A null result means that the key is missing from B, which is different
			// from a key whose value is a default.
			const void* ValueB = MapB.FindValueFromKey(MapA.GetKeyPtr(Index));
			if (ValueB == nullptr || !Property->GetValueProperty()->Identical(MapA.GetValuePtr(Index), ValueB))
			{
				return false;
			}
		}
		return true;
	}

	// Containers hash their elements in storage order.
	uint32 HashContainer(const FProperty* Property, const void* Value)
	{
		uint32 Hash = 0;
		if (const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
		{
			FScriptArrayHelper Array(ArrayProperty, Value);
			for (int32 Index = 0; Index < Array.Num(); ++Index)
			{
				Hash = HashCombine(Hash, ArrayProperty->GetInner()->GetValueTypeHash(Array.GetElementPtr(Index)));
			}
		}
		else if (const FSetProperty* SetProperty = CastField<FSetProperty>(Property))
		{
			FScriptSetHelper Set(SetProperty, Value);
			for (int32 Index = 0; Index < Set.GetMaxIndex(); ++Index)
			{
				Hash = Set.IsValidIndex(Index) ? HashCombine(Hash, Set.GetElementProperty()->GetValueTypeHash(Set.GetElementPtr(Index))) : Hash;
			}
		}
		else if (const FMapProperty* MapProperty = CastField<FMapProperty>(Property))
		{
			FScriptMapHelper Map(MapProperty, Value);
			for (int32 Index = 0; Index < Map.GetMaxIndex(); ++Index)
			{
				Hash = Map.IsValidIndex(Index) ? HashCombine(Hash, Map.GetKeyProperty()->GetValueTypeHash(Map.GetKeyPtr(Index))) : Hash;
			}
		}
		return Hash;
	}
}

// Turns raw memory into a live default value for all ArrayDim elements. Whatever Dest held before
// is overwritten without being destroyed, so a live value must go through DestroyValue first.
void FProperty::InitializeValue(void* Dest) const
{
	if (IsZeroConstructible())
	{
		FMemory::Memzero(Dest, static_cast<size_t>(GetSize()));
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		void* Element = static_cast<uint8*>(Dest) + static_cast<int64>(Index) * ElementSize;
		switch (GetKind())
		{
		case EPropertyKind::Set:
		// Maps are constructed as FScriptSet too; the map helper likewise passes its storage to
		// code that takes an FScriptSet.
		case EPropertyKind::Map:
			::new (Element) FScriptSet();
			break;
		case EPropertyKind::Struct:
			static_cast<const FStructProperty*>(this)->GetStruct()->InitializeStruct(Element);
			break;
		default:
			// Every other kind is zero-constructible.
			FMemory::Memzero(Element, static_cast<size_t>(ElementSize));
			break;
		}
	}
}

// Ends the lifetime of all ArrayDim elements but does not free the memory at Dest. Afterwards the
// memory is raw, and InitializeValue must run before it is used as a value again.
void FProperty::DestroyValue(void* Dest) const
{
	if (IsPlainOldData())
	{
		return;
	}
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		void* Element = static_cast<uint8*>(Dest) + static_cast<int64>(Index) * ElementSize;
		switch (GetKind())
		{
		case EPropertyKind::String:
			As<FString>(Element).~FString();
			break;
		case EPropertyKind::Text:
			As<FText>(Element).~FText();
			break;
		case EPropertyKind::Array:
			// The elements are destroyed through the helper, which knows their property, before
			// the container's own destructor runs. That destructor is given no element type, so
			// strings inside an array, for example, would otherwise never be destroyed. Sets and
			// maps follow the same two steps.
			FScriptArrayHelper(static_cast<const FArrayProperty*>(this), Element).EmptyValues();
			As<FScriptArray>(Element).~FScriptArray();
			break;
		case EPropertyKind::Set:
			FScriptSetHelper(static_cast<const FSetProperty*>(this), Element).EmptyElements();
			As<FScriptSet>(Element).~FScriptSet();
			break;
		case EPropertyKind::Map:
			FScriptMapHelper(static_cast<const FMapProperty*>(this), Element).EmptyValues();
			As<FScriptMap>(Element).~FScriptMap();
			break;
		case EPropertyKind::Struct:
			static_cast<const FStructProperty*>(this)->GetStruct()->DestroyStruct(Element);
			break;
		default:
			// Names and the plain kinds need no destruction.
			break;
		}
	}
}

// Copies one element and ignores ArrayDim; CopyCompleteValue handles the whole property. Dest must
// already hold a live value, since strings, texts and containers are assigned to and not
// constructed.
void FProperty::CopySingleValue(void* Dest, const void* Source) const
{
	// More than a shortcut: copying a set or map onto itself would empty it before its elements
	// were read.
	if (Dest == Source)
	{
		return;
	}
	if (IsPlainOldData())
	{
		FMemory::Memcpy(Dest, Source, static_cast<size_t>(ElementSize));
		return;
	}
	switch (GetKind())
	{
	case EPropertyKind::String:
		As<FString>(Dest) = As<FString>(Source);
		break;
	case EPropertyKind::Name:
		As<FName>(Dest) = As<FName>(Source);
		break;
	case EPropertyKind::Text:
		As<FText>(Dest) = As<FText>(Source);
		break;
	case EPropertyKind::Array:
	{
		const FArrayProperty* ArrayProperty = static_cast<const FArrayProperty*>(this);
		FScriptArrayHelper DestArray(ArrayProperty, Dest);
		FScriptArrayHelper SourceArray(ArrayProperty, Source);
		// Resizing first destroys surplus elements or adds default ones, so that each slot copied
		// to below is live. Elements that Dest already had are assigned to in place.
		DestArray.Resize(SourceArray.Num());
		for (int32 Index = 0; Index < SourceArray.Num(); ++Index)
		{
			ArrayProperty->GetInner()->CopySingleValue(DestArray.GetElementPtr(Index), SourceArray.GetElementPtr(Index));
		}
		break;
	}
	case EPropertyKind::Set:
		CopySet(static_cast<const FSetProperty*>(this), Dest, Source);
		break;
	case EPropertyKind::Map:
		CopyMap(static_cast<const FMapProperty*>(this), Dest, Source);
		break;
	case EPropertyKind::Struct:
		static_cast<const FStructProperty*>(this)->GetStruct()->CopyScriptStruct(Dest, Source);
		break;
	default:
		FMemory::Memcpy(Dest, Source, static_cast<size_t>(ElementSize));
		break;
	}
}

// Steps through both values in strides of ElementSize: with ArrayDim 3 and ElementSize 4, the
// elements lie at byte offsets 0, 4 and 8. The index is widened to 64 bits before the
// multiplication so that the offset can't overflow an int32.
void FProperty::CopyCompleteValue(void* Dest, const void* Source) const
{
	for (int32 Index = 0; Index < ArrayDim; ++Index)
	{
		CopySingleValue(static_cast<uint8*>(Dest) + static_cast<int64>(Index) * ElementSize,
			static_cast<const uint8*>(Source) + static_cast<int64>(Index) * ElementSize);
	}
}

// Compares one element and doesn't look at ArrayDim, so a fixed-size array has to be compared
// element by element by the caller.
bool FProperty::Identical(const void* A, const void* B) const
{
	switch (GetKind())
	{
	// Bools are compared by the values the property reads, not by their raw bytes as in the
	// default case.
	case EPropertyKind::Bool:
	{
		const FBoolProperty* BoolProperty = static_cast<const FBoolProperty*>(this);
		return BoolProperty->GetPropertyValue(A) == BoolProperty->GetPropertyValue(B);
	}
	case EPropertyKind::Float:
	case EPropertyKind::Double:
	{
		// A numeric comparison differs from a byte comparison in two cases: 0.0 equals -0.0, and a
		// NaN is not equal even to itself.
		const FNumericProperty* Numeric = static_cast<const FNumericProperty*>(this);
		return Numeric->ReadDouble(A) == Numeric->ReadDouble(B);
	}
	case EPropertyKind::String:
		return As<FString>(A) == As<FString>(B);
	case EPropertyKind::Name:
		return As<FName>(A) == As<FName>(B);
	case EPropertyKind::Text:
		return As<FText>(A).EqualTo(As<FText>(B));
	case EPropertyKind::Array:
		return IdenticalArrays(static_cast<const FArrayProperty*>(this), A, B);
	case EPropertyKind::Set:
		return IdenticalSets(static_cast<const FSetProperty*>(this), A, B);
	case EPropertyKind::Map:
		return IdenticalMaps(static_cast<const FMapProperty*>(this), A, B);
	case EPropertyKind::Struct:
		return static_cast<const FStructProperty*>(this)->GetStruct()->CompareScriptStruct(A, B, 0);
	default:
		// Integers, enums and object pointers compare as their bytes.
		return std::memcmp(A, B, static_cast<size_t>(ElementSize)) == 0;
	}
}

// Hashes one element. The script set and map helpers fall back on this and on Identical when a
// property supplies no key functions of its own, so a change to how a kind compares usually needs
// a matching change here.
uint32 FProperty::GetValueTypeHash(const void* Value) const
{
	switch (GetKind())
	{
	case EPropertyKind::Bool:
		return static_cast<const FBoolProperty*>(this)->GetPropertyValue(Value) ? 1 : 0;
	case EPropertyKind::Float:
	case EPropertyKind::Double:
		return HashFloatingPoint(static_cast<const FNumericProperty*>(this)->ReadDouble(Value));
	// An enum has no number reader of its own here; the underlying property knows the width to
	// read.
	case EPropertyKind::Enum:
		return GetTypeHash(static_cast<const FEnumProperty*>(this)->GetUnderlyingProperty()->ReadInt64(Value));
	case EPropertyKind::String:
		return TDefaultKeyTraits<FString>::GetKeyHash(As<FString>(Value));
	case EPropertyKind::Name:
		return GetTypeHash(As<FName>(Value));
	case EPropertyKind::Text:
		return TDefaultKeyTraits<FString>::GetKeyHash(As<FText>(Value).ToString());
	case EPropertyKind::Array:
	case EPropertyKind::Set:
	case EPropertyKind::Map:
		return HashContainer(this, Value);
	case EPropertyKind::Struct:
		return static_cast<const FStructProperty*>(this)->GetStruct()->GetStructTypeHash(Value);
	case EPropertyKind::Object:
		return GetTypeHash(static_cast<const FObjectProperty*>(this)->GetObjectPropertyValue(Value));
	default:
		// What is left is read as an integer and widened to 64 bits. The cast assumes a numeric
		// property, so a new kind that isn't one needs its own case above.
		return GetTypeHash(static_cast<const FNumericProperty*>(this)->ReadInt64(Value));
	}
}
