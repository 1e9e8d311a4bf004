// A module that may not be unloaded while the program runs and keeps its library open after it shut down.
#include "Modules/ModuleInterface.h"

namespace
{
	class FPinnedModule final : public IEngineModule
	{
	public:
		bool CanUnloadAtRunTime() const override { return false; }
		bool KeepsLibraryOpen() const override { return true; }
	};
}

extern "C" __attribute__((visibility("default"))) IEngineModule* InitializeModule()
{
	return new FPinnedModule();
}
