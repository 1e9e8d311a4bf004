/*
 * Builds a package, a struct and a class from constant parameter blocks, the way compiled-in types
 * are registered, and checks when they are built, what they contain and how they are withdrawn.
 * The fixture hands entries with constructor functions to the registry; a later lookup by name
 * calls those functions, which fill the registration records. The records are the shared state:
 * each constructor function tests its slot for null and builds only then, and unregistering sets
 * the type slots back to null. The struct is also described through DescribeType, so that both
 * routes can be compared property by property.
 */
#include <bit>
#include <cstddef>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Objects/Package.h"
#include "Properties/ObjectProperty.h"
#include "Properties/Property.h"
#include "Properties/StructProperty.h"
#include "Types/CoreStructs.h"
#include "Registration/CompiledInRegistration.h"

namespace
{
	// Has to spell the same package as PackageParams.Name, which holds the name as narrow
	// characters.
	constexpr const char16_t* PackageName = u"/Script/RegistrationTests";

	// One C++ type registered twice: by parameter blocks as "ParamsGadget" and by its declaration as
	// "DescribedGadget".
	struct FRegistrationGadget
	{
		int32 Count = 0;
		FString Label;
		double Weight[2] = {};
		FName Tag;
		FDateTime When;
		UObject* Owner = nullptr;

		static void DescribeType(TStructDescriber<FRegistrationGadget>& Type)
		{
			Type.Name(u"DescribedGadget").Package(PackageName);
			Type.Property(u"Count", &FRegistrationGadget::Count).Flags(EPropertyFlags::Edit);
			Type.Property(u"Label", &FRegistrationGadget::Label).Flags(EPropertyFlags::Edit | EPropertyFlags::PublicMember).FieldFlags(EObjectFlags::Public);
			Type.Property(u"Weight", &FRegistrationGadget::Weight).Flags(EPropertyFlags::Transient);
			Type.Property(u"Tag", &FRegistrationGadget::Tag);
			Type.Property(u"When", &FRegistrationGadget::When);
			Type.Property(u"Owner", &FRegistrationGadget::Owner).Flags(EPropertyFlags::NestedObject);
		}
	};

	class URegistrationThing : public UObject
	{
	public:
		using UObject::UObject;
		int32 Charge = 0;
	};

	// For the struct, First is filled by ConstructUScriptStruct and Second by GetStaticStruct. For
	// the class, First holds the bare body and Second the finished class, which are the same
	// object. The package uses Second only. Being constinit, the records are ready before any
	// dynamic initializer runs.
	constinit TRegistrationInfo<UPackage> PackageRecord;
	constinit TRegistrationInfo<UScriptStruct> GadgetRecord;
	constinit TRegistrationInfo<UClass> ThingRecord;
	// Counts how often ConstructGadget gets past its null check.
	int32 GadgetConstructions = 0;

	// The flags and the two hashes are arbitrary distinct values that the first test reads back
	// from the package.
	constexpr FPackageParams PackageParams{.Name = "/Script/RegistrationTests", .PackageFlags = 0x10, .CodeHash = 1, .DeclarationHash = 2};

	// Passes the slot itself to ConstructUPackage, which fills it, so later calls return the same
	// package.
	UObject* ConstructPackage()
	{
		if (PackageRecord.Second == nullptr)
		{
			ConstructUPackage(PackageRecord.Second, PackageParams);
		}
		return PackageRecord.Second;
	}

	UScriptStruct::ICppStructOps* NewGadgetOps()
	{
		return new UScriptStruct::TCppStructOps<FRegistrationGadget>();
	}

	// These blocks repeat by hand what DescribeType says: names, flags, array sizes and order. A
	// change to a member of FRegistrationGadget has to be made in both places, or the comparison
	// test fails.
	constexpr FPropertyParams CountParams{.Name = "Count", .PropertyFlags = EPropertyFlags::Edit, .Code = EPropertyCode::Int32,
		.Offset = offsetof(FRegistrationGadget, Count)};
	constexpr FPropertyParams LabelParams{.Name = "Label", .PropertyFlags = EPropertyFlags::Edit | EPropertyFlags::PublicMember,
		.Code = EPropertyCode::String, .ObjectFlags = EObjectFlags::Public, .Offset = offsetof(FRegistrationGadget, Label)};
	constexpr FPropertyParams WeightParams{.Name = "Weight", .PropertyFlags = EPropertyFlags::Transient, .Code = EPropertyCode::Double, .ArrayDim = 2,
		.Offset = offsetof(FRegistrationGadget, Weight)};
	constexpr FPropertyParams TagParams{.Name = "Tag", .Code = EPropertyCode::Name, .Offset = offsetof(FRegistrationGadget, Tag)};
	// Gives the lookup the UObject* return type that TypeFunction expects, since function pointers
	// with different return types do not convert.
	UObject* DateTimeStruct()
	{
		return StaticStruct<FDateTime>();
	}
	constexpr FPropertyParams WhenParams{.Name = "When", .Code = EPropertyCode::Struct, .Offset = offsetof(FRegistrationGadget, When),
		.TypeFunction = &DateTimeStruct};
	constexpr FPropertyParams OwnerParams{.Name = "Owner", .PropertyFlags = EPropertyFlags::NestedObject, .Code = EPropertyCode::Object,
		.Offset = offsetof(FRegistrationGadget, Owner), .TypeFunction = &ConstructObjectClassForRegistration};
	// The order must follow DescribeType, because the comparison test pairs the properties by
	// index.
	constexpr const FPropertyParams* GadgetProperties[] = {&CountParams, &LabelParams, &WeightParams, &TagParams, &WhenParams, &OwnerParams};

	// NumProperties is written by hand and must equal the length of GadgetProperties.
	constexpr FStructParams GadgetParams{.OuterFunction = &ConstructPackage, .StructOpsFactory = &NewGadgetOps, .Name = "ParamsGadget",
		.Properties = GadgetProperties, .NumProperties = 6, .Size = sizeof(FRegistrationGadget), .Alignment = alignof(FRegistrationGadget),
		.ObjectFlags = EObjectFlags::Public | EObjectFlags::Native, .StructFlags = EStructFlags::Native};

	// Builds the struct on the first call and returns First from then on; the counter rises only
	// when it builds.
	UScriptStruct* ConstructGadget()
	{
		if (GadgetRecord.First == nullptr)
		{
			++GadgetConstructions;
			ConstructUScriptStruct(GadgetRecord.First, GadgetParams);
		}
		return GadgetRecord.First;
	}

	// Goes through GetStaticStruct, which receives ConstructGadget as the builder, and caches the
	// result in Second. The package is constructed first, as it is an argument of the call.
	UScriptStruct* GadgetStaticStruct()
	{
		if (GadgetRecord.Second == nullptr)
		{
			GadgetRecord.Second = GetStaticStruct(&ConstructGadget, ConstructPackage(), u"ParamsGadget");
		}
		return GadgetRecord.Second;
	}

	// Declared ahead because ThingParams needs its address, while the definition further down
	// comes after the constructor function it uses.
	UClass* ThingNoRegister();

	// A class is not of standard layout; its member's offset comes from the member pointer (Itanium ABI).
	const FPropertyParams ChargeParams{.Name = "Charge", .Code = EPropertyCode::Int32,
		.Offset = static_cast<int32>(std::bit_cast<std::ptrdiff_t>(&URegistrationThing::Charge))};
	constexpr const FPropertyParams* ThingProperties[] = {&ChargeParams};
	// Lists what the class relies on: the class of UObject, its base, and the package it lives in.
	constexpr FConstructFunction ThingDependencies[] = {&ConstructObjectClassForRegistration, &ConstructPackage};
	// These flags are added to those the body already has; they do not replace them.
	constexpr FClassParams ThingParams{.ClassNoRegisterFunction = &ThingNoRegister, .Dependencies = ThingDependencies, .Properties = ThingProperties,
		.NumDependencies = 2, .NumProperties = 1, .ClassFlags = static_cast<EClassFlags>(0xA0)};

	// Constructs the object in memory the initializer supplies and allocates nothing itself. The
	// leading :: selects the global placement new over any operator new of the class.
	UObject* ConstructThing(const FObjectInitializer& Initializer)
	{
		return ::new (Initializer.GetMemory()) URegistrationThing(Initializer);
	}

	// First of two steps: creates the class body without properties and stores it in First.
	// ConstructThingClass later completes this same object.
	UClass* ThingNoRegister()
	{
		if (ThingRecord.First == nullptr)
		{
			// The last two arguments supply the base class and the within class, both UObject
			// here; the class test checks each.
			GetPrivateStaticClassBody(PackageName, u"RegistrationThing", ThingRecord.First, nullptr, sizeof(URegistrationThing),
				alignof(URegistrationThing), static_cast<EClassFlags>(0x10000000), 0, u"Game", &ConstructThing, nullptr,
				FClassStaticFunctions{&UObject::AddReferencedObjects}, &UObject::StaticClass, &UObject::StaticClass);
		}
		return ThingRecord.First;
	}

	// Second step: ConstructUClass reaches the body through ClassNoRegisterFunction in
	// ThingParams, adds properties and flags, and fills Second.
	UClass* ConstructThingClass()
	{
		if (ThingRecord.Second == nullptr)
		{
			ConstructUClass(ThingRecord.Second, ThingParams);
		}
		return ThingRecord.Second;
	}

	// Each entry ties the constructor functions to the record they fill. The arrays have one
	// element, and that count is passed by hand wherever they are registered or unregistered.
	const FCompiledInClassEntry ClassEntries[] = {{&ConstructThingClass, &ThingNoRegister, u"URegistrationThing", &ThingRecord, {}}};
	const FCompiledInStructEntry StructEntries[] = {{&GadgetStaticStruct, &NewGadgetOps, u"ParamsGadget", &GadgetRecord, {}}};

	// Registers the package and the types as a library's load time would, and withdraws them as its
	// unload would.
	class CompiledInRegistration : public testing::Test
	{
	protected:
		// The package goes in before the types that live in it, and TearDown takes them out in the
		// opposite order.
		void SetUp() override
		{
			RegisterCompiledInInfo(&ConstructPackage, PackageName, PackageRecord, FReloadVersion{});
			RegisterCompiledInInfo(PackageName, ClassEntries, 1, StructEntries, 1, nullptr, 0);
		}
		void TearDown() override
		{
			UnregisterCompiledInInfo(ClassEntries, 1, StructEntries, 1, nullptr, 0);
			UnregisterCompiledInInfo(PackageRecord);
		}
	};
}

TEST_F(CompiledInRegistration, BuildsNothingUntilTheFirstLookupAndThenOnce)
{
	// Registering alone must leave the records empty. This also relies on earlier tests having
	// cleared them in TearDown.
	EXPECT_EQ(GadgetRecord.First, nullptr);
	EXPECT_EQ(ThingRecord.First, nullptr);
	// Other tests build the struct as well, so the count has to start afresh here.
	GadgetConstructions = 0;
	// This lookup by name is what sets off the construction; the direct calls below must then
	// return the same struct without building again.
	UScriptStruct* Gadget = UClass::TryFindTypeSlow<UScriptStruct>(FString(u"ParamsGadget"));
	ASSERT_NE(Gadget, nullptr);
	EXPECT_EQ(GadgetRecord.First, Gadget);
	EXPECT_EQ(GadgetRecord.Second, Gadget);
	EXPECT_EQ(GadgetStaticStruct(), Gadget);
	EXPECT_EQ(ConstructGadget(), Gadget);
	EXPECT_EQ(GadgetConstructions, 1);

	UClass* Thing = UClass::TryFindTypeSlow<UClass>(FString(u"RegistrationThing"));
	ASSERT_NE(Thing, nullptr);
	EXPECT_EQ(ThingRecord.First, Thing);
	EXPECT_EQ(ThingRecord.Second, Thing);
	EXPECT_EQ(Thing->GetOuter(), PackageRecord.Second);
	EXPECT_EQ(PackageRecord.Second->GetPackageFlags(), 0x10u);
	EXPECT_EQ(PackageRecord.Second->GetCodeHash(), 1u);
	EXPECT_EQ(PackageRecord.Second->GetDeclarationHash(), 2u);
}

TEST_F(CompiledInRegistration, BothRoutesDescribeOneTypeAlike)
{
	const UScriptStruct* FromParams = GadgetStaticStruct();
	const UScriptStruct* Described = StaticStruct<FRegistrationGadget>();
	// The two must be separate objects, or every comparison below would hold trivially.
	ASSERT_NE(FromParams, Described);
	EXPECT_EQ(FromParams->GetFlags(), Described->GetFlags());
	EXPECT_EQ(FromParams->GetStructFlags(), Described->GetStructFlags());
	EXPECT_EQ(FromParams->GetStructureSize(), Described->GetStructureSize());
	EXPECT_EQ(FromParams->GetMinAlignment(), Described->GetMinAlignment());
	EXPECT_EQ(FromParams->GetCppStructOps()->GetCapabilities(), Described->GetCppStructOps()->GetCapabilities());
	// Asserted before the loop, which indexes both lists with the count of one of them.
	ASSERT_EQ(FromParams->GetProperties().Num(), Described->GetProperties().Num());
	for (int32 Index = 0; Index < Described->GetProperties().Num(); ++Index)
	{
		const FProperty* Left = FromParams->GetProperties()[Index];
		const FProperty* Right = Described->GetProperties()[Index];
		// Names the property in the output when a check inside the loop fails.
		SCOPED_TRACE(Right->GetAuthoredName().ToUtf8());
		EXPECT_EQ(Left->GetFName(), Right->GetFName());
		EXPECT_EQ(Left->GetKind(), Right->GetKind());
		EXPECT_EQ(Left->GetOffset(), Right->GetOffset());
		EXPECT_EQ(Left->GetElementSize(), Right->GetElementSize());
		EXPECT_EQ(Left->GetArrayDim(), Right->GetArrayDim());
		EXPECT_EQ(Left->GetPropertyFlags(), Right->GetPropertyFlags());
		EXPECT_EQ(Left->GetFlags(), Right->GetFlags());
		EXPECT_EQ(Left->IsZeroConstructible(), Right->IsZeroConstructible());
		EXPECT_EQ(Left->IsPlainOldData(), Right->IsPlainOldData());
		EXPECT_EQ(Left->GetOwnerStruct(), FromParams);
	}
	const auto* When = CastFieldChecked<FStructProperty>(FromParams->FindPropertyByName(FName(u"When")));
	EXPECT_EQ(When->GetStruct(), StaticStruct<FDateTime>());
	const auto* Owner = CastFieldChecked<FObjectProperty>(FromParams->FindPropertyByName(FName(u"Owner")));
	EXPECT_EQ(Owner->GetPropertyClass(), UObject::StaticClass());

	// The object property reads and writes the member it describes.
	FRegistrationGadget Gadget;
	// The gadget holds only a plain pointer to this object, so the test destroys it itself at the
	// end.
	UObject* Object = CreateObject<UObject>();
	Owner->SetObjectPropertyValue(Owner->GetValueAddress(&Gadget), Object);
	EXPECT_EQ(Gadget.Owner, Object);
	EXPECT_EQ(Owner->GetObjectPropertyValue(Owner->GetValueAddress(&Gadget)), Object);
	DestroyObject(Object);
}

TEST_F(CompiledInRegistration, ClassesGetTheirBodyFirstAndTheirPropertiesAndFlagsOnConstruction)
{
	UClass* Body = ThingNoRegister();
	// Only the body exists so far; Charge appears once ConstructThingClass has run.
	EXPECT_TRUE(Body->GetProperties().IsEmpty());
	EXPECT_EQ(static_cast<uint32>(Body->GetClassFlags()), 0x10000000u);
	EXPECT_EQ(ConstructThingClass(), Body);
	// The flags of both steps combined: 0x10000000 from the body and 0xA0 from ThingParams.
	EXPECT_EQ(static_cast<uint32>(Body->GetClassFlags()), 0x100000A0u);
	ASSERT_EQ(Body->GetProperties().Num(), 1);
	EXPECT_EQ(Body->GetProperties()[0]->GetFName(), FName(u"Charge"));
	EXPECT_EQ(Body->GetConfigName(), FName(u"Game"));
	EXPECT_EQ(Body->GetSuperClass(), UObject::StaticClass());
	EXPECT_EQ(Body->GetWithinClass(), UObject::StaticClass());
	EXPECT_EQ(Body->GetVTableHelperConstructorCaller(), nullptr);

	// Not destroyed here, because withdrawing the class in TearDown also removes its objects.
	URegistrationThing* Thing = static_cast<URegistrationThing*>(StaticAllocateObject(Body, nullptr));
	Thing->Charge = 5;
	const FProperty* Charge = Body->GetProperties()[0];
	// Reading 5 back through the property shows that the offset taken from the member pointer is
	// right.
	EXPECT_EQ(*static_cast<const int32*>(Charge->GetValueAddress(Thing)), 5);
}

TEST_F(CompiledInRegistration, UnregisteringWithdrawsTheTypesAndTheObjectsOfTheClasses)
{
	UClass* Thing = ConstructThingClass();
	ASSERT_NE(GadgetStaticStruct(), nullptr);
	StaticAllocateObject(Thing, nullptr);
	// Counted after the class, the struct and one instance have been created, so that withdrawing
	// them shows as a difference.
	const int32 Objects = GetObjectCount();
	UnregisterCompiledInInfo(ClassEntries, 1, StructEntries, 1, nullptr, 0);
	// The three that go are the gadget struct, the thing class and the instance allocated above.
	// The package is withdrawn separately and stays.
	EXPECT_EQ(GetObjectCount(), Objects - 3);
	EXPECT_EQ(ThingRecord.First, nullptr);
	EXPECT_EQ(ThingRecord.Second, nullptr);
	EXPECT_EQ(GadgetRecord.First, nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"ParamsGadget")), nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"RegistrationThing")), nullptr);
	// Registered again, the types are built anew on the next lookup.
	RegisterCompiledInInfo(PackageName, ClassEntries, 1, StructEntries, 1, nullptr, 0);
	// Registering again also leaves TearDown with entries to withdraw, as in the other tests.
	EXPECT_NE(UClass::TryFindTypeSlow<UClass>(FString(u"RegistrationThing")), nullptr);
}

// Uses no fixture: the statement under EXPECT_DEATH runs in a child process, so what it builds
// does not reach the records of this one. GoogleTest runs suites whose names end in DeathTest
// ahead of the others.
TEST(CompiledInRegistrationDeathTest, PropertyAccessorsAreRefused)
{
	// Static, because the constexpr array below stores its address, and only objects of static
	// storage have constant addresses. The lambda captures nothing, so it converts to a plain
	// function pointer.
	static constexpr FPropertyParams WithSetter{.Name = "Count", .Code = EPropertyCode::Int32,
		.Setter = [](void*, const void*) {}, .Offset = offsetof(FRegistrationGadget, Count)};
	static constexpr const FPropertyParams* Properties[] = {&WithSetter};
	static constexpr FStructParams Params{.OuterFunction = &ConstructPackage, .StructOpsFactory = &NewGadgetOps, .Name = "AccessorGadget",
		.Properties = Properties, .NumProperties = 1, .Size = sizeof(FRegistrationGadget), .Alignment = alignof(FRegistrationGadget)};
	UScriptStruct* Struct = nullptr;
	// The text is matched against what the dying process writes to stderr, so a crash for another
	// reason does not pass.
	EXPECT_DEATH(ConstructUScriptStruct(Struct, Params), "has accessors, which are not supported");
}
