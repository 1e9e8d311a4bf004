// The registration of the library's reflected types with the reflection system, in the compiled-in form
// ("Registration/CompiledInRegistration.h"): the package "/Script/Ostrelle", the struct
// FJsonObjectWrapper and the class UOstrelleDummyObject, with their records, parameter blocks,
// construction functions and accessors; and the library's load-time steps, in the order they must run.
//
// Load time only hands records to the reflection system; the descriptors are built on first use or in
// its pending pass. Every construction function and accessor is lazy and caching: it checks its record
// pointer, calls the engine while that is null, and returns what the record holds. They take no lock of
// their own: the engine functions they call serialise the building.
#include <cstddef>

#include "JsonConversionRules.h"
#include "JsonExportCallbacks.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Objects/Package.h"
#include "OstrelleDummyObject.h"
#include "Registration/CompiledInRegistration.h"
#include "Types/Class.h"

namespace
{
	constexpr const char16_t* PackageName = u"/Script/Ostrelle";

	constinit TRegistrationInfo<UPackage> PackageRecord;
	constinit TRegistrationInfo<UScriptStruct> JsonObjectWrapperRecord;
	constinit TRegistrationInfo<UClass> DummyObjectRecord;

	UObject* ConstructOstrellePackage();

	constexpr FPackageParams PackageParams{
		.Name = "/Script/Ostrelle",
		.SingletonFunctions = nullptr,
		.NumSingletonFunctions = 0,
		.PackageFlags = 0x10,
		.CodeHash = 0x0B4E5257,
		.DeclarationHash = 0xA8B32DC8,
	};

	UObject* ConstructOstrellePackage()
	{
		if (PackageRecord.Second == nullptr)
		{
			ConstructUPackage(PackageRecord.Second, PackageParams);
		}
		return PackageRecord.Second;
	}

	UScriptStruct::ICppStructOps* NewJsonObjectWrapperStructOps()
	{
		return new UScriptStruct::TCppStructOps<FJsonObjectWrapper>();
	}

	constexpr FPropertyParams JsonStringParams{
		.Name = "JsonString",
		.NotifyFunctionName = nullptr,
		.PropertyFlags = static_cast<EPropertyFlags>(0x0010000000000001),
		.Code = EPropertyCode::String,
		.ObjectFlags = static_cast<EObjectFlags>(0x45),
		.Setter = nullptr,
		.Getter = nullptr,
		.ArrayDim = 1,
		.Offset = static_cast<int32>(offsetof(FJsonObjectWrapper, JsonString)),
	};

	constexpr const FPropertyParams* JsonObjectWrapperProperties[] = {&JsonStringParams};

	constexpr FStructParams JsonObjectWrapperParams{
		.OuterFunction = &ConstructOstrellePackage,
		.SuperFunction = nullptr,
		.StructOpsFactory = &NewJsonObjectWrapperStructOps,
		.Name = "JsonObjectWrapper",
		.Properties = JsonObjectWrapperProperties,
		.NumProperties = 1,
		.Size = static_cast<int32>(sizeof(FJsonObjectWrapper)),
		.Alignment = static_cast<int32>(alignof(FJsonObjectWrapper)),
		.ObjectFlags = static_cast<EObjectFlags>(0x45),
		.StructFlags = static_cast<EStructFlags>(0x1),
	};

	// The class registers no native functions.
	void RegisterDummyObjectNativeFunctions()
	{
	}

	UObject* ConstructDummyObject(const FObjectInitializer& Initializer)
	{
		return ::new (Initializer.GetMemory()) UOstrelleDummyObject(Initializer);
	}

	// The class has no constructor for reaching its virtual table alone.
	UObject* ConstructDummyObjectForVTable(FVTableHelper&)
	{
		return nullptr;
	}

	constexpr FConstructFunction DummyObjectDependencies[] = {&ConstructObjectClassForRegistration, &ConstructOstrellePackage};

	constexpr FClassTypeInfo DummyObjectTypeInfo{.bIsAbstract = false};

	constexpr FClassParams DummyObjectParams{
		.ClassNoRegisterFunction = &Z_Construct_UClass_UOstrelleDummyObject_NoRegister,
		.ConfigName = nullptr,
		.TypeInfo = &DummyObjectTypeInfo,
		.Dependencies = DummyObjectDependencies,
		.Functions = nullptr,
		.Properties = nullptr,
		.Interfaces = nullptr,
		.NumDependencies = 2,
		.NumFunctions = 0,
		.NumProperties = 0,
		.NumInterfaces = 0,
		.ClassFlags = static_cast<EClassFlags>(0xA0),
	};

	// Load-time step 1: the package. Its destructor clears the package record when the library unloads.
	struct FPackageRegistration
	{
		FPackageRegistration() { RegisterCompiledInInfo(&ConstructOstrellePackage, PackageName, PackageRecord, FReloadVersion{}); }
		~FPackageRegistration() { UnregisterCompiledInInfo(PackageRecord); }
		FPackageRegistration(const FPackageRegistration&) = delete;
		FPackageRegistration& operator=(const FPackageRegistration&) = delete;
	};
	const FPackageRegistration PackageRegistration;
}

// Load-time step 2: the converter's constants (freed when the library unloads).
const FString JsonConversion::ClassNameField = FString::FromUtf8("_ClassName");
const FName JsonConversion::DateTimeStructName(u"DateTime");

// Load-time step 3: the ISO 8601 export callback, bound with a new delegate handle (unbound at unload).
const ExportValueCallback FJsonObjectConverter::ExportCallback_WriteISO8601Dates =
	ExportValueCallback::CreateStatic(&JsonExportCallbacks::WriteIso8601Date);

namespace
{
	const FCompiledInClassEntry ClassEntries[] = {
		{&Z_Construct_UClass_UOstrelleDummyObject, &Z_Construct_UClass_UOstrelleDummyObject_NoRegister, u"UOstrelleDummyObject", &DummyObjectRecord, {}},
	};
	const FCompiledInStructEntry StructEntries[] = {
		{&FJsonObjectWrapper::StaticStruct, &NewJsonObjectWrapperStructOps, u"JsonObjectWrapper", &JsonObjectWrapperRecord, {}},
	};

	// Load-time step 4: the class and the struct. Its destructor withdraws them (and the objects of the
	// class) when the library unloads, before the code they point into goes away.
	struct FTypesRegistration
	{
		FTypesRegistration() { RegisterCompiledInInfo(PackageName, ClassEntries, 1, StructEntries, 1, nullptr, 0); }
		~FTypesRegistration() { UnregisterCompiledInInfo(ClassEntries, 1, StructEntries, 1, nullptr, 0); }
		FTypesRegistration(const FTypesRegistration&) = delete;
		FTypesRegistration& operator=(const FTypesRegistration&) = delete;
	};
	const FTypesRegistration TypesRegistration;
}

UScriptStruct* Z_Construct_UScriptStruct_FJsonObjectWrapper()
{
	if (JsonObjectWrapperRecord.First == nullptr)
	{
		ConstructUScriptStruct(JsonObjectWrapperRecord.First, JsonObjectWrapperParams);
	}
	return JsonObjectWrapperRecord.First;
}

UScriptStruct* FJsonObjectWrapper::StaticStruct()
{
	if (JsonObjectWrapperRecord.Second == nullptr)
	{
		JsonObjectWrapperRecord.Second = GetStaticStruct(&Z_Construct_UScriptStruct_FJsonObjectWrapper, ConstructOstrellePackage(), u"JsonObjectWrapper");
	}
	return JsonObjectWrapperRecord.Second;
}

template<>
UScriptStruct* StaticStruct<FJsonObjectWrapper>()
{
	return FJsonObjectWrapper::StaticStruct();
}

UOstrelleDummyObject::UOstrelleDummyObject(const FObjectInitializer& Initializer)
	: UObject(Initializer)
{
}

UClass* Z_Construct_UClass_UOstrelleDummyObject()
{
	if (DummyObjectRecord.Second == nullptr)
	{
		ConstructUClass(DummyObjectRecord.Second, DummyObjectParams);
	}
	return DummyObjectRecord.Second;
}

UClass* Z_Construct_UClass_UOstrelleDummyObject_NoRegister()
{
	if (DummyObjectRecord.First == nullptr)
	{
		GetPrivateStaticClassBody(PackageName, u"OstrelleDummyObject", DummyObjectRecord.First, &RegisterDummyObjectNativeFunctions,
			sizeof(UOstrelleDummyObject), alignof(UOstrelleDummyObject), static_cast<EClassFlags>(0x10000000), 0, u"Engine", &ConstructDummyObject,
			&ConstructDummyObjectForVTable, FClassStaticFunctions{&UObject::AddReferencedObjects}, &UObject::StaticClass, &UObject::StaticClass);
	}
	return DummyObjectRecord.First;
}

UClass* UOstrelleDummyObject::StaticClass()
{
	return Z_Construct_UClass_UOstrelleDummyObject_NoRegister();
}

template<>
UClass* StaticClass<UOstrelleDummyObject>()
{
	return Z_Construct_UClass_UOstrelleDummyObject_NoRegister();
}
