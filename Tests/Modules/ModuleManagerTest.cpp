/*
 * Checks the module manager against real shared libraries built as fixtures, found through
 * OSTRELLE_TEST_MODULE_DIR. The recording fixture logs each step of its life, so a log capture
 * shows the order in which the manager loads, starts, shuts down, deletes and closes. Other tests
 * cover a pinned module, failed loads, unloading what was never loaded and the defaults of the
 * module interface. A capture has to exist before the step it observes, and outlive the manager
 * where the manager's destruction is observed.
 */
#include <dlfcn.h>

#include <vector>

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
		// EXPECT lets the function go on, so the empty case is handled below before record 0 is
		// read. ASSERT cannot be used here because it needs a function that returns void.
		EXPECT_EQ(Capture.GetRecords().size(), 1u);
		if (Capture.GetRecords().empty())
		{
			return FString();
		}
		EXPECT_EQ(Capture.GetRecords()[0].Category, FString(u"LogModules"));
		EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Error);
		return Capture.GetRecords()[0].Message;
	}

	// What the recording module logged, one step per line.
	std::vector<FString> RecordedSteps(const FLogCapture& Capture)
	{
		std::vector<FString> Steps;
		for (const FLogRecord& Record : Capture.GetRecords())
		{
			// Lines of other categories, such as the manager's own, are left out, so they cannot
			// disturb the expected steps.
			if (Record.Category == FString(u"LogRecordingModule"))
			{
				Steps.push_back(Record.Message);
			}
		}
		return Steps;
	}

	std::vector<FString> Steps(std::initializer_list<const char16_t*> Texts)
	{
		std::vector<FString> Result;
		for (const char16_t* Text : Texts)
		{
			Result.emplace_back(Text);
		}
		return Result;
	}

	const FString RecordingModule(u"RecordingModule");
}

TEST(ModuleManager, LoadsStartsUnloadsAndReloadsAModuleInOrder)
{
	FModuleManager Manager;
	Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_TEST_MODULE_DIR));
	// Created before the load, since "library loaded" is logged by a static constructor while the
	// library is being opened.
	FLogCapture Capture;
	IEngineModule* Module = Manager.LoadModule(RecordingModule);
	ASSERT_NE(Module, nullptr);
	// Loading again must hand back the same module. The step list below would show a second
	// "created" or "started" if it were set up twice.
	EXPECT_EQ(Manager.LoadModule(RecordingModule), Module);
	EXPECT_EQ(Manager.GetModule(RecordingModule), Module);
	EXPECT_EQ(Manager.GetLoadedModules(), TArray<FString>({RecordingModule}));
	EXPECT_TRUE(Manager.GetModuleLibraryPath(RecordingModule).EndsWith(FString(u"/libRecordingModule.so")));
	EXPECT_EQ(RecordedSteps(Capture), Steps({u"library loaded", u"created", u"started"}));

	Capture.Clear();
	ASSERT_TRUE(Manager.UnloadModule(RecordingModule));
	EXPECT_FALSE(Manager.IsModuleLoaded(RecordingModule));
	EXPECT_TRUE(Manager.GetModuleLibraryPath(RecordingModule).IsEmpty());
	// The library has to go last: the module's shutdown and destructor are code inside it and
	// could not run once it is unmapped.
	EXPECT_EQ(RecordedSteps(Capture), Steps({u"preparing for unload", u"shut down", u"deleted", u"library unloaded"}));

	Capture.Clear();
	// The same manager is used again, because "reloaded" is expected only for a module it has
	// loaded before, and after "started". The repeated "library loaded" shows that the unload
	// really closed the library.
	ASSERT_NE(Manager.LoadModule(RecordingModule), nullptr);
	EXPECT_EQ(RecordedSteps(Capture), Steps({u"library loaded", u"created", u"started", u"reloaded"}));
}

TEST(ModuleManager, GoingAwayUnloadsTheModulesItStillHolds)
{
	// Declared outside the block so that it still records while the manager's destructor runs at
	// the block's end.
	FLogCapture Capture;
	{
		FModuleManager Manager;
		Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_TEST_MODULE_DIR));
		ASSERT_NE(Manager.LoadModule(RecordingModule), nullptr);
		// Drops the loading steps, which leaves only what the destructor causes.
		Capture.Clear();
	}
	EXPECT_EQ(RecordedSteps(Capture), Steps({u"preparing for unload", u"shut down", u"deleted", u"library unloaded"}));
}

TEST(ModuleManager, AModuleThatCannotUnloadAtRunTimeStaysAndItsLibraryStaysOpen)
{
	const FString Pinned(u"PinnedModule");
	// Kept outside the block, as the manager can no longer be asked for the path once it is gone.
	FString LibraryPath;
	{
		FModuleManager Manager;
		Manager.AddSearchPath(FString::FromUtf8(OSTRELLE_TEST_MODULE_DIR));
		ASSERT_NE(Manager.LoadModule(Pinned), nullptr);
		LibraryPath = Manager.GetModuleLibraryPath(Pinned);
		FLogCapture Capture;
		EXPECT_FALSE(Manager.UnloadModule(Pinned));
		EXPECT_TRUE(Manager.IsModuleLoaded(Pinned));
		ASSERT_EQ(Capture.GetRecords().size(), 1u);
		EXPECT_EQ(Capture.GetRecords()[0].Message, FString(u"Module PinnedModule: cannot be unloaded while the program runs"));
	}
	// The manager shut the module down as it went away, but left the library mapped.
	void* Handle = dlopen(LibraryPath.ToUtf8().c_str(), RTLD_NOW | RTLD_NOLOAD);
	// RTLD_NOLOAD never loads anything: dlopen gives a handle only if the library is already in
	// the process, so a non-null one proves that it stayed open.
	EXPECT_NE(Handle, nullptr);
	if (Handle != nullptr)
	{
		// A successful dlopen adds a reference even with RTLD_NOLOAD, so it is given back here.
		dlclose(Handle);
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
	// The directory in the middle of the message depends on the build, so only the start and the
	// end are compared.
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
	// ASSERT ends the test here if nothing was logged, before record 0 is read below.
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
	// Called through the interface, as a manager would do it. The four steps only have to return;
	// the three answers below are the defaults that a plain module relies on.
	IEngineModule& Interface = Module;
	Interface.Start();
	Interface.AfterReload();
	Interface.PrepareForUnload();
	Interface.Shutdown();
	EXPECT_TRUE(Interface.CanUnloadAtRunTime());
	EXPECT_TRUE(Interface.ShutsDownWithManager());
	EXPECT_FALSE(Interface.KeepsLibraryOpen());
}
