// The library's module entry point, which the module manager resolves by its plain name.
#include "Modules/DefaultModuleImpl.h"
#include "OstrelleExport.h"

// A new module object on every call; the module manager owns it. The module has no behaviour of its own.
extern "C" OSTRELLE_API IEngineModule* InitializeModule()
{
	return new FDefaultModuleImpl();
}
