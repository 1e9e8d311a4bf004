/*
 * Builds the record batch from a fixed-seed pseudo-random sequence. One FSequence is local to a
 * call of MakeRecordBatch and runs through all its records, each draw advancing the shared state.
 * The order and number of draws therefore decide the data: adding, removing or moving one changes
 * the values drawn after it. Record ids come from the loop index instead.
 */
#include "StdRecordWorkload.h"

#include <array>

namespace StdRecordWorkload
{
	namespace
	{
		// splitmix64: a tiny generator whose sequence is fixed by its seed on every platform.
		class FSequence
		{
		public:
			explicit FSequence(std::uint64_t Seed)
				: State(Seed)
			{
			}

			std::uint64_t Next()
			{
				std::uint64_t Mixed = (State += 0x9E3779B97F4A7C15ull);
				Mixed = (Mixed ^ (Mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
				Mixed = (Mixed ^ (Mixed >> 27)) * 0x94D049BB133111EBull;
				return Mixed ^ (Mixed >> 31);
			}

			// Gives a value from 0 to Bound - 1. Bound must be positive: zero would divide by
			// zero, and a negative one would turn into a huge unsigned divisor.
			std::int32_t Below(std::int32_t Bound)
			{
				return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(Bound));
			}

			// Hundredths in [-Range, Range): decimal values of the kind records carry (money, degrees).
			double Hundredths(std::int32_t Range)
			{
				// For Range 90, Below(18000) gives 0 to 17999, so the result runs from -90.00 to
				// 89.99. Range * 200 must fit in 32 bits.
				return static_cast<double>(Below(Range * 200) - Range * 100) / 100.0;
			}

			template<class T, std::size_t N>
			const T& Pick(const std::array<T, N>& Choices)
			{
				return Choices[Next() % N];
			}

		private:
			std::uint64_t State;
		};

		const std::array<const char*, 8> FirstNames = {"Ada", "Bruno", "Chiara", "Dmitri", "Elif", "Farah", "Goran", "Hana"};
		const std::array<const char*, 8> LastNames = {"Lindqvist", "Moreau", "Okafor", "Petrov", "Quispe", "Rossi", "Sato", "Tanaka"};
		const std::array<const char*, 6> Cities = {"Lisbon", "Reykjavik", "Nairobi", "Osaka", "Quito", "Tallinn"};
		const std::array<const char*, 5> EventKinds = {"login", "purchase", "share", "refund", "logout"};
		const std::array<const char*, 4> AttributeNames = {"Strength", "Agility", "Wisdom", "Charisma"};
	}

	RecordBatch MakeRecordBatch(int Count)
	{
		FSequence Sequence(20240611);
		RecordBatch Batch;
		Batch.records.reserve(static_cast<std::size_t>(Count));
		for (int Index = 0; Index < Count; ++Index)
		{
			Record& Item = Batch.records.emplace_back();
			Item.id = Index + 1;
			// Widened to 64 bits before multiplying, since the product can reach about 104
			// billion, far past 32 bits.
			Item.created = 1600000000000ll + static_cast<std::int64_t>(Sequence.Below(1 << 30)) * 97;
			Item.balance = Sequence.Hundredths(50000);
			// Eighths are exact in a float: a draw of 999 gives 124.875.
			Item.score = static_cast<float>(Sequence.Below(1000)) / 8.0f;
			Item.bActive = Sequence.Below(2) == 1;
			Item.name = std::string(Sequence.Pick(FirstNames)) + " " + Sequence.Pick(LastNames);
			Item.status = static_cast<Status>(Sequence.Below(3));
			for (int CountIndex = 0; CountIndex < 8; ++CountIndex)
			{
				Item.counts.push_back(Sequence.Below(10000));
			}
			for (const char* AttributeName : AttributeNames)
			{
				Item.attributes[AttributeName] = Sequence.Below(100);
			}
			Item.location.city = Sequence.Pick(Cities);
			Item.location.latitude = Sequence.Hundredths(90);
			Item.location.longitude = Sequence.Hundredths(180);
			for (int EventIndex = 0; EventIndex < 3; ++EventIndex)
			{
				Event& Entry = Item.history.emplace_back();
				Entry.timestamp = 1600000000 + Sequence.Below(100000000);
				Entry.kind = Sequence.Pick(EventKinds);
				// Zero is one of four remainders, so about a quarter of the events get false.
				Entry.bOk = Sequence.Below(4) != 0;
				Entry.amount = Sequence.Hundredths(2000);
			}
		}
		return Batch;
	}
}
