// Ostrelle demo: a game save described with reflection, printed as pretty JSON.
//
// A type becomes reflected through a DescribeType function that lists its members; the converter then
// walks any value of it. Keys are the member names with a lower-case first letter ("Level" -> "level").
#include <cstdio>

#include "Declaration/ReflectedType.h"
#include "JsonObjectConverter.h"
#include "Types/CoreStructs.h"

enum class EQuest : uint8
{
	RescueTheSmith,
	FindTheLostMap,
	DefeatTheWarden
};

enum class EQuestState : uint8
{
	NotStarted,
	Active,
	Completed
};

// Enums are described beside them; they are written by entry name.
void DescribeType(TEnumDescriber<EQuest>& Type)
{
	Type.Name(u"EQuest").Package(u"/Script/Demo");
	Type.Entry(u"RescueTheSmith", EQuest::RescueTheSmith).Entry(u"FindTheLostMap", EQuest::FindTheLostMap).Entry(u"DefeatTheWarden", EQuest::DefeatTheWarden);
}

void DescribeType(TEnumDescriber<EQuestState>& Type)
{
	Type.Name(u"EQuestState").Package(u"/Script/Demo");
	Type.Entry(u"NotStarted", EQuestState::NotStarted).Entry(u"Active", EQuestState::Active).Entry(u"Completed", EQuestState::Completed);
}

struct FPosition
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;

	static void DescribeType(TStructDescriber<FPosition>& Type)
	{
		Type.Name(u"Position").Package(u"/Script/Demo");
		Type.Property(u"X", &FPosition::X);
		Type.Property(u"Y", &FPosition::Y);
		Type.Property(u"Z", &FPosition::Z);
	}
};

struct FInventoryItem
{
	FString Name;
	int32 Count = 1;
	bool bEquipped = false;

	static void DescribeType(TStructDescriber<FInventoryItem>& Type)
	{
		Type.Name(u"InventoryItem").Package(u"/Script/Demo");
		Type.Property(u"Name", &FInventoryItem::Name);
		Type.Property(u"Count", &FInventoryItem::Count);
		Type.Property(u"bEquipped", &FInventoryItem::bEquipped);
	}
};

struct FPlayerSave
{
	FString PlayerName;
	int32 Level = 1;
	FPosition Position;
	TArray<FInventoryItem> Inventory;
	TMap<EQuest, EQuestState> Quests;
	FDateTime SavedAt;
	uint8 bHardcore : 1 = 0;
	uint8 bTutorialDone : 1 = 0;

	static void DescribeType(TStructDescriber<FPlayerSave>& Type)
	{
		Type.Name(u"PlayerSave").Package(u"/Script/Demo");
		Type.Property(u"PlayerName", &FPlayerSave::PlayerName);
		Type.Property(u"Level", &FPlayerSave::Level);
		Type.Property(u"Position", &FPlayerSave::Position);
		Type.Property(u"Inventory", &FPlayerSave::Inventory);
		Type.Property(u"Quests", &FPlayerSave::Quests);
		Type.Property(u"SavedAt", &FPlayerSave::SavedAt);
		// Bit-fields have no member pointer: they are described by a setter.
		Type.BitfieldProperty(u"bHardcore", [](FPlayerSave& Save, bool bValue) { Save.bHardcore = bValue; });
		Type.BitfieldProperty(u"bTutorialDone", [](FPlayerSave& Save, bool bValue) { Save.bTutorialDone = bValue; });
	}
};

int main()
{
	FPlayerSave Save;
	Save.PlayerName = u"Mira Vance";
	Save.Level = 12;
	Save.Position = {104.5, -32.25, 7.0};
	Save.Inventory.Add({u"Iron Sword", 1, true});
	Save.Inventory.Add({u"Healing Potion", 3, false});
	Save.Quests.Add(EQuest::RescueTheSmith, EQuestState::Completed);
	Save.Quests.Add(EQuest::FindTheLostMap, EQuestState::Active);
	Save.SavedAt = FDateTime(2026, 12, 20, 18, 58, 5);
	Save.bTutorialDone = true;

	// The ready-made callback writes dates as ISO 8601 text.
	FString Json;
	if (!FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FPlayerSave>(), &Save, Json, 0, 0, 0,
			&FJsonObjectConverter::ExportCallback_WriteISO8601Dates, true))
	{
		std::fputs("The save could not be converted.\n", stderr);
		return 1;
	}
	std::printf("%s\n", Json.ToUtf8().c_str());
	return 0;
}
