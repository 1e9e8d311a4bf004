// IEngineModule: what the module manager knows of a loaded module, and the entry point through which a
// module's shared library hands it out.
//
// A module's library exports one plain C function, InitializeModule, which allocates a new module object
// and returns it; the module manager owns the object from then on and deletes it when it unloads the
// module. The manager calls the operations below on the thread that loads or unloads the module.
#pragma once

#include "ModulesExport.h"

class OSTRELLE_MODULES_EXPORT IEngineModule
{
public:
	virtual ~IEngineModule();

	// Called once, right after the module object is created.
	virtual void Start() {}

	// Called after Start when this module was loaded and unloaded before in this process: state that the
	// module keeps outside its library may need refreshing.
	virtual void AfterReload() {}

	// The first step of an unload, while every other module is still loaded.
	virtual void PrepareForUnload() {}

	// The last call before the module object is deleted.
	virtual void Shutdown() {}

	// Whether the module may be unloaded while the program runs; the manager refuses otherwise.
	virtual bool CanUnloadAtRunTime() const { return true; }

	// Whether the manager shuts the module down when the manager itself goes away (at the program's end);
	// otherwise the module is left to the process's exit.
	virtual bool ShutsDownWithManager() const { return true; }

	// Whether the library must stay mapped after the module shut down (for example because code of it
	// was handed out and may still be called); the manager then does not close it.
	virtual bool KeepsLibraryOpen() const { return false; }

protected:
	IEngineModule() = default;
	IEngineModule(const IEngineModule&) = default;
	IEngineModule& operator=(const IEngineModule&) = default;
};

// The entry point every module library exports under the unmangled name "InitializeModule".
using FInitializeModuleFunction = IEngineModule* (*)();

inline constexpr const char* InitializeModuleSymbolName = "InitializeModule";
