// Global operator new and delete, in every form, routed to FMemory. Exported with default visibility
// so that they replace the C++ runtime's for the whole process that loads the Core library.

#include <new>

#include "Memory/Memory.h"

// Sends the size, and the alignment where one is given, from each new form to FMemory::Malloc, and
// the bare pointer from each delete form to FMemory::Free. No state is kept here. The forms must
// change together, since a block from one may be released through another: memory from a nothrow
// new normally ends in a plain delete.
#define OSTRELLE_REPLACEMENT __attribute__((visibility("default")))

OSTRELLE_REPLACEMENT void* operator new(size_t Count) { return FMemory::Malloc(Count); }
// Count already includes any space the compiler adds to record the element count.
OSTRELLE_REPLACEMENT void* operator new[](size_t Count) { return FMemory::Malloc(Count); }
// An exception leaving FMemory::Malloc would end the process here, because of noexcept.
OSTRELLE_REPLACEMENT void* operator new(size_t Count, const std::nothrow_t&) noexcept { return FMemory::Malloc(Count); }
OSTRELLE_REPLACEMENT void* operator new[](size_t Count, const std::nothrow_t&) noexcept { return FMemory::Malloc(Count); }
// Chosen for types aligned beyond the default for new: an alignas(64) type passes 64 on. The cast
// to 32 bits keeps powers of two up to 2^31.
OSTRELLE_REPLACEMENT void* operator new(size_t Count, std::align_val_t Alignment) { return FMemory::Malloc(Count, static_cast<uint32>(Alignment)); }
OSTRELLE_REPLACEMENT void* operator new[](size_t Count, std::align_val_t Alignment) { return FMemory::Malloc(Count, static_cast<uint32>(Alignment)); }
OSTRELLE_REPLACEMENT void* operator new(size_t Count, std::align_val_t Alignment, const std::nothrow_t&) noexcept { return FMemory::Malloc(Count, static_cast<uint32>(Alignment)); }
OSTRELLE_REPLACEMENT void* operator new[](size_t Count, std::align_val_t Alignment, const std::nothrow_t&) noexcept { return FMemory::Malloc(Count, static_cast<uint32>(Alignment)); }

// Null is passed on unchecked.
OSTRELLE_REPLACEMENT void operator delete(void* Pointer) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer) noexcept { FMemory::Free(Pointer); }
// The size is dropped, so FMemory::Free has to work from the address alone.
OSTRELLE_REPLACEMENT void operator delete(void* Pointer, size_t) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer, size_t) noexcept { FMemory::Free(Pointer); }
// A nothrow new expression calls this form when the constructor throws.
OSTRELLE_REPLACEMENT void operator delete(void* Pointer, const std::nothrow_t&) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer, const std::nothrow_t&) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete(void* Pointer, std::align_val_t) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer, std::align_val_t) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete(void* Pointer, size_t, std::align_val_t) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer, size_t, std::align_val_t) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete(void* Pointer, std::align_val_t, const std::nothrow_t&) noexcept { FMemory::Free(Pointer); }
OSTRELLE_REPLACEMENT void operator delete[](void* Pointer, std::align_val_t, const std::nothrow_t&) noexcept { FMemory::Free(Pointer); }
