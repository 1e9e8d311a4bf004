#include "Modules/ModuleInterface.h"

#include "Modules/DefaultModuleImpl.h"

// Out of line, so that the virtual tables live in this library and a module object made in one library
// may be deleted from another.
IEngineModule::~IEngineModule() = default;

FDefaultModuleImpl::~FDefaultModuleImpl() = default;
