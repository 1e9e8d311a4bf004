// The converter as an engine module: this program does not link libOstrelle.so. It loads it through the
// module manager, reaches its types through the reflection system and its functions through their
// exported symbols, and unloads it again.
#include <dlfcn.h>

#include <cstddef>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Diagnostics/LogCapture.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Modules/ModuleManager.h"
#include "Objects/ObjectGlobals.h"
#include "Objects/Package.h"
#include "OstrelleDummyObject.h"
#include "Properties/Property.h"
#include "Types/CoreStructs.h"

namespace
{
	// Loading, the path query and unloading all use this one name, so they refer to the same entry
	// in the manager.
	const FString ModuleName(u"Ostrelle");

	// The converter's exported functions and data, by their names under the Itanium C++ ABI; the types
	// come from the declarations in its headers.
	struct FSymbol
	{
		// The exact string given to dlsym, so a function's entry must follow its signature. In
		// WrapperStaticStruct, 18 and 12 are the lengths of FJsonObjectWrapper and StaticStruct,
		// and the final v means no parameters.
		const char* Name;
	};
	constexpr FSymbol WrapperStaticStruct{"_ZN18FJsonObjectWrapper12StaticStructEv"};
	constexpr FSymbol StaticStructOfWrapper{"_Z12StaticStructI18FJsonObjectWrapperEP13UScriptStructv"};
	constexpr FSymbol ConstructWrapperStruct{"_Z44Z_Construct_UScriptStruct_FJsonObjectWrapperv"};
	constexpr FSymbol ConstructDummyClass{"_Z39Z_Construct_UClass_UOstrelleDummyObjectv"};
	constexpr FSymbol ConstructDummyClassNoRegister{"_Z50Z_Construct_UClass_UOstrelleDummyObject_NoRegisterv"};
	constexpr FSymbol DummyStaticClass{"_ZN20UOstrelleDummyObject11StaticClassEv"};
	constexpr FSymbol StaticClassOfDummy{"_Z11StaticClassI20UOstrelleDummyObjectEP6UClassv"};
	// Names a data member and not a function: the address found is that of the delegate object
	// itself, so it is fetched as a pointer to ExportValueCallback.
	constexpr FSymbol Iso8601Callback{"_ZN20FJsonObjectConverter32ExportCallback_WriteISO8601DatesE"};
	// The parameter types are part of the name: the run "lli" stands for long, long, int. Changing
	// a parameter's type in the header changes the symbol, and the lookup then finds nothing. A
	// changed return type would go unnoticed, because the name of an ordinary function does not
	// include it.
	constexpr FSymbol StructToJsonTextSymbol{
		"_ZN20FJsonObjectConverter25UStructToJsonObjectStringEPK7UStructPKvR7FStringlliPK9TDelegateIF10TSharedPtrI10FJsonValueEP9FPropertyS4_EEb"};
	constexpr FSymbol JsonTextToStructSymbol{"_ZN20FJsonObjectConverter25JsonObjectStringToUStructERK7FStringPK7UStructPvllbP5FTextPK9"
									   "TDelegateIFb10TSharedPtrI10FJsonValueEP9FPropertyS6_EE"};
	// Has no mangling, so the library must export it with C linkage.
	constexpr FSymbol InitializeModuleSymbol{"InitializeModule"};

	using FDescriptorFunction = UScriptStruct* (*)();
	using FClassFunction = UClass* (*)();

	// A reference of this program to the loaded library, through which it resolves symbols. Released
	// before the module unloads, so that the module manager's close is the last one.
	class FLibraryReference
	{
	public:
		// RTLD_NOLOAD never brings the library in. It yields a handle, and one more reference,
		// only if the library is already in the process, so a null handle means that it is not
		// loaded.
		explicit FLibraryReference(const FString& LibraryPath)
			: Handle(dlopen(LibraryPath.ToUtf8().c_str(), RTLD_NOW | RTLD_NOLOAD))
		{
		}
		~FLibraryReference()
		{
			if (Handle != nullptr)
			{
				dlclose(Handle);
			}
		}
		// A copy would hold the same handle and close it a second time, taking away a reference
		// that belongs to someone else.
		FLibraryReference(const FLibraryReference&) = delete;
		FLibraryReference& operator=(const FLibraryReference&) = delete;

		bool IsLoaded() const { return Handle != nullptr; }

		template<class T>
		T Get(FSymbol Symbol) const
		{
			// The null check matters because glibc defines RTLD_DEFAULT as a null handle: dlsym
			// would then search the whole program instead of failing.
			void* Address = Handle != nullptr ? dlsym(Handle, Symbol.Name) : nullptr;
			// ASSERT_NE needs a function returning void, so a missing symbol is recorded as a
			// failure here and null goes back to the caller.
			EXPECT_NE(Address, nullptr) << Symbol.Name;
			// Nothing checks T against the symbol. The caller must name the function type or
			// object pointer that the library really exports.
			return reinterpret_cast<T>(Address);
		}

	private:
		void* Handle;
	};

	// A struct of this program, converted by the loaded library.
	struct FModuleTestSave
	{
		int32 Level = 0;
		FString Title;
		FDateTime SavedAt;

		// The library knows nothing of this type at compile time and sees it through this
		// description alone. The order of the Property calls is also the order of the keys in the
		// JSON text that the export test expects.
		static void DescribeType(TStructDescriber<FModuleTestSave>& Type)
		{
			Type.Name(u"ModuleTestSave").Package(u"/Script/OstrelleModuleTests");
			Type.Property(u"Level", &FModuleTestSave::Level);
			Type.Property(u"Title", &FModuleTestSave::Title);
			Type.Property(u"SavedAt", &FModuleTestSave::SavedAt);
		}
	};

	// Only finds and never builds, so it gives null until something has created the package.
	// Restricting the search to UPackage's class is what makes the downcast valid.
	UPackage* FindOstrellePackage()
	{
		return static_cast<UPackage*>(FindObjectByName(UPackage::StaticClass(), nullptr, FName(u"/Script/Ostrelle")));
	}

	// Each test loads the module into a manager of its own and unloads it at the end.
	class OstrelleModule : public testing::Test
	{
	protected:
		void SetUp() override
		{
			Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_CONVERTER_MODULE_DIR));
			Module = Manager.LoadModule(ModuleName);
			// A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
			// Module without checking it. TearDown still runs.
			ASSERT_NE(Module, nullptr);
			LibraryPath = Manager.GetModuleLibraryPath(ModuleName);
		}

		void TearDown() override
		{
			// After a failed load there is nothing to unload, and the expectation below would only
			// add a second failure.
			if (Manager.IsModuleLoaded(ModuleName))
			{
				EXPECT_TRUE(Manager.UnloadModule(ModuleName));
			}
		}

		FModuleManager Manager;
		// Belongs to Manager, and must not be used once the module has been unloaded.
		IEngineModule* Module = nullptr;
		// Kept as a copy because the unloading test still needs the path when the manager no
		// longer lists the module.
		FString LibraryPath;
	};
}

TEST_F(OstrelleModule, LoadingRegistersRecordsAndTheTypesAreBuiltOnFirstLookup)
{
	// Load time handed records over; nothing is built until a lookup runs the pending pass.
	UPackage* Package = FindOstrellePackage();
	// On the first load in a process there is no package yet. An earlier test leaves one behind,
	// since unloading keeps it, and then the two types must still be absent from it.
	if (Package != nullptr)
	{
		EXPECT_EQ(FindObjectByName(UScriptStruct::StaticClass(), Package, FName(u"JsonObjectWrapper")), nullptr);
		EXPECT_EQ(FindObjectByName(UClass::StaticClass(), Package, FName(u"OstrelleDummyObject")), nullptr);
	}
	// Unlike FindObjectByName above, this lookup builds what is pending, so it has to come after
	// the checks for absence.
	EXPECT_NE(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper")), nullptr);
	EXPECT_NE(UClass::TryFindTypeSlow<UClass>(FString(u"OstrelleDummyObject")), nullptr);
	EXPECT_NE(FindOstrellePackage(), nullptr);
}

TEST_F(OstrelleModule, RegistersThePackageTheStructWithItsOnePropertyAndTheClass)
{
	// The two lookups come first because they cause the package and both types to be built; the
	// package search below relies on that.
	UScriptStruct* Struct = UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper"));
	UClass* Class = UClass::TryFindTypeSlow<UClass>(FString(u"OstrelleDummyObject"));
	ASSERT_NE(Struct, nullptr);
	ASSERT_NE(Class, nullptr);

	UPackage* Package = FindOstrellePackage();
	ASSERT_NE(Package, nullptr);
	// Flags and hashes are compared with literal numbers, so a change in what the library
	// registers shows up here even if its headers changed along with it.
	EXPECT_EQ(Package->GetPackageFlags(), 0x10u);
	EXPECT_EQ(Package->GetCodeHash(), 0x0B4E5257u);
	EXPECT_EQ(Package->GetDeclarationHash(), 0xA8B32DC8u);

	EXPECT_EQ(Struct->GetPathName(), FString(u"/Script/Ostrelle.JsonObjectWrapper"));
	EXPECT_EQ(Struct->GetOuter(), Package);
	EXPECT_EQ(static_cast<uint32>(Struct->GetFlags()), 0x45u);
	EXPECT_EQ(static_cast<uint32>(Struct->GetStructFlags()), 0x1u);
	EXPECT_EQ(Struct->GetSuperStruct(), nullptr);
	// The left side was compiled into the library, the right side into this program. They must
	// agree, because the export test below reserves raw storage using this program's sizeof.
	EXPECT_EQ(Struct->GetStructureSize(), static_cast<int32>(sizeof(FJsonObjectWrapper)));
	EXPECT_EQ(Struct->GetMinAlignment(), static_cast<int32>(alignof(FJsonObjectWrapper)));
	ASSERT_EQ(Struct->GetProperties().Num(), 1);
	const FProperty* JsonString = Struct->GetProperties()[0];
	EXPECT_EQ(JsonString->GetFName(), FName(u"JsonString"));
	EXPECT_EQ(JsonString->GetKind(), EPropertyKind::String);
	EXPECT_EQ(static_cast<uint64>(JsonString->GetPropertyFlags()), 0x0010000000000001u);
	EXPECT_EQ(static_cast<uint32>(JsonString->GetFlags()), 0x45u);
	EXPECT_EQ(JsonString->GetArrayDim(), 1);
	EXPECT_EQ(JsonString->GetOffset(), static_cast<int32>(offsetof(FJsonObjectWrapper, JsonString)));

	const UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
	using EOps = EStructOpsCapabilities;
	// Equality instead of a mask test: a capability that is gained fails just as one that is lost.
	EXPECT_EQ(Ops->GetCapabilities(), EOps::Copy | EOps::ExportTextItem | EOps::ImportTextItem | EOps::PostSerialize);
	EXPECT_EQ(Ops->GetComputedPropertyFlags(), EPropertyFlags::None);
	EXPECT_EQ(Ops->GetSize(), static_cast<int32>(sizeof(FJsonObjectWrapper)));

	EXPECT_EQ(Class->GetPathName(), FString(u"/Script/Ostrelle.OstrelleDummyObject"));
	EXPECT_EQ(Class->GetOuter(), Package);
	EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
	EXPECT_EQ(Class->GetWithinClass(), UObject::StaticClass());
	// The two parts make 0x100000A0, and any additional flag fails the comparison.
	EXPECT_EQ(static_cast<uint32>(Class->GetClassFlags()), 0x10000000u | 0xA0u);
	EXPECT_EQ(Class->GetCastFlags(), 0u);
	EXPECT_EQ(Class->GetConfigName(), FName(u"Engine"));
	EXPECT_EQ(Class->GetStructureSize(), static_cast<int32>(sizeof(UObject)));
	EXPECT_EQ(Class->GetMinAlignment(), static_cast<int32>(alignof(UObject)));
	EXPECT_TRUE(Class->GetProperties().IsEmpty());
	// Compares addresses, so the library and this program must both resolve to the same UObject
	// function.
	EXPECT_EQ(Class->GetStaticFunctions().AddReferencedObjects, &UObject::AddReferencedObjects);
	ASSERT_NE(Class->GetVTableHelperConstructorCaller(), nullptr);
	FVTableHelper Helper;
	EXPECT_EQ(Class->GetVTableHelperConstructorCaller()(Helper), nullptr);
	UObject* Object = StaticAllocateObject(Class, nullptr);
	EXPECT_EQ(Object->GetClass(), Class);
	DestroyObject(Object);
}

TEST_F(OstrelleModule, AccessorsReturnOneDescriptorAndStaticStructLooksItUpOnce)
{
	// As a local of the test body it is destroyed before TearDown runs, which gives the release
	// order the class needs.
	const FLibraryReference Library(LibraryPath);
	ASSERT_TRUE(Library.IsLoaded());
	const ELogVerbosity Verbosity = LogReflection.GetVerbosity();
	// The lookups are counted through a verbose log message, so the level has to be raised before
	// the first StaticStruct call. The log category is shared by the process, hence the saved
	// value is put back afterwards.
	LogReflection.SetVerbosity(ELogVerbosity::Verbose);
	FLogCapture Capture;

	const auto StaticStruct = Library.Get<FDescriptorFunction>(WrapperStaticStruct);
	UScriptStruct* Struct = StaticStruct();
	ASSERT_NE(Struct, nullptr);
	EXPECT_EQ(StaticStruct(), Struct);
	EXPECT_EQ(Library.Get<FDescriptorFunction>(StaticStructOfWrapper)(), Struct);
	EXPECT_EQ(Library.Get<FDescriptorFunction>(ConstructWrapperStruct)(), Struct);
	EXPECT_EQ(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper")), Struct);
	LogReflection.SetVerbosity(Verbosity);
	// The descriptor was requested five times above, twice through the same accessor. Only the
	// first request may log a lookup, and comparing the whole message keeps other records out of
	// the count.
	int32 Lookups = 0;
	for (const FLogRecord& Record : Capture.GetRecords())
	{
		Lookups += Record.Message == FString(u"GetStaticStruct: JsonObjectWrapper in /Script/Ostrelle") ? 1 : 0;
	}
	EXPECT_EQ(Lookups, 1);

	UClass* Class = Library.Get<FClassFunction>(StaticClassOfDummy)();
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(Library.Get<FClassFunction>(ConstructDummyClassNoRegister)(), Class);
	EXPECT_EQ(Library.Get<FClassFunction>(DummyStaticClass)(), Class);
	EXPECT_EQ(Library.Get<FClassFunction>(ConstructDummyClass)(), Class);
	EXPECT_EQ(Class->GetName(), FString(u"OstrelleDummyObject"));
	EXPECT_EQ(Class->GetOuter()->GetName(), FString(u"/Script/Ostrelle"));
}

TEST_F(OstrelleModule, EachInitializeModuleMakesANewModuleObject)
{
	const FLibraryReference Library(LibraryPath);
	const auto InitializeModule = Library.Get<FInitializeModuleFunction>(InitializeModuleSymbol);
	ASSERT_NE(InitializeModule, nullptr);
	IEngineModule* First = InitializeModule();
	IEngineModule* Second = InitializeModule();
	EXPECT_NE(First, nullptr);
	EXPECT_NE(First, Second);
	EXPECT_NE(First, Module);
	EXPECT_TRUE(First->CanUnloadAtRunTime());
	EXPECT_FALSE(First->KeepsLibraryOpen());
	// Objects made by calling InitializeModule directly are unknown to the manager, so the test
	// has to delete them, and does so while the library holding their code is still loaded.
	delete First;
	delete Second;
	// Loading again hands out the module object the manager keeps.
	EXPECT_EQ(Manager.LoadModule(ModuleName), Module);
	EXPECT_EQ(Manager.GetLoadedModules(), TArray<FString>({ModuleName}));
}

TEST_F(OstrelleModule, ExportsAndImportsAStructWithTheIso8601CallbackBoundFromLoadOn)
{
	const FLibraryReference Library(LibraryPath);
	const auto* Callback = Library.Get<const ExportValueCallback*>(Iso8601Callback);
	ASSERT_NE(Callback, nullptr);
	EXPECT_TRUE(Callback->IsBound());
	// decltype does not evaluate its operand, so the signature comes from the header without this
	// program needing the function at link time.
	const auto StructToJsonText = Library.Get<decltype(&FJsonObjectConverter::UStructToJsonObjectString)>(StructToJsonTextSymbol);
	const auto JsonTextToStruct = Library.Get<decltype(&FJsonObjectConverter::JsonObjectStringToUStruct)>(JsonTextToStructSymbol);
	ASSERT_NE(StructToJsonText, nullptr);
	ASSERT_NE(JsonTextToStruct, nullptr);

	FModuleTestSave Save;
	Save.Level = 7;
	Save.Title = FString(u"Harbour");
	ASSERT_TRUE(FDateTime::ParseIso8601(u"2026-12-21T10:30:00Z", Save.SavedAt));
	FString Json;
	ASSERT_TRUE(StructToJsonText(StaticStruct<FModuleTestSave>(), &Save, Json, 0, 0, 0, Callback, false));
	// Keys start in lower case, so Level becomes "level", and the time gains milliseconds:
	// 10:30:00Z is written as 10:30:00.000Z.
	EXPECT_EQ(Json, FString(u"{\"level\":7,\"title\":\"Harbour\",\"savedAt\":\"2026-12-21T10:30:00.000Z\"}"));

	// Starts from the defaults, level 0 and an empty title, so the values compared below can only
	// come from the import. It also shows that the key "level" finds the property Level again.
	FModuleTestSave Loaded;
	ASSERT_TRUE(JsonTextToStruct(Json, StaticStruct<FModuleTestSave>(), &Loaded, 0, 0, false, nullptr, nullptr));
	EXPECT_EQ(Loaded.Level, 7);
	EXPECT_EQ(Loaded.Title, FString(u"Harbour"));
	EXPECT_EQ(Loaded.SavedAt, Save.SavedAt);

	// The wrapper's own text form, through the struct operations the library registered.
	UScriptStruct* Wrapper = UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper"));
	ASSERT_NE(Wrapper, nullptr);
	// Raw aligned bytes instead of a local variable, so that the descriptor constructs and
	// destroys the value. InitializeStruct must come before any other use, and DestroyStruct must
	// match it, as the array itself destroys nothing.
	alignas(FJsonObjectWrapper) unsigned char Storage[sizeof(FJsonObjectWrapper)];
	Wrapper->InitializeStruct(Storage);
	const char16_t* Cursor = u"{\"a\":[1,true]}";
	EXPECT_TRUE(Wrapper->GetCppStructOps()->ImportTextItem(Cursor, Storage, 0, nullptr, nullptr));
	FString WrapperText;
	EXPECT_TRUE(Wrapper->GetCppStructOps()->ExportTextItem(WrapperText, Storage, nullptr, nullptr, 0, nullptr));
	EXPECT_EQ(WrapperText, FString(u"{\"a\":[1,true]}"));
	Wrapper->DestroyStruct(Storage);
}

TEST_F(OstrelleModule, UnloadingWithdrawsTheTypesAndClosesTheLibraryAndItLoadsAgain)
{
	UClass* Class = UClass::TryFindTypeSlow<UClass>(FString(u"OstrelleDummyObject"));
	ASSERT_NE(Class, nullptr);
	ASSERT_NE(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper")), nullptr);
	{
		// An export on this thread must not keep the library loaded.
		const FLibraryReference Library(LibraryPath);
		// The enclosing block ends Library's reference before UnloadModule is called. Held any
		// longer, it would keep the library in the process and the later check would find it still
		// loaded.
		FModuleTestSave Save;
		FString Json;
		EXPECT_TRUE(Library.Get<decltype(&FJsonObjectConverter::UStructToJsonObjectString)>(StructToJsonTextSymbol)(StaticStruct<FModuleTestSave>(), &Save,
			Json, 0, 0, 0, nullptr, true));
	}
	// Deliberately neither kept nor destroyed: unloading has to remove a living object of the
	// class as well.
	StaticAllocateObject(Class, nullptr);
	// Counted once both types and the object exist. If the count were 100 here, it would have to
	// be 97 after unloading.
	const int32 ObjectsWithModule = GetObjectCount();

	ASSERT_TRUE(Manager.UnloadModule(ModuleName));
	EXPECT_FALSE(Manager.IsModuleLoaded(ModuleName));
	EXPECT_TRUE(Manager.GetLoadedModules().IsEmpty());
	// The temporary reference is destroyed at the end of this statement, so probing does not
	// itself keep the library open.
	EXPECT_FALSE(FLibraryReference(LibraryPath).IsLoaded());
	// Class and the fixture's Module pointer are stale from here on, so the types are looked up by
	// name and the reload returns a new pointer.
	EXPECT_EQ(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper")), nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"OstrelleDummyObject")), nullptr);
	// The struct, the class and the object of it are gone; the package stays.
	EXPECT_EQ(GetObjectCount(), ObjectsWithModule - 3);
	EXPECT_NE(FindOstrellePackage(), nullptr);

	IEngineModule* Reloaded = Manager.LoadModule(ModuleName);
	ASSERT_NE(Reloaded, nullptr);
	UScriptStruct* Struct = UClass::TryFindTypeSlow<UScriptStruct>(FString(u"JsonObjectWrapper"));
	ASSERT_NE(Struct, nullptr);
	// Still one property: loading a second time must build the struct afresh and not append to the
	// earlier description.
	EXPECT_EQ(Struct->GetProperties().Num(), 1);
	EXPECT_NE(UClass::TryFindTypeSlow<UClass>(FString(u"OstrelleDummyObject")), nullptr);
	EXPECT_EQ(FindOstrellePackage()->GetPackageFlags(), 0x10u);
	const FLibraryReference Library(LibraryPath);
	EXPECT_TRUE(Library.Get<const ExportValueCallback*>(Iso8601Callback)->IsBound());
}
