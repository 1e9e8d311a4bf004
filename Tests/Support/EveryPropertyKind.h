// A reflected class with a member of every property kind the converter handles (every number, bool and
// bit-field bool, enums as enum and as byte, string, name, text, a static array, array, set and maps
// keyed by each key kind, a plain struct, the Core structs DateTime, Color and LinearColor, the JSON
// object wrapper, and object references written as text and as nested objects), for tests and fuzzers
// that need to reach every rule of both directions.
//
// Include it in one source file of a program: the class is registered from load time on, so that
// "_ClassName" finds it by name.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Declaration/DescriptionMacros.h"
#include "Declaration/ReflectedType.h"
#include "Internationalization/Text.h"
#include "JsonObjectWrapper.h"
#include "Objects/Object.h"
#include "Strings/Name.h"
#include "Strings/String.h"
#include "Types/CoreStructs.h"

enum class EKindSample : uint8
{
	Zero,
	One,
	Two
};
OSTRELLE_DESCRIBE_ENUM(EKindSample, u"/Script/OstrelleKindSamples", Zero, One, Two);

struct FKindSampleInner
{
	int32 Count = 0;
	FString Label;

	bool operator==(const FKindSampleInner&) const = default;
};
OSTRELLE_DESCRIBE_STRUCT(FKindSampleInner, u"/Script/OstrelleKindSamples", Count, Label);

class UKindSample : public UObject
{
public:
	using UObject::UObject;

	bool bFlag = false;
	uint8 bBit : 1 = 0;
	int8 I8 = 0;
	int16 I16 = 0;
	int32 I32 = 0;
	int64 I64 = 0;
	uint8 U8 = 0;
	uint16 U16 = 0;
	uint32 U32 = 0;
	uint64 U64 = 0;
	float F = 0.0f;
	double D = 0.0;
	EKindSample Enum = EKindSample::Zero;
	uint8 ByteEnum = 0;
	FString String;
	FName Name;
	FText Text;
	int32 Fixed[3] = {};
	TArray<FKindSampleInner> Inners;
	TSet<FString> Tags;
	TMap<FString, int32> ByString;
	TMap<FName, FKindSampleInner> ByName;
	TMap<EKindSample, double> ByEnum;
	TMap<int32, bool> ByNumber;
	FKindSampleInner Inner;
	FDateTime When;
	FColor Color;
	FLinearColor Linear;
	FJsonObjectWrapper Wrapper;
	UKindSample* Reference = nullptr;
	UKindSample* Child = nullptr;
	TArray<UKindSample*> Children;

	static void DescribeType(TClassDescriber<UKindSample>& Type)
	{
		Type.Name(u"KindSample").Package(u"/Script/OstrelleKindSamples");
		Type.Property(u"bFlag", &UKindSample::bFlag);
		Type.BitfieldProperty(u"bBit", [](UKindSample& Sample, bool bValue) { Sample.bBit = bValue; });
		Type.Property(u"I8", &UKindSample::I8);
		Type.Property(u"I16", &UKindSample::I16);
		Type.Property(u"I32", &UKindSample::I32);
		Type.Property(u"I64", &UKindSample::I64);
		Type.Property(u"U8", &UKindSample::U8);
		Type.Property(u"U16", &UKindSample::U16);
		Type.Property(u"U32", &UKindSample::U32);
		Type.Property(u"U64", &UKindSample::U64);
		Type.Property(u"F", &UKindSample::F);
		Type.Property(u"D", &UKindSample::D);
		Type.Property(u"Enum", &UKindSample::Enum);
		Type.Property(u"ByteEnum", &UKindSample::ByteEnum).ByteEnum<EKindSample>();
		Type.Property(u"String", &UKindSample::String);
		Type.Property(u"Name", &UKindSample::Name);
		Type.Property(u"Text", &UKindSample::Text);
		Type.Property(u"Fixed", &UKindSample::Fixed);
		Type.Property(u"Inners", &UKindSample::Inners);
		Type.Property(u"Tags", &UKindSample::Tags);
		Type.Property(u"ByString", &UKindSample::ByString);
		Type.Property(u"ByName", &UKindSample::ByName);
		Type.Property(u"ByEnum", &UKindSample::ByEnum);
		Type.Property(u"ByNumber", &UKindSample::ByNumber);
		Type.Property(u"Inner", &UKindSample::Inner);
		Type.Property(u"When", &UKindSample::When);
		Type.Property(u"Color", &UKindSample::Color);
		Type.Property(u"Linear", &UKindSample::Linear);
		Type.Property(u"Wrapper", &UKindSample::Wrapper);
		Type.Property(u"Reference", &UKindSample::Reference);
		Type.Property(u"Child", &UKindSample::Child).Flags(EPropertyFlags::NestedObject);
		Type.Property(u"Children", &UKindSample::Children).Flags(EPropertyFlags::NestedObject);
	}
};

inline const TTypeRegistration<UKindSample> KindSampleRegistration;
