// Reflected map-key types shared by the converter's export tests: a struct key whose text has no string
// form, a struct key that writes no text at all, and key traits that tell strings apart by case. They
// are registered once, under one package, however many test files use them.
#pragma once

#include "CoreTypes.h"
#include "Declaration/ReflectedType.h"
#include "Strings/String.h"

namespace MapKeyFixtures
{
	inline const char16_t* const FixturePackage = u"/Script/OstrelleMapKeyFixtures";

	// Its key text is "(A=...)", which is not a string form.
	struct FKeyStruct
	{
		int32 A = 1;

		bool operator==(const FKeyStruct&) const = default;
		friend uint32 GetTypeHash(const FKeyStruct& Key) { return static_cast<uint32>(Key.A); }

		static void DescribeType(TStructDescriber<FKeyStruct>& Type)
		{
			Type.Name(u"KeyStruct").Package(FixturePackage);
			Type.Property(u"A", &FKeyStruct::A);
		}
	};

	// Writes no text: as a map key it has no key text unless its JSON value has a string form.
	struct FSilentKey
	{
		int32 Id = 0;

		bool ExportTextItem(FString&, const FSilentKey&, UObject*, int32, UObject*) const { return true; }
		bool operator==(const FSilentKey&) const = default;
		friend uint32 GetTypeHash(const FSilentKey& Key) { return static_cast<uint32>(Key.Id); }

		static void DescribeType(TStructDescriber<FSilentKey>& Type)
		{
			Type.Name(u"SilentKey").Package(FixturePackage);
			Type.Property(u"Id", &FSilentKey::Id);
		}
	};

	// Strings that differ in case are different keys of the map (but not of a JSON object).
	struct FCaseSensitiveStringKeys
	{
		static uint32 GetKeyHash(const FString& Key) { return GetTypeHash(Key); }
		static bool Matches(const FString& Left, const FString& Right) { return Left == Right; }
	};
}
