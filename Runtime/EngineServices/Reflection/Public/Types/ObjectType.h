// UObjectType: the descriptor of a reflected object class: a UCompositeType whose super struct is the
// super class, with class flags and the constructor wrapper that builds an object in place.
#pragma once

#include "Objects/ObjectGlobals.h"
#include "Objects/ObjectInitializer.h"
#include "Types/CompositeType.h"

class OSTRELLE_REFLECTION_EXPORT UObjectType : public UCompositeType
{
public:
	UObjectType* GetSuperClass() const { return static_cast<UObjectType*>(GetSuperStruct()); }
	bool IsChildOf(const UObjectType* Base) const { return UCompositeType::IsChildOf(Base); }

	EClassFlags GetClassFlags() const { return ClassFlags; }
	bool HasAnyClassFlags(EClassFlags Flags) const { return EnumHasAnyFlags(ClassFlags, Flags); }

	// Builds an object of this class in place; null for an abstract class.
	FClassConstructor GetClassConstructor() const { return ClassConstructor; }

	// The type descriptor of class T (UObjectType, UScriptStruct or UEnumType) registered under
	// ShortName (ignoring case) in any package, or null. With EFindFirstObjectOptions::ExactClass the
	// descriptor's class must be T's exactly. Runs pending registrations first.
	template<class T>
	static T* TryFindTypeSlow(const FString& ShortName, EFindFirstObjectOptions Options = EFindFirstObjectOptions::None)
	{
		return static_cast<T*>(TryFindTypeSlowImpl(T::StaticClass(), ShortName, Options));
	}

	using FIntrinsicSelf = UObjectType;
	static UObjectType* StaticClass();

protected:
	UObjectType(UObjectType* InSuperClass, int32 InStructureSize, int32 InMinAlignment, EClassFlags InClassFlags, FClassConstructor InClassConstructor);

private:
	friend class FTypeBuilder;
	friend class FObjectSystem;

	static UObject* TryFindTypeSlowImpl(const UObjectType* TypeClass, const FString& ShortName, EFindFirstObjectOptions Options);

	EClassFlags ClassFlags;
	FClassConstructor ClassConstructor;
};

// As CreateObject<T>(Outer, Name, Flags), for an object of Class, which must be T's class or derive from
// it (checked).
template<class T>
T* CreateObject(UObject* Outer, const UObjectType* Class, FName Name = FName(), EObjectFlags Flags = EObjectFlags::NoFlags)
{
	OSTRELLE_CHECK(Class != nullptr && Class->IsChildOf(StaticClass<T>()));
	return static_cast<T*>(StaticAllocateObject(Class, Outer, Name, Flags));
}
