// The state one export call shares across its walk: the effective exclude mask, the callback, and what
// each struct level's type tells the walk (which members it exports under which keys, whether two of
// them name one field, whether its export can fail). That knowledge depends only on the type and the
// masks, so it is worked out once per call and type, and dropped with the call: descriptors may be
// unregistered between calls, never during one.
//
// A context is used by one thread, for one call of an entry point (and the walks nested in it).
#pragma once

#include <memory>

#include "Containers/Array.h"
#include "JsonExportNesting.h"
#include "JsonConverterCallbacks.h"
#include "ReflectionFwd.h"
#include "Strings/String.h"

namespace JsonExportFlags
{
	// Transient (0x2000) and deprecated (0x20000000) members: left out when the caller excludes nothing.
	inline constexpr int64 DefaultExcludeFlags = 0x20002000;
	inline int64 EffectiveExcludeFlags(int64 ExcludeFlags)
	{
		return ExcludeFlags == 0 ? DefaultExcludeFlags : ExcludeFlags;
	}
}

// The key rule, made straight from the name's characters (member names come from the name table).
FString StandardizeCaseOf(std::u16string_view Name);

// True when two of the texts are equal up to ASCII case: as keys of one JSON object they name one field.
bool HasTextsEqualUpToCase(const FString* const* Texts, int32 Count);

// One member that a struct level exports, with its JSON key.
struct FExportedMember
{
	FProperty* Property;
	FString Key;
};

// One struct level under one include mask (the exclude mask is the context's).
class FStructExportPlan
{
public:
	FStructExportPlan(const UStruct* InStruct, int64 InIncludeFlags, int64 ExcludeFlags);

	const UStruct* GetStruct() const { return Struct; }
	int64 GetIncludeFlags() const { return IncludeFlags; }
	// The members the masks admit, own members first, then each super struct's.
	const TArray<FExportedMember>& GetMembers() const { return Members; }
	// True for a class: the walk's data is then an object.
	bool IsClass() const { return bIsClass; }

private:
	friend class FExportContext;

	// Answers worked out on first use: -1 until then, else 0 or 1.
	struct FLazyAnswer
	{
		int8 Value = -1;
	};

	const UStruct* Struct;
	int64 IncludeFlags;
	TArray<FExportedMember> Members;
	bool bIsClass;
	FLazyAnswer MembersShareAField;
	FLazyAnswer MembersShareAFieldWithClassName;
	FLazyAnswer CanFail;
};

class FExportContext
{
public:
	// ExcludeFlags as the caller gave it (0 selects the default mask). A callback that is null or unbound
	// counts as none; ExportCallback_WriteISO8601Dates is recognised and applied by the walk itself.
	FExportContext(int64 ExcludeFlags, const ExportValueCallback* ExportCallback);
	FExportContext(const FExportContext&) = delete;
	FExportContext& operator=(const FExportContext&) = delete;
	~FExportContext();

	int64 GetExcludeFlags() const { return ExcludeFlags; }
	// The caller's own callback, consulted before every value, or null.
	const ExportValueCallback* GetCustomCallback() const { return CustomCallback; }
	bool WritesIso8601Dates() const { return bWritesIso8601Dates; }

	FStructExportPlan& GetPlan(const UStruct* Struct, int64 IncludeFlags);

	// True when two exported members' keys name one field, counting the "_ClassName" field that a nested
	// object writes first when bWithClassNameField is set. Only a whole object can express that.
	bool MembersShareAField(FStructExportPlan& Plan, bool bWithClassNameField);

	// How a value can fail, judged from its property (IncludeFlags for the members it holds) alone:
	//   Never              it always converts;
	//   BeforeItsFirstEvent  it may convert to nothing, but then before anything of it is reported;
	//   AfterItsFirstEvent   its member walk may fail after some members were reported;
	//   DependsOnObject      an object reference written as a nested object: only the referenced
	//                        object's class tells (ObjectCanFailAfterItsFirstEvent).
	// A value nested too deep fails too, but that failure ends the whole export (FExportNesting), so no
	// receiver needs to take back what came before it.
	enum class EValueFailure : uint8
	{
		Never,
		BeforeItsFirstEvent,
		AfterItsFirstEvent,
		DependsOnObject,
	};
	EValueFailure GetValueFailure(const FProperty* Property, int64 IncludeFlags, const FProperty* ContainerProperty);
	// For a value whose failure DependsOnObject: whether the object held at Value can fail after its
	// first event.
	bool ObjectCanFailAfterItsFirstEvent(const FProperty* Property, const void* Value, int64 IncludeFlags, const FProperty* ContainerProperty);

	// How the struct rule writes a value of Property: as an ISO 8601 date (only under
	// ExportCallback_WriteISO8601Dates), as the JSON object a wrapper holds, as the struct's own text
	// export, or as an object of its members.
	enum class EStructForm : uint8
	{
		Iso8601Date,
		WrappedObject,
		OwnText,
		Members,
	};
	EStructForm GetStructForm(const FStructProperty* Property) const;

	// What UEnum::GetAuthoredNameStringByValue gives, from names made once per enum and call.
	const FString& GetEnumName(const UEnum* Enum, int64 Value);

	// Texts of map keys that a text walk checked up front, kept until their map is written; a map pushes
	// its keys' texts and truncates back to where it started.
	TArray<const FString*>& GetMapKeyTexts() { return MapKeyTexts; }

	// The depth and object chain of the exports on this thread.
	FExportNesting& GetNesting() const { return NestingScope.Get(); }

private:
	// True when the member walk of Plan can end in a failure after some members were reported.
	bool CanFail(FStructExportPlan& Plan);
	EValueFailure GetStructFailure(const FStructProperty* Property, int64 IncludeFlags);

	FExportNestingScope NestingScope;
	int64 ExcludeFlags;
	const ExportValueCallback* CustomCallback;
	bool bWritesIso8601Dates;
	TArray<std::unique_ptr<FStructExportPlan>> Plans;
	TArray<const FString*> MapKeyTexts;

	// The authored names of one enum's entries, by entry index.
	struct FEnumNames
	{
		const UEnum* Enum;
		TArray<FString> Names;
	};
	TArray<FEnumNames> EnumNames;
	const FString NoEnumName;
};

// True when a reference held by Property, an element of ContainerProperty (or null), is written as a
// nested object rather than as its text: the property or its container carries the nested-object flag.
bool IsNestedObjectReference(const FProperty* Property, const FProperty* ContainerProperty);
