/*
 * Checks that a described C++ type gets one descriptor, built when it is first used or looked up,
 * and that two C++ types cannot share one package and name. The gadget is registered only for the
 * length of a block in one test, so its descriptor can be seen appearing and vanishing with the
 * registration. The part and node types go through StaticStruct and StaticClass and stay for the
 * rest of the run. The twins claim one path, so their descriptors are asked for only inside
 * EXPECT_DEATH, whose child process takes the abort.
 */
#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Objects/Package.h"
#include "Properties/ArrayProperty.h"
#include "TestObjects.h"

// The other file's struct sits in an anonymous namespace and cannot be named from here, so this
// function with external linkage hands out its descriptor.
UScriptStruct* StaticStructOfTheOtherFilesTwin();

namespace
{
	// Belongs to the registration test alone: a StaticClass call on it elsewhere in the program
	// could build the descriptor early and break the check that Built starts as null.
	class URegistryGadget : public UObject
	{
	public:
		int32 Charge = 0;

		static void DescribeType(TClassDescriber<URegistryGadget>& Type)
		{
			Type.Name(u"RegistryGadget").Package(u"/Script/RegistryTests");
			Type.Property(u"Charge", &URegistryGadget::Charge);
		}
	};

	struct FRegistryPart
	{
		int32 Size = 0;

		static void DescribeType(TStructDescriber<FRegistryPart>& Type)
		{
			Type.Name(u"RegistryPart").Package(u"/Script/RegistryTests");
			Type.Property(u"Size", &FRegistryPart::Size);
		}
	};

	// A type that refers to itself through a container and a pointer.
	class URegistryNode : public UObject
	{
	public:
		URegistryNode* Parent = nullptr;
		TArray<URegistryNode*> Children;

		static void DescribeType(TClassDescriber<URegistryNode>& Type)
		{
			Type.Name(u"RegistryNode").Package(u"/Script/RegistryTests");
			Type.Property(u"Parent", &URegistryNode::Parent);
			Type.Property(u"Children", &URegistryNode::Children);
		}
	};

	// Different C++ types of one name in different namespaces (as two modules might have them) claim one
	// package and name.
	namespace First
	{
		struct FTwin
		{
			int32 Value = 0;
		};
		OSTRELLE_DESCRIBE_STRUCT(FTwin, u"/Script/RegistryTests", Value);

		enum class ETwin : uint8
		{
			One
		};
		OSTRELLE_DESCRIBE_ENUM(ETwin, u"/Script/RegistryTests", One);
	}

	namespace OfTheSameSize
	{
		// A float is as large as the int32 in First::FTwin, so size cannot tell the two apart.
		struct FTwin
		{
			float Other = 0.0f;
		};
		OSTRELLE_DESCRIBE_STRUCT(FTwin, u"/Script/RegistryTests", Other);

		enum class ETwin : uint8
		{
			Two
		};
		OSTRELLE_DESCRIBE_ENUM(ETwin, u"/Script/RegistryTests", Two);
	}

	namespace OfAnotherSize
	{
		struct FTwin
		{
			FString Other;
		};
		OSTRELLE_DESCRIBE_STRUCT(FTwin, u"/Script/RegistryTests", Other);
	}

	// TypeRegistryFileTwin.cpp has a struct of this name and size too.
	struct FFileTwin
	{
		// Eight bytes, like the other file's double, and the qualified name matches too, so
		// neither size nor name can separate the two structs.
		int64 Value = 0;
	};
	OSTRELLE_DESCRIBE_STRUCT(FFileTwin, u"/Script/RegistryTests", Value);

	// The argument only carries its static type; its value is never read, so a null pointer will
	// do.
	FTypeRecord& RecordOf(auto* Type)
	{
		return ReflectionPrivate::TTypeRecordOf<std::remove_pointer_t<decltype(Type)>>::Record;
	}
}

TEST(TypeRegistry, RegisteredTypesAreBuiltOnLookupAndRemovedWithTheirRegistration)
{
	FTypeRecord& Record = ReflectionPrivate::TTypeRecordOf<URegistryGadget>::Record;
	int32 CountWithClass = 0;
	{
		TTypeRegistration<URegistryGadget> Registration;
		// Registering does not build anything yet; the lookup by name below does.
		EXPECT_EQ(Record.Built.load(), nullptr);
		UClass* Found = UClass::TryFindTypeSlow<UClass>(FString(u"RegistryGadget"));
		ASSERT_NE(Found, nullptr);
		EXPECT_EQ(Record.Built.load(), Found);
		EXPECT_EQ(StaticClass<URegistryGadget>(), Found);
		// Taken with the class built but before the gadget exists, so both later counts are
		// relative to it.
		CountWithClass = GetObjectCount();
		// A second registration of the same record is counted, not duplicated.
		{
			// The inner registration ends at once, and the class must survive that because the
			// outer one still holds the record.
			TTypeRegistration<URegistryGadget> Again;
		}
		EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"RegistryGadget")), Found);
		// Not destroyed by the test: the end of the registration has to take it along, and the
		// pointer is dead after this block.
		URegistryGadget* Gadget = CreateObject<URegistryGadget>();
		Gadget->Charge = 3;
		EXPECT_EQ(GetObjectCount(), CountWithClass + 1);
	}
	// Unregistering destroyed the class, its package-level entry and the object of it.
	EXPECT_EQ(Record.Built.load(), nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"RegistryGadget")), nullptr);
	// With 10 objects counted above, the gadget made 11; losing both gadget and class leaves 9.
	// The package stays.
	EXPECT_EQ(GetObjectCount(), CountWithClass - 1);
	EXPECT_EQ(StaticFindFirstObject(UPackage::StaticClass(), FString(u"/Script/RegistryTests"))->GetFName(), FName(u"/Script/RegistryTests"));
}

TEST(TypeRegistry, FirstUseBuildsOnceAndFindsTheTypeByName)
{
	UScriptStruct* Part = StaticStruct<FRegistryPart>();
	EXPECT_EQ(StaticStruct<FRegistryPart>(), Part);
	EXPECT_EQ(FTypeRegistry::FindType(FName(u"RegistryPart"), UScriptStruct::StaticClass()), Part);
	// The name exists, but as a struct, so asking for a class of that name finds nothing.
	EXPECT_EQ(FTypeRegistry::FindType(FName(u"RegistryPart"), UClass::StaticClass()), nullptr);

	// A description of the same package and name leads to the same descriptor.
	FTypeDescription Description;
	RecordOf(static_cast<FRegistryPart*>(nullptr)).Describe(Description);
	EXPECT_EQ(FTypeRegistry::Build(Description), Part);
}

TEST(TypeRegistry, SelfReferringTypesResolve)
{
	UClass* Node = StaticClass<URegistryNode>();
	const FObjectProperty* Parent = CastFieldChecked<FObjectProperty>(Node->FindPropertyByName(FName(u"Parent")));
	EXPECT_EQ(Parent->GetPropertyClass(), Node);
	const FArrayProperty* Children = CastFieldChecked<FArrayProperty>(Node->FindPropertyByName(FName(u"Children")));
	EXPECT_EQ(CastFieldChecked<FObjectProperty>(Children->GetInner())->GetPropertyClass(), Node);

	FTestObjects Objects;
	URegistryNode* Root = Objects.Make<URegistryNode>();
	URegistryNode* Leaf = Objects.Make<URegistryNode>(Root);
	// Written through the property and read through the plain member, then back through the
	// property, so a wrong offset would show.
	Parent->SetObjectPropertyValue(Parent->GetValueAddress(Leaf), Root);
	EXPECT_EQ(Leaf->Parent, Root);
	EXPECT_EQ(Parent->GetObjectPropertyValue(Parent->GetValueAddress(Leaf)), Root);
}

TEST(TypeRegistryDeathTest, ObjectPropertiesRefuseObjectsOfOtherClasses)
{
	UClass* Node = StaticClass<URegistryNode>();
	const FObjectProperty* Parent = CastFieldChecked<FObjectProperty>(Node->FindPropertyByName(FName(u"Parent")));
	FTestObjects Objects;
	URegistryNode* Leaf = Objects.Make<URegistryNode>();
	// UObject is the base of URegistryNode, not a kind of it, so the property's class check has to
	// fail.
	UObject* Stranger = Objects.Make<UObject>();
	EXPECT_DEATH(Parent->SetObjectPropertyValue(Parent->GetValueAddress(Leaf), Stranger), "IsA");
}

TEST(TypeRegistryDeathTest, TwoCppTypesUnderOnePathAreRefusedByName)
{
	// Lambdas without captures convert to the plain function pointer. Message is a regular
	// expression, hence the escaped dots and parentheses.
	struct FRow
	{
		const char* Description;
		void (*UseBoth)();
		const char* Message;
	};
	// The comma operator runs its left side first, which fixes the order of the two names in the
	// message. First::FTwin can serve in two rows because each pair is built in its own child
	// process.
	const FRow Rows[] = {
		{"structs of one size", [] { StaticStruct<First::FTwin>(), StaticStruct<OfTheSameSize::FTwin>(); },
			R"(Two different types are registered as /Script/RegistryTests\.Twin: \(anonymous namespace\)::First::FTwin and \(anonymous namespace\)::OfTheSameSize::FTwin)"},
		{"structs of different sizes", [] { StaticStruct<First::FTwin>(), StaticStruct<OfAnotherSize::FTwin>(); },
			R"(registered as /Script/RegistryTests\.Twin: \(anonymous namespace\)::First::FTwin and \(anonymous namespace\)::OfAnotherSize::FTwin)"},
		{"structs of one name in two files", [] { StaticStruct<FFileTwin>(), StaticStructOfTheOtherFilesTwin(); },
			R"(registered as /Script/RegistryTests\.FileTwin: \(anonymous namespace\)::FFileTwin and \(anonymous namespace\)::FFileTwin \(of another file\))"},
		{"enums", [] { StaticEnum<First::ETwin>(), StaticEnum<OfTheSameSize::ETwin>(); },
			R"(registered as /Script/RegistryTests\.ETwin: \(anonymous namespace\)::First::ETwin and \(anonymous namespace\)::OfTheSameSize::ETwin)"},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Description);
		EXPECT_DEATH(Row.UseBoth(), Row.Message);
	}
}
