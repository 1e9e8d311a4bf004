// Ostrelle demo: a game save described with reflection, printed as pretty JSON.
//
// A type becomes reflected through a description that lists its members; the converter then walks any
// value of it. Keys are the member names with a lower-case first letter ("Level" -> "level").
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
// A plain enum or struct is described in one statement after it: its package, then its entries or members.
OSTRELLE_DESCRIBE_ENUM(EQuest, u"/Script/Demo", RescueTheSmith, FindTheLostMap, DefeatTheWarden);

enum class EQuestState : uint8
{
	NotStarted,
	Active,
	Completed
};
OSTRELLE_DESCRIBE_ENUM(EQuestState, u"/Script/Demo", NotStarted, Active, Completed);

struct FPosition
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
};
OSTRELLE_DESCRIBE_STRUCT(FPosition, u"/Script/Demo", X, Y, Z);

struct FInventoryItem
{
	FString Name;
	int32 Count = 1;
	bool bEquipped = false;
};
OSTRELLE_DESCRIBE_STRUCT(FInventoryItem, u"/Script/Demo", Name, Count, bEquipped);

// Bit-fields (and members with flags) need the longer form, a DescribeType function.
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
