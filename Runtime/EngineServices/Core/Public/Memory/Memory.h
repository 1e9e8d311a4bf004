// FMemory: the one allocator of the project. Every allocation of every library, including global
// operator new and delete, goes through it. Thread-safe. Exhaustion is fatal: no call returns null.
// Blocks of up to 512 bytes with an alignment of at most 16 come from a size-class pool that keeps freed
// memory for reuse and gives a wholly free 64 KiB page back to the system once it has stayed free for a
// second (or at once, on Trim); the rest comes from the C library, and freed blocks of 128 KiB and more
// (up to 64 MiB of them) are kept for reuse until none has been freed for a second (or until Trim).
// Builds with AddressSanitizer send everything to the C library, so that the sanitizer sees every block.
// FMemoryArenaScope makes a thread's pool blocks come from arena pages for a while (see below).
#pragma once

#include <cstdint>
#include <cstring>

#include "CoreTypes.h"
#include "Memory/MemorySizeClasses.h"

// Memory held by FMemory's pool, which the C library's statistics (mallinfo2) do not count, and the large
// blocks FMemory keeps freed, which they count as in use.
struct FMemoryPoolStats
{
	// Address space made accessible to the pool so far.
	size_t CommittedBytes = 0;
	// Bytes of the pages taken by the pool and not given back: blocks in use, free blocks kept for reuse,
	// and wholly free pages waiting to be given back.
	size_t PageBytes = 0;
	// Of PageBytes, the wholly free pages.
	size_t FreePageBytes = 0;
	// Pages given back to the system: address space only, reused before the pool grows.
	size_t ReturnedBytes = 0;
	// Blocks of the C library that FMemory keeps freed for reuse.
	size_t KeptLargeBlockBytes = 0;
};

// Where a thread cuts its next arena block of one pool class: the block's start, and the end of the
// page's last block. Both null while the class has no page to cut from.
struct FMemoryArenaCursor
{
	// The next block of BlockSize bytes, or null when the page has no room for it (or there is no page).
	void* TryCut(size_t BlockSize)
	{
		const uintptr_t Block = reinterpret_cast<uintptr_t>(Next);
		const uintptr_t After = Block + BlockSize;
		if (After > reinterpret_cast<uintptr_t>(End))
		{
			return nullptr;
		}
		Next = reinterpret_cast<char*>(After);
		return reinterpret_cast<void*>(Block);
	}

	char* Next = nullptr;
	char* End = nullptr;
};

// Frees of a thread's arena blocks of one class (or of spans) not yet taken off their page's count:
// Count blocks of page Page.
struct FMemoryArenaRelease
{
	uint32 Page = 0;
	uint32 Count = 0;
};

namespace MemoryPrivate
{
	// Where the process pool lies, and the class byte of each of its pages; set once, when the pool is
	// made, before any thread has a cache.
	struct FPoolRegion
	{
		const char* Base = nullptr;
		size_t Bytes = 0;
		const uint8* PageClasses = nullptr;
	};
	extern OSTRELLE_CORE_EXPORT constinit FPoolRegion GPoolRegion;

	// The calling thread's pending arena frees, one per class of arena pages and one for spans, while the
	// thread has a cache; null otherwise (always, where the pool is not in use).
	extern OSTRELLE_CORE_EXPORT constinit thread_local __attribute__((tls_model("initial-exec"))) FMemoryArenaRelease* GThreadArenaReleases;

	// The calling thread's arena cursors, one per class of arena pages, while an arena scope is open on
	// it; null otherwise (always, where the pool is not in use). Every library reaches it at a fixed
	// offset from the thread pointer, so that Malloc's common case in an arena scope is inline.
	extern OSTRELLE_CORE_EXPORT constinit thread_local __attribute__((tls_model("initial-exec"))) FMemoryArenaCursor* GThreadArenaCursors;
}

struct OSTRELLE_CORE_EXPORT FMemory
{
	static constexpr uint32 DefaultAlignment = 16;

	// Returns Count bytes aligned to Alignment (a power of two). Values below 16 give 16, except that a
	// block of 17 to 24 or 33 to 40 bytes asked for with an alignment of 8 or less is aligned to 8: the
	// pool packs those sizes closer than a multiple of 16 would.
	// A Count of 0 allocates 1 byte, so every call returns a distinct pointer.
	static void* Malloc(size_t Count, uint32 Alignment = DefaultAlignment)
	{
		// Inside an arena scope, a small block is the next one of its class's page: inline, since
		// parsing makes hundreds of thousands of them, most from other libraries than this one.
		if (Count <= MemoryPrivate::MaxArenaClassSize && Alignment <= DefaultAlignment && (Alignment & (Alignment - 1)) == 0)
		{
			if (FMemoryArenaCursor* const Cursors = MemoryPrivate::GThreadArenaCursors)
			{
				const uint32 ClassIndex = MemoryPrivate::GetClassIndex(Count, Alignment);
				if (void* const Block = Cursors[ClassIndex].TryCut(MemoryPrivate::ClassSizes[ClassIndex]))
				{
					return Block;
				}
			}
		}
		return MallocOutOfLine(Count, Alignment);
	}

	// Resizes a block from Malloc, keeping its first min(old, Count) bytes. A null Original allocates;
	// a Count of 0 frees Original and returns null.
	static void* Realloc(void* Original, size_t Count, uint32 Alignment = DefaultAlignment);

	// Releases a block from Malloc or Realloc; null is ignored, without a call: emptied and moved-from
	// strings and containers free null all the time.
	static void Free(void* Original)
	{
		if (Original != nullptr)
		{
			FreeBlock(Original);
		}
	}

	// Free for a block that is not null.
	static void FreeBlock(void* Original)
	{
		// An arena block freed on a thread with a cache, on the page of the thread's last free of its
		// class, only adds to that count: inline, as the release of a parsed document frees every block.
		if (FMemoryArenaRelease* const Releases = MemoryPrivate::GThreadArenaReleases)
		{
			const MemoryPrivate::FPoolRegion& Region = MemoryPrivate::GPoolRegion;
			const size_t Offset = static_cast<size_t>(static_cast<const char*>(Original) - Region.Base);
			if (Offset < Region.Bytes)
			{
				const uint32 Page = uint32(Offset / MemoryPrivate::PageSize);
				const uint32 PageClass = Region.PageClasses[Page];
				if ((PageClass & MemoryPrivate::ArenaPageFlag) != 0)
				{
					FMemoryArenaRelease& Release = Releases[PageClass & ~MemoryPrivate::ArenaPageFlag];
					if (Release.Page == Page)
					{
						++Release.Count;
						return;
					}
				}
			}
		}
		FreeBlockOutOfLine(Original);
	}

	// The pool's current size (zero when the pool is not in use).
	static FMemoryPoolStats GetPoolStats();

	// Hands the calling thread's cached pool blocks back to the pool and lets go of its arena pages, then
	// gives every wholly free page and every kept large block back to the system without waiting for
	// their delay. Blocks cached by other threads, and their arena pages, keep their pages. Nothing to do
	// when the pool is not in use.
	static void Trim();

	static void* Memcpy(void* Destination, const void* Source, size_t Count) { return std::memcpy(Destination, Source, Count); }
	static void* Memmove(void* Destination, const void* Source, size_t Count) { return std::memmove(Destination, Source, Count); }
	static void* Memset(void* Destination, uint8 Value, size_t Count) { return std::memset(Destination, Value, Count); }
	static void* Memzero(void* Destination, size_t Count) { return std::memset(Destination, 0, Count); }

private:
	// Malloc's and FreeBlock's every other case.
	static void* MallocOutOfLine(size_t Count, uint32 Alignment);
	static void FreeBlockOutOfLine(void* Original);
};

// While alive, makes the calling thread's blocks of up to 8 KiB with an alignment of at most 16 come from
// arena pages: for blocks that are made together and die together, such as a parsed document. Each of
// the pool's size classes up to 128 bytes, and the larger blocks together, cut their blocks in address
// order from 64 KiB pages of their own, so that walks over what was made read memory in the order it was
// made. A freed
// arena block is not reused by itself; its page is, once every block of the page is dead. So a block
// kept after the rest has died keeps its whole page in use (a program that keeps one small value out of
// every few hundred documents it builds this way keeps nearly every page), and memory freed inside the
// scope is not reused within it. Arena blocks stay ordinary FMemory blocks: any thread may free or reallocate them.
// Scopes nest (the outermost one counts); the pages a thread cuts from stay its own between scopes, so
// that small documents share pages, until they are full, until Trim, or until the thread ends. Does
// nothing in builds where the pool is not in use.
class OSTRELLE_CORE_EXPORT FMemoryArenaScope
{
public:
	FMemoryArenaScope();
	~FMemoryArenaScope();
	FMemoryArenaScope(const FMemoryArenaScope&) = delete;
	FMemoryArenaScope& operator=(const FMemoryArenaScope&) = delete;
};
