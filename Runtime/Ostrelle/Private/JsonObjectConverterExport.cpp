// The export direction of FJsonObjectConverter: reflected data to JSON values, objects and text.
//
// Every entry point runs the walk of JsonExportWalk.h with its own context: the value-returning ones
// into a value builder, UStructToJsonObjectString straight into the string writer. Nothing is kept
// between calls except the cached wrapper descriptor and the nesting of the exports on this thread
// (JsonExportNesting.h), which is empty whenever no export is running.
#include "JsonObjectConverter.h"

#include "JsonConversionRules.h"
#include "JsonExportCallbacks.h"
#include "JsonExportContext.h"
#include "JsonExportSinks.h"
#include "JsonExportWalk.h"
#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Properties/ObjectProperty.h"
#include "Serialization/JsonWriter.h"
#include "Time/DateTime.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using JsonExportWalk::TExportWalk;

	// Writes the struct's document straight to the string writer, as exporting the whole object first and
	// serializing it afterwards would: the same writer calls in the same order, the same log lines, and
	// OutJsonText untouched unless every member converted. False when the struct did not export;
	// otherwise true, with bOutWritten telling whether the text was written completely.
	template<class PrintPolicy>
	bool WriteStructText(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags, int64 ExcludeFlags, int32 InitialIndent,
		const ExportValueCallback* ExportCallback, bool& bOutWritten)
	{
		FExportContext Context(ExcludeFlags, ExportCallback);
		// The text reaches OutJsonText only when the writer is closed.
		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&OutJsonText, InitialIndent);
		TJsonTextSink<PrintPolicy> Sink(*Writer);
		if (!TExportWalk<TJsonTextSink<PrintPolicy>>(Sink, Context).ExportRoot(StructType, StructData, IncludeFlags))
		{
			return false;
		}
		const bool bAllWritten = Sink.Finish();
		bOutWritten = Writer->Close() && bAllWritten;
		return true;
	}
}

TSharedPtr<FJsonValue> JsonExportCallbacks::WriteIso8601Date(FProperty* Property, const void* Value)
{
	if (!JsonConversion::IsDateTimeProperty(Property))
	{
		return {};
	}
	return MakeShared<FJsonValueString>(static_cast<const FDateTime*>(Value)->ToIso8601());
}

FString FJsonObjectConverter::StandardizeCase(const FString& StringIn)
{
	return StandardizeCaseOf(StringIn.View());
}

bool FJsonObjectConverter::UStructToJsonObject(const UStruct* StructType, const void* StructData, TSharedRef<FJsonObject> TargetObject,
	int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback)
{
	return UStructToJsonAttributes(StructType, StructData, TargetObject->Values, IncludeFlags, ExcludeFlags, ExportCallback);
}

bool FJsonObjectConverter::UStructToJsonAttributes(const UStruct* StructType, const void* StructData,
	TMap<FString, TSharedPtr<FJsonValue>>& OutAttributes, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback)
{
	JsonConversion::CheckStructData(StructType, StructData);
	// A wrapper stands for the JSON object it holds; flags and callback play no part.
	if (StructType == JsonConversion::GetWrapperStruct())
	{
		const FJsonObjectWrapper* Wrapper = static_cast<const FJsonObjectWrapper*>(StructData);
		if (Wrapper->ParsedObject && &Wrapper->ParsedObject->Values != &OutAttributes)
		{
			OutAttributes = Wrapper->ParsedObject->Values;
		}
		return true;
	}
	if (StructType == nullptr)
	{
		return true;
	}
	FExportContext Context(ExcludeFlags, ExportCallback);
	FStructExportPlan& Plan = Context.GetPlan(StructType, IncludeFlags);
	OutAttributes.Reserve(OutAttributes.Num() + Plan.GetMembers().Num());
	FJsonValueBuilder Builder(OutAttributes);
	return TExportWalk<FJsonValueBuilder>(Builder, Context).ExportMembers(Plan, StructData);
}

TSharedPtr<FJsonValue> FJsonObjectConverter::UPropertyToJsonValue(FProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
	const ExportValueCallback* ExportCallback, FProperty* ContainerProperty)
{
	FExportContext Context(ExcludeFlags, ExportCallback);
	// The value stands where a top-level struct's members stand.
	const FExportNesting::FLevel Level(Context.GetNesting());
	FJsonValueBuilder Builder;
	if (!TExportWalk<FJsonValueBuilder>(Builder, Context).ExportProperty(nullptr, Property, Value, IncludeFlags, ContainerProperty))
	{
		return {};
	}
	return Builder.TakeValue();
}

bool FJsonObjectConverter::UStructToJsonObjectString(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags,
	int64 ExcludeFlags, int32 InitialIndent, const ExportValueCallback* ExportCallback, bool bPretty)
{
	JsonConversion::CheckStructData(StructType, StructData);
	bool bWritten = false;
	const bool bExported = bPretty
		? WriteStructText<TPrettyJsonPrintPolicy<char16_t>>(StructType, StructData, OutJsonText, IncludeFlags, ExcludeFlags, InitialIndent, ExportCallback, bWritten)
		: WriteStructText<TCondensedJsonPrintPolicy<char16_t>>(StructType, StructData, OutJsonText, IncludeFlags, ExcludeFlags, InitialIndent, ExportCallback, bWritten);
	if (!bExported)
	{
		return false;
	}
	if (!bWritten)
	{
		OSTRELLE_LOG(LogJson, Warning, u"UStructToJsonObjectString - Unable to write out JSON");
		return false;
	}
	return true;
}

TSharedPtr<FJsonValue> FJsonObjectConverter::ObjectJsonCallback(FProperty* Property, const void* Value)
{
	const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property);
	if (ObjectProperty == nullptr || ObjectProperty->HasAnyFlags(EObjectFlags::Native))
	{
		return {};
	}
	// A null reference has no members to walk: the built-in rules write its text form.
	const UObject* Object = ObjectProperty->GetObjectPropertyValue(Value);
	if (Object == nullptr)
	{
		return {};
	}
	// The caller's flags and callback stop here: below, the default masks and this callback apply.
	const ExportValueCallback FollowReferences = ExportValueCallback::CreateStatic(&ObjectJsonCallback);
	FExportContext Context(0, &FollowReferences);
	FJsonValueBuilder Builder;
	if (!TExportWalk<FJsonValueBuilder>(Builder, Context).ExportObject(nullptr, ObjectProperty, Value, Object, ObjectProperty->GetPropertyClass(), nullptr, 0))
	{
		return {};
	}
	return Builder.TakeValue();
}
