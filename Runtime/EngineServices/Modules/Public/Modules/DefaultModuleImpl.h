// FDefaultModuleImpl: the module object of a module that needs no behaviour of its own; every operation
// keeps IEngineModule's default.
#pragma once

#include "Modules/ModuleInterface.h"

class OSTRELLE_MODULES_EXPORT FDefaultModuleImpl : public IEngineModule
{
public:
	FDefaultModuleImpl() = default;
	~FDefaultModuleImpl() override;
};
