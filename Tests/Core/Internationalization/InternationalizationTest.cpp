/*
 * Tests which cultures FInternationalization knows, how it matches a requested name and which
 * translation calls it refuses. Its state outlives a single test, so the test that switches
 * cultures holds an FCultureScope and the one that adds a translation removes it again.
 */
#include "Internationalization/Internationalization.h"

#include <gtest/gtest.h>

#include "CultureScope.h"

TEST(Internationalization, StartsWithEnglishAndKnowsTheBuiltInCultures)
{
	FInternationalization& Internationalization = FInternationalization::Get();
	EXPECT_EQ(Internationalization.GetDefaultCulture()->GetName(), u"en-US");
	// Holds only as long as no earlier test has left another culture current, so tests that switch
	// must put en-US back.
	EXPECT_EQ(Internationalization.GetCurrentCulture()->GetName(), u"en-US");
	EXPECT_EQ(Internationalization.GetInvariantCulture()->GetName(), u"");
	for (const char16_t* Name : {u"", u"en", u"en-US", u"en-GB", u"fr", u"fr-FR", u"de", u"de-DE", u"ja", u"ja-JP", u"zh-Hans-CN"})
	{
		const FCulturePtr Culture = Internationalization.GetCulture(FString(Name));
		ASSERT_TRUE(Culture.IsValid()) << FString(Name).ToUtf8();
		EXPECT_EQ(Culture->GetName(), Name);
		EXPECT_FALSE(Culture->GetEnglishName().IsEmpty());
	}
	EXPECT_EQ(Internationalization.GetAvailableCultures().Num(), 13);
}

TEST(Internationalization, SetsCulturesByNameAndRefusesUnknownOnes)
{
	FInternationalization& Internationalization = FInternationalization::Get();
	const FCultureScope Restore(u"en-US");
	struct FRow
	{
		const char16_t* Requested;
		const char16_t* Expected;
	};
	// Case and separator are normalised before matching: the language becomes lower case, the
	// script capitalised, the region upper case and an underscore a hyphen. DE_de thus finds
	// de-DE.
	const FRow Accepted[] = {
		{u"fr-FR", u"fr-FR"},
		{u"DE_de", u"de-DE"},
		{u"ZH-hans-cn", u"zh-Hans-CN"},
		{u"JA", u"ja"},
		{u"", u""},
	};
	for (const FRow& Row : Accepted)
	{
		SCOPED_TRACE(FString(Row.Requested).ToUtf8());
		EXPECT_TRUE(Internationalization.SetCurrentCulture(FString(Row.Requested)));
		EXPECT_EQ(Internationalization.GetCurrentCulture()->GetName(), Row.Expected);
	}
	// A known starting point, different from the rows above, lets the loop show that a refused
	// name leaves the current culture as it was.
	ASSERT_TRUE(Internationalization.SetCurrentCulture(FString(u"en-GB")));
	// A near miss is refused and not reduced to its parent: en-AU does not settle for en.
	for (const char16_t* Unknown : {u"xx", u"en-AU", u"english", u"en-", u"-US", u"en--US", u"en US"})
	{
		SCOPED_TRACE(FString(Unknown).ToUtf8());
		EXPECT_FALSE(Internationalization.SetCurrentCulture(FString(Unknown)));
		EXPECT_FALSE(Internationalization.GetCulture(FString(Unknown)).IsValid());
		EXPECT_EQ(Internationalization.GetCurrentCulture()->GetName(), u"en-GB");
	}
}

TEST(Internationalization, TranslationsNeedACultureName)
{
	FInternationalization& Internationalization = FInternationalization::Get();
	EXPECT_FALSE(Internationalization.AddTranslation(FString(), FString(u"Tests"), FString(u"Key"), FString(u"text")));
	// The result tells whether an entry was removed, so it is false here even though fr is a known
	// culture.
	EXPECT_FALSE(Internationalization.RemoveTranslation(FString(u"fr"), FString(u"Tests"), FString(u"NeverAdded")));
	// A culture that is not built in may still carry translations, matched in canonical form.
	EXPECT_TRUE(Internationalization.AddTranslation(FString(u"PT_br"), FString(u"Tests"), FString(u"Key"), FString(u"texto")));
	EXPECT_TRUE(Internationalization.RemoveTranslation(FString(u"pt-BR"), FString(u"Tests"), FString(u"Key")));
}

TEST(Internationalization, NullLiteralPartsCountAsEmpty)
{
	const FText Text = FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(nullptr, nullptr, nullptr);
	EXPECT_TRUE(Text.IsEmpty());
}
