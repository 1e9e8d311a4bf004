// FMemory against the C library's malloc, measured in the same run: the churn of shared values (a
// 48-byte block, the size of a value with its counts, allocated while older ones die) and a document's
// lifetime (a million blocks built, then all freed). Then what resident memory does after eight threads
// have built and released large documents of small blocks: before, at the peak, once the threads have
// ended, after the pool's return delay (and one more trip to the pool), and after FMemory::Trim. The
// document benchmarks also run with the blocks built inside an arena scope.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Memory/Memory.h"

namespace
{
	constexpr size_t ValueBlockSize = 48;

	// Open while a document's blocks are built: nothing, or an arena scope.
	struct FNoScope
	{
		FNoScope() {}
	};

	struct FEngineAllocator
	{
		using FBuildScope = FNoScope;
		static void* Allocate(size_t Count) { return FMemory::Malloc(Count); }
		static void Release(void* Block) { FMemory::Free(Block); }
	};

	struct FEngineArenaAllocator : FEngineAllocator
	{
		using FBuildScope = FMemoryArenaScope;
	};

	struct FLibraryAllocator
	{
		using FBuildScope = FNoScope;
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
			{
				[[maybe_unused]] const typename AllocatorType::FBuildScope Scope;
				for (void*& Block : Blocks)
				{
					Block = AllocatorType::Allocate(ValueBlockSize);
					static_cast<char*>(Block)[0] = 1;
				}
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

namespace
{
	double ResidentMegabytes()
	{
		// The C library keeps freed memory of its own; only the pool's is of interest here.
		malloc_trim(0);
		std::ifstream Status("/proc/self/status");
		std::string Line;
		while (std::getline(Status, Line))
		{
			if (Line.compare(0, 6, "VmRSS:") == 0)
			{
				return double(std::stoul(Line.substr(6))) * 1024 / 1e6;
			}
		}
		return 0;
	}

	enum class EReturnWay
	{
		AfterDelay,
		OnTrim
	};

	// Eight threads each build a document's worth of value-sized blocks (about 30 MB), wait until all
	// have, then release everything and end. Reports resident memory at each stage and the pool's pages.
	void ReleasedDocumentsComeBack(benchmark::State& State, EReturnWay Way, bool bInArena)
	{
		constexpr int32 ThreadCount = 8;
		constexpr size_t BlocksPerThread = 600000;
		constexpr size_t Sizes[] = {24, 40, 48, 48, 64, 48, 96, 40};
		for (auto _ : State)
		{
			const double Before = ResidentMegabytes();
			std::atomic<int32> Built = 0;
			std::atomic<bool> bRelease = false;
			std::vector<std::thread> Threads;
			for (int32 ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
			{
				Threads.emplace_back([&]
					{
						std::vector<void*> Blocks(BlocksPerThread);
						{
							std::optional<FMemoryArenaScope> Scope;
							if (bInArena)
							{
								Scope.emplace();
							}
							for (size_t Index = 0; Index < BlocksPerThread; ++Index)
							{
								Blocks[Index] = FMemory::Malloc(Sizes[Index % std::size(Sizes)]);
								static_cast<char*>(Blocks[Index])[0] = 1;
							}
						}
						++Built;
						while (!bRelease.load())
						{
							std::this_thread::sleep_for(std::chrono::milliseconds(1));
						}
						for (void* Block : Blocks)
						{
							FMemory::Free(Block);
						}
					});
			}
			while (Built.load() < ThreadCount)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			const double Peak = ResidentMegabytes();
			bRelease.store(true);
			for (std::thread& Thread : Threads)
			{
				Thread.join();
			}
			const double Released = ResidentMegabytes();
			if (Way == EReturnWay::AfterDelay)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(1100));
				// Any trip to the pool beyond this thread's cache: a batch taken and given back.
				std::vector<void*> Blocks(4000);
				for (void*& Block : Blocks)
				{
					Block = FMemory::Malloc(48);
				}
				for (void* Block : Blocks)
				{
					FMemory::Free(Block);
				}
			}
			else
			{
				FMemory::Trim();
			}
			const double Returned = ResidentMegabytes();
			State.counters["ResidentBeforeMB"] = Before;
			State.counters["ResidentPeakMB"] = Peak;
			State.counters["ResidentReleasedMB"] = Released;
			State.counters["ResidentReturnedMB"] = Returned;
			State.counters["PoolReturnedMB"] = double(FMemory::GetPoolStats().ReturnedBytes) / 1e6;
		}
	}
}

BENCHMARK_TEMPLATE(ValueChurn, FEngineAllocator)->Name("ValueChurn48_FMemory");
BENCHMARK_TEMPLATE(ValueChurn, FLibraryAllocator)->Name("ValueChurn48_Malloc");
BENCHMARK_TEMPLATE(BuildThenFree, FEngineAllocator)->Name("BuildThenFree1M_FMemory")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildThenFree, FEngineArenaAllocator)->Name("BuildThenFree1M_FMemoryArena")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildThenFree, FLibraryAllocator)->Name("BuildThenFree1M_Malloc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReleasedDocumentsComeBack, AfterDelay, EReturnWay::AfterDelay, false)->Name("ReleasedDocumentsComeBack_AfterDelay")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReleasedDocumentsComeBack, OnTrim, EReturnWay::OnTrim, false)->Name("ReleasedDocumentsComeBack_OnTrim")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReleasedDocumentsComeBack, ArenaAfterDelay, EReturnWay::AfterDelay, true)->Name("ReleasedDocumentsComeBack_ArenaAfterDelay")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReleasedDocumentsComeBack, ArenaOnTrim, EReturnWay::OnTrim, true)->Name("ReleasedDocumentsComeBack_ArenaOnTrim")->Iterations(1)->Unit(benchmark::kMillisecond);
