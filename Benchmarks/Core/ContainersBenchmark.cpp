// Core containers against their standard-library peers, measured in the same run: map insertion and
// lookup with string keys (the JSON object's field map) and with integer keys, and array appends.
// TMap<FString, V> matches keys without regard to ASCII case; the std::u16string peer compares exactly,
// so the case-sensitive FString map is measured too, to tell the container's cost from the folding's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Strings/String.h"

namespace
{
	// Field-name-like keys ("fieldName_12345"), each once, in a shuffled order.
	std::vector<std::u16string> MakeTextKeys(int32 Count)
	{
		std::vector<std::u16string> Keys;
		Keys.reserve(static_cast<size_t>(Count));
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const std::string Narrow = "fieldName_" + std::to_string(Index);
			// Each char widens to one UTF-16 unit, which keeps the text right because these names
			// are plain ASCII.
			Keys.emplace_back(Narrow.begin(), Narrow.end());
		}
		// The seed is fixed, so each call with the same Count gives the same order, and the map
		// types being compared take identical key sequences.
		std::shuffle(Keys.begin(), Keys.end(), std::mt19937(7));
		return Keys;
	}

	// Keeps the order of Keys, so an FString benchmark inserts and probes in the same sequence as
	// its std::u16string peer.
	std::vector<FString> ToFStrings(const std::vector<std::u16string>& Keys)
	{
		std::vector<FString> Result;
		Result.reserve(Keys.size());
		for (const std::u16string& Key : Keys)
		{
			Result.emplace_back(std::u16string_view(Key));
		}
		return Result;
	}

	std::vector<int64> MakeIntegerKeys(int32 Count)
	{
		std::vector<int64> Keys;
		std::mt19937_64 Random(11);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// The shift clears the top bit, so the cast can't yield a negative key: the largest
			// draw, 2^64 - 1, becomes 2^63 - 1. Repeated draws are not filtered out.
			Keys.push_back(static_cast<int64>(Random() >> 1));
		}
		return Keys;
	}

	// The call is picked at compile time: a map that accepts Add(Key, Value) takes the first
	// branch, and std::unordered_map, which has no Add, takes emplace. Nothing is reserved
	// beforehand, so growing the table is part of the work. Values count up from 0 in key order.
	template<class MapType, class KeyType>
	void Insert(MapType& Map, const std::vector<KeyType>& Keys)
	{
		int32 Value = 0;
		for (const KeyType& Key : Keys)
		{
			if constexpr (requires { Map.Add(Key, Value); })
			{
				Map.Add(Key, Value++);
			}
			else
			{
				Map.emplace(Key, Value++);
			}
		}
	}

	template<class MapType, class KeyType>
	void BenchmarkInsert(benchmark::State& State, const std::vector<KeyType>& Keys)
	{
		for (auto _ : State)
		{
			// A new map per iteration makes growth start again from empty, and its destruction at
			// the end of the body is timed as well.
			MapType Map;
			Insert(Map, Keys);
			benchmark::DoNotOptimize(Map);
		}
		State.SetItemsProcessed(State.iterations() * static_cast<int64>(Keys.size()));
	}

	// The map is filled once before the timed loop, so only lookups are measured. Each probe must
	// be one of Keys, since both branches read the found value without testing for a miss.
	template<class MapType, class KeyType>
	void BenchmarkFind(benchmark::State& State, const std::vector<KeyType>& Keys, const std::vector<KeyType>& Probes)
	{
		MapType Map;
		Insert(Map, Keys);
		for (auto _ : State)
		{
			// Adding up the values puts each lookup's result to use, so the compiler can't drop
			// it. The sum needs 64 bits: 100,000 distinct keys hold 0 to 99,999, which add up to
			// 4,999,950,000, beyond an int32.
			int64 Sum = 0;
			for (const KeyType& Probe : Probes)
			{
				if constexpr (requires { Map.Find(Probe); })
				{
					Sum += *Map.Find(Probe);
				}
				else
				{
					Sum += Map.find(Probe)->second;
				}
			}
			benchmark::DoNotOptimize(Sum);
		}
		State.SetItemsProcessed(State.iterations() * static_cast<int64>(Probes.size()));
	}

	// Probes are the inserted keys in another order, built afresh in that order as a parser would build
	// each key it reads (separate objects, so no pointer-equality shortcut applies).
	std::vector<std::u16string> ProbesFor(const std::vector<std::u16string>& Keys)
	{
		std::vector<std::u16string> Shuffled(Keys);
		std::shuffle(Shuffled.begin(), Shuffled.end(), std::mt19937(3));
		// Shuffling moves the strings but can leave their character buffers laid out in the order
		// of Keys; this second copy creates them in probe order.
		return std::vector<std::u16string>(Shuffled.begin(), Shuffled.end());
	}

	// Taken by value, so the shuffle works on a private copy and the caller's insertion order
	// stays as it was. Integers own no storage, so a second copy would gain nothing.
	std::vector<int64> ProbesFor(std::vector<int64> Keys)
	{
		std::shuffle(Keys.begin(), Keys.end(), std::mt19937(3));
		return Keys;
	}

	// Takes the place of the map's default key handling. The two functions must agree: keys that
	// match must also hash alike, or a lookup could miss a key the map holds.
	struct FCaseSensitiveKeyTraits
	{
		static uint32 GetKeyHash(const FString& Key) { return GetTypeHash(Key); }
		static bool Matches(const FString& A, const FString& B) { return A == B; }
	};
	using FCaseSensitiveMap = TMap<FString, int32, FCaseSensitiveKeyTraits>;

	// Reads the first Arg of the registrations below, used as a key count by the maps and as an
	// element count by the arrays.
	int32 KeyCount(const benchmark::State& State)
	{
		return static_cast<int32>(State.range(0));
	}

	void TMapFStringInsert(benchmark::State& State)
	{
		// The keys are built as an argument, before the timed loop starts, so generating and
		// converting them stays out of the result.
		BenchmarkInsert<TMap<FString, int32>>(State, ToFStrings(MakeTextKeys(KeyCount(State))));
	}
	void TMapFStringCaseSensitiveInsert(benchmark::State& State)
	{
		BenchmarkInsert<FCaseSensitiveMap>(State, ToFStrings(MakeTextKeys(KeyCount(State))));
	}
	void StdUnorderedMapU16StringInsert(benchmark::State& State)
	{
		BenchmarkInsert<std::unordered_map<std::u16string, int32>>(State, MakeTextKeys(KeyCount(State)));
	}
	void TMapFStringFind(benchmark::State& State)
	{
		// Map and probes both derive from this one list, which is what makes each lookup a hit.
		const std::vector<std::u16string> Keys = MakeTextKeys(KeyCount(State));
		BenchmarkFind<TMap<FString, int32>>(State, ToFStrings(Keys), ToFStrings(ProbesFor(Keys)));
	}
	void TMapFStringCaseSensitiveFind(benchmark::State& State)
	{
		const std::vector<std::u16string> Keys = MakeTextKeys(KeyCount(State));
		BenchmarkFind<FCaseSensitiveMap>(State, ToFStrings(Keys), ToFStrings(ProbesFor(Keys)));
	}
	void StdUnorderedMapU16StringFind(benchmark::State& State)
	{
		const std::vector<std::u16string> Keys = MakeTextKeys(KeyCount(State));
		BenchmarkFind<std::unordered_map<std::u16string, int32>>(State, Keys, ProbesFor(Keys));
	}

	void TMapInt64Insert(benchmark::State& State)
	{
		BenchmarkInsert<TMap<int64, int32>>(State, MakeIntegerKeys(KeyCount(State)));
	}
	void StdUnorderedMapInt64Insert(benchmark::State& State)
	{
		BenchmarkInsert<std::unordered_map<int64, int32>>(State, MakeIntegerKeys(KeyCount(State)));
	}
	void TMapInt64Find(benchmark::State& State)
	{
		const std::vector<int64> Keys = MakeIntegerKeys(KeyCount(State));
		BenchmarkFind<TMap<int64, int32>>(State, Keys, ProbesFor(Keys));
	}
	void StdUnorderedMapInt64Find(benchmark::State& State)
	{
		const std::vector<int64> Keys = MakeIntegerKeys(KeyCount(State));
		BenchmarkFind<std::unordered_map<int64, int32>>(State, Keys, ProbesFor(Keys));
	}

	// A JSON array's element: two words, like a shared pointer.
	struct FTwoWords
	{
		// Both words take the same value. The type is trivially copyable, so unlike a shared
		// pointer it adds no reference counting to an append or a regrowth.
		explicit FTwoWords(int32 Value)
			: First(Value)
			, Second(Value)
		{
		}
		int64 First;
		int64 Second;
	};

	// Appends without reserving, as a parser fills an array whose length it does not know.
	template<class ArrayType, class ElementType>
	void BenchmarkAppend(benchmark::State& State)
	{
		const int32 Count = KeyCount(State);
		for (auto _ : State)
		{
			// Starts empty in each iteration, so the regrowths and the final release are timed
			// along with the appends.
			ArrayType Array;
			for (int32 Index = 0; Index < Count; ++Index)
			{
				if constexpr (requires { Array.Add(ElementType(Index)); })
				{
					Array.Add(ElementType(Index));
				}
				else
				{
					Array.push_back(ElementType(Index));
				}
			}
			benchmark::DoNotOptimize(Array);
		}
		State.SetItemsProcessed(State.iterations() * Count);
	}

	void TArrayInt32Add(benchmark::State& State) { BenchmarkAppend<TArray<int32>, int32>(State); }
	void StdVectorInt32PushBack(benchmark::State& State) { BenchmarkAppend<std::vector<int32>, int32>(State); }
	void TArrayTwoWordsAdd(benchmark::State& State) { BenchmarkAppend<TArray<FTwoWords>, FTwoWords>(State); }
	void StdVectorTwoWordsPushBack(benchmark::State& State) { BenchmarkAppend<std::vector<FTwoWords>, FTwoWords>(State); }
}

// Each Arg is a run of its own. A container and its peer need the same sizes here, or their times
// would not compare.
BENCHMARK(TMapFStringInsert)->Arg(10000)->Arg(100000);
BENCHMARK(TMapFStringCaseSensitiveInsert)->Arg(10000)->Arg(100000);
BENCHMARK(StdUnorderedMapU16StringInsert)->Arg(10000)->Arg(100000);
BENCHMARK(TMapFStringFind)->Arg(10000)->Arg(100000);
BENCHMARK(TMapFStringCaseSensitiveFind)->Arg(10000)->Arg(100000);
BENCHMARK(StdUnorderedMapU16StringFind)->Arg(10000)->Arg(100000);
BENCHMARK(TMapInt64Insert)->Arg(10000)->Arg(100000);
BENCHMARK(StdUnorderedMapInt64Insert)->Arg(10000)->Arg(100000);
BENCHMARK(TMapInt64Find)->Arg(10000)->Arg(100000);
BENCHMARK(StdUnorderedMapInt64Find)->Arg(10000)->Arg(100000);
// 16 covers just the first growth steps of a short array, while 1,000,000 elements come to 4 MB of
// int32 or 16 MB of FTwoWords.
BENCHMARK(TArrayInt32Add)->Arg(16)->Arg(10000)->Arg(1000000);
BENCHMARK(StdVectorInt32PushBack)->Arg(16)->Arg(10000)->Arg(1000000);
BENCHMARK(TArrayTwoWordsAdd)->Arg(16)->Arg(10000)->Arg(1000000);
BENCHMARK(StdVectorTwoWordsPushBack)->Arg(16)->Arg(10000)->Arg(1000000);
