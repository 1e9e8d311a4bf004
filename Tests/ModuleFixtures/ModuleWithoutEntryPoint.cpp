// A shared library that is not a module: it exports a function, but no InitializeModule.
extern "C" __attribute__((visibility("default"))) int ModuleWithoutEntryPointAnswer()
{
	return 42;
}
