#include <gtest/gtest.h>

#include "Diagnostics/LogCapture.h"
#include "Modules/DefaultModuleImpl.h"
#include "Modules/ModuleManager.h"

namespace
{
	// The one Error line of a failed load.
	FString LoadFailure(FModuleManager& Manager, const FString& ModuleName)
	{
		FLogCapture Capture;
		EXPECT_EQ(Manager.LoadModule(ModuleName), nullptr);
		EXPECT_FALSE(Manager.IsModuleLoaded(ModuleName));
		EXPECT_EQ(Capture.GetRecords().size(), 1u);
		if (Capture.GetRecords().empty())
		{
			return FString();
		}
		EXPECT_EQ(Capture.GetRecords()[0].Category, FString(u"LogModules"));
		EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Error);
		return Capture.GetRecords()[0].Message;
	}
}

TEST(ModuleManager, AMissingLibraryIsAnErrorNamingTheFile)
{
	FModuleManager Manager;
	Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_TEST_MODULE_DIR));
	EXPECT_EQ(LoadFailure(Manager, FString(u"NoSuchModule")),
		FString(u"Module NoSuchModule: no library libNoSuchModule.so next to the program or on the search path"));
	EXPECT_TRUE(Manager.GetLoadedModules().IsEmpty());
}

TEST(ModuleManager, ALibraryWithoutTheEntryPointIsAnErrorNamingTheFileAndStaysClosed)
{
	FModuleManager Manager;
	Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_TEST_MODULE_DIR));
	const FString Message = LoadFailure(Manager, FString(u"ModuleWithoutEntryPoint"));
	EXPECT_TRUE(Message.StartsWith(FString(u"Module ModuleWithoutEntryPoint: "))) << Message.ToUtf8();
	EXPECT_TRUE(Message.EndsWith(FString(u"/libModuleWithoutEntryPoint.so has no entry point InitializeModule"))) << Message.ToUtf8();
	EXPECT_TRUE(Manager.GetLoadedModules().IsEmpty());
	// A second attempt fails the same way: nothing of the first one was kept.
	EXPECT_EQ(LoadFailure(Manager, FString(u"ModuleWithoutEntryPoint")), Message);
}

TEST(ModuleManager, UnloadingAModuleThatIsNotLoadedIsAWarning)
{
	FModuleManager Manager;
	FLogCapture Capture;
	EXPECT_FALSE(Manager.UnloadModule(FString(u"NoSuchModule")));
	ASSERT_EQ(Capture.GetRecords().size(), 1u);
	EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Warning);
	EXPECT_EQ(Capture.GetRecords()[0].Message, FString(u"Module NoSuchModule: not loaded, nothing to unload"));
}

TEST(ModuleManager, ModuleFileNamesFollowTheModuleName)
{
	EXPECT_EQ(FModuleManager::GetModuleFileName(FString(u"Ostrelle")), FString(u"libOstrelle.so"));
}

TEST(DefaultModuleImpl, KeepsEveryDefaultOfTheModuleInterface)
{
	FDefaultModuleImpl Module;
	IEngineModule& Interface = Module;
	Interface.Start();
	Interface.AfterReload();
	Interface.PrepareForUnload();
	Interface.Shutdown();
	EXPECT_TRUE(Interface.CanUnloadAtRunTime());
	EXPECT_TRUE(Interface.ShutsDownWithManager());
	EXPECT_FALSE(Interface.KeepsLibraryOpen());
}
