// A module that logs every step of its life to LogRecordingModule, from the library's load to its unload.
#include "Diagnostics/Log.h"
#include "Modules/ModuleInterface.h"

namespace
{
	FLogCategory LogRecordingModule(u"LogRecordingModule");

	class FRecordingModule final : public IEngineModule
	{
	public:
		FRecordingModule() { OSTRELLE_LOG(LogRecordingModule, Log, u"created"); }
		~FRecordingModule() override { OSTRELLE_LOG(LogRecordingModule, Log, u"deleted"); }

		void Start() override { OSTRELLE_LOG(LogRecordingModule, Log, u"started"); }
		void AfterReload() override { OSTRELLE_LOG(LogRecordingModule, Log, u"reloaded"); }
		void PrepareForUnload() override { OSTRELLE_LOG(LogRecordingModule, Log, u"preparing for unload"); }
		void Shutdown() override { OSTRELLE_LOG(LogRecordingModule, Log, u"shut down"); }
	};

	// Its one static instance turns the library's static construction and destruction into log
	// lines around the module's own steps.
	struct FLibraryLifetime
	{
		FLibraryLifetime() { OSTRELLE_LOG(LogRecordingModule, Log, u"library loaded"); }
		~FLibraryLifetime() { OSTRELLE_LOG(LogRecordingModule, Log, u"library unloaded"); }
	};
	// Must stay below LogRecordingModule: statics of one source file are built in order and
	// destroyed in reverse, so the category still exists when the destructor logs.
	const FLibraryLifetime LibraryLifetime;
}

extern "C" __attribute__((visibility("default"))) IEngineModule* InitializeModule()
{
	// Each call makes a new module, which the caller has to delete.
	return new FRecordingModule();
}
