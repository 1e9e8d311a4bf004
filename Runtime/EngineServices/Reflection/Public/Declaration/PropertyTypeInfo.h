// TPropertyTypeInfo<T>: the property kind and type information of a C++ member type, deduced at compile
// time. Supported: bool; the integer types of 8 to 64 bits (int8 to uint64, not the character types);
// float, double; described enums; FString, FName, FText; reflected structs; pointers to reflected object
// classes; and TArray, TSet and TMap of any of these, nested to any depth. Anything else fails to compile
// with a sentence saying what to do instead.
#pragma once

#include <type_traits>

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Declaration/DescribedType.h"
#include "Declaration/TypeDescription.h"
#include "Internationalization/Text.h"
#include "Objects/Object.h"
#include "Types/Class.h"
#include "Types/CoreStructs.h"
#include "Types/Enum.h"

// Depends on T so that a static_assert on it fails only when its branch is instantiated. A plain
// false could be rejected as soon as the template is parsed.
template<class T>
inline constexpr bool TDependentFalse = false;

namespace ReflectionPrivate
{
	// Characters are not numbers here: a char member is text, or a small number that should say so (int8, uint8).
	template<class T>
	concept CCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t>
		|| std::is_same_v<T, char32_t>;

	// std::is_integral also holds for bool and the character types, so both are taken out here:
	// bool has a kind of its own and characters get their own error message.
	template<class T>
	concept CReflectableInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !CCharacter<T>;

	// Chooses by size and sign rather than by type name, so different C++ types of equal width
	// share a kind: on 64-bit Linux both long and long long give Int64. For uint16, size 2 and
	// unsigned give UInt16.
	template<class T>
	consteval EPropertyKind IntegerKind()
	{
		constexpr bool bSigned = std::is_signed_v<T>;
		switch (sizeof(T))
		{
		case 1:
			return bSigned ? EPropertyKind::Int8 : EPropertyKind::UInt8;
		case 2:
			return bSigned ? EPropertyKind::Int16 : EPropertyKind::UInt16;
		case 4:
			return bSigned ? EPropertyKind::Int32 : EPropertyKind::UInt32;
		default:
			return bSigned ? EPropertyKind::Int64 : EPropertyKind::UInt64;
		}
	}

	// Types that are not containers have no Kind or InnerType here, so bIsContainer must be tested
	// before those are used.
	template<class T>
	struct TContainerTraits
	{
		static constexpr bool bIsContainer = false;
	};

	template<class E>
	struct TContainerTraits<TArray<E>>
	{
		static constexpr bool bIsContainer = true;
		static constexpr EPropertyKind Kind = EPropertyKind::Array;
		using InnerType = E;
	};

	// Hash and Matches take untyped element addresses but apply the set's own KeyTraits, so code
	// that knows only the property agrees with the typed set on which elements are equal.
	template<class E, class KeyTraits>
	struct TContainerTraits<TSet<E, KeyTraits>>
	{
		static constexpr bool bIsContainer = true;
		static constexpr EPropertyKind Kind = EPropertyKind::Set;
		using InnerType = E;

		// An element's key may be something other than the whole element; TSetElementKey picks it,
		// and both functions below go through it.
		static const auto& KeyOf(const void* Element) { return TSetElementKey<E, KeyTraits>::Get(*static_cast<const E*>(Element)); }
		static uint32 Hash(const void* Element) { return KeyTraits::GetKeyHash(KeyOf(Element)); }
		static bool Matches(const void* A, const void* B) { return KeyTraits::Matches(KeyOf(A), KeyOf(B)); }
	};

	template<class K, class V, class KeyTraits>
	struct TContainerTraits<TMap<K, V, KeyTraits>>
	{
		static constexpr bool bIsContainer = true;
		static constexpr EPropertyKind Kind = EPropertyKind::Map;
		using InnerType = K;
		using ValueType = V;

		// Keys are addressed where the pair starts: a pair's key is its first member.
		static uint32 Hash(const void* Key) { return KeyTraits::GetKeyHash(*static_cast<const K*>(Key)); }
		static bool Matches(const void* A, const void* B) { return KeyTraits::Matches(*static_cast<const K*>(A), *static_cast<const K*>(B)); }
	};

	// The three descriptor getters return UField* so that struct, enum and class getters fit the
	// same function pointer; pointers to functions with different return types do not convert to
	// each other.
	template<class T>
	UField* GetStructDescriptor()
	{
		return StaticStruct<T>();
	}

	template<class E>
	UField* GetEnumDescriptor()
	{
		return StaticEnum<E>();
	}

	template<class T>
	UField* GetClassDescriptor()
	{
		return StaticClass<T>();
	}

	// Reads the slot as the T* it really is and then converts to UObject*, which lets the compiler
	// adjust the address if the base does not start at offset 0.
	template<class T>
	UObject* GetObjectPointer(const void* Value)
	{
		return *static_cast<T* const*>(Value);
	}

	// The downcast is unchecked: Object must be null or a T, so the caller has to verify the class
	// beforehand.
	template<class T>
	void SetObjectPointer(void* Value, UObject* Object)
	{
		*static_cast<T**>(Value) = static_cast<T*>(Object);
	}

	// Declared ahead because the variable below is initialised by this function, while the
	// function's body takes the address of that variable for nested types.
	template<class T>
	consteval FPropertyTypeInfo MakePropertyTypeInfo();
}

// One constant per type, with a lasting address that other infos can point to. TMap<FName,
// TArray<int32>> gives a Map whose Inner is the info of FName and whose Value is an Array info,
// which in turn has the info of int32 as Inner.
template<class T>
inline constexpr FPropertyTypeInfo TPropertyTypeInfo = ReflectionPrivate::MakePropertyTypeInfo<T>();

// The first matching branch decides, so the order matters: objects held by value are refused
// before the struct test, and the general failures come last, where they catch only what nothing
// above accepted.
template<class T>
consteval FPropertyTypeInfo ReflectionPrivate::MakePropertyTypeInfo()
{
	FPropertyTypeInfo Info;
	Info.Size = static_cast<int32>(sizeof(T));
	Info.Alignment = static_cast<int32>(alignof(T));
	if constexpr (std::is_same_v<T, bool>)
	{
		Info.Kind = EPropertyKind::Bool;
	}
	else if constexpr (CReflectableInteger<T>)
	{
		Info.Kind = IntegerKind<T>();
	}
	else if constexpr (std::is_same_v<T, float>)
	{
		Info.Kind = EPropertyKind::Float;
	}
	else if constexpr (std::is_same_v<T, double>)
	{
		Info.Kind = EPropertyKind::Double;
	}
	else if constexpr (std::is_enum_v<T>)
	{
		static_assert(CDescribedEnum<T>,
			"This enum has no description: give it a DescribeType(TEnumDescriber<E>&) function, or an OSTRELLE_DESCRIBE_ENUM line after it, to use it as a member.");
		static_assert(CReflectableInteger<std::underlying_type_t<T>>,
			"An enum's underlying type must be one of int8 to int64 or uint8 to uint64; a character type such as char is not one.");
		Info.Kind = EPropertyKind::Enum;
		// Inner describes the stored integer: an enum over uint8 has Kind Enum and an Inner of
		// kind UInt8.
		Info.Inner = &TPropertyTypeInfo<std::underlying_type_t<T>>;
		Info.GetTypeDescriptor = &GetEnumDescriptor<T>;
	}
	else if constexpr (std::is_same_v<T, FString>)
	{
		Info.Kind = EPropertyKind::String;
	}
	else if constexpr (std::is_same_v<T, FName>)
	{
		Info.Kind = EPropertyKind::Name;
	}
	else if constexpr (std::is_same_v<T, FText>)
	{
		Info.Kind = EPropertyKind::Text;
	}
	else if constexpr (TContainerTraits<T>::bIsContainer)
	{
		using FTraits = TContainerTraits<T>;
		Info.Kind = FTraits::Kind;
		Info.Inner = &TPropertyTypeInfo<typename FTraits::InnerType>;
		// These must be if constexpr: the array traits have no ValueType, Hash or Matches, so
		// naming them for a TArray would not compile.
		if constexpr (FTraits::Kind == EPropertyKind::Map)
		{
			Info.Value = &TPropertyTypeInfo<typename FTraits::ValueType>;
		}
		if constexpr (FTraits::Kind != EPropertyKind::Array)
		{
			Info.KeyFunctions = {&FTraits::Hash, &FTraits::Matches};
		}
	}
	else if constexpr (std::is_pointer_v<T>)
	{
		using FPointee = std::remove_pointer_t<T>;
		// The base class test needs the complete pointee, so the header defining the class must be
		// included where the member is described; a forward declaration is not enough.
		static_assert(std::is_class_v<FPointee> && std::is_base_of_v<UObject, FPointee> && !std::is_const_v<FPointee>,
			"A pointer member must point to a (non-const) class derived from UObject.");
		Info.Kind = EPropertyKind::Object;
		// Only the getter's address is stored, and no descriptor is requested here, so a class may
		// have members that point to its own type or to a class that points back.
		Info.GetTypeDescriptor = &GetClassDescriptor<FPointee>;
		Info.ObjectAccessors = {&GetObjectPointer<FPointee>, &SetObjectPointer<FPointee>};
	}
	else if constexpr (std::is_base_of_v<UObjectBase, T>)
	{
		// Tested before the struct branch because an object class can have a DescribeType function
		// too and would otherwise pass as a struct.
		static_assert(TDependentFalse<T>, "An object can only be a member by pointer (UMyClass*), never by value.");
	}
	else if constexpr (std::is_class_v<T> && (CDescribedStructOrClass<T> || CHasOwnStaticStruct<T>))
	{
		Info.Kind = EPropertyKind::Struct;
		Info.GetTypeDescriptor = &GetStructDescriptor<T>;
	}
	else if constexpr (std::is_class_v<T>)
	{
		// Undescribed classes such as std::string end here.
		static_assert(TDependentFalse<T>,
			"This struct has no description: give it a DescribeType function, or an OSTRELLE_DESCRIBE_STRUCT line after it, to use it as a member. "
			"Classes of the standard library cannot be members; use FString, TArray, TSet or TMap.");
	}
	else if constexpr (CCharacter<T>)
	{
		// Reached because CReflectableInteger leaves characters out; an enum over a character type
		// is stopped earlier, in the enum branch.
		static_assert(TDependentFalse<T>,
			"A character type (char, wchar_t, char8_t, char16_t, char32_t) cannot be reflected: use FString for text, int8 or uint8 for a small number.");
	}
	else
	{
		// Catches the rest, such as long double or a union.
		static_assert(TDependentFalse<T>,
			"This member type cannot be reflected. Use bool, one of int8 to int64 or uint8 to uint64, float, double, a described enum, FString, "
			"FName, FText, a reflected struct, a pointer to a reflected UObject class, or TArray, TSet or TMap of these.");
	}
	return Info;
}
