// The describers a reflected type's DescribeType function fills: TStructDescriber<T> for structs and
// (under the name TClassDescriber<T>) for classes derived from UObject, TEnumDescriber<E> for enums.
//
//     struct FInventoryItem
//     {
//         FString Label;
//         int32 Slots[3] = {};
//         uint8 bEquipped : 1 = 0;
//
//         static void DescribeType(TStructDescriber<FInventoryItem>& Type)
//         {
//             Type.Name(u"InventoryItem").Package(u"/Script/Game");
//             Type.Property(u"Label", &FInventoryItem::Label).Flags(EPropertyFlags::Edit);
//             Type.Property(u"Slots", &FInventoryItem::Slots);
//             Type.BitfieldProperty(u"bEquipped", [](FInventoryItem& Item, bool bValue) { Item.bEquipped = bValue; });
//         }
//     };
//
// The property kind follows from the member's type (see "Declaration/PropertyTypeInfo.h"); a C array
// member gives the static-array dimension. DescribeType runs once, when the type registry builds the
// descriptor (never during static initialisation), on the thread that first needs the type.
//
// Member offsets come from member pointers, whose value is the member's byte offset under the Itanium
// C++ ABI that GCC and Clang use on Linux. A bit-field has no member pointer: its byte and bit are found
// by running its setter on a value-initialised instance of the type (for a class: one constructed
// outside the object system), so such a type must be default-constructible.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "Declaration/PropertyTypeInfo.h"
#include "Diagnostics/Assertion.h"

// Refines the member just added. Valid until the next member is added.
class FMemberDescriber
{
public:
	explicit FMemberDescriber(FMemberDescription& InMember)
		: Member(InMember)
	{
	}

	FMemberDescriber& Flags(EPropertyFlags PropertyFlags)
	{
		Member.PropertyFlags = Member.PropertyFlags | PropertyFlags;
		return *this;
	}

	// Object flags of the property descriptor itself.
	FMemberDescriber& FieldFlags(EObjectFlags FieldFlags)
	{
		Member.FieldFlags = Member.FieldFlags | FieldFlags;
		return *this;
	}

	// A uint8 member holding the values of enum E.
	template<class E>
	FMemberDescriber& ByteEnum()
	{
		static_assert(CDescribedEnum<E>, "ByteEnum needs a described enum.");
		OSTRELLE_CHECK(Member.Type->Kind == EPropertyKind::UInt8);
		Member.GetByteEnum = &ReflectionPrivate::GetEnumDescriptor<E>;
		return *this;
	}

private:
	FMemberDescription& Member;
};

template<class T>
class TStructDescriber
{
public:
	static constexpr bool bIsClass = std::is_base_of_v<UObject, T>;

	explicit TStructDescriber(FTypeDescription& InDescription)
		: Description(InDescription)
	{
	}

	// The registered name (required): the C++ name without its F or U prefix.
	TStructDescriber& Name(const char16_t* RegisteredName)
	{
		Description.Name = RegisteredName;
		return *this;
	}

	TStructDescriber& Package(const char16_t* PackageName)
	{
		Description.Package = PackageName;
		return *this;
	}

	// The reflected base: a struct T derives from, or the class T derives from (UObject when not given).
	template<class SuperType>
	TStructDescriber& Super()
	{
		static_assert(std::is_base_of_v<SuperType, T> && !std::is_same_v<SuperType, T>, "Super<B>() needs a base class B of the described type.");
		if constexpr (bIsClass)
		{
			Description.GetSuper = &ReflectionPrivate::GetClassDescriptor<SuperType>;
		}
		else
		{
			Description.GetSuper = &ReflectionPrivate::GetStructDescriptor<SuperType>;
		}
		return *this;
	}

	TStructDescriber& ClassFlags(EClassFlags Flags)
	{
		static_assert(bIsClass, "Class flags belong to classes derived from UObject.");
		Description.ClassFlags = Description.ClassFlags | Flags;
		return *this;
	}

	// A member of T (not of a base: bases describe their own). A C array member T::Member[N] gives a
	// property with static-array dimension N.
	template<class MemberType>
	FMemberDescriber Property(const char16_t* MemberName, MemberType T::*Member)
	{
		static_assert(!std::is_function_v<MemberType>, "Property() takes data members, not member functions.");
		static_assert(std::rank_v<MemberType> <= 1, "Only one-dimensional C arrays can be reflected.");
		static_assert(sizeof(Member) == sizeof(std::ptrdiff_t), "A data member pointer must hold the member's offset.");
		FMemberDescription& Added = Add(MemberName);
		Added.Type = &TPropertyTypeInfo<std::remove_extent_t<MemberType>>;
		Added.Offset = static_cast<int32>(std::bit_cast<std::ptrdiff_t>(Member));
		Added.ArrayDim = std::rank_v<MemberType> == 1 ? static_cast<int32>(std::extent_v<MemberType>) : 1;
		return FMemberDescriber(Added);
	}

	// A member the describer cannot name (a private one), at the byte offset its type guarantees.
	template<class MemberType>
	FMemberDescriber PropertyAt(const char16_t* MemberName, int32 Offset)
	{
		OSTRELLE_CHECK(Offset >= 0 && Offset + static_cast<int32>(sizeof(MemberType)) <= static_cast<int32>(sizeof(T)));
		FMemberDescription& Added = Add(MemberName);
		Added.Type = &TPropertyTypeInfo<MemberType>;
		Added.Offset = Offset;
		return FMemberDescriber(Added);
	}

	// A bit-field bool of T, given by a setter such as [](T& Value, bool bValue) { Value.bFlag = bValue; }.
	// The setter must change exactly one bit (checked).
	FMemberDescriber BitfieldProperty(const char16_t* MemberName, void (*Setter)(T&, bool))
	{
		FMemberDescription& Added = Add(MemberName);
		Added.Type = &TPropertyTypeInfo<bool>;
		FindBit(Setter, Added.Offset, Added.BitMask);
		return FMemberDescriber(Added);
	}

private:
	FMemberDescription& Add(const char16_t* MemberName)
	{
		FMemberDescription& Added = Description.Members[Description.Members.Emplace()];
		Added.Name = MemberName;
		return Added;
	}

	static void FindBit(void (*Setter)(T&, bool), int32& OutOffset, uint8& OutMask)
	{
		alignas(T) unsigned char Storage[sizeof(T)] = {};
		T* Probe = ConstructProbe(Storage);
		unsigned char Cleared[sizeof(T)];
		unsigned char Set[sizeof(T)];
		Setter(*Probe, false);
		std::memcpy(Cleared, Storage, sizeof(T));
		Setter(*Probe, true);
		std::memcpy(Set, Storage, sizeof(T));
		Probe->~T();

		int32 ChangedBytes = 0;
		for (int32 Index = 0; Index < static_cast<int32>(sizeof(T)); ++Index)
		{
			if (Cleared[Index] != Set[Index])
			{
				++ChangedBytes;
				OutOffset = Index;
				OutMask = static_cast<uint8>(Cleared[Index] ^ Set[Index]);
			}
		}
		const bool bSetterChangesExactlyOneBit = ChangedBytes == 1 && std::has_single_bit(static_cast<unsigned>(OutMask));
		OSTRELLE_CHECK(bSetterChangesExactlyOneBit);
	}

	static T* ConstructProbe(unsigned char* Storage)
	{
		if constexpr (bIsClass && std::is_constructible_v<T, const FObjectInitializer&>)
		{
			return ::new (Storage) T(FObjectInitializer(Storage, nullptr, nullptr, FName(), EObjectFlags::NoFlags));
		}
		else
		{
			static_assert(std::is_default_constructible_v<T>, "A type with a bit-field property must be default-constructible.");
			return ::new (Storage) T();
		}
	}

	FTypeDescription& Description;
};

template<class E>
class TEnumDescriber
{
public:
	explicit TEnumDescriber(FTypeDescription& InDescription)
		: Description(InDescription)
	{
	}

	// The registered name (required), which is also the declared type name unless DeclaredTypeName says
	// otherwise. Enums keep their E prefix: "EColorChannel".
	TEnumDescriber& Name(const char16_t* RegisteredName)
	{
		Description.Name = RegisteredName;
		return *this;
	}

	TEnumDescriber& DeclaredTypeName(const char16_t* TypeName)
	{
		Description.DeclaredTypeName = TypeName;
		return *this;
	}

	TEnumDescriber& Package(const char16_t* PackageName)
	{
		Description.Package = PackageName;
		return *this;
	}

	TEnumDescriber& Entry(const char16_t* EntryName, E Value)
	{
		Description.Entries.Add({EntryName, static_cast<int64>(static_cast<std::underlying_type_t<E>>(Value))});
		return *this;
	}

private:
	FTypeDescription& Description;
};
