// Placeholder demo until the converter lands: proves the libraries load and link.
#include <cstdio>

#include "Memory/Memory.h"

int main()
{
	void* Block = FMemory::Malloc(0);
	std::puts(Block != nullptr ? "Ostrelle: libraries loaded." : "Ostrelle: allocation failed.");
	FMemory::Free(Block);
	return 0;
}
