#include "Strings/Name.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "Strings/StringHash.h"
#include "Strings/PlatformString.h"

namespace
{
	// The name table. Entries live in fixed-size blocks that never move, so an entry's text can be read
	// without a lock once its index is known: an index only reaches a thread after the entry was
	// written (through the table's lock or through whatever handed the name over). Lookup by text goes
	// through a hash table of chained entry indices, read under a shared lock; adding takes the
	// exclusive lock and looks again before appending, so one name never gets two indices.
	class FNameTable
	{
	public:
		static FNameTable& Get()
		{
			// Created on first use and deliberately never destroyed, so names work in static
			// initialisers and destructors of every library.
			static FNameTable* const Table = new FNameTable();
			return *Table;
		}

		static constexpr uint32 NoIndex = 0xffffffffu;

		// The index of Text, adding it when bAdd is set; 0 (None) when it is absent and not added, and
		// NoIndex when it is absent and the table is full.
		uint32 FindOrAdd(std::u16string_view Text, bool bAdd)
		{
			if (Text.empty())
			{
				return 0;
			}
			const uint32 Hash = StringHash::HashUnits<true>(Text.data(), static_cast<int32>(Text.size()));
			{
				std::shared_lock Lock(Mutex);
				if (const uint32 Found = FindLocked(Text, Hash); Found != NoIndex)
				{
					return Found;
				}
			}
			if (!bAdd)
			{
				return 0;
			}
			std::unique_lock Lock(Mutex);
			if (const uint32 Found = FindLocked(Text, Hash); Found != NoIndex)
			{
				return Found;
			}
			return AddLocked(Text, Hash);
		}

		const FString& GetText(uint32 Index) const
		{
			return Blocks[Index / BlockSize].load(std::memory_order_acquire)[Index % BlockSize].Text;
		}

	private:
		static constexpr uint32 BlockSize = 4096;
		static constexpr uint32 MaxBlocks = 1024;
		static_assert(BlockSize * MaxBlocks == FName::MaxNames);

		struct FEntry
		{
			FString Text;
			uint32 Hash = 0;
			uint32 NextInBucket = NoIndex;
		};

		FNameTable()
		{
			Buckets = new uint32[BucketCount];
			std::fill(Buckets, Buckets + BucketCount, NoIndex);
#define OSTRELLE_UTF16_LITERAL(Literal) u##Literal
#define OSTRELLE_UTF16_TEXT(Literal) OSTRELLE_UTF16_LITERAL(Literal)
#define OSTRELLE_ADD_PREDEFINED(Predefined) AddPredefined(OSTRELLE_UTF16_TEXT(#Predefined), EName::Predefined);
			OSTRELLE_PREDEFINED_NAMES(OSTRELLE_ADD_PREDEFINED)
#undef OSTRELLE_ADD_PREDEFINED
#undef OSTRELLE_UTF16_TEXT
#undef OSTRELLE_UTF16_LITERAL
		}

		void AddPredefined(std::u16string_view Text, EName Expected)
		{
			const uint32 Hash = StringHash::HashUnits<true>(Text.data(), static_cast<int32>(Text.size()));
			OSTRELLE_CHECK(FindLocked(Text, Hash) == NoIndex);
			const uint32 Index = AddLocked(Text, Hash);
			OSTRELLE_CHECK(Index == static_cast<uint32>(Expected));
		}

		FEntry& EntryAt(uint32 Index) const
		{
			return Blocks[Index / BlockSize].load(std::memory_order_relaxed)[Index % BlockSize];
		}

		uint32 FindLocked(std::u16string_view Text, uint32 Hash) const
		{
			for (uint32 Index = Buckets[Hash & (BucketCount - 1)]; Index != NoIndex;)
			{
				const FEntry& Entry = EntryAt(Index);
				if (Entry.Hash == Hash && Entry.Text.Len() == static_cast<int32>(Text.size())
					&& FGenericPlatformStricmp::Strnicmp(Entry.Text.GetChars(), Text.data(), static_cast<int32>(Text.size())) == 0)
				{
					return Index;
				}
				Index = Entry.NextInBucket;
			}
			return NoIndex;
		}

		uint32 AddLocked(std::u16string_view Text, uint32 Hash)
		{
			const uint32 Index = Count;
			if (Index == BlockSize * MaxBlocks)
			{
				return NoIndex;
			}
			if (Index % BlockSize == 0)
			{
				Blocks[Index / BlockSize].store(new FEntry[BlockSize], std::memory_order_release);
			}
			FEntry& Entry = EntryAt(Index);
			Entry.Text = FString(Text);
			Entry.Hash = Hash;
			++Count;
			if (Count > BucketCount - BucketCount / 4)
			{
				Rehash(BucketCount * 2);
			}
			uint32& Head = Buckets[Hash & (BucketCount - 1)];
			Entry.NextInBucket = Head;
			Head = Index;
			return Index;
		}

		void Rehash(uint32 NewBucketCount)
		{
			delete[] Buckets;
			Buckets = new uint32[NewBucketCount];
			BucketCount = NewBucketCount;
			std::fill(Buckets, Buckets + BucketCount, NoIndex);
			// The entry being added (the last one) is linked by the caller.
			for (uint32 Index = 0; Index + 1 < Count; ++Index)
			{
				FEntry& Entry = EntryAt(Index);
				uint32& Head = Buckets[Entry.Hash & (BucketCount - 1)];
				Entry.NextInBucket = Head;
				Head = Index;
			}
		}

		mutable std::shared_mutex Mutex;
		std::atomic<FEntry*> Blocks[MaxBlocks] = {};
		uint32 Count = 0;
		uint32 BucketCount = 256;
		uint32* Buckets = nullptr;
	};
}

FName::FName(const char16_t* Text)
	: FName(Text != nullptr ? std::u16string_view(Text) : std::u16string_view())
{
}

FName::FName(const FString& Text)
	: FName(Text.View())
{
}

FName::FName(std::u16string_view Text)
	: Index(FNameTable::Get().FindOrAdd(Text, true))
{
	OSTRELLE_CHECKF(Index != FNameTable::NoIndex, u"The name table is full: it holds at most %u names", FName::MaxNames);
}

bool FName::TryAdd(std::u16string_view Text, FName& OutName)
{
	const uint32 Found = FNameTable::Get().FindOrAdd(Text, true);
	if (Found == FNameTable::NoIndex)
	{
		return false;
	}
	OutName.Index = Found;
	return true;
}

FName FName::Find(std::u16string_view Text)
{
	FName Result;
	Result.Index = FNameTable::Get().FindOrAdd(Text, false);
	return Result;
}

FString FName::ToString() const
{
	return FNameTable::Get().GetText(Index);
}

std::u16string_view FName::ToStringView() const
{
	return FNameTable::Get().GetText(Index).View();
}
