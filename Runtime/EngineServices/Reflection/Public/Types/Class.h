// UClass: the descriptor of a reflected object class: a UStruct whose super struct is the
// super class, with class flags and the constructor wrapper that builds an object in place.
#pragma once

#include "Objects/ObjectGlobals.h"
#include "Objects/ObjectInitializer.h"
#include "Types/Struct.h"

class FReferenceCollector;

// The tag of the constructor a class may offer for making an object only to reach its virtual table.
struct FVTableHelper
{
};
// Makes such an object of one class, or returns null for a class without that constructor.
using FVTableHelperConstructorCaller = UObject* (*)(FVTableHelper& Helper);

// Class-wide functions, kept with the class.
struct FClassStaticFunctions
{
	// Reports the objects an object of the class refers to (UObject::AddReferencedObjects by default).
	void (*AddReferencedObjects)(UObject* Object, FReferenceCollector& Collector) = nullptr;
};

class OSTRELLE_REFLECTION_EXPORT UClass : public UStruct
{
public:
	UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
	bool IsChildOf(const UClass* Base) const { return UStruct::IsChildOf(Base); }

	EClassFlags GetClassFlags() const { return ClassFlags; }
	bool HasAnyClassFlags(EClassFlags Flags) const { return EnumHasAnyFlags(ClassFlags, Flags); }

	// Builds an object of this class in place; null for an abstract class.
	FClassConstructor GetClassConstructor() const { return ClassConstructor; }

	// The class an object of this class is meant to live inside (UObject's class: any outer); kept as
	// registered, not checked when objects are created.
	UClass* GetWithinClass() const { return ClassWithin; }
	// The name of the configuration the class reads its defaults from; None for none.
	FName GetConfigName() const { return ClassConfigName; }
	// Bits the registering code uses to tell classes apart quickly; kept as given (0 when none).
	uint64 GetCastFlags() const { return ClassCastFlags; }
	FVTableHelperConstructorCaller GetVTableHelperConstructorCaller() const { return VTableHelperConstructorCaller; }
	const FClassStaticFunctions& GetStaticFunctions() const { return StaticFunctions; }

	// The type descriptor of class T (UClass, UScriptStruct or UEnum) registered under
	// ShortName (ignoring case) in any package, or null. With EFindFirstObjectOptions::ExactClass the
	// descriptor's class must be T's exactly. Runs pending registrations first.
	template<class T>
	static T* TryFindTypeSlow(const FString& ShortName, EFindFirstObjectOptions Options = EFindFirstObjectOptions::None)
	{
		return static_cast<T*>(TryFindTypeSlowImpl(T::StaticClass(), ShortName, Options));
	}

	using FIntrinsicSelf = UClass;
	static UClass* StaticClass();

protected:
	UClass(UClass* InSuperClass, int32 InStructureSize, int32 InMinAlignment, EClassFlags InClassFlags, FClassConstructor InClassConstructor);

private:
	friend class FTypeBuilder;
	friend class FObjectSystem;
	friend class FCompiledInRegistry;

	static UObject* TryFindTypeSlowImpl(const UClass* TypeClass, const FString& ShortName, EFindFirstObjectOptions Options);

	EClassFlags ClassFlags;
	FClassConstructor ClassConstructor;
	UClass* ClassWithin = nullptr;
	FName ClassConfigName;
	uint64 ClassCastFlags = 0;
	FVTableHelperConstructorCaller VTableHelperConstructorCaller = nullptr;
	FClassStaticFunctions StaticFunctions;
};

// As CreateObject<T>(Outer, Name, Flags), for an object of Class, which must be T's class or derive from
// it (checked).
template<class T>
T* CreateObject(UObject* Outer, const UClass* Class, FName Name = FName(), EObjectFlags Flags = EObjectFlags::NoFlags)
{
	OSTRELLE_CHECK(Class != nullptr && Class->IsChildOf(StaticClass<T>()));
	return static_cast<T*>(StaticAllocateObject(Class, Outer, Name, Flags));
}
