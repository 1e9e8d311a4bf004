// The public shapes code is written against: each converter entry point taken as a function pointer of
// its exact type and called with arguments of exactly those types, and the reflection services the
// converter relies on called the same way. A changed name, parameter type or order fails to compile here
// before it breaks a caller; the few runtime checks only show that the calls reach the right thing.
#include <gtest/gtest.h>

#include <type_traits>

#include "CultureScope.h"
#include "Declaration/ReflectedType.h"
#include "Diagnostics/OutputDevice.h"
#include "JsonObjectConverter.h"
#include "JsonObjectWrapper.h"
#include "Objects/ObjectFlags.h"
#include "Objects/ObjectGlobals.h"
#include "Objects/ObjectInitializer.h"
#include "Objects/Package.h"
#include "OstrelleDummyObject.h"
#include "Properties/EnumProperty.h"
#include "Properties/MapProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/SetProperty.h"
#include "Registration/CompiledInRegistration.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"
#include "Types/Struct.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	// The path names expected in the tests spell this package out, so a change here must be
	// repeated there.
	const char16_t* const TestPackage = u"/Script/OstrelleSignatureTests";

	// Calm is 0 and Eager is 1. The lookup test relies on Calm being 0, which must stay distinct
	// from the -1 returned for an unknown name.
	enum class ESignatureMood : uint8
	{
		Calm,
		Eager
	};

	// An enum cannot have member functions, so its description is a free function in the enum's
	// own namespace, where argument-dependent lookup can find it.
	void DescribeType(TEnumDescriber<ESignatureMood>& Type)
	{
		Type.Name(u"ESignatureMood").Package(TestPackage).Entry(u"Calm", ESignatureMood::Calm).Entry(u"Eager", ESignatureMood::Eager);
	}

	// One member each for a number, an enum, a set and a map. The tests expect these defaults
	// literally, for example in the exported text, and expect Count at offset 0, so it must remain
	// the first member.
	struct FSignatureProbe
	{
		int32 Count = 3;
		ESignatureMood Mood = ESignatureMood::Eager;
		TSet<int32> Marks = {1};
		TMap<FString, int32> Scores = {{u"a", 1}};

		// The order of these calls is the order of the property walk and of the exported keys: the
		// tests take Count as the first property and compare the whole text.
		static void DescribeType(TStructDescriber<FSignatureProbe>& Type)
		{
			Type.Name(u"SignatureProbe").Package(TestPackage);
			Type.Property(u"Count", &FSignatureProbe::Count);
			Type.Property(u"Mood", &FSignatureProbe::Mood);
			Type.Property(u"Marks", &FSignatureProbe::Marks);
			Type.Property(u"Scores", &FSignatureProbe::Scores);
		}
	};

	// Exists to be looked up by name and instantiated. Level starts at 2 so that a test can tell a
	// constructed object from merely allocated memory.
	class USignatureObject : public UObject
	{
	public:
		using UObject::UObject;

		int32 Level = 2;

		static void DescribeType(TClassDescriber<USignatureObject>& Type)
		{
			Type.Name(u"SignatureObject").Package(TestPackage);
			Type.Property(u"Level", &USignatureObject::Level);
		}
	};

	// Registered at load time, so that a lookup by name finds it before anything else names its class.
	const TTypeRegistration<USignatureObject> SignatureObjectRegistration;

	// Reports a missing property by name but still returns null, because the fatal ASSERT macros
	// cannot be used in a function that returns a value. A caller that dereferences the result
	// therefore relies on the name being right.
	FProperty* FindProperty(const UStruct* Struct, const char16_t* Name)
	{
		FProperty* Property = Struct->FindPropertyByName(FName(Name));
		EXPECT_NE(Property, nullptr) << FString(Name).ToUtf8();
		return Property;
	}
}

TEST(JsonObjectConverterSignature, ExportEntryPoints)
{
	// Function pointer types do not convert into one another, so each assignment compiles only on
	// an exact match. A pointer also carries no default arguments, which is why the calls below
	// spell out every argument.
	FString (*StandardizeCase)(const FString&) = &FJsonObjectConverter::StandardizeCase;
	bool (*UStructToJsonObject)(const UStruct*, const void*, TSharedRef<FJsonObject>, int64, int64, const ExportValueCallback*) =
		&FJsonObjectConverter::UStructToJsonObject;
	bool (*UStructToJsonAttributes)(const UStruct*, const void*, TMap<FString, TSharedPtr<FJsonValue>>&, int64, int64, const ExportValueCallback*) =
		&FJsonObjectConverter::UStructToJsonAttributes;
	TSharedPtr<FJsonValue> (*UPropertyToJsonValue)(FProperty*, const void*, int64, int64, const ExportValueCallback*, FProperty*) =
		&FJsonObjectConverter::UPropertyToJsonValue;
	bool (*UStructToJsonObjectString)(const UStruct*, const void*, FString&, int64, int64, int32, const ExportValueCallback*, bool) =
		&FJsonObjectConverter::UStructToJsonObjectString;
	TSharedPtr<FJsonValue> (*ObjectJsonCallback)(FProperty*, const void*) = &FJsonObjectConverter::ObjectJsonCallback;
	// This one is a delegate object, so its address serves directly as the callback.
	// ObjectJsonCallback is a plain function and has to be wrapped in a delegate first, as
	// FollowObjects does below.
	const ExportValueCallback* const WriteDates = &FJsonObjectConverter::ExportCallback_WriteISO8601Dates;
	static_assert(std::is_same_v<ExportValueCallback, TDelegate<TSharedPtr<FJsonValue>(FProperty*, const void*)>>);

	const UStruct* StructType = StaticStruct<FSignatureProbe>();
	const FSignatureProbe Probe;
	const void* StructData = &Probe;
	// With both masks at 0 no property is filtered out, which is why the exports below yield all
	// four members.
	const int64 IncludeFlags = 0;
	const int64 ExcludeFlags = 0;
	const ExportValueCallback FollowObjects = ExportValueCallback::CreateStatic(ObjectJsonCallback);
	// The entry points take the callback by pointer, so the delegate has to outlive the calls. The
	// probe holds no object reference, so following objects must not change its values.
	const ExportValueCallback* ExportCallback = &FollowObjects;

	// The first letter is lowered and the closing "ID" becomes "Id".
	EXPECT_EQ(StandardizeCase(FString(u"UserID")), u"userId");

	TSharedRef<FJsonObject> TargetObject = MakeShared<FJsonObject>();
	EXPECT_TRUE(UStructToJsonObject(StructType, StructData, TargetObject, IncludeFlags, ExcludeFlags, ExportCallback));
	EXPECT_EQ(TargetObject->Values.Num(), 4);

	// The same members as above, but written into a bare map instead of a JSON object.
	TMap<FString, TSharedPtr<FJsonValue>> OutAttributes;
	EXPECT_TRUE(UStructToJsonAttributes(StructType, StructData, OutAttributes, IncludeFlags, ExcludeFlags, WriteDates));
	EXPECT_EQ(OutAttributes.Num(), 4);

	FProperty* Property = FindProperty(StructType, u"Count");
	// Count stands directly in the struct and not inside an array, set or map, so there is no
	// container property to pass.
	FProperty* ContainerProperty = nullptr;
	// Takes the address of the value itself, not of the struct; GetValueAddress makes the step
	// from one to the other.
	const TSharedPtr<FJsonValue> Value =
		UPropertyToJsonValue(Property, Property->GetValueAddress(StructData), IncludeFlags, ExcludeFlags, ExportCallback, ContainerProperty);
	ASSERT_TRUE(Value.IsValid());
	EXPECT_EQ(Value->AsNumber(), 3);

	FString OutJsonText;
	const int32 InitialIndent = 0;
	const bool bPretty = false;
	EXPECT_TRUE(UStructToJsonObjectString(StructType, StructData, OutJsonText, IncludeFlags, ExcludeFlags, InitialIndent, ExportCallback, bPretty));
	// Property names are recased, so Count becomes count, while the map key "a" is data. The enum
	// is written by entry name, the set as an array and the map as an object.
	EXPECT_EQ(OutJsonText, u"{\"count\":3,\"mood\":\"Eager\",\"marks\":[1],\"scores\":{\"a\":1}}");
}

TEST(JsonObjectConverterSignature, TextFromJsonEntryPoints)
{
	bool (*GetTextFromObject)(const TSharedRef<FJsonObject>&, FText&) = &FJsonObjectConverter::GetTextFromObject;
	bool (*GetTextFromField)(const FString&, const TSharedPtr<FJsonValue>&, FText&) = &FJsonObjectConverter::GetTextFromField;
	NamedFormatArguments (*ParseTextArgumentsFromJson)(const TSharedPtr<const FJsonObject>&) = &FJsonObjectConverter::ParseTextArgumentsFromJson;
	static_assert(std::is_same_v<NamedFormatArguments, FFormatNamedArguments>);

	// Fixes the culture for the whole test: it decides that the "en" entry is picked and that 1234
	// is grouped with a comma, whatever the machine's own settings are.
	const FCultureScope English(u"en-US");
	// An object whose keys are culture codes stands for one text in several languages; here "en"
	// serves en-US.
	const TSharedRef<FJsonObject> CultureObject = MakeShared<FJsonObject>();
	CultureObject->SetStringField(u"en", u"Hello");
	FText OutText;
	EXPECT_TRUE(GetTextFromObject(CultureObject, OutText));
	EXPECT_EQ(OutText.ToString(), u"Hello");

	const FString Key = u"count";
	// A number also counts as a text source and is formatted for the current culture, so 1234
	// reads "1,234".
	const TSharedPtr<FJsonValue> JsonValue = MakeShared<FJsonValueNumber>(1234.0);
	EXPECT_TRUE(GetTextFromField(Key, JsonValue, OutText));
	EXPECT_EQ(OutText.ToString(), u"1,234");

	// The same object read in another way: here its field name is not a culture but the name of a
	// format argument.
	const TSharedPtr<const FJsonObject> ArgumentsObject = CultureObject;
	const NamedFormatArguments Arguments = ParseTextArgumentsFromJson(ArgumentsObject);
	ASSERT_EQ(Arguments.Num(), 1);
	EXPECT_EQ(Arguments.begin()->Key, u"en");
}

TEST(JsonObjectConverterSignature, ImportEntryPoints)
{
	// All four import functions end in the same run of parameters, from the two masks to the
	// callback. They differ in the source they read and in whether they write to a struct or to a
	// single property.
	bool (*JsonObjectToUStruct)(const TSharedRef<FJsonObject>&, const UStruct*, void*, int64, int64, bool, FText*, const ImportValueCallback*) =
		&FJsonObjectConverter::JsonObjectToUStruct;
	bool (*JsonAttributesToUStruct)(const TMap<FString, TSharedPtr<FJsonValue>>&, const UStruct*, void*, int64, int64, bool, FText*,
		const ImportValueCallback*) = &FJsonObjectConverter::JsonAttributesToUStruct;
	bool (*JsonValueToUProperty)(const TSharedPtr<FJsonValue>&, FProperty*, void*, int64, int64, bool, FText*, const ImportValueCallback*) =
		&FJsonObjectConverter::JsonValueToUProperty;
	bool (*JsonObjectStringToUStruct)(const FString&, const UStruct*, void*, int64, int64, bool, FText*, const ImportValueCallback*) =
		&FJsonObjectConverter::JsonObjectStringToUStruct;
	static_assert(std::is_same_v<ImportValueCallback, TDelegate<bool(TSharedPtr<FJsonValue>, FProperty*, void*)>>);

	const UStruct* StructType = StaticStruct<FSignatureProbe>();
	FSignatureProbe Probe;
	// Import writes through this untyped pointer, so the struct type passed beside it has to be
	// the type of the probe.
	void* StructData = &Probe;
	const int64 IncludeFlags = 0;
	const int64 ExcludeFlags = 0;
	const bool bStrict = false;
	FText OutFailureText;
	// Returning false tells the converter that the callback did not handle the value, so its own
	// conversion runs, as the changed Count shows.
	const ImportValueCallback Declines = ImportValueCallback::CreateLambda([](TSharedPtr<FJsonValue>, FProperty*, void*) { return false; });
	const ImportValueCallback* ImportCallback = &Declines;

	TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
	// Count starts at 3 and is given 4, 5 and 6 in turn, so each check proves that its own call
	// wrote the value and not an earlier one.
	JsonObject->SetField(u"count", MakeShared<FJsonValueNumber>(4));
	EXPECT_TRUE(JsonObjectToUStruct(JsonObject, StructType, StructData, IncludeFlags, ExcludeFlags, bStrict, &OutFailureText, ImportCallback));
	EXPECT_EQ(Probe.Count, 4);

	JsonObject->SetField(u"count", MakeShared<FJsonValueNumber>(5));
	// A reference to the object's own map, so it holds the 5 that was just set.
	const TMap<FString, TSharedPtr<FJsonValue>>& Attributes = JsonObject->Values;
	EXPECT_TRUE(JsonAttributesToUStruct(Attributes, StructType, StructData, IncludeFlags, ExcludeFlags, bStrict, &OutFailureText, ImportCallback));
	EXPECT_EQ(Probe.Count, 5);

	// Mood starts as Eager, so reading Calm afterwards shows that the single value was imported.
	FProperty* Property = FindProperty(StructType, u"Mood");
	const TSharedPtr<FJsonValue> JsonValue = MakeShared<FJsonValueString>(FString(u"Calm"));
	EXPECT_TRUE(JsonValueToUProperty(JsonValue, Property, Property->GetValueAddress(StructData), IncludeFlags, ExcludeFlags, bStrict, &OutFailureText,
		ImportCallback));
	EXPECT_EQ(Probe.Mood, ESignatureMood::Calm);

	const FString JsonString(u"{\"count\": 6}");
	EXPECT_TRUE(JsonObjectStringToUStruct(JsonString, StructType, StructData, IncludeFlags, ExcludeFlags, bStrict, &OutFailureText, ImportCallback));
	EXPECT_EQ(Probe.Count, 6);
	// All four calls share this text, so finding it empty here covers every one of them.
	EXPECT_TRUE(OutFailureText.IsEmpty());
}

TEST(JsonObjectConverterSignature, ReflectionServices)
{
	// The converter takes a const UStruct pointer, so both structs and classes have to convert to
	// it.
	static_assert(std::is_base_of_v<UStruct, UScriptStruct> && std::is_base_of_v<UStruct, UClass>);
	static_assert(std::is_base_of_v<UField, UStruct> && std::is_base_of_v<UField, UEnum>);

	// The property walk, and what each property tells about itself.
	const UStruct* Struct = StaticStruct<FSignatureProbe>();
	const UStruct* SuperStruct = Struct->GetSuperStruct();
	// The probe has no base struct, and a walk up the parents ends at null.
	EXPECT_EQ(SuperStruct, nullptr);
	const TArray<FProperty*>& Walk = Struct->GetProperties();
	ASSERT_EQ(Walk.Num(), 4);
	FProperty* Count = Walk[0];
	// The results are held in variables of named types rather than auto, so that a return type
	// that no longer converts fails to compile.
	const FString AuthoredName = Count->GetAuthoredName();
	const FString PathName = Count->GetPathName();
	const FString KindName = Count->GetClass()->GetName();
	const EPropertyFlags PropertyFlags = Count->GetPropertyFlags();
	const EObjectFlags OwnFlags = Count->GetFlags();
	const int32 ArrayDim = Count->GetArrayDim();
	const int32 ElementSize = Count->GetElementSize();
	const int32 Offset = Count->GetOffset();
	EXPECT_EQ(AuthoredName, u"Count");
	// A path is the package, a dot, the type, a colon and the property.
	EXPECT_EQ(PathName, u"/Script/OstrelleSignatureTests.SignatureProbe:Count");
	EXPECT_EQ(KindName, u"IntProperty");
	EXPECT_EQ(PropertyFlags, EPropertyFlags::None);
	EXPECT_EQ(OwnFlags, EObjectFlags::NoFlags);
	// A member that is not a fixed array counts as an array of one.
	EXPECT_EQ(ArrayDim, 1);
	EXPECT_EQ(ElementSize, 4);
	EXPECT_EQ(Offset, 0);

	// Numbers and enums.
	FSignatureProbe Probe;
	const FNumericProperty* Numeric = CastField<FNumericProperty>(Count);
	ASSERT_NE(Numeric, nullptr);
	// Null because Count is a plain number with no enum behind it.
	EXPECT_EQ(Numeric->GetIntPropertyEnum(), nullptr);
	EXPECT_FALSE(Numeric->IsFloatingPoint());
	EXPECT_TRUE(Numeric->IsInteger());
	// The property describes the member and holds no value itself; the write lands in the probe.
	// This 5 is what the text export further down expects.
	Numeric->WriteInt64(Numeric->GetValueAddress(&Probe), 5);
	EXPECT_EQ(Numeric->ReadInt64(Numeric->GetValueAddress(&Probe)), 5);
	const FEnumProperty* EnumProperty = CastField<FEnumProperty>(FindProperty(Struct, u"Mood"));
	ASSERT_NE(EnumProperty, nullptr);
	const UEnum* Enum = EnumProperty->GetEnum();
	// The enum's value is stored as a uint8. The underlying numeric property reads it at that
	// width and widens it to int64, here 1, which the enum then turns into "Eager".
	const FNumericProperty* Underlying = EnumProperty->GetUnderlyingProperty();
	EXPECT_EQ(Enum->GetAuthoredNameStringByValue(Underlying->ReadInt64(EnumProperty->GetValueAddress(&Probe))), u"Eager");
	EXPECT_EQ(Enum->GetValueByName(FName(u"ESignatureMood::Calm"), EGetByNameFlags(4)), 0);
	// An unknown name gives -1, so the 0 above really means Calm.
	EXPECT_EQ(Enum->GetValueByName(FName(u"Absent"), EGetByNameFlags(4)), -1);
	EXPECT_EQ(Enum->GetDeclaredTypeName(), u"ESignatureMood");

	// Sets and maps: slots, room kept on emptying, unindexed additions, then one rehash.
	FScriptSetHelper Set(CastField<FSetProperty>(FindProperty(Struct, u"Marks")), FindProperty(Struct, u"Marks")->GetValueAddress(&Probe));
	// Drops the initial 1 and keeps room for two elements.
	Set.EmptyElements(2);
	*static_cast<int32*>(Set.GetElementPtr(Set.AddUnindexedElement())) = 7;
	// Has to come after the value is written: the new slot was added without being indexed, and a
	// lookup such as Contains finds it by its hash.
	Set.Rehash();
	EXPECT_TRUE(Probe.Marks.Contains(7));
	FScriptMapHelper Map(CastField<FMapProperty>(FindProperty(Struct, u"Scores")), FindProperty(Struct, u"Scores")->GetValueAddress(&Probe));
	Map.EmptyValues(1);
	// One index addresses both the key and the value of the new pair.
	const int32 Pair = Map.AddUnindexedPair();
	*static_cast<FString*>(Map.GetKeyPtr(Pair)) = u"b";
	*static_cast<int32*>(Map.GetValuePtr(Pair)) = 2;
	// Keys are assigned after the pair is added, so the index can only be built now; the Find
	// below depends on it.
	Map.Rehash();
	ASSERT_NE(Probe.Scores.Find(u"b"), nullptr);
	EXPECT_TRUE(Map.IsValidIndex(Pair));

	// Text forms: export with no default, no parent and port flags 0; import after the flags are checked,
	// with the standalone-text flag and GWarn.
	FString ValueText;
	// Prints the 5 written through WriteInt64 earlier.
	Count->ExportTextItem(ValueText, Count->GetValueAddress(&Probe), nullptr, nullptr, 0);
	EXPECT_EQ(ValueText, u"5");
	const uint32 PortFlags = 0x08000000;
	ASSERT_TRUE(Count->ValidateImportFlags(PortFlags, GWarn));
	const char16_t* const Buffer = u"12";
	const char16_t* const End = Count->ImportText(Buffer, Count->GetValueAddress(&Probe), PortFlags, nullptr, GWarn);
	// ImportText returns the position after the last character it used; "12" is two characters
	// long.
	EXPECT_EQ(End, Buffer + 2);
	EXPECT_EQ(Probe.Count, 12);

	// Structs: the type's name and native operations.
	const UScriptStruct* ScriptStruct = StaticStruct<FSignatureProbe>();
	const UField* Field = ScriptStruct;
	EXPECT_EQ(Field->GetAuthoredName(), u"SignatureProbe");
	EXPECT_EQ(ScriptStruct->GetFName(), FName(u"SignatureProbe"));
	const UScriptStruct::ICppStructOps* Operations = ScriptStruct->GetCppStructOps();
	ASSERT_NE(Operations, nullptr);
	// The probe declares no text functions of its own, so neither operation is present.
	EXPECT_FALSE(Operations->HasExportTextItem());
	EXPECT_FALSE(Operations->HasImportTextItem());

	// Objects: class lookup, creation through the class's constructor, path names and class tests.
	EXPECT_TRUE(FPackageName::IsShortPackageName(FString(u"SignatureObject")));
	// The short name is found through SignatureObjectRegistration. The lookup has to stay ahead of
	// the StaticClass call on the next line, or it would no longer show that registration alone is
	// enough.
	UClass* Class = UClass::TryFindTypeSlow<UClass>(FString(u"SignatureObject"));
	ASSERT_EQ(Class, StaticClass<USignatureObject>());
	// The full path leads to the same class object as the short name.
	EXPECT_EQ(StaticFindFirstObject(UClass::StaticClass(), FString(u"/Script/OstrelleSignatureTests.SignatureObject")), Class);
	const FClassConstructor Constructor = Class->GetClassConstructor();
	EXPECT_NE(Constructor, nullptr);
	UPackage* Transient = GetTransientPackage();
	// The outer and the name given here make up the path checked below: /Transient, a dot, then
	// the name.
	UObject* Object = StaticAllocateObject(Class, Transient, FName(u"SignatureObjectInstance"));
	ASSERT_NE(Object, nullptr);
	const UObjectBaseUtility* Utility = Object;
	EXPECT_EQ(Utility->GetPathName(), u"/Transient.SignatureObjectInstance");
	EXPECT_TRUE(Object->GetClass()->IsChildOf(StaticClass<USignatureObject>()));
	// The 2 comes from the member's initializer, so the object was constructed and not only given
	// memory.
	EXPECT_EQ(static_cast<USignatureObject*>(Object)->Level, 2);
	// The test created the object under a fixed name, so it also removes it.
	DestroyObject(Object);
}

// The registration services that a library's load-time code calls, and the construction functions that
// the library exports for its own package's types.
TEST(JsonObjectConverterSignature, RegistrationServices)
{
	// RegisterCompiledInInfo is overloaded, and the type of each pointer picks the overload.
	// Changing either signature leaves nothing to pick and stops the build.
	void (*RegisterPackage)(FConstructFunction, const char16_t*, TRegistrationInfo<UPackage>&, const FReloadVersion&) = &RegisterCompiledInInfo;
	void (*RegisterTypes)(const char16_t*, const FCompiledInClassEntry*, int32, const FCompiledInStructEntry*, int32, const FCompiledInEnumEntry*, int32) =
		&RegisterCompiledInInfo;
	UScriptStruct* (*StaticStructOf)(UScriptStruct* (*)(), UObject*, const char16_t*) = &GetStaticStruct;
	void (*StaticClassBody)(const char16_t*, const char16_t*, UClass*&, void (*)(), uint32, uint32, EClassFlags, uint64, const char16_t*,
		FClassConstructor, FVTableHelperConstructorCaller, FClassStaticFunctions, UClass* (*)(), UClass* (*)()) = &GetPrivateStaticClassBody;
	// These four are checked for null only and never called, so the test registers nothing.
	EXPECT_TRUE(RegisterPackage != nullptr && RegisterTypes != nullptr && StaticStructOf != nullptr && StaticClassBody != nullptr);

	UScriptStruct* (*ConstructWrapperStruct)() = &Z_Construct_UScriptStruct_FJsonObjectWrapper;
	UClass* (*ConstructDummyClass)() = &Z_Construct_UClass_UOstrelleDummyObject;
	UClass* (*DummyClassBody)() = &Z_Construct_UClass_UOstrelleDummyObject_NoRegister;
	// The construct function, the StaticStruct template and the struct's own static member must
	// all yield one object, because types are compared by pointer.
	UScriptStruct* const WrapperStruct = ConstructWrapperStruct();
	EXPECT_EQ(WrapperStruct, StaticStruct<FJsonObjectWrapper>());
	EXPECT_EQ(WrapperStruct, FJsonObjectWrapper::StaticStruct());
	EXPECT_EQ(WrapperStruct->GetPathName(), u"/Script/Ostrelle.JsonObjectWrapper");
	UClass* const DummyClass = ConstructDummyClass();
	EXPECT_EQ(DummyClass, StaticClass<UOstrelleDummyObject>());
	// Both functions must return the same class object, not two descriptions of one class.
	EXPECT_EQ(DummyClass, DummyClassBody());
	EXPECT_EQ(DummyClass->GetPathName(), u"/Script/Ostrelle.OstrelleDummyObject");
}
