/*
 * Finds a module's shared library on disk, opens it, and keeps the library handle and the module
 * object together in one list entry until both are given up. A load runs from the name lookup
 * through the file search, dlopen and dlsym to Start; an unload takes the entry off the list and
 * runs the same shutdown sequence that the destructor uses. The three lists are read and changed
 * with the recursive lock held, so module code that runs inside a load or an unload can call the
 * manager again on the same thread.
 */
#include "Modules/ModuleManager.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

FLogCategory LogModules(u"LogModules");

namespace
{
	// The directory of the running program ("" when it cannot be told), from /proc/self/exe.
	FString GetProgramDirectory()
	{
		char Path[PATH_MAX];
		// readlink writes no terminating null, so the text is bounded by the returned length; a
		// failure returns -1 and gives the empty string.
		const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
		if (Length <= 0)
		{
			return FString();
		}
		const std::string_view Program(Path, static_cast<size_t>(Length));
		const size_t LastSlash = Program.rfind('/');
		return LastSlash == std::string_view::npos ? FString() : FString::FromUtf8(Program.substr(0, LastSlash));
	}

	FString JoinPath(const FString& Directory, const FString& FileName)
	{
		// With an empty directory the bare file name comes back, without a leading slash that
		// would make it a path from the root.
		if (Directory.IsEmpty() || Directory.EndsWith(FString(u"/")))
		{
			return Directory + FileName;
		}
		return Directory + u'/' + FileName;
	}

	bool FileExists(const FString& Path)
	{
		return access(Path.ToUtf8().c_str(), F_OK) == 0;
	}

	FString TakeLibraryError()
	{
		// dlerror clears the message it returns, so this is called once per failure; a second call
		// would give "unknown error".
		const char* Error = dlerror();
		return Error != nullptr ? FString::FromUtf8(Error) : FString(u"unknown error");
	}
}

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Manager;
	return Manager;
}

FModuleManager::~FModuleManager()
{
	std::lock_guard Guard(Lock);
	// Walks backwards, so that removing an entry leaves the indexes still to be visited unchanged.
	// A module that declines is left as it is: its object is not deleted and its library is not
	// closed.
	for (int32 Index = LoadedModules.Num() - 1; Index >= 0; --Index)
	{
		if (LoadedModules[Index].Module->ShutsDownWithManager())
		{
			FLoadedModule Loaded = std::move(LoadedModules[Index]);
			LoadedModules.RemoveAt(Index);
			ShutDownAndClose(Loaded);
		}
	}
}

FString FModuleManager::GetModuleFileName(const FString& ModuleName)
{
	return u"lib" + ModuleName + u".so";
}

void FModuleManager::AddSearchPath(const FString& Directory)
{
	std::lock_guard Guard(Lock);
	for (const FString& Existing : SearchPaths)
	{
		// The text is compared as given, so "/opt/mods" and "/opt/mods/" count as two directories.
		if (Existing == Directory)
		{
			return;
		}
	}
	SearchPaths.Add(Directory);
}

IEngineModule* FModuleManager::LoadModule(const FString& ModuleName)
{
	std::lock_guard Guard(Lock);
	// GetModule takes the lock again, which works only because it is recursive.
	if (IEngineModule* Loaded = GetModule(ModuleName))
	{
		return Loaded;
	}
	const FString LibraryPath = FindLibrary(ModuleName);
	if (LibraryPath.IsEmpty())
	{
		OSTRELLE_LOG(LogModules, Error, u"Module %s: no library %s next to the program or on the search path", ModuleName, GetModuleFileName(ModuleName));
		return nullptr;
	}

	// Every symbol is bound now, so that a library with an unresolved reference fails here, with a
	// message, instead of at a later call. Its symbols stay local: modules reach each other only through
	// the libraries they link.
	void* Handle = dlopen(LibraryPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
	if (Handle == nullptr)
	{
		OSTRELLE_LOG(LogModules, Error, u"Module %s: cannot open %s: %s", ModuleName, LibraryPath, TakeLibraryError());
		return nullptr;
	}
	dlerror();
	// Until the object is listed below, each failure has just the library handle to give back.
	const auto InitializeModule = reinterpret_cast<FInitializeModuleFunction>(dlsym(Handle, InitializeModuleSymbolName));
	if (InitializeModule == nullptr)
	{
		OSTRELLE_LOG(LogModules, Error, u"Module %s: %s has no entry point %s", ModuleName, LibraryPath, InitializeModuleSymbolName);
		dlclose(Handle);
		return nullptr;
	}
	IEngineModule* Module = InitializeModule();
	if (Module == nullptr)
	{
		OSTRELLE_LOG(LogModules, Error, u"Module %s: %s of %s returned no module object", ModuleName, InitializeModuleSymbolName, LibraryPath);
		dlclose(Handle);
		return nullptr;
	}

	// Listed before Start runs, so that a module asking for itself by name finds this entry
	// instead of loading a second time. Start may load other modules and so move the array; the
	// code after it uses the local pointer, not an index.
	LoadedModules.Add(FLoadedModule{ModuleName, LibraryPath, Handle, Module});
	Module->Start();
	// A name is added on each unload and is not taken out, so after two unloads it stands here
	// twice; the break keeps AfterReload to one call per load.
	for (const FString& Unloaded : UnloadedModules)
	{
		if (Unloaded == ModuleName)
		{
			Module->AfterReload();
			break;
		}
	}
	return Module;
}

IEngineModule* FModuleManager::GetModule(const FString& ModuleName) const
{
	std::lock_guard Guard(Lock);
	const int32 Index = FindLoaded(ModuleName);
	return Index != INDEX_NONE ? LoadedModules[Index].Module : nullptr;
}

TArray<FString> FModuleManager::GetLoadedModules() const
{
	std::lock_guard Guard(Lock);
	TArray<FString> Names;
	Names.Reserve(LoadedModules.Num());
	for (const FLoadedModule& Loaded : LoadedModules)
	{
		Names.Add(Loaded.Name);
	}
	return Names;
}

FString FModuleManager::GetModuleLibraryPath(const FString& ModuleName) const
{
	std::lock_guard Guard(Lock);
	const int32 Index = FindLoaded(ModuleName);
	return Index != INDEX_NONE ? LoadedModules[Index].LibraryPath : FString();
}

bool FModuleManager::UnloadModule(const FString& ModuleName)
{
	std::lock_guard Guard(Lock);
	const int32 Index = FindLoaded(ModuleName);
	if (Index == INDEX_NONE)
	{
		OSTRELLE_LOG(LogModules, Warning, u"Module %s: not loaded, nothing to unload", ModuleName);
		return false;
	}
	// Asked before anything changes, so a refusal leaves the module running and listed.
	if (!LoadedModules[Index].Module->CanUnloadAtRunTime())
	{
		OSTRELLE_LOG(LogModules, Warning, u"Module %s: cannot be unloaded while the program runs", ModuleName);
		return false;
	}
	// Out of the list first: what the module does while it shuts down sees it as gone.
	FLoadedModule Loaded = std::move(LoadedModules[Index]);
	LoadedModules.RemoveAt(Index);
	ShutDownAndClose(Loaded);
	UnloadedModules.Add(Loaded.Name);
	return true;
}

// The caller holds the lock; the index is good only until the list changes.
int32 FModuleManager::FindLoaded(const FString& ModuleName) const
{
	for (int32 Index = 0; Index < LoadedModules.Num(); ++Index)
	{
		if (LoadedModules[Index].Name == ModuleName)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FString FModuleManager::FindLibrary(const FString& ModuleName) const
{
	const FString FileName = GetModuleFileName(ModuleName);
	const FString NextToProgram = JoinPath(GetProgramDirectory(), FileName);
	// Only existence is tested. A file that is found but cannot be opened ends the load; later
	// directories are not tried.
	if (FileExists(NextToProgram))
	{
		return NextToProgram;
	}
	for (const FString& Directory : SearchPaths)
	{
		const FString Candidate = JoinPath(Directory, FileName);
		if (FileExists(Candidate))
		{
			return Candidate;
		}
	}
	return FString();
}

void FModuleManager::ShutDownAndClose(FLoadedModule& Loaded)
{
	// The module's code lives in the library, so every call on the object, its destructor
	// included, has to come before dlclose. KeepsLibraryOpen is asked after Shutdown, so the
	// answer can depend on what the shutdown left behind, and before the delete, while there is
	// still an object to ask.
	Loaded.Module->PrepareForUnload();
	Loaded.Module->Shutdown();
	const bool bKeepLibraryOpen = Loaded.Module->KeepsLibraryOpen();
	delete Loaded.Module;
	Loaded.Module = nullptr;
	if (!bKeepLibraryOpen)
	{
		dlclose(Loaded.LibraryHandle);
	}
	Loaded.LibraryHandle = nullptr;
}
