// FModuleManager: loads modules (shared libraries that export InitializeModule), owns their module
// objects, and unloads them again.
//
// A module named Name lives in the library file "lib<Name>.so", looked for in the program's own
// directory first, then in the search-path directories in the order they were added. Loading opens the
// library (which runs its load-time initialisation), resolves InitializeModule, keeps the module object
// it returns and starts it. Unloading prepares and shuts the module down, deletes its object and closes
// the library, so that the library's load-time destructors run (and, with them, whatever it registered
// is withdrawn). Module names are compared exactly, as file names are.
//
// Failures (no such library, a library that does not open, no entry point, no module object) return
// null or false after one Error line to LogModules that names the file; nothing is left loaded.
// Thread-safe: one lock serialises the manager; a library's load-time code may use the manager itself.
#pragma once

#include <mutex>

#include "Containers/Array.h"
#include "Diagnostics/Log.h"
#include "Modules/ModuleInterface.h"
#include "Strings/String.h"

extern OSTRELLE_MODULES_EXPORT FLogCategory LogModules;

class OSTRELLE_MODULES_EXPORT FModuleManager
{
public:
	// The manager of the process, created on first use. When it goes away (at the program's end) it
	// unloads, newest first, every module that shuts down with it.
	static FModuleManager& Get();

	FModuleManager() = default;
	~FModuleManager();
	FModuleManager(const FModuleManager&) = delete;
	FModuleManager& operator=(const FModuleManager&) = delete;

	// The file name of a module's library: "lib<ModuleName>.so".
	static FString GetModuleFileName(const FString& ModuleName);

	// Adds a directory searched for module libraries (after the program's own directory and the
	// directories added before it). Adding one twice has no effect.
	void AddSearchPath(const FString& Directory);

	// The module object of ModuleName, loading and starting the module first when it is not loaded yet;
	// a module loaded already is returned as it is. Null on failure (see above).
	IEngineModule* LoadModule(const FString& ModuleName);

	// The module object of a loaded module, or null.
	IEngineModule* GetModule(const FString& ModuleName) const;
	bool IsModuleLoaded(const FString& ModuleName) const { return GetModule(ModuleName) != nullptr; }

	// The names of the loaded modules, in the order they were loaded.
	TArray<FString> GetLoadedModules() const;

	// The path of the library a loaded module came from, or an empty string.
	FString GetModuleLibraryPath(const FString& ModuleName) const;

	// Prepares, shuts down and deletes the module object, then closes its library (unless the module
	// keeps it open). False, after a Warning, when the module is not loaded or cannot be unloaded while
	// the program runs.
	bool UnloadModule(const FString& ModuleName);

private:
	struct FLoadedModule
	{
		FString Name;
		FString LibraryPath;
		void* LibraryHandle = nullptr;
		IEngineModule* Module = nullptr;
	};

	int32 FindLoaded(const FString& ModuleName) const;
	// The first existing candidate file of the module's library, or an empty string.
	FString FindLibrary(const FString& ModuleName) const;
	void ShutDownAndClose(FLoadedModule& Loaded);

	mutable std::recursive_mutex Lock;
	TArray<FString> SearchPaths;
	TArray<FLoadedModule> LoadedModules;
	// Modules unloaded before in this process; loading one again calls AfterReload.
	TArray<FString> UnloadedModules;
};
