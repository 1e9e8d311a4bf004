// A type of the same name, in the same anonymous namespace path, as one in TypeRegistryTest.cpp: a
// different C++ type all the same, which the registry must tell apart from the other file's.
#include "Declaration/ReflectedType.h"

namespace
{
	struct FFileTwin
	{
		double Other = 0.0;
	};
	OSTRELLE_DESCRIBE_STRUCT(FFileTwin, u"/Script/RegistryTests", Other);
}

UScriptStruct* StaticStructOfTheOtherFilesTwin()
{
	return StaticStruct<FFileTwin>();
}
