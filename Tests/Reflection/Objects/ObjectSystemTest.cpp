/*
 * Checks how objects are created, named, found by name or path, and destroyed. The test classes
 * count their live instances, so a test can see that constructors and destructors ran, while
 * GetObjectCount shows what the object system itself holds. Two classes are registered at static
 * initialization, and the abstract one is built when its test asks for it. Tests that compare
 * counts destroy what they made, and the shutdown test runs in a child process because it takes
 * down the whole system.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "Declaration/ReflectedType.h"
#include "Objects/Package.h"

namespace
{
	class UObjectTestBase : public UObject
	{
	public:
		// Counts derived instances too, since their construction and destruction run through this
		// base.
		static inline int32 Live = 0;
		// A default other than zero shows that the constructor ran and the memory was not merely
		// cleared.
		int32 Value = 5;
		UObjectTestBase* Child = nullptr;
		uint8 bReady : 1 = 0;

		UObjectTestBase() { ++Live; }
		~UObjectTestBase() override { --Live; }

		static void DescribeType(TClassDescriber<UObjectTestBase>& Type)
		{
			Type.Name(u"ObjectTestBase").Package(u"/Script/ReflectionTests");
			Type.Property(u"Value", &UObjectTestBase::Value);
			Type.Property(u"Child", &UObjectTestBase::Child);
			// C++ has no pointer to a bit-field member, so the description passes a setter in
			// place of a member pointer.
			Type.BitfieldProperty(u"bReady", [](UObjectTestBase& Object, bool bValue) { Object.bReady = bValue; });
		}
	};

	// Builds an inner object while it is being constructed.
	class UObjectTestDerived : public UObjectTestBase
	{
	public:
		FString Title;

		// Title is copied from the initializer, so the object's name has to be settled before its
		// constructor runs.
		explicit UObjectTestDerived(const FObjectInitializer& Initializer)
			: UObjectTestBase()
			, Title(Initializer.GetName().ToString())
		{
			// The outer is this object while its constructor is still running, so the system must
			// already accept it as an outer. The fixed name cannot clash, because names need only
			// be unique within one outer.
			Child = CreateObject<UObjectTestBase>(this, FName(u"Inner"));
		}

		static void DescribeType(TClassDescriber<UObjectTestDerived>& Type)
		{
			Type.Name(u"ObjectTestDerived").Package(u"/Script/ReflectionTests").Super<UObjectTestBase>();
			Type.Property(u"Title", &UObjectTestDerived::Title);
		}
	};

	// The pure virtual function makes the class abstract, so its descriptor has no constructor to
	// call.
	class UObjectTestAbstract : public UObject
	{
	public:
		virtual void Act() = 0;

		static void DescribeType(TClassDescriber<UObjectTestAbstract>& Type) { Type.Name(u"ObjectTestAbstract").Package(u"/Script/ReflectionTests"); }
	};

	// These register the classes before main and remove them at exit, the derived one first, as
	// static objects of one file are destroyed in reverse order.
	const TTypeRegistration<UObjectTestBase> BaseRegistration;
	const TTypeRegistration<UObjectTestDerived> DerivedRegistration;
}

TEST(ObjectSystem, CreatesObjectsWithGeneratedUniqueNames)
{
	// Class descriptors count as objects too. Building the pending ones first keeps them out of
	// the difference measured from CountBefore.
	FTypeRegistry::ProcessPendingRegistrations();
	const int32 CountBefore = GetObjectCount();
	UObjectTestBase* First = CreateObject<UObjectTestBase>();
	// Names the transient package outright, where First gets it by default.
	UObjectTestBase* Second = CreateObject<UObjectTestBase>(GetTransientPackage());
	EXPECT_EQ(First->GetClass(), StaticClass<UObjectTestBase>());
	EXPECT_EQ(First->GetOuter(), GetTransientPackage());
	EXPECT_NE(First->GetFName(), Second->GetFName());
	EXPECT_TRUE(First->GetName().StartsWith(u"ObjectTestBase_"));
	EXPECT_EQ(First->GetPathName(), FString(u"/Transient.") + First->GetName());
	// The path is relative to the given outer, so only the object's own name is left.
	EXPECT_EQ(First->GetPathName(GetTransientPackage()), First->GetName());
	EXPECT_EQ(First->Value, 5);
	EXPECT_TRUE(First->HasAnyFlags(EObjectFlags::Transient));
	EXPECT_EQ(First->GetPackage(), GetTransientPackage());
	EXPECT_EQ(GetObjectCount(), CountBefore + 2);

	UObjectTestBase* Named = CreateObject<UObjectTestBase>(First, FName(u"Named"));
	EXPECT_EQ(Named->GetPathName(), First->GetPathName() + u".Named");
	// The name matches but the class does not, so nothing is found; the next line finds the
	// object, and in spite of the lower case.
	EXPECT_EQ(FindObjectByName(UPackage::StaticClass(), First, FName(u"named")), nullptr);
	EXPECT_EQ(FindObjectByName(StaticClass<UObjectTestBase>(), First, FName(u"named")), Named);
	// Three objects were made and two are destroyed by hand; the count still returns to its start
	// because Named goes with its outer, First.
	DestroyObject(First);
	DestroyObject(Second);
	EXPECT_EQ(GetObjectCount(), CountBefore);
}

TEST(ObjectSystem, ConstructorsRunAndMayCreateInnerObjects)
{
	const int32 LiveBefore = UObjectTestBase::Live;
	UObject* Created = StaticAllocateObject(StaticClass<UObjectTestDerived>(), nullptr, FName(u"Maker"), EObjectFlags::Public);
	// An assertion, because the cast below is valid only if this holds.
	ASSERT_TRUE(Created->IsA(StaticClass<UObjectTestBase>()));
	UObjectTestDerived* Derived = static_cast<UObjectTestDerived*>(Created);
	EXPECT_EQ(Derived->Title, FString(u"Maker"));
	ASSERT_NE(Derived->Child, nullptr);
	EXPECT_EQ(Derived->Child->GetOuter(), Derived);
	EXPECT_EQ(Derived->Child->GetPathName(), FString(u"/Transient.Maker.Inner"));
	EXPECT_TRUE(Derived->HasAnyFlags(EObjectFlags::Public));
	// Two instances: the derived object and the Inner its constructor made. Destroying the outer
	// one must bring the count back by both.
	EXPECT_EQ(UObjectTestBase::Live, LiveBefore + 2);
	DestroyObject(Derived);
	EXPECT_EQ(UObjectTestBase::Live, LiveBefore);

	// The class argument decides what is built; the template argument is only the static type of
	// the result.
	UObjectTestBase* AsBase = CreateObject<UObjectTestBase>(nullptr, StaticClass<UObjectTestDerived>());
	EXPECT_EQ(AsBase->GetClass(), StaticClass<UObjectTestDerived>());
	DestroyObject(AsBase);
}

TEST(ObjectSystem, PlainObjectsAndPackages)
{
	UObject* Plain = CreateObject<UObject>();
	EXPECT_EQ(Plain->GetClass(), UObject::StaticClass());
	EXPECT_TRUE(Plain->GetName().StartsWith(u"Object_"));
	UPackage* Package = CreatePackage(FString(u"/Game/Maps"));
	EXPECT_EQ(CreatePackage(FString(u"/Game/Maps")), Package);
	EXPECT_EQ(Package->GetOuter(), nullptr);
	EXPECT_EQ(Package->GetPathName(), FString(u"/Game/Maps"));
	UObject* InPackage = CreateObject<UObject>(Package, FName(u"Thing"));
	EXPECT_EQ(InPackage->GetPathName(), FString(u"/Game/Maps.Thing"));
	EXPECT_EQ(StaticFindFirstObject(UObject::StaticClass(), FString(u"/Game/Maps.Thing")), InPackage);
	EXPECT_EQ(StaticFindFirstObject(UPackage::StaticClass(), FString(u"/Game/Maps")), Package);
	// Takes Thing along, so its path no longer resolves below.
	DestroyObject(Package);
	DestroyObject(Plain);
	EXPECT_EQ(StaticFindFirstObject(UObject::StaticClass(), FString(u"/Game/Maps.Thing")), nullptr);
}

TEST(ObjectSystem, ClassLookupByShortNameAndByPath)
{
	UClass* Base = StaticClass<UObjectTestBase>();
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"ObjectTestDerived")), StaticClass<UObjectTestDerived>());
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"objecttestbase")), Base);
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"NoSuchClass")), nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UScriptStruct>(FString(u"ObjectTestBase")), nullptr);
	EXPECT_EQ(UClass::TryFindTypeSlow<UClass>(FString(u"Object")), UObject::StaticClass());
	EXPECT_EQ(StaticFindFirstObject(UClass::StaticClass(), FString(u"/Script/ReflectionTests.ObjectTestBase")), Base);
	// A full path must match in its package as well; there is no falling back to the short name.
	EXPECT_EQ(StaticFindFirstObject(UClass::StaticClass(), FString(u"/Script/Elsewhere.ObjectTestBase")), nullptr);
	EXPECT_EQ(StaticFindFirstObject(UScriptStruct::StaticClass(), FString(u"/Script/ReflectionTests.ObjectTestBase")), nullptr);
	EXPECT_EQ(StaticFindFirstObject(UClass::StaticClass(), FString(u"ObjectTestBase")), Base);
	// The descriptor's own class is UClass, so an exact search for UStruct passes it over.
	EXPECT_EQ(StaticFindFirstObject(UStruct::StaticClass(), FString(u"ObjectTestBase"), EFindFirstObjectOptions::ExactClass), nullptr);
	EXPECT_TRUE(FPackageName::IsShortPackageName(FString(u"ObjectTestBase")));
	EXPECT_FALSE(FPackageName::IsShortPackageName(FString(u"/Script/ReflectionTests.ObjectTestBase")));
	EXPECT_TRUE(FPackageName::IsShortPackageName(FName(u"Short")));
}

TEST(ObjectSystemDeathTest, AbstractClassesCannotBeInstantiated)
{
	UClass* Abstract = StaticClass<UObjectTestAbstract>();
	EXPECT_TRUE(Abstract->HasAnyClassFlags(EClassFlags::Abstract));
	EXPECT_EQ(Abstract->GetClassConstructor(), nullptr);
	// The death message comes from the check on the null constructor seen above.
	EXPECT_DEATH(StaticAllocateObject(Abstract, nullptr), "GetClassConstructor");
}

TEST(ObjectSystemDeathTest, NamesAreUniqueInsideAnOuter)
{
	UObject* First = CreateObject<UObject>(nullptr, FName(u"Twice"));
	// The clash aborts only the child process, so this process still has the one object to destroy
	// at the end.
	EXPECT_DEATH(CreateObject<UObject>(nullptr, FName(u"Twice")), "FindIn");
	EXPECT_DEATH(DestroyObject(StaticClass<UObjectTestBase>()), "Type descriptors are removed by the type registry");
	DestroyObject(First);
}

// Three objects are alive at the shutdown: a derived one, its Inner, and one more inside it. Exit
// code 0 needs both counts at zero, and a crash while static objects are destroyed after std::exit
// would spoil it too.
TEST(ObjectSystemDeathTest, ShutdownDestroysEveryObjectAndUnloadingAfterwardsIsQuiet)
{
	// In a child process: the registrations of this program are removed only after the shutdown, at exit.
	EXPECT_EXIT(
		{
			CreateObject<UObjectTestBase>(CreateObject<UObjectTestDerived>());
			ShutdownObjectSystem();
			std::exit(GetObjectCount() == 0 && UObjectTestBase::Live == 0 ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}
