// The one header a reflected type's author includes: the describers and their one-statement forms
// OSTRELLE_DESCRIBE_STRUCT and OSTRELLE_DESCRIBE_ENUM, and the descriptor accessors StaticStruct<T>(),
// StaticClass<T>() and StaticEnum<E>() with the load-time registration TTypeRegistration<T>.
//
// Descriptors are built on first use of an accessor. A type that should be found by name before anyone
// has used it (for example a class named in data), or whose module may be unloaded, is also registered at
// load time with one line in a source file of its module:
//
//     static const TTypeRegistration<UMyThing> MyThingRegistration;
//
// which appends a record at load time and removes the type again when the module unloads.
#pragma once

#include "Declaration/DescriptionMacros.h"
#include "Declaration/Describer.h"
#include "Declaration/TypeRegistry.h"

namespace ReflectionPrivate
{
	template<class T>
	UObject* ConstructObjectInPlace(const FObjectInitializer& Initializer)
	{
		if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
		{
			return ::new (Initializer.GetMemory()) T(Initializer);
		}
		else
		{
			return ::new (Initializer.GetMemory()) T();
		}
	}

	template<class T>
	UScriptStruct::ICppStructOps* CreateStructOps()
	{
		return new UScriptStruct::TCppStructOps<T>();
	}

	template<class T>
	void DescribeInto(FTypeDescription& OutDescription)
	{
		OutDescription.CppType = &typeid(T);
		OutDescription.Size = static_cast<int32>(sizeof(T));
		OutDescription.Alignment = static_cast<int32>(alignof(T));
		if constexpr (std::is_enum_v<T>)
		{
			OutDescription.Kind = ETypeDescriptionKind::Enum;
			TEnumDescriber<T> Describer(OutDescription);
			DescribeType(Describer);
		}
		else
		{
			TStructDescriber<T> Describer(OutDescription);
			if constexpr (std::is_base_of_v<UObject, T>)
			{
				OutDescription.Kind = ETypeDescriptionKind::Class;
				OutDescription.GetSuper = &GetClassDescriptor<UObject>;
				if constexpr (std::is_abstract_v<T>)
				{
					OutDescription.ClassFlags = EClassFlags::Abstract;
				}
				else
				{
					OutDescription.ClassConstructor = &ConstructObjectInPlace<T>;
				}
			}
			else
			{
				OutDescription.Kind = ETypeDescriptionKind::Struct;
				OutDescription.CreateStructOps = &CreateStructOps<T>;
			}
			if constexpr (CDescribedByMember<T>)
			{
				T::DescribeType(Describer);
			}
			else
			{
				DescribeType(Describer);
			}
		}
	}

	// One record per described type and library.
	template<class T>
	struct TTypeRecordOf
	{
		static constinit inline FTypeRecord Record{&DescribeInto<T>};
	};

	template<class DescriptorType, class T>
	DescriptorType* GetDescriptor()
	{
		FTypeRecord& Record = TTypeRecordOf<T>::Record;
		UField* Built = Record.Built.load(std::memory_order_acquire);
		return static_cast<DescriptorType*>(Built != nullptr ? Built : FTypeRegistry::GetOrBuild(Record));
	}
}

template<class T>
UScriptStruct* StaticStruct()
{
	if constexpr (CDescribedStructOrClass<T>)
	{
		static_assert(!std::is_base_of_v<UObject, T>, "StaticStruct<T>() is for structs; use StaticClass<T>() for classes.");
		return ReflectionPrivate::GetDescriptor<UScriptStruct, T>();
	}
	else
	{
		static_assert(CHasOwnStaticStruct<T>,
			"StaticStruct<T>() needs a struct with a description: a DescribeType function, or an OSTRELLE_DESCRIBE_STRUCT line after it.");
		return T::StaticStruct();
	}
}

template<class T>
UClass* StaticClass()
{
	static_assert(std::is_base_of_v<UObject, T>, "StaticClass<T>() needs a class derived from UObject.");
	if constexpr (CDescribedStructOrClass<T>)
	{
		return ReflectionPrivate::GetDescriptor<UClass, T>();
	}
	else
	{
		static_assert(CIntrinsicClass<T>, "StaticClass<T>() needs a class with a DescribeType function.");
		return T::StaticClass();
	}
}

template<class E>
UEnum* StaticEnum()
{
	static_assert(CDescribedEnum<E>,
		"StaticEnum<E>() needs an enum with a description: a DescribeType(TEnumDescriber<E>&) function, or an OSTRELLE_DESCRIBE_ENUM line after it.");
	return ReflectionPrivate::GetDescriptor<UEnum, E>();
}

// Registers T at load time and unregisters it when destroyed (when its module unloads). Declare one at
// namespace scope in a source file of T's module.
template<class T>
class TTypeRegistration
{
public:
	TTypeRegistration() { FTypeRegistry::AddRecord(ReflectionPrivate::TTypeRecordOf<T>::Record); }
	~TTypeRegistration() { FTypeRegistry::RemoveRecord(ReflectionPrivate::TTypeRecordOf<T>::Record); }
	TTypeRegistration(const TTypeRegistration&) = delete;
	TTypeRegistration& operator=(const TTypeRegistration&) = delete;
};
