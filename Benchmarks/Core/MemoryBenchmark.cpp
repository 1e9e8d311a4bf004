// FMemory against the C library's malloc, measured in the same run: the churn of shared values (a
// 48-byte block, the size of a value with its counts, allocated while older ones die) and a document's
// lifetime (a million blocks built, then all freed).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Memory/Memory.h"

namespace
{
	constexpr size_t ValueBlockSize = 48;

	struct FEngineAllocator
	{
		static void* Allocate(size_t Count) { return FMemory::Malloc(Count); }
		static void Release(void* Block) { FMemory::Free(Block); }
	};

	struct FLibraryAllocator
	{
		static void* Allocate(size_t Count) { return std::malloc(Count); }
		static void Release(void* Block) { std::free(Block); }
	};

	// A window of live blocks; each step frees the oldest and allocates a new one in its place.
	template<class AllocatorType>
	void ValueChurn(benchmark::State& State)
	{
		constexpr size_t WindowSize = 256;
		std::vector<void*> Window(WindowSize);
		for (void*& Block : Window)
		{
			Block = AllocatorType::Allocate(ValueBlockSize);
		}
		size_t Oldest = 0;
		for (auto _ : State)
		{
			AllocatorType::Release(Window[Oldest]);
			void* Block = AllocatorType::Allocate(ValueBlockSize);
			static_cast<char*>(Block)[0] = 1;
			benchmark::DoNotOptimize(Block);
			Window[Oldest] = Block;
			Oldest = (Oldest + 1) % WindowSize;
		}
		for (void* Block : Window)
		{
			AllocatorType::Release(Block);
		}
		State.SetItemsProcessed(State.iterations());
	}

	template<class AllocatorType>
	void BuildThenFree(benchmark::State& State)
	{
		constexpr size_t BlockCount = 1000000;
		std::vector<void*> Blocks(BlockCount);
		for (auto _ : State)
		{
			for (void*& Block : Blocks)
			{
				Block = AllocatorType::Allocate(ValueBlockSize);
				static_cast<char*>(Block)[0] = 1;
			}
			benchmark::ClobberMemory();
			for (void* Block : Blocks)
			{
				AllocatorType::Release(Block);
			}
		}
		State.SetItemsProcessed(State.iterations() * int64_t(BlockCount));
	}
}

BENCHMARK_TEMPLATE(ValueChurn, FEngineAllocator)->Name("ValueChurn48_FMemory");
BENCHMARK_TEMPLATE(ValueChurn, FLibraryAllocator)->Name("ValueChurn48_Malloc");
BENCHMARK_TEMPLATE(BuildThenFree, FEngineAllocator)->Name("BuildThenFree1M_FMemory")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildThenFree, FLibraryAllocator)->Name("BuildThenFree1M_Malloc")->Unit(benchmark::kMillisecond);
