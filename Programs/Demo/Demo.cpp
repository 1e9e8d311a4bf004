// Ostrelle demo: a game save described with reflection, written to a JSON file as pretty JSON, read back
// into a fresh save and compared member by member; then a save with one broken value is loaded, and the
// reason the import gives is printed. Exits with 1 when anything does not go as described.
//
// A type becomes reflected through a description that lists its members; the converter then walks any
// value of it. Keys are the member names with a lower-case first letter ("Level" -> "level"); reading
// matches them to members without regard to case.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

	bool operator==(const FPosition&) const = default;
};
OSTRELLE_DESCRIBE_STRUCT(FPosition, u"/Script/Demo", X, Y, Z);

struct FInventoryItem
{
	FString Name;
	int32 Count = 1;
	bool bEquipped = false;

	bool operator==(const FInventoryItem&) const = default;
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

namespace
{
	FPlayerSave MakeSave()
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
		return Save;
	}

	// Prints each member that differs; true when none does.
	bool CompareSaves(const FPlayerSave& Loaded, const FPlayerSave& Saved)
	{
		bool bSame = true;
		const auto Check = [&bSame](const char* Member, bool bMemberSame) {
			if (!bMemberSame)
			{
				std::printf("  %s differs\n", Member);
				bSame = false;
			}
		};
		Check("PlayerName", Loaded.PlayerName == Saved.PlayerName);
		Check("Level", Loaded.Level == Saved.Level);
		Check("Position", Loaded.Position == Saved.Position);
		Check("Inventory", Loaded.Inventory == Saved.Inventory);
		bool bSameQuests = Loaded.Quests.Num() == Saved.Quests.Num();
		for (const auto& Quest : Saved.Quests)
		{
			const EQuestState* State = Loaded.Quests.Find(Quest.Key);
			bSameQuests = bSameQuests && State != nullptr && *State == Quest.Value;
		}
		Check("Quests", bSameQuests);
		Check("SavedAt", Loaded.SavedAt == Saved.SavedAt);
		Check("bHardcore", Loaded.bHardcore == Saved.bHardcore);
		Check("bTutorialDone", Loaded.bTutorialDone == Saved.bTutorialDone);
		return bSame;
	}

	bool WriteTextFile(const std::string& Path, const FString& Text)
	{
		std::ofstream File(Path, std::ios::binary);
		File << Text.ToUtf8();
		return static_cast<bool>(File);
	}

	bool ReadTextFile(const std::string& Path, FString& OutText)
	{
		std::ifstream File(Path, std::ios::binary);
		std::ostringstream Content;
		Content << File.rdbuf();
		OutText = FString::FromUtf8(Content.str());
		return static_cast<bool>(File);
	}
}

// The save file goes to the path given as the first argument, or to player-save.json here.
int main(int ArgumentCount, char** Arguments)
{
	const std::string Path = ArgumentCount > 1 ? Arguments[1] : "player-save.json";
	const FPlayerSave Save = MakeSave();

	// The ready-made callback writes dates as ISO 8601 text; reading takes them back from it.
	FString Json;
	if (!FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FPlayerSave>(), &Save, Json, 0, 0, 0,
			&FJsonObjectConverter::ExportCallback_WriteISO8601Dates, true)
		|| !WriteTextFile(Path, Json))
	{
		std::fputs("The save could not be written.\n", stderr);
		return 1;
	}
	std::printf("%s\n\nWritten to %s.\n", Json.ToUtf8().c_str(), Path.c_str());

	FString ReadText;
	FPlayerSave Loaded;
	FText Reason;
	if (!ReadTextFile(Path, ReadText)
		|| !FJsonObjectConverter::JsonObjectStringToUStruct(ReadText, StaticStruct<FPlayerSave>(), &Loaded, 0, 0, false, &Reason))
	{
		std::fprintf(stderr, "The save could not be read back:\n%s\n", Reason.ToString().ToUtf8().c_str());
		return 1;
	}
	FString JsonAgain;
	if (!CompareSaves(Loaded, Save)
		|| !FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FPlayerSave>(), &Loaded, JsonAgain, 0, 0, 0,
			&FJsonObjectConverter::ExportCallback_WriteISO8601Dates, true)
		|| !(JsonAgain == Json))
	{
		std::fputs("The save read back is not the save written.\n", stderr);
		return 1;
	}
	std::puts("Read back into a fresh save: every member matches, and it writes the same text.");

	// One nested value broken: a quest in a state the game does not know. The reason says where, outermost
	// first, one line per level.
	FString Broken = Json;
	Broken.ReplaceInline(u"\"findTheLostMap\": \"Active\"", u"\"findTheLostMap\": \"Lost\"");
	FPlayerSave Rejected;
	if (FJsonObjectConverter::JsonObjectStringToUStruct(Broken, StaticStruct<FPlayerSave>(), &Rejected, 0, 0, false, &Reason))
	{
		std::fputs("The broken save was read without complaint.\n", stderr);
		return 1;
	}
	std::printf("\nA save with a quest in the state \"Lost\" is refused:\n%s\n", Reason.ToString().ToUtf8().c_str());
	return 0;
}
