// One-statement descriptions of plain structs and enums, whose members or entries need nothing but their
// names:
//
//     struct FPosition
//     {
//         double X = 0.0;
//         double Y = 0.0;
//     };
//     OSTRELLE_DESCRIBE_STRUCT(FPosition, u"/Script/Game", X, Y);
//
//     enum class EQuestState : uint8 { NotStarted, Active, Completed };
//     OSTRELLE_DESCRIBE_ENUM(EQuestState, u"/Script/Game", NotStarted, Active, Completed);
//
// Each statement defines the DescribeType function of the type (see "Declaration/Describer.h"), so it
// goes after the type, in the type's own namespace, and may sit in a header. A struct is registered under
// its C++ name without the F prefix ("Position"), an enum under its own name ("EQuestState"). Members are
// public data members, listed in the order the properties should have; entries are written by name.
//
// Members with flags, bit-fields, private members and structs with a reflected base need the builder
// form: a DescribeType function that calls Property, BitfieldProperty and Super itself.
#pragma once

#include <type_traits>

#include "Declaration/Describer.h"

namespace ReflectionPrivate
{
	// "FPosition" -> "Position"; a name without the F-and-capital prefix is kept as it is.
	constexpr const char16_t* RegisteredStructName(const char16_t* CppName)
	{
		const bool bHasPrefix = CppName[0] == u'F' && CppName[1] >= u'A' && CppName[1] <= u'Z';
		return bHasPrefix ? CppName + 1 : CppName;
	}
}

#define OSTRELLE_DESCRIBE_STRUCT(StructType, PackageName, ...) \
	inline void DescribeType(TStructDescriber<StructType>& Describer) \
	{ \
		Describer.Name(::ReflectionPrivate::RegisteredStructName(u"" #StructType)).Package(PackageName); \
		OSTRELLE_PRIVATE_FOR_EACH(OSTRELLE_PRIVATE_DESCRIBE_MEMBER, StructType, __VA_ARGS__) \
	} \
	static_assert(!std::is_base_of_v<UObject, StructType>, \
		"OSTRELLE_DESCRIBE_STRUCT describes structs; a class derived from UObject needs a DescribeType function (which names its Super).")

#define OSTRELLE_DESCRIBE_ENUM(EnumType, PackageName, ...) \
	inline void DescribeType(TEnumDescriber<EnumType>& Describer) \
	{ \
		Describer.Name(u"" #EnumType).Package(PackageName); \
		OSTRELLE_PRIVATE_FOR_EACH(OSTRELLE_PRIVATE_DESCRIBE_ENTRY, EnumType, __VA_ARGS__) \
	} \
	static_assert(std::is_enum_v<EnumType>, "OSTRELLE_DESCRIBE_ENUM describes enums.")

#define OSTRELLE_PRIVATE_DESCRIBE_MEMBER(StructType, Member) Describer.Property(u"" #Member, &StructType::Member);
#define OSTRELLE_PRIVATE_DESCRIBE_ENTRY(EnumType, EntryName) Describer.Entry(u"" #EntryName, EnumType::EntryName);

// OSTRELLE_PRIVATE_FOR_EACH(Macro, Type, A, B, ...) expands to Macro(Type, A) Macro(Type, B) ...: each
// step leaves the next one behind an empty pair of parentheses, which the nested rescans of
// OSTRELLE_PRIVATE_EXPAND (4^4 = 256 of them, so up to 256 names) then expand.
#define OSTRELLE_PRIVATE_FOR_EACH(Macro, Type, ...) __VA_OPT__(OSTRELLE_PRIVATE_EXPAND(OSTRELLE_PRIVATE_FOR_EACH_STEP(Macro, Type, __VA_ARGS__)))
#define OSTRELLE_PRIVATE_FOR_EACH_STEP(Macro, Type, Name, ...) \
	Macro(Type, Name) __VA_OPT__(OSTRELLE_PRIVATE_FOR_EACH_AGAIN OSTRELLE_PRIVATE_EMPTY_PARENTHESES(Macro, Type, __VA_ARGS__))
#define OSTRELLE_PRIVATE_FOR_EACH_AGAIN() OSTRELLE_PRIVATE_FOR_EACH_STEP
#define OSTRELLE_PRIVATE_EMPTY_PARENTHESES ()

#define OSTRELLE_PRIVATE_EXPAND(...) OSTRELLE_PRIVATE_EXPAND64(OSTRELLE_PRIVATE_EXPAND64(OSTRELLE_PRIVATE_EXPAND64(OSTRELLE_PRIVATE_EXPAND64(__VA_ARGS__))))
#define OSTRELLE_PRIVATE_EXPAND64(...) OSTRELLE_PRIVATE_EXPAND16(OSTRELLE_PRIVATE_EXPAND16(OSTRELLE_PRIVATE_EXPAND16(OSTRELLE_PRIVATE_EXPAND16(__VA_ARGS__))))
#define OSTRELLE_PRIVATE_EXPAND16(...) OSTRELLE_PRIVATE_EXPAND4(OSTRELLE_PRIVATE_EXPAND4(OSTRELLE_PRIVATE_EXPAND4(OSTRELLE_PRIVATE_EXPAND4(__VA_ARGS__))))
#define OSTRELLE_PRIVATE_EXPAND4(...) OSTRELLE_PRIVATE_EXPAND1(OSTRELLE_PRIVATE_EXPAND1(OSTRELLE_PRIVATE_EXPAND1(OSTRELLE_PRIVATE_EXPAND1(__VA_ARGS__))))
#define OSTRELLE_PRIVATE_EXPAND1(...) __VA_ARGS__
