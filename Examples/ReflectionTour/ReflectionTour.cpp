// A tour of the reflection library: a struct, a class and an enum describe themselves next to their
// definitions; the program then walks their properties, writes a value as text and reads it back, and
// creates objects that it finds again by name.
#include <cstdio>

#include "Declaration/ReflectedType.h"
#include "Diagnostics/OutputDevice.h"
#include "Properties/StructProperty.h"

enum class EItemRarity : uint8
{
	Common,
	Rare,
	Legendary,
};

// A plain enum or struct is described in one statement after it.
OSTRELLE_DESCRIBE_ENUM(EItemRarity, u"/Script/Tour", Common, Rare, Legendary);

struct FInventoryItem
{
	FString Label;
	EItemRarity Rarity = EItemRarity::Common;
	TArray<FName> Tags;
	TMap<FString, float> Stats;
	int32 Slots[3] = {};
	uint8 bEquipped : 1 = 0;

	static void DescribeType(TStructDescriber<FInventoryItem>& Type)
	{
		Type.Name(u"InventoryItem").Package(u"/Script/Tour");
		Type.Property(u"Label", &FInventoryItem::Label).Flags(EPropertyFlags::Edit);
		Type.Property(u"Rarity", &FInventoryItem::Rarity);
		Type.Property(u"Tags", &FInventoryItem::Tags);
		Type.Property(u"Stats", &FInventoryItem::Stats);
		Type.Property(u"Slots", &FInventoryItem::Slots);
		Type.BitfieldProperty(u"bEquipped", [](FInventoryItem& Item, bool bValue) { Item.bEquipped = bValue; });
	}
};

class UCharacter : public UObject
{
public:
	FString DisplayName;
	TArray<FInventoryItem> Inventory;
	UCharacter* Companion = nullptr;

	static void DescribeType(TClassDescriber<UCharacter>& Type)
	{
		Type.Name(u"Character").Package(u"/Script/Tour");
		Type.Property(u"DisplayName", &UCharacter::DisplayName);
		Type.Property(u"Inventory", &UCharacter::Inventory);
		Type.Property(u"Companion", &UCharacter::Companion);
	}
};

class UHero : public UCharacter
{
public:
	int32 Level = 1;

	static void DescribeType(TClassDescriber<UHero>& Type)
	{
		Type.Name(u"Hero").Package(u"/Script/Tour").Super<UCharacter>();
		Type.Property(u"Level", &UHero::Level);
	}
};

// Registered at load time, so that the classes can be found by name before anyone has used them.
static const TTypeRegistration<UCharacter> CharacterRegistration;
static const TTypeRegistration<UHero> HeroRegistration;

namespace
{
	void Print(const FString& Line)
	{
		std::puts(Line.ToUtf8().c_str());
	}

	void PrintProperties(const UStruct* Struct)
	{
		Print(FString::Printf(u"%s (%d bytes):", Struct->GetPathName(), Struct->GetStructureSize()));
		for (const FProperty* Property : Struct->GetProperties())
		{
			Print(FString::Printf(u"  %-12s %-15s offset %3d, %2d bytes x %d", Property->GetAuthoredName(), Property->GetClass()->GetName(),
				Property->GetOffset(), Property->GetElementSize(), Property->GetArrayDim()));
		}
	}

	// A struct-typed property to write an FInventoryItem as text through.
	struct FItemHolder
	{
		FInventoryItem Item;
	};
	OSTRELLE_DESCRIBE_STRUCT(FItemHolder, u"/Script/Tour", Item);
}

int main()
{
	PrintProperties(StaticStruct<FInventoryItem>());
	PrintProperties(StaticClass<UHero>());

	FItemHolder Holder;
	Holder.Item.Label = u"Sword of \"Dawn\"";
	Holder.Item.Rarity = EItemRarity::Legendary;
	Holder.Item.Tags = {FName(u"Sharp"), FName(u"Shiny")};
	Holder.Item.Stats.Add(u"Damage", 12.5f);
	Holder.Item.Slots[1] = 4;
	Holder.Item.bEquipped = 1;
	const FProperty* ItemProperty = StaticStruct<FItemHolder>()->FindPropertyByName(FName(u"Item"));
	FString Text;
	ItemProperty->ExportTextItem(Text, ItemProperty->GetValueAddress(&Holder), nullptr, nullptr, 0);
	Print(FString(u"As text: ") + Text);

	FItemHolder Copy;
	const bool bImported = ItemProperty->ImportText(Text.GetChars(), ItemProperty->GetValueAddress(&Copy), 0, nullptr, GWarn) != nullptr;
	const bool bSame = ItemProperty->Identical(ItemProperty->GetValueAddress(&Holder), ItemProperty->GetValueAddress(&Copy));
	Print(FString::Printf(u"Read back: %s, identical: %s", bImported ? u"yes" : u"no", bSame ? u"yes" : u"no"));

	UClass* HeroClass = UClass::TryFindTypeSlow<UClass>(FString(u"Hero"));
	UHero* Hero = CreateObject<UHero>(nullptr, HeroClass, FName(u"Aria"));
	Hero->Companion = CreateObject<UCharacter>(Hero);
	Print(FString::Printf(u"Created %s with companion %s", Hero->GetPathName(), Hero->Companion->GetPathName()));
	Print(FString::Printf(u"Found by path: %s", StaticFindFirstObject(UObject::StaticClass(), FString(u"/Transient.Aria")) == Hero ? u"yes" : u"no"));
	return bImported && bSame ? 0 : 1;
}
