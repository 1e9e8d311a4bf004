// Export depth: data nested through object references can be as deep as memory allows (a class that
// refers to its own class). The export converts values down to 1000 levels; one deeper fails the whole
// export with one Error line, whichever entry point was called, through containers, and through
// ObjectJsonCallback, which re-enters the entry points at every reference. The chain of objects being
// exported, which tells cycles, spans such re-entries too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Declaration/ReflectedType.h"
#include "ExportTestSupport.h"
#include "JsonObjectConverter.h"
#include "Objects/ObjectGlobals.h"
#include "TestObjects.h"
#include "Types/Class.h"

using namespace ExportTestSupport;

namespace
{
	class UChainLink : public UObject
	{
	public:
		using UObject::UObject;

		UChainLink* Next = nullptr;
		TArray<UChainLink*> Children;
		TMap<FString, UChainLink*> Named;

		static void DescribeType(TClassDescriber<UChainLink>& Type)
		{
			Type.Name(u"ChainLink").Package(u"/Script/OstrelleNestingTests");
			Type.Property(u"Next", &UChainLink::Next).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"Children", &UChainLink::Children).Flags(EPropertyFlags::NestedObject);
			Type.Property(u"Named", &UChainLink::Named).Flags(EPropertyFlags::NestedObject);
		}
	};

	// How one link of a chain holds the next: through its pointer (one level per link), or as the only
	// element of its array or value of its map (two levels per link: the container's and the object's).
	enum class EJoin
	{
		Next,
		Children,
		Named,
	};

	// Length links, each holding the next; all of them inside the first, and destroyed with it.
	class FChain
	{
	public:
		FChain(int32 Length, EJoin Join)
			: First(CreateObject<UChainLink>())
		{
			UChainLink* Last = First;
			for (int32 Index = 1; Index < Length; ++Index)
			{
				UChainLink* Link = CreateObject<UChainLink>(First);
				switch (Join)
				{
				case EJoin::Next:
					Last->Next = Link;
					break;
				case EJoin::Children:
					Last->Children.Add(Link);
					break;
				case EJoin::Named:
					Last->Named.Add(u"link", Link);
					break;
				}
				Last = Link;
			}
		}
		~FChain() { DestroyObject(First); }
		FChain(const FChain&) = delete;
		FChain& operator=(const FChain&) = delete;

		UChainLink* const First;
	};

	const ExportValueCallback FollowReferences = ExportValueCallback::CreateStatic(&FJsonObjectConverter::ObjectJsonCallback);

	// One way into the export, given the first link of a chain: true when it exported.
	struct FEntryPoint
	{
		const char* Description;
		std::function<bool(UChainLink*)> Export;
	};

	bool ExportText(UChainLink* First, const ExportValueCallback* Callback, bool bPretty)
	{
		FString Text = u"kept";
		const bool bExported = FJsonObjectConverter::UStructToJsonObjectString(StaticClass<UChainLink>(), First, Text, 0, 0, 0, Callback, bPretty);
		// A failed export leaves the text as it was.
		EXPECT_TRUE(bExported || Text == u"kept");
		return bExported;
	}

	const FEntryPoint EntryPoints[] = {
		{"document", [](UChainLink* First) { return ExportFields(StaticClass<UChainLink>(), First).rfind("<failed>", 0) != 0; }},
		{"document following references",
			[](UChainLink* First) { return ExportFields(StaticClass<UChainLink>(), First, 0, 0, &FollowReferences).rfind("<failed>", 0) != 0; }},
		{"pretty text", [](UChainLink* First) { return ExportText(First, nullptr, true); }},
		{"condensed text", [](UChainLink* First) { return ExportText(First, nullptr, false); }},
		{"text following references", [](UChainLink* First) { return ExportText(First, &FollowReferences, false); }},
		{"one property",
			[](UChainLink* First) {
				// The property's value stands where a top-level struct's members stand.
				FProperty* Property = StaticClass<UChainLink>()->FindPropertyByName(FName(u"Next"));
				UChainLink Holder;
				Holder.Next = First;
				return FJsonObjectConverter::UPropertyToJsonValue(Property, &Holder.Next, 0, 0, nullptr, nullptr) != nullptr;
			}},
	};

	const std::vector<std::string> TooDeepLines = {"Error: UStructToJsonObject - '/Script/OstrelleNestingTests.ChainLink:Next' is nested deeper than 1000 levels"};
}

TEST(JsonObjectConverterNesting, ValuesDownToTheLimitExportAndOneLevelMoreFailsTheExport)
{
	struct FCase
	{
		const char* Description;
		EJoin Join;
		// The longest chain whose deepest value (the last link's members) is at most 1000 levels down.
		int32 LinksThatFit;
	};
	const FCase Cases[] = {
		{"through pointers", EJoin::Next, 1000},
		// 2 x 500 - 1 = 999 levels: the array or map of link 500 is empty.
		{"through arrays", EJoin::Children, 500},
		{"through maps", EJoin::Named, 500},
	};
	for (const FCase& Case : Cases)
	{
		// "one property" starts a link lower: its first value is the second link.
		for (const FEntryPoint& Entry : EntryPoints)
		{
			const bool bOneProperty = std::string(Entry.Description) == "one property";
			if (bOneProperty && Case.Join != EJoin::Next)
			{
				continue;
			}
			const int32 Fitting = Case.LinksThatFit - (bOneProperty ? 1 : 0);
			{
				const FChain Chain(Fitting, Case.Join);
				FLogCapture Capture;
				EXPECT_TRUE(Entry.Export(Chain.First)) << Case.Description << ", " << Entry.Description;
				EXPECT_TRUE(LogJsonLines(Capture).empty()) << Case.Description << ", " << Entry.Description;
			}
			{
				const FChain Chain(Fitting + 1, Case.Join);
				FLogCapture Capture;
				EXPECT_FALSE(Entry.Export(Chain.First)) << Case.Description << ", " << Entry.Description;
				EXPECT_EQ(LogJsonLines(Capture), TooDeepLines) << Case.Description << ", " << Entry.Description;
			}
		}
	}
}

TEST(JsonObjectConverterNesting, MillionLinkChainFailsCleanlyAndLeavesTheThreadReady)
{
	const FChain Chain(1000000, EJoin::Next);
	UChainLink* const Third = Chain.First->Next->Next;
	UChainLink* const Fourth = Third->Next;
	const std::string Link = R"({"_ClassName":"/Script/OstrelleNestingTests.ChainLink","next":)";
	const std::string Rest = R"(,"children":[],"named":{}})";
	for (const FEntryPoint& Entry : EntryPoints)
	{
		FLogCapture Capture;
		EXPECT_FALSE(Entry.Export(Chain.First)) << Entry.Description;
		EXPECT_EQ(LogJsonLines(Capture), TooDeepLines) << Entry.Description;
		// Nothing of the failed export stays behind: no depth, no failure, no object on the chain.
		Third->Next = nullptr;
		EXPECT_EQ(ExportFields(StaticClass<UChainLink>(), Chain.First), R"({"next":)" + Link + Link + R"("None")" + Rest + Rest + Rest)
			<< Entry.Description;
		Third->Next = Fourth;
		EXPECT_EQ(LogJsonLines(Capture), TooDeepLines) << Entry.Description;
	}
}

TEST(JsonObjectConverterNesting, ObjectExportedAgainFromItsOwnExportStaysOnTheChain)
{
	FTestObjects Objects;
	UChainLink* const Link = Objects.Make<UChainLink>(nullptr, u"Reentered");
	Link->Children.Add(Link);
	// The callback exports the link again from inside the link's own export; afterwards the link must
	// still count as being exported, so that the reference in Children is a cycle.
	bool bInside = false;
	const ExportValueCallback ExportAgain = ExportValueCallback::CreateLambda([&](FProperty* Property, const void*) -> TSharedPtr<FJsonValue> {
		if (bInside || Property->GetFName() != FName(u"Next"))
		{
			return {};
		}
		bInside = true;
		TSharedRef<FJsonObject> Again = MakeShared<FJsonObject>();
		FJsonObjectConverter::UStructToJsonAttributes(StaticClass<UChainLink>(), Link, Again->Values);
		bInside = false;
		return MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Again));
	});

	FLogCapture Capture;
	EXPECT_EQ(ExportFields(StaticClass<UChainLink>(), Link, 0, 0, &ExportAgain),
		R"({"next":{"next":"None","children":["/Transient.Reentered"],"named":{}},"children":["/Transient.Reentered"],"named":{}})");
	const std::string CycleLine = "Warning: UStructToJsonObject - Reference cycle: '/Transient.Reentered' is already being exported; written as a reference";
	EXPECT_EQ(LogJsonLines(Capture), (std::vector<std::string>{CycleLine, CycleLine}));
}
