/*
 * Turns a type description into a registered descriptor, or returns the one already registered
 * under the same name, package and kind after checking that both mean the same C++ type. A new
 * descriptor is entered in the object system's TypesByName before its super type and members are
 * resolved, because resolving them can come back here for the same type. Structs and classes
 * collect in StructsToLink and are linked when BuildDepth returns to zero. Destruction goes the
 * other way: the registry entry and the cached pointers are dropped before the objects are
 * destroyed.
 */
#include "Declaration/TypeBuilder.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <utility>

#include "Declaration/TypeRecords.h"
#include "Objects/ObjectSystem.h"
#include "Properties/PropertyFactory.h"
#include "Types/Enum.h"

namespace
{
	// A null type gives an empty identity, which CheckSameType treats as unknown. For a type in an
	// anonymous namespace the address of its type_info is kept as well, because two files can each
	// have an FState mangled as N12_GLOBAL__N_16FStateE and the name alone would make them equal.
	FCppTypeIdentity IdentityOf(const std::type_info* Type)
	{
		if (Type == nullptr)
		{
			return {};
		}
		std::string MangledName = Type->name();
		// The mangling of an anonymous namespace (the same in every translation unit).
		const bool bAnonymous = MangledName.find("_GLOBAL__N_") != std::string::npos;
		return {std::move(MangledName), bAnonymous ? static_cast<const void*>(Type) : nullptr};
	}

	// The C++ spelling of a type, for messages.
	FString CppTypeName(const FCppTypeIdentity& Type)
	{
		int Status = 0;
		// The demangler allocates its result with malloc, so it is released with free. On failure
		// it returns null: the mangled name is used instead, and free does nothing.
		char* Demangled = abi::__cxa_demangle(Type.MangledName.c_str(), nullptr, nullptr, &Status);
		FString Name = FString::FromUtf8(Demangled != nullptr ? Demangled : Type.MangledName.c_str());
		std::free(Demangled);
		return Name;
	}

	UClass* DescriptorClassOf(const FObjectSystem& System, ETypeDescriptionKind Kind)
	{
		switch (Kind)
		{
		case ETypeDescriptionKind::Struct:
			return System.ScriptStructClass;
		case ETypeDescriptionKind::Class:
			return System.ClassClass;
		case ETypeDescriptionKind::Enum:
			return System.EnumClass;
		}
		return nullptr;
	}

	template<class DescriptorType>
	DescriptorType* ResolveSuper(const FTypeDescription& Description, const UClass* DescriptorClass)
	{
		// Having neither source means that there is no super type, which is allowed here;
		// BuildClass rejects it for classes. When both are set, GetSuper wins.
		if (Description.GetSuper == nullptr && Description.Super == nullptr)
		{
			return nullptr;
		}
		UField* Super = Description.GetSuper != nullptr ? Description.GetSuper() : Description.Super;
		OSTRELLE_CHECKF(Super != nullptr && Super->IsA(DescriptorClass), u"The super type of %s is not of its kind", Description.Name);
		// Equal sizes pass, since a derived type that adds no members can be as large as its super
		// type.
		OSTRELLE_CHECKF(static_cast<DescriptorType*>(Super)->GetStructureSize() <= Description.Size, u"The super type of %s is larger than it",
			Description.Name);
		return static_cast<DescriptorType*>(Super);
	}
}

// Owner is stored with a new descriptor and later decides what DestroyOwnedBy removes. When the
// type exists already, its first owner stays and the one passed here is ignored.
UField* FTypeBuilder::Build(FObjectSystem& System, const FTypeDescription& Description, const void* Owner)
{
	OSTRELLE_CHECKF(Description.Name != nullptr && Description.Name[0] != u'\0', u"A type description has no name: call Name() in DescribeType");
	const FName Name(Description.Name);
	const FName PackageName(Description.Package);
	UClass* DescriptorClass = DescriptorClassOf(System, Description.Kind);
	if (const FRegisteredType* Existing = FindRegistered(System, Name, PackageName, DescriptorClass))
	{
		CheckSameType(*Existing, Description);
		return Existing->Type;
	}

	UPackage* Package = System.FindOrCreatePackage(PackageName);
	// Counts nested builds. If building B needs A, the depth goes 1, 2, 1, 0: A is queued when its
	// own build ends, B after it, and both are linked at 0. The nested call therefore returns A
	// registered but not yet linked.
	++System.BuildDepth;
	UField* Built = nullptr;
	switch (Description.Kind)
	{
	case ETypeDescriptionKind::Struct:
		Built = BuildStruct(System, Description, Package, Owner);
		break;
	case ETypeDescriptionKind::Class:
		Built = BuildClass(System, Description, Package, Owner);
		break;
	case ETypeDescriptionKind::Enum:
		Built = BuildEnum(System, Description, Package, Owner);
		break;
	}
	if (--System.BuildDepth == 0)
	{
		for (UStruct* Struct : System.StructsToLink)
		{
			Struct->Link();
		}
		System.StructsToLink.Reset();
	}
	return Built;
}

// The kind must match exactly and the package by name, so a struct and an enum may share a name,
// and so may types of different packages. The result points into the registry's array and must be
// used before anything is added to it.
const FRegisteredType* FTypeBuilder::FindRegistered(FObjectSystem& System, FName Name, FName PackageName, const UClass* DescriptorClass)
{
	if (const TArray<FRegisteredType>* Registered = System.TypesByName.Find(Name))
	{
		for (const FRegisteredType& Entry : *Registered)
		{
			if (Entry.Type->GetClass() == DescriptorClass && Entry.Type->GetOuter()->GetFName() == PackageName)
			{
				return &Entry;
			}
		}
	}
	return nullptr;
}

void FTypeBuilder::CheckSameType(const FRegisteredType& Existing, const FTypeDescription& Description)
{
	// The same C++ type arrives once per library that uses it, each time with its own record and type
	// information, under one mangled name. Descriptions written without a C++ type can only be told apart
	// by size.
	const FCppTypeIdentity Described = IdentityOf(Description.CppType);
	// If either side has no known C++ type, the check falls through to the size comparison below.
	if (Existing.CppType.IsKnown() && Described.IsKnown())
	{
		// Types of one name differ only when each sits in an anonymous namespace of its own file.
		const bool bSameName = Existing.CppType.MangledName == Described.MangledName;
		OSTRELLE_CHECKF(Existing.CppType == Described, u"Two different types are registered as %s: %s and %s%s", Existing.Type->GetPathName(),
			CppTypeName(Existing.CppType), CppTypeName(Described), bSameName ? u" (of another file)" : u"");
		return;
	}
	// An enum passes without a size comparison. The test for it has to come first, because a UEnum
	// is not a UStruct and the cast would be wrong for it.
	const bool bSameSize = Description.Kind == ETypeDescriptionKind::Enum || static_cast<UStruct*>(Existing.Type)->GetStructureSize() == Description.Size;
	OSTRELLE_CHECKF(bSameSize, u"Two different types are registered as %s", Existing.Type->GetPathName());
}

void FTypeBuilder::AddRegistered(FObjectSystem& System, UField* Type, const FTypeDescription& Description, const void* Owner)
{
	// One name holds a list, since packages and kinds can share it.
	System.TypesByName.FindOrAdd(Type->GetFName()).Add(FRegisteredType{Type, Owner, IdentityOf(Description.CppType)});
}

UField* FTypeBuilder::BuildStruct(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner)
{
	OSTRELLE_CHECK(Description.CreateStructOps != nullptr);
	UScriptStruct::ICppStructOps* Ops = Description.CreateStructOps();
	// The operations object reports the size and alignment of the real C++ type; a description
	// that disagrees would make the member range checks in AddMembers meaningless.
	OSTRELLE_CHECK(Ops->GetSize() == Description.Size && Ops->GetAlignment() == Description.Alignment);
	UScriptStruct* Struct = System.CreateIntrinsic<UScriptStruct>(System.ScriptStructClass, Package, FName(Description.Name), Description.ObjectFlags,
		nullptr, Ops, Description.StructFlags);
	// Registered before anything it refers to is resolved, so a member type that refers back finds it.
	AddRegistered(System, Struct, Description, Owner);
	Struct->SuperStruct = ResolveSuper<UScriptStruct>(Description, System.ScriptStructClass);
	AddMembers(Struct, Description);
	// Queued after its members, so a member type that was built on the way stands earlier in the
	// list.
	System.StructsToLink.Add(Struct);
	return Struct;
}

UField* FTypeBuilder::BuildClass(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner)
{
	UClass* Class = System.CreateIntrinsic<UClass>(System.ClassClass, Package, FName(Description.Name), Description.ObjectFlags, nullptr, Description.Size,
		Description.Alignment, Description.ClassFlags, Description.ClassConstructor);
	// Registered this early for the same reason as in BuildStruct: the super type or a member may
	// refer back to this class.
	AddRegistered(System, Class, Description, Owner);
	Class->SuperStruct = ResolveSuper<UClass>(Description, System.ClassClass);
	// Every class built here needs a super class. Object, the root, is made by the object system's
	// bootstrap and does not pass through here.
	OSTRELLE_CHECK(Class->SuperStruct != nullptr);
	// Without an explicit Within class, Object is used, which sets no narrower limit.
	Class->ClassWithin = Description.Within != nullptr ? Description.Within : System.ObjectClass;
	Class->ClassConfigName = Description.ConfigName != nullptr ? FName(Description.ConfigName) : FName();
	Class->ClassCastFlags = Description.CastFlags;
	Class->VTableHelperConstructorCaller = Description.VTableHelperConstructorCaller;
	Class->StaticFunctions = Description.StaticFunctions;
	AddMembers(Class, Description);
	System.StructsToLink.Add(Class);
	return Class;
}

UField* FTypeBuilder::BuildEnum(FObjectSystem& System, const FTypeDescription& Description, UPackage* Package, const void* Owner)
{
	TArray<UEnum::FEntry> Entries;
	Entries.Reserve(Description.Entries.Num());
	for (const FEnumEntryDescription& Entry : Description.Entries)
	{
		Entries.Add(UEnum::FEntry{FName(Entry.Name), Entry.Value});
	}
	// An enum described without a separate declared type name uses its own name.
	FString DeclaredTypeName(Description.DeclaredTypeName != nullptr ? Description.DeclaredTypeName : Description.Name);
	UEnum* Enum = System.CreateIntrinsic<UEnum>(System.EnumClass, Package, FName(Description.Name), Description.ObjectFlags, std::move(DeclaredTypeName),
		std::move(Entries));
	// Nothing is queued for linking: an enum has no super type and no properties to walk.
	AddRegistered(System, Enum, Description, Owner);
	return Enum;
}

void FTypeBuilder::AddMembers(UStruct* Struct, const FTypeDescription& Description)
{
	for (const FMemberDescription& Member : Description.Members)
	{
		const FName MemberName(Member.Name);
		// Only the struct's own properties are compared, so a member may have the same name as one
		// of a super type.
		for (const FProperty* Existing : Struct->GetOwnProperties())
		{
			OSTRELLE_CHECKF(Existing->GetFName() != MemberName, u"%s declares the member %s twice", Description.Name, Member.Name);
		}
		FProperty* Property = FPropertyFactory::CreateMember(Member);
		// The end of a member may touch the end of the type but not pass it: in a type of 24
		// bytes, 8 bytes at offset 16 end at 24 and pass, while 8 bytes at offset 20 end at 28 and
		// fail.
		OSTRELLE_CHECKF(Property->GetOffset() >= 0 && Property->GetOffset() + Property->GetSize() <= Description.Size,
			u"The member %s lies outside %s", Member.Name, Description.Name);
		FPropertyFactory::SetOwnerStruct(Property, Struct);
		Struct->AddOwnProperty(Property);
	}
}

void FTypeBuilder::AddMembersAndRelink(UStruct* Struct, const FTypeDescription& Description)
{
	AddMembers(Struct, Description);
	// The walk from the first build lacks the new members, so the struct is marked as not linked
	// before Link runs again.
	Struct->bLinked = false;
	Struct->Link();
}

// Collects first and destroys afterwards, because Destroy changes the map being walked. Owner must
// not be null: the intrinsic classes and types built on first use are registered with a null owner
// and would all match.
void FTypeBuilder::DestroyOwnedBy(FObjectSystem& System, const void* Owner)
{
	TArray<UField*> Owned;
	for (const auto& Pair : System.TypesByName)
	{
		for (const FRegisteredType& Entry : Pair.Value)
		{
			if (Entry.Owner == Owner)
			{
				Owned.Add(Entry.Type);
			}
		}
	}
	for (UField* Type : Owned)
	{
		Destroy(System, Type);
	}
}

void FTypeBuilder::Destroy(FObjectSystem& System, UField* Type)
{
	TArray<UObject*> Doomed;
	if (Type->IsA(System.ClassClass))
	{
		// Objects of derived classes are collected too. They were all created after the class, and
		// DestroyObjects goes from newest to oldest, so the class descriptor outlives its objects.
		System.CollectOfClass(static_cast<UClass*>(Type), Doomed);
	}
	Doomed.Add(Type);
	if (TArray<FRegisteredType>* Registered = System.TypesByName.Find(Type->GetFName()))
	{
		for (int32 Index = Registered->Num() - 1; Index >= 0; --Index)
		{
			if ((*Registered)[Index].Type == Type)
			{
				Registered->RemoveAt(Index);
			}
		}
		// A name with no types left is removed, so the map holds no empty lists.
		if (Registered->IsEmpty())
		{
			System.TypesByName.Remove(Type->GetFName());
		}
	}
	// Has to happen before the descriptor is destroyed; a record that still cached it would hand
	// out a dangling pointer from GetOrBuild.
	TypeRecords::ForgetDescriptor(Type);
	System.DestroyObjects(std::move(Doomed));
}
