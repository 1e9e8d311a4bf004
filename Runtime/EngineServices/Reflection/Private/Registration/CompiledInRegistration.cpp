/*
 * Turns the static parameter records of compiled-in types into packages, structs and classes, and
 * withdraws them again. The register functions just record entries with the registry; building
 * happens when the construct functions run. Those return at once if their out pointer is set,
 * otherwise they translate the parameters into a type description and pass it to FTypeBuilder. A
 * class takes two steps: GetPrivateStaticClassBody builds it without members, and ConstructUClass
 * adds members and flags. The object system's lock is held while other construction functions are
 * called, and these may come back here, so it must allow the same thread to take it again.
 */
#include "Registration/CompiledInRegistration.h"

#include <mutex>

#include "Declaration/PropertyTypeInfo.h"
#include "Declaration/TypeBuilder.h"
#include "Objects/ObjectSystem.h"
#include "Registration/CompiledInRegistry.h"

namespace
{
	// Covers the kinds whose size and accessors follow from the code alone. The references are to
	// static objects, so descriptions can point at them without a copy.
	const FPropertyTypeInfo& TypeInfoOf(EPropertyCode Code)
	{
		switch (Code)
		{
		case EPropertyCode::Bool:
			return TPropertyTypeInfo<bool>;
		case EPropertyCode::Int8:
			return TPropertyTypeInfo<int8>;
		case EPropertyCode::Int16:
			return TPropertyTypeInfo<int16>;
		case EPropertyCode::Int32:
			return TPropertyTypeInfo<int32>;
		case EPropertyCode::Int64:
			return TPropertyTypeInfo<int64>;
		case EPropertyCode::UInt8:
			return TPropertyTypeInfo<uint8>;
		case EPropertyCode::UInt16:
			return TPropertyTypeInfo<uint16>;
		case EPropertyCode::UInt32:
			return TPropertyTypeInfo<uint32>;
		case EPropertyCode::UInt64:
			return TPropertyTypeInfo<uint64>;
		case EPropertyCode::Float:
			return TPropertyTypeInfo<float>;
		case EPropertyCode::Double:
			return TPropertyTypeInfo<double>;
		case EPropertyCode::Name:
			return TPropertyTypeInfo<FName>;
		case EPropertyCode::Text:
			return TPropertyTypeInfo<FText>;
		case EPropertyCode::String:
			return TPropertyTypeInfo<FString>;
		// These two depend on a particular type and are handled by TypeInfoOfDescriptor, so
		// reaching this function with them is an error like an unknown code. Nothing is returned
		// after the fatal log, which therefore must not return.
		case EPropertyCode::Struct:
		case EPropertyCode::Object:
			break;
		}
		FLog::WriteFatalf(LogReflection, u"Unknown property kind code 0x%x", static_cast<uint32>(Code));
	}

	UObject* GetObjectPointer(const void* Value)
	{
		return *static_cast<UObject* const*>(Value);
	}

	void SetObjectPointer(void* Value, UObject* Object)
	{
		*static_cast<UObject**>(Value) = Object;
	}

	// The type information of a struct or object property, from the descriptor its type function gives.
	FPropertyTypeInfo TypeInfoOfDescriptor(const FPropertyParams& Params)
	{
		OSTRELLE_CHECKF(Params.TypeFunction != nullptr, u"The property %s names no type function", Params.Name);
		// May build the type on the spot if it doesn't exist yet.
		UObject* Descriptor = Params.TypeFunction();
		FPropertyTypeInfo Info;
		Info.TypeDescriptor = static_cast<UField*>(Descriptor);
		if (Params.Code == EPropertyCode::Struct)
		{
			OSTRELLE_CHECKF(Descriptor != nullptr && Descriptor->IsA(UScriptStruct::StaticClass()), u"The type of %s is not a struct", Params.Name);
			Info.Kind = EPropertyKind::Struct;
			// The member occupies the struct's full size inside its owner, whereas an object
			// member below is just a pointer, whatever the size of its class.
			Info.Size = static_cast<UScriptStruct*>(Descriptor)->GetStructureSize();
			Info.Alignment = static_cast<UScriptStruct*>(Descriptor)->GetMinAlignment();
		}
		else
		{
			OSTRELLE_CHECKF(Descriptor != nullptr && Descriptor->IsA(UClass::StaticClass()), u"The type of %s is not a class", Params.Name);
			Info.Kind = EPropertyKind::Object;
			Info.Size = static_cast<int32>(sizeof(UObject*));
			Info.Alignment = static_cast<int32>(alignof(UObject*));
			Info.ObjectAccessors = {&GetObjectPointer, &SetObjectPointer};
		}
		return Info;
	}

	// A type description of compiled-in parameters, with the texts and type information it points to.
	struct FDescriptionOfParams
	{
		FTypeDescription Description;
		FString Name;
		FString Package;
		TArray<FString> MemberNames;
		TArray<FPropertyTypeInfo> MemberTypes;

		FDescriptionOfParams(ETypeDescriptionKind Kind, FString InName, FString InPackage)
			: Name(std::move(InName))
			, Package(std::move(InPackage))
		{
			// Description points into this object's own strings and arrays. It must not be used
			// after the object is gone, and a copy of the object would still point at the
			// original's texts, so the callers keep it as a local until the builder is done.
			Description.Kind = Kind;
			Description.Name = Name.GetChars();
			Description.Package = Package.GetChars();
		}

		// Call this at most once per object: a second call could make the arrays grow and move the
		// names and types that earlier members point to.
		void AddMembers(const FPropertyParams* const* Properties, int32 NumProperties)
		{
			// Reserved, so that the members' pointers into them stay valid.
			MemberNames.Reserve(NumProperties);
			// An upper limit, since just the struct and object members take an entry.
			MemberTypes.Reserve(NumProperties);
			for (int32 Index = 0; Index < NumProperties; ++Index)
			{
				const FPropertyParams& Params = *Properties[Index];
				OSTRELLE_CHECKF(Params.Setter == nullptr && Params.Getter == nullptr, u"The property %s of %s has accessors, which are not supported",
					Params.Name, Name);
				MemberNames.Add(FString::FromUtf8(Params.Name));
				// The reference is good until the next Emplace, which may move the members, so it
				// is fetched anew in each round.
				FMemberDescription& Member = Description.Members[Description.Members.Emplace()];
				Member.Name = MemberNames.Last().GetChars();
				if (Params.Code == EPropertyCode::Struct || Params.Code == EPropertyCode::Object)
				{
					Member.Type = &MemberTypes[MemberTypes.Add(TypeInfoOfDescriptor(Params))];
				}
				else
				{
					Member.Type = &TypeInfoOf(Params.Code);
				}
				Member.Offset = Params.Offset;
				Member.ArrayDim = Params.ArrayDim;
				Member.PropertyFlags = Params.PropertyFlags;
				Member.FieldFlags = Params.ObjectFlags;
			}
		}
	};

	// Gives the key under which a type's descriptors were built. The builder is passed the address
	// of the out pointer, which equals the record's address as long as First is the record's first
	// member; moving it would make DestroyOwnedBy look for the wrong owner.
	template<class DescriptorType>
	const void* OwnerOf(const TRegistrationInfo<DescriptorType>& Info)
	{
		return &Info;
	}
}

UObject* ConstructObjectClassForRegistration()
{
	return UObject::StaticClass();
}

void RegisterCompiledInInfo(FConstructFunction PackageFunction, const char16_t*, TRegistrationInfo<UPackage>& Info, const FReloadVersion&)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FCompiledInRegistry::AddPackage(PackageFunction, Info);
}

void RegisterCompiledInInfo(const char16_t*, const FCompiledInClassEntry* Classes, int32 NumClasses, const FCompiledInStructEntry* Structs,
	int32 NumStructs, const FCompiledInEnumEntry* Enums, int32 NumEnums)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FCompiledInRegistry::AddTypes(Classes, NumClasses, Structs, NumStructs, Enums, NumEnums);
}

// Drops the entry and clears the record's pointers. The package object itself is not destroyed
// here.
void UnregisterCompiledInInfo(TRegistrationInfo<UPackage>& Info)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	FCompiledInRegistry::RemovePackage(Info);
}

void UnregisterCompiledInInfo(const FCompiledInClassEntry* Classes, int32 NumClasses, const FCompiledInStructEntry* Structs, int32 NumStructs,
	const FCompiledInEnumEntry* Enums, int32 NumEnums)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	// Entries go first, so that a later pass over the pending ones can't call construction
	// functions of types that are being withdrawn.
	FCompiledInRegistry::RemoveTypes(Classes, Structs, Enums);
	const auto Withdraw = [](auto& Info) {
		// After shutdown the object system is no longer asked to destroy anything, and with both
		// pointers null nothing was built. The pointers are cleared either way, so that a later
		// construct call doesn't return a stale descriptor.
		if (!FObjectSystem::IsShutDown() && (Info.First != nullptr || Info.Second != nullptr))
		{
			FTypeBuilder::DestroyOwnedBy(FObjectSystem::Get(), OwnerOf(Info));
		}
		Info.First = nullptr;
		Info.Second = nullptr;
	};
	// Classes first: their objects may hold values of the structs.
	for (int32 Index = 0; Index < NumClasses; ++Index)
	{
		Withdraw(*Classes[Index].Info);
	}
	for (int32 Index = 0; Index < NumStructs; ++Index)
	{
		Withdraw(*Structs[Index].Info);
	}
	for (int32 Index = 0; Index < NumEnums; ++Index)
	{
		Withdraw(*Enums[Index].Info);
	}
}

void ConstructUPackage(UPackage*& OutPackage, const FPackageParams& Params)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	if (OutPackage != nullptr)
	{
		return;
	}
	UPackage* Package = FObjectSystem::Get().FindOrCreatePackage(FName(FString::FromUtf8(Params.Name)));
	FCompiledInRegistry::SetPackageFacts(Package, Params);
	// Set before the singleton functions run: if one of them asks for its package, the nested call
	// finds the pointer and returns instead of starting the package over.
	OutPackage = Package;
	for (int32 Index = 0; Index < Params.NumSingletonFunctions; ++Index)
	{
		Params.SingletonFunctions[Index]();
	}
}

void ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	if (OutStruct != nullptr)
	{
		return;
	}
	OSTRELLE_CHECK(Params.OuterFunction != nullptr && Params.StructOpsFactory != nullptr);
	// The package comes first because its name is part of the description.
	UObject* Package = Params.OuterFunction();
	FDescriptionOfParams Built(ETypeDescriptionKind::Struct, FString::FromUtf8(Params.Name), Package->GetName());
	FTypeDescription& Description = Built.Description;
	Description.Size = Params.Size;
	Description.Alignment = Params.Alignment;
	Description.ObjectFlags = Params.ObjectFlags;
	Description.StructFlags = Params.StructFlags;
	Description.CreateStructOps = Params.StructOpsFactory;
	if (Params.SuperFunction != nullptr)
	{
		Description.Super = static_cast<UField*>(Params.SuperFunction());
	}
	// Struct and object members call their type functions here, so building one struct can lead to
	// building the types it uses.
	Built.AddMembers(Params.Properties, Params.NumProperties);
	// The record's address identifies the registration that withdraws the struct.
	OutStruct = static_cast<UScriptStruct*>(FTypeBuilder::Build(FObjectSystem::Get(), Description, &OutStruct));
}

void ConstructUClass(UClass*& OutClass, const FClassParams& Params)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	if (OutClass != nullptr)
	{
		return;
	}
	OSTRELLE_CHECK(Params.ClassNoRegisterFunction != nullptr);
	for (int32 Index = 0; Index < Params.NumDependencies; ++Index)
	{
		Params.Dependencies[Index]();
	}
	// Fetches the class that the first step built; from here on it is completed in place, not
	// built again.
	UClass* Class = Params.ClassNoRegisterFunction();
	OSTRELLE_CHECKF(Params.NumFunctions == 0 && Params.NumInterfaces == 0, u"The class %s lists functions or interfaces, which are not reflected",
		Class->GetFName());
	// Without type information the class counts as not abstract.
	const bool bIsAbstract = Params.TypeInfo != nullptr && Params.TypeInfo->bIsAbstract;
	FCompiledInRegistry::CompleteClass(Class, Params.ClassFlags | (bIsAbstract ? EClassFlags::Abstract : EClassFlags::None), Params.ConfigName);
	// With no properties there is nothing to add, and the layout stays as first built.
	if (Params.NumProperties > 0)
	{
		FDescriptionOfParams Members(ETypeDescriptionKind::Class, Class->GetName(), Class->GetOuter()->GetName());
		Members.Description.Size = Class->GetStructureSize();
		Members.AddMembers(Params.Properties, Params.NumProperties);
		FTypeBuilder::AddMembersAndRelink(Class, Members.Description);
	}
	// Set last, so that a non-null pointer means the class has its flags and members.
	OutClass = Class;
}

// Runs the construction function and checks the result against the expected package and name, so
// that a mismatched set of arguments stops here and doesn't hand out the wrong struct.
UScriptStruct* GetStaticStruct(UScriptStruct* (*ConstructFunction)(), UObject* Package, const char16_t* Name)
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	OSTRELLE_LOG(LogReflection, Verbose, u"GetStaticStruct: %s in %s", Name, Package->GetName());
	UScriptStruct* Struct = ConstructFunction();
	OSTRELLE_CHECKF(Struct != nullptr && Struct->GetOuter() == Package && Struct->GetFName() == FName(Name),
		u"The construction function of %s did not build it in %s", Name, Package->GetName());
	return Struct;
}

// Builds the class without its members, which is enough for other types to refer to it. The super
// and within classes are obtained first, since the description needs their descriptors; either
// function may be null.
void GetPrivateStaticClassBody(const char16_t* PackageName, const char16_t* Name, UClass*& ReturnClass, void (*RegisterNativeFunctions)(),
	uint32 Size, uint32 Alignment, EClassFlags ClassFlags, uint64 CastFlags, const char16_t* ConfigName, FClassConstructor ClassConstructor,
	FVTableHelperConstructorCaller VTableHelperConstructorCaller, FClassStaticFunctions StaticFunctions, UClass* (*SuperClassFunction)(),
	UClass* (*WithinClassFunction)())
{
	std::lock_guard Lock(FObjectSystem::GetLock());
	if (ReturnClass != nullptr)
	{
		return;
	}
	// The texts are copied into the description's owner, which frees them on return.
	FDescriptionOfParams Built(ETypeDescriptionKind::Class, FString(Name), FString(PackageName));
	FTypeDescription& Description = Built.Description;
	Description.Size = static_cast<int32>(Size);
	Description.Alignment = static_cast<int32>(Alignment);
	Description.ClassFlags = ClassFlags;
	Description.CastFlags = CastFlags;
	Description.ConfigName = ConfigName;
	Description.ClassConstructor = ClassConstructor;
	Description.VTableHelperConstructorCaller = VTableHelperConstructorCaller;
	Description.StaticFunctions = StaticFunctions;
	Description.Super = SuperClassFunction != nullptr ? SuperClassFunction() : nullptr;
	Description.Within = WithinClassFunction != nullptr ? WithinClassFunction() : nullptr;
	// The record's address (its First pointer comes first) identifies the registration that withdraws
	// the class.
	ReturnClass = static_cast<UClass*>(FTypeBuilder::Build(FObjectSystem::Get(), Description, &ReturnClass));
	// Runs after ReturnClass is set, so the function can already reach the class through it.
	if (RegisterNativeFunctions != nullptr)
	{
		RegisterNativeFunctions();
	}
}
