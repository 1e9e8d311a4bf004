/*
 * Tests FText: sharing on copy, comparison, translated literals, and texts generated from numbers
 * and dates. A literal looks up its translation when it is displayed, so one object can show
 * different strings as the culture or the registered translations change. Both are state shared
 * across tests, which is why changes to them are wrapped in FCultureScope and FTranslationScope
 * objects that undo them at the end of a block.
 */
#include "Internationalization/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CultureScope.h"
#include "Internationalization/Internationalization.h"
#include "Time/DateTime.h"

namespace
{
	FText Literal(const char16_t* Source, const char16_t* Namespace, const char16_t* Key)
	{
		return FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(Source, Namespace, Key);
	}

	// Registers translations for one test and removes them afterwards.
	class FTranslationScope
	{
	public:
		FTranslationScope(const char16_t* Culture, const char16_t* Namespace, const char16_t* Key, const char16_t* Translation)
			: Culture(Culture)
			, Namespace(Namespace)
			, Key(Key)
		{
			// The parameters hide the members of the same name, so this-> is needed to pass the
			// stored strings, the same ones the destructor later uses to find the entry.
			EXPECT_TRUE(FInternationalization::Get().AddTranslation(this->Culture, this->Namespace, this->Key, FString(Translation)));
		}

		// The result is ignored, since two scopes may name the same entry, as in the replacement
		// test, and the second removal may then find nothing.
		~FTranslationScope() { FInternationalization::Get().RemoveTranslation(Culture, Namespace, Key); }

	private:
		FString Culture;
		FString Namespace;
		FString Key;
	};
}

TEST(Text, UnlocalizedTextsShowTheirStringAndShareItOnCopy)
{
	const FText Empty;
	EXPECT_TRUE(Empty.IsEmpty());
	EXPECT_EQ(Empty.ToString(), u"");
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	EXPECT_TRUE(FText::FromString(FString()).IsEmpty());

	FText Copy;
	{
		const FText Original = FText::FromString(FString(u"Hello"));
		Copy = Original;
		EXPECT_TRUE(Copy.IdenticalTo(Original));
		// Comparing addresses proves that both texts use one string, not two equal ones.
		EXPECT_EQ(&Copy.ToString(), &Original.ToString());
	}
	// Original has been destroyed by now, so the copy must hold a share in the string to keep it
	// alive.
	EXPECT_EQ(Copy.ToString(), u"Hello");
	FText Moved = std::move(Copy);
	EXPECT_TRUE(Copy.IsEmpty());
	EXPECT_EQ(Moved.ToString(), u"Hello");
	const FText& Alias = Moved;
	// Alias refers to Moved itself, so this is a self-assignment, which must not let go of the
	// string before taking it over.
	Moved = Alias;
	EXPECT_EQ(Moved.ToString(), u"Hello");
}

TEST(Text, ComparesDisplayStrings)
{
	const FText Lower = FText::FromString(FString(u"text"));
	const FText Upper = FText::FromString(FString(u"TEXT"));
	EXPECT_TRUE(Lower.EqualTo(FText::FromString(FString(u"text"))));
	// Equal strings built separately are not identical; IdenticalTo held for a copy in the test
	// above.
	EXPECT_FALSE(Lower.IdenticalTo(FText::FromString(FString(u"text"))));
	EXPECT_FALSE(Lower.EqualTo(Upper));
	EXPECT_TRUE(Lower.EqualToCaseIgnored(Upper));
	EXPECT_TRUE(Literal(u"text", u"Tests", u"Compare").EqualTo(Lower));
}

TEST(Text, LiteralsShowTheTranslationOfTheCurrentCultureOrTheirSource)
{
	const FCultureScope English(u"en-US");
	const FText Reason = Literal(u"Invalid JSON value", u"JsonObjectConverter", u"InvalidJsonValue");
	const FText Unlocalized = FText::FromString(FString(u"Invalid JSON value"));
	EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");

	const FTranslationScope French(u"fr", u"JsonObjectConverter", u"InvalidJsonValue", u"Valeur JSON non valide");
	const FTranslationScope OtherKey(u"fr", u"JsonObjectConverter", u"ExpectingJsonArray", u"Tableau JSON attendu");
	// This entry shares only the key with Reason and the one before it only the namespace. Neither
	// may be picked, because a lookup has to match both.
	const FTranslationScope OtherNamespace(u"fr", u"Elsewhere", u"InvalidJsonValue", u"Ailleurs");
	EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");
	{
		// fr-FR has no translation of its own and falls back to fr.
		const FCultureScope France(u"fr-FR");
		EXPECT_EQ(Reason.ToString(), u"Valeur JSON non valide");
		EXPECT_EQ(Unlocalized.ToString(), u"Invalid JSON value");
		// The namespace and key decide the lookup, so a different source string still finds the
		// translation.
		EXPECT_EQ(Literal(u"Source", u"JsonObjectConverter", u"InvalidJsonValue").ToString(), u"Valeur JSON non valide");
		{
			const FTranslationScope Regional(u"fr-FR", u"JsonObjectConverter", u"InvalidJsonValue", u"Valeur JSON invalide");
			// An entry for fr-FR itself takes precedence over the one for fr, and once this scope
			// ends the parent is used again.
			EXPECT_EQ(Reason.ToString(), u"Valeur JSON invalide");
		}
		EXPECT_EQ(Reason.ToString(), u"Valeur JSON non valide");
		const FCultureScope German(u"de-DE");
		// German has no entry, so the source text returns and not the French shown just before.
		EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");
	}
	EXPECT_EQ(Reason.ToString(), u"Invalid JSON value");
}

TEST(Text, ReplacingATranslationKeepsEarlierDisplayStringsValid)
{
	const FCultureScope France(u"fr-FR");
	const FText Reason = Literal(u"Source", u"Tests", u"Replaced");
	const FTranslationScope First(u"fr", u"Tests", u"Replaced", u"premier");
	// Held as a reference because a copy would keep reading "premier" whatever happened to the
	// original string.
	const FString& Shown = Reason.ToString();
	EXPECT_EQ(Shown, u"premier");
	const FTranslationScope Second(u"fr", u"Tests", u"Replaced", u"second");
	EXPECT_EQ(Reason.ToString(), u"second");
	// The reference handed out before the replacement still reads the old string.
	EXPECT_EQ(Shown, u"premier");
}

TEST(Text, LiteralsMayBeReadFromManyThreadsWhileTheCultureChanges)
{
	const FCultureScope English(u"en-US");
	const FTranslationScope French(u"fr", u"Tests", u"Threads", u"bonjour");
	const FText Greeting = Literal(u"hello", u"Tests", u"Threads");
	constexpr int32 ReaderCount = 4;
	std::atomic<bool> bStop{false};
	std::atomic<int32> Started{0};
	std::atomic<int64> Reads{0};
	// The readers only tally wrong strings here; the assertion follows on the main thread after
	// the joins.
	std::atomic<int32> Unexpected{0};
	std::vector<std::thread> Readers;
	for (int32 Thread = 0; Thread < ReaderCount; ++Thread)
	{
		Readers.emplace_back(
			[&]()
			{
				++Started;
				while (!bStop.load())
				{
					// Copying in each round makes the threads share and release the same text at
					// once, besides looking up its translation.
					const FText Copy = Greeting;
					const FString& Shown = Copy.ToString();
					// The culture may switch at any moment, so either string is right, and
					// anything else would be a damaged read.
					if (Shown != u"hello" && Shown != u"bonjour")
					{
						++Unexpected;
					}
					++Reads;
				}
			});
	}
	// The switches start once every reader runs, and go on until the readers have read many times
	// while the culture changed under them.
	while (Started.load() < ReaderCount)
	{
		std::this_thread::yield();
	}
	const int64 ReadsBefore = Reads.load();
	// The loop ends only when both goals are met, 2000 switches and 2000 further reads, so it runs
	// on if the readers get little processor time.
	for (int32 Switch = 0; Switch < 2000 || Reads.load() - ReadsBefore < 2000; ++Switch)
	{
		// Even rounds set fr and odd ones en. The English scope above puts the earlier culture
		// back at the end.
		FInternationalization::Get().SetCurrentCulture(FString(Switch % 2 == 0 ? u"fr" : u"en"));
	}
	// Has to come before the joins, or the readers would never leave their loops.
	bStop.store(true);
	for (std::thread& Reader : Readers)
	{
		Reader.join();
	}
	EXPECT_EQ(Unexpected.load(), 0);
}

TEST(Text, NumbersUseTheCurrentOrTheGivenCulture)
{
	const FCultureScope English(u"en-US");
	EXPECT_EQ(FText::AsNumber(1234567).ToString().ToUtf8(), "1,234,567");
	EXPECT_EQ(FText::AsNumber(int8{-5}).ToString().ToUtf8(), "-5");
	EXPECT_EQ(FText::AsNumber(uint16{65535}).ToString().ToUtf8(), "65,535");
	EXPECT_EQ(FText::AsNumber(1234.5678).ToString().ToUtf8(), "1,234.568");
	EXPECT_EQ(FText::AsNumber(0.25f).ToString().ToUtf8(), "0.25");
	const FCulturePtr German = FInternationalization::Get().GetCulture(FString(u"de-DE"));
	// A culture passed in takes the place of the current en-US for this text, and null options
	// stand for the defaults.
	EXPECT_EQ(FText::AsNumber(1234567, nullptr, German).ToString().ToUtf8(), "1.234.567");
	EXPECT_EQ(FText::AsNumber(1234.5, nullptr, German).ToString().ToUtf8(), "1.234,5");
	FNumberFormattingOptions Plain;
	Plain.bUseGrouping = false;
	EXPECT_EQ(FText::AsNumber(1234567, &Plain).ToString().ToUtf8(), "1234567");
	{
		const FCultureScope France(u"fr-FR");
		EXPECT_EQ(FText::AsNumber(1234.5).ToString().ToUtf8(), "1\u202F234,5");
	}
}

TEST(Text, DatesUseTheCurrentOrTheGivenCulture)
{
	const FCultureScope English(u"en-US");
	const FDateTime Evening(2026, 12, 20, 18, 58, 5);
	EXPECT_EQ(FText::AsDate(Evening).ToString().ToUtf8(), "Dec 20, 2026");
	EXPECT_EQ(FText::AsTime(Evening).ToString().ToUtf8(), "6:58:05 PM");
	EXPECT_EQ(FText::AsDateTime(Evening).ToString().ToUtf8(), "Dec 20, 2026, 6:58:05 PM");
	// Six hours ahead, 18:58 becomes 00:58 on the next day, so the zone matters even for a text
	// that shows only the date.
	EXPECT_EQ(FText::AsDate(Evening, EDateTimeStyle::Long, FString(u"+06:00")).ToString().ToUtf8(), "December 21, 2026");
	const FCulturePtr Japanese = FInternationalization::Get().GetCulture(FString(u"ja-JP"));
	EXPECT_EQ(FText::AsDateTime(Evening, EDateTimeStyle::Long, EDateTimeStyle::Short, FString(), Japanese).ToString().ToUtf8(),
		"2026年12月20日 18:58");
	// A generated text keeps the culture it was made in.
	const FText Made = FText::AsDate(Evening);
	const FCultureScope German(u"de-DE");
	EXPECT_EQ(Made.ToString().ToUtf8(), "Dec 20, 2026");
	EXPECT_EQ(FText::AsDate(Evening).ToString().ToUtf8(), "20.12.2026");
}

TEST(Text, PrintsWithPercentS)
{
	const FText Name = FText::FromString(FString(u"Items"));
	// A width pads on the left, so %8s puts three spaces before the five letters of Items, and a
	// precision cuts, so %.2s leaves It.
	EXPECT_EQ(FString::Printf(u"[%s] [%8s] [%.2s]", Name, Name, Name), u"[Items] [   Items] [It]");
	EXPECT_EQ(FString::Printf(u"[%s]", FText()), u"[]");
}
