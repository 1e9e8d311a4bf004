// TExportWalk: the export rules, one per property kind, written once for every receiver of
// JsonExportSinks.h. The walk is the struct member walk (UStructToJsonAttributes) -> one property, a
// static array as an array (UPropertyToJsonValue) -> one element (PropertyElementToJsonValue: the
// caller's callback, then the rule of its kind), and back for container elements, map pairs, nested
// structs and nested objects.
//
// Values are reported to the receiver in document order. A receiver that writes text as it goes cannot
// take anything back, so where the built document and the text could differ the walk builds that value
// first and hands it over whole: a struct or object element of a container whose member walk could fail
// (the container leaves the element out), a struct level whose keys name one field twice, a map whose
// keys could name one field twice or whose key texts need the value first, and every value of a walk
// with a caller's callback (whose values may change until the walk ends). Everything else is reported
// as it is read.
//
// Used by JsonObjectConverterExport.cpp only; a walk lives for one step of one export call.
#pragma once

#include <utility>

#include "Internationalization/Text.h"
#include "JsonConversionRules.h"
#include "JsonExportContext.h"
#include "JsonExportSinks.h"
#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Objects/Object.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StructProperty.h"
#include "Time/DateTime.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"

namespace JsonExportWalk
{
	// The property's own text form of the value: no default, no parent, port flags 0, no export scope.
	inline FString ExportPropertyText(const FProperty* Property, const void* Value)
	{
		FString Text;
		Property->ExportTextItem(Text, Value, nullptr, nullptr, EPortFlags::None, nullptr);
		return Text;
	}

	// Enum and name keys follow the member key rule; string and number keys keep their spelling.
	inline bool KeyFollowsMemberKeyRule(const FProperty* KeyProperty)
	{
		return KeyProperty->GetKind() == EPropertyKind::Enum || KeyProperty->GetKind() == EPropertyKind::Name;
	}

	// The field name of a map key whose text is KeyText: KeyText itself, or its standardized form made in
	// OutStandardized.
	inline const FString* FieldNameOfKey(const FProperty* KeyProperty, const FString& KeyText, FString& OutStandardized)
	{
		if (!KeyFollowsMemberKeyRule(KeyProperty))
		{
			return &KeyText;
		}
		OutStandardized = StandardizeCaseOf(KeyText.View());
		return &OutStandardized;
	}

	// Keys whose conversion does nothing but give a text: no member walk, no object, no message.
	inline bool IsScalarKey(const FProperty* KeyProperty)
	{
		return JsonConversion::GetValueShape(KeyProperty->GetKind()) == JsonConversion::EValueShape::Scalar && KeyProperty->GetArrayDim() == 1;
	}

	// A member that converts to nothing fails its struct level with this line.
	inline void LogUnhandledMember(const FProperty* Property)
	{
		OSTRELLE_LOG(LogJson, Error, u"UStructToJsonObject - Unhandled property type '%s': %s", Property->GetClass()->GetNameChars(), Property->GetPathName());
	}

	// Every step returns false when its value converts to nothing; the receiver then holds nothing of that
	// value (a step that opened a container abandons it). Key is the value's field name in its object, or
	// null inside an array and at the root.
	template<class FSink>
	class TExportWalk
	{
	public:
		TExportWalk(FSink& InSink, FExportContext& InContext)
			: Sink(InSink)
			, Context(InContext)
		{
		}

		// The root of a document as UStructToJsonAttributes gives it: a wrapper's object, an empty object
		// for no struct, else the struct's members.
		bool ExportRoot(const UStruct* StructType, const void* StructData, int64 IncludeFlags)
		{
			if (StructType == JsonConversion::GetWrapperStruct())
			{
				Sink.PutObjectFields(nullptr, static_cast<const FJsonObjectWrapper*>(StructData)->ParsedObject);
				return true;
			}
			if (StructType == nullptr)
			{
				Sink.BeginObject(nullptr);
				Sink.EndObject(nullptr);
				return true;
			}
			if constexpr (FSink::bWritesAsItGoes)
			{
				if (Context.GetCustomCallback() != nullptr)
				{
					return BuildThenPut(nullptr, [&](auto& Walk) { return Walk.ExportStructObject(nullptr, StructType, StructData, IncludeFlags, nullptr); });
				}
			}
			return ExportStructObject(nullptr, StructType, StructData, IncludeFlags, nullptr);
		}

		// One struct level's members, each under its key, one level deeper; false after the failing
		// member's line, with the members before it reported and the later ones not visited. The object
		// whose members a class walk visits stays on the chain of objects being exported meanwhile.
		bool ExportMembers(FStructExportPlan& Plan, const void* StructData)
		{
			FExportNesting& Nesting = Context.GetNesting();
			const FExportNesting::FLevel Level(Nesting);
			const FExportNesting::FObjectScope ObjectScope(Nesting, Plan.IsClass() ? static_cast<const UObject*>(StructData) : nullptr);
			for (const FExportedMember& Member : Plan.GetMembers())
			{
				if (!ExportProperty(&Member.Key, Member.Property, Member.Property->GetValueAddress(StructData), Plan.GetIncludeFlags(), nullptr))
				{
					// A value nested too deep has written the export's only line.
					if (!Nesting.HasFailedTooDeep())
					{
						LogUnhandledMember(Member.Property);
					}
					return false;
				}
			}
			return true;
		}

		// One property's value; a static array becomes an array of its elements.
		bool ExportProperty(const FString* Key, FProperty* Property, const void* Value, int64 IncludeFlags, FProperty* ContainerProperty)
		{
			if (Property->GetArrayDim() == 1)
			{
				return ExportElement(Key, Property, Value, IncludeFlags, ContainerProperty);
			}
			const FExportNesting::FLevel Level(Context.GetNesting());
			Sink.BeginArray(Key);
			for (int32 Index = 0; Index < Property->GetArrayDim(); ++Index)
			{
				const void* ElementValue = static_cast<const uint8*>(Value) + static_cast<int64>(Index) * Property->GetElementSize();
				// An element without a value makes the whole member convert to nothing, so that it fails as
				// any member does and no array with a hole reaches the writer.
				if (!ExportElement(nullptr, Property, ElementValue, IncludeFlags, ContainerProperty))
				{
					Sink.Abandon();
					return false;
				}
			}
			Sink.EndArray(Key);
			return true;
		}

		// The members of Object (the non-null reference held at Value), walked as StructType, as an object
		// with ClassPathName under "_ClassName" first when given. A reference cycle gives the reference's
		// text instead, after a Warning.
		bool ExportObject(const FString* Key, const FObjectProperty* Property, const void* Value, const UObject* Object, const UStruct* StructType,
			const FString* ClassPathName, int64 IncludeFlags)
		{
			if (Context.GetNesting().IsBeingExported(Object))
			{
				OSTRELLE_LOG(LogJson, Warning, u"UStructToJsonObject - Reference cycle: '%s' is already being exported; written as a reference",
					Object->GetPathName());
				Sink.PutString(Key, ExportPropertyText(Property, Value));
				return true;
			}
			return ExportStructObject(Key, StructType, Object, IncludeFlags, ClassPathName);
		}

	private:
		template<class>
		friend class TExportWalk;

		using EValueFailure = FExportContext::EValueFailure;
		using EStructForm = FExportContext::EStructForm;

		// One value (never a whole static array): the caller's callback first, then the rule of its kind.
		bool ExportElement(const FString* Key, FProperty* Property, const void* Value, int64 IncludeFlags, FProperty* ContainerProperty)
		{
			FExportNesting& Nesting = Context.GetNesting();
			if (Nesting.IsTooDeep())
			{
				Nesting.FailTooDeep(Property);
				return false;
			}
			// An empty result hands the value to the built-in rules, as if there were no callback.
			const ExportValueCallback* Callback = Context.GetCustomCallback();
			if (Callback != nullptr && Callback->IsBound())
			{
				TSharedPtr<FJsonValue> Custom = Callback->Execute(Property, Value);
				// A callback that exported from inside (ObjectJsonCallback does) and went too deep fails the
				// value, whatever it returned.
				if (Nesting.HasFailedTooDeep())
				{
					return false;
				}
				if (Custom)
				{
					Sink.PutValue(Key, std::move(Custom));
					return true;
				}
			}

			switch (Property->GetKind())
			{
			case EPropertyKind::Enum:
			{
				const FEnumProperty* EnumProperty = static_cast<const FEnumProperty*>(Property);
				Sink.PutStoredString(Key, Context.GetEnumName(EnumProperty->GetEnum(), EnumProperty->GetUnderlyingProperty()->ReadInt64(Value)));
				return true;
			}
			case EPropertyKind::Int8:
			case EPropertyKind::Int16:
			case EPropertyKind::Int32:
			case EPropertyKind::Int64:
			case EPropertyKind::UInt8:
			case EPropertyKind::UInt16:
			case EPropertyKind::UInt32:
			case EPropertyKind::UInt64:
			case EPropertyKind::Float:
			case EPropertyKind::Double:
				ExportNumber(Key, static_cast<const FNumericProperty*>(Property), Value);
				return true;
			case EPropertyKind::Bool:
				Sink.PutBool(Key, static_cast<const FBoolProperty*>(Property)->GetPropertyValue(Value));
				return true;
			case EPropertyKind::String:
				Sink.PutStoredString(Key, *static_cast<const FString*>(Value));
				return true;
			case EPropertyKind::Text:
				Sink.PutStoredString(Key, static_cast<const FText*>(Value)->ToString());
				return true;
			case EPropertyKind::Array:
			{
				FArrayProperty* ArrayProperty = static_cast<FArrayProperty*>(Property);
				const FScriptArrayHelper Helper(ArrayProperty, Value);
				return ExportElements(Key, Helper, Helper.Num(), ArrayProperty->GetInner(), ArrayProperty, IncludeFlags);
			}
			case EPropertyKind::Set:
			{
				// Elements in the set's storage order.
				FSetProperty* SetProperty = static_cast<FSetProperty*>(Property);
				const FScriptSetHelper Helper(SetProperty, Value);
				return ExportElements(Key, Helper, Helper.GetMaxIndex(), SetProperty->GetElementProperty(), SetProperty, IncludeFlags);
			}
			case EPropertyKind::Map:
				return ExportMap(Key, static_cast<FMapProperty*>(Property), Value, IncludeFlags);
			case EPropertyKind::Struct:
				return ExportStruct(Key, static_cast<const FStructProperty*>(Property), Value, IncludeFlags);
			case EPropertyKind::Object:
				return ExportObjectReference(Key, static_cast<const FObjectProperty*>(Property), Value, IncludeFlags, ContainerProperty);
			case EPropertyKind::Name:
				break;
			}
			// Every other kind is written as its own text form.
			Sink.PutString(Key, ExportPropertyText(Property, Value));
			return true;
		}

		// An enum name for a byte that carries an enum; otherwise the value as a double (an integer becomes
		// the nearest double: beyond 2^53 it loses precision).
		void ExportNumber(const FString* Key, const FNumericProperty* Property, const void* Value)
		{
			if (const UEnum* Enum = Property->GetIntPropertyEnum())
			{
				Sink.PutStoredString(Key, Context.GetEnumName(Enum, Property->ReadInt64(Value)));
			}
			else if (Property->IsFloatingPoint())
			{
				Sink.PutNumber(Key, Property->ReadDouble(Value));
			}
			else
			{
				Sink.PutNumber(Key, static_cast<double>(Property->ReadInt64(Value)));
			}
		}

		// The elements of an array or set (slots 0 to SlotCount - 1 that hold one, in order) as an array;
		// an element that converts to nothing is left out, and the container fails only when a value was
		// nested too deep.
		template<class FContainerHelper>
		bool ExportElements(const FString* Key, const FContainerHelper& Helper, int32 SlotCount, FProperty* ElementProperty, FProperty* ContainerProperty,
			int64 IncludeFlags)
		{
			const FExportNesting::FLevel Level(Context.GetNesting());
			const int64 ElementFlags = JsonConversion::ElementIncludeFlags(IncludeFlags);
			const EValueFailure Failure = GetElementFailure(ElementProperty, ElementFlags, ContainerProperty);
			Sink.BeginArray(Key);
			for (int32 Index = 0; Index < SlotCount; ++Index)
			{
				if (Helper.IsValidIndex(Index)
					&& !ExportContainerElement(nullptr, ElementProperty, Helper.GetElementPtr(Index), ElementFlags, ContainerProperty, Failure)
					&& Context.GetNesting().HasFailedTooDeep())
				{
					Sink.Abandon();
					return false;
				}
			}
			Sink.EndArray(Key);
			return true;
		}

		// How an element of a container can fail; only a receiver that writes as it goes needs to know.
		EValueFailure GetElementFailure(const FProperty* ElementProperty, int64 ElementFlags, const FProperty* ContainerProperty)
		{
			if constexpr (FSink::bWritesAsItGoes)
			{
				return Context.GetValueFailure(ElementProperty, ElementFlags, ContainerProperty);
			}
			return EValueFailure::Never;
		}

		// One element, key or map value of a container, as GetElementFailure judged it: built first where
		// it could fail after its first event.
		bool ExportContainerElement(const FString* Key, FProperty* Property, const void* Value, int64 ElementFlags, FProperty* ContainerProperty,
			EValueFailure Failure)
		{
			if constexpr (FSink::bWritesAsItGoes)
			{
				if (Failure == EValueFailure::AfterItsFirstEvent
					|| (Failure == EValueFailure::DependsOnObject && Context.ObjectCanFailAfterItsFirstEvent(Property, Value, ElementFlags, ContainerProperty)))
				{
					return BuildThenPut(Key, [&](auto& Walk) { return Walk.ExportProperty(nullptr, Property, Value, ElementFlags, ContainerProperty); });
				}
			}
			return ExportProperty(Key, Property, Value, ElementFlags, ContainerProperty);
		}

		// A map as an object with one field per pair, in storage order. A pair whose key or value converts
		// to nothing is left out, without a message; keys equal up to ASCII case name one field, which
		// holds the value of the pair visited later. The map fails only when a value was nested too deep.
		bool ExportMap(const FString* Key, FMapProperty* Property, const void* Value, int64 IncludeFlags)
		{
			const FScriptMapHelper Helper(Property, Value);
			const int64 PairFlags = JsonConversion::ElementIncludeFlags(IncludeFlags);
			FExportNesting& Nesting = Context.GetNesting();
			const FExportNesting::FLevel Level(Nesting);
			if constexpr (FSink::bWritesAsItGoes)
			{
				TArray<const FString*>& KeyTexts = Context.GetMapKeyTexts();
				const int32 FirstText = KeyTexts.Num();
				TArray<FString> OwnTexts;
				if (!CollectDistinctKeyTexts(Property, Helper, PairFlags, OwnTexts))
				{
					KeyTexts.SetNum(FirstText);
					return !Nesting.HasFailedTooDeep()
						&& BuildThenPut(Key, [&](auto& Walk) { return Walk.ExportPairs(nullptr, Property, Helper, PairFlags); });
				}
				const EValueFailure Failure = GetElementFailure(Property->GetValueProperty(), PairFlags, Property);
				Sink.BeginObject(Key);
				for (int32 Index = 0, Pair = FirstText; Index < Helper.GetMaxIndex(); ++Index)
				{
					if (Helper.IsValidIndex(Index)
						&& !ExportContainerElement(KeyTexts[Pair++], Property->GetValueProperty(), Helper.GetValuePtr(Index), PairFlags, Property, Failure)
						&& Nesting.HasFailedTooDeep())
					{
						KeyTexts.SetNum(FirstText);
						Sink.Abandon();
						return false;
					}
				}
				Sink.EndObject(Key);
				KeyTexts.SetNum(FirstText);
				return true;
			}
			else
			{
				return ExportPairs(Key, Property, Helper, PairFlags);
			}
		}

		// The map's pairs as an object, for a receiver that can take values back.
		bool ExportPairs(const FString* Key, FMapProperty* Property, const FScriptMapHelper& Helper, int64 PairFlags)
		{
			Sink.BeginObject(Key);
			for (int32 Index = 0; Index < Helper.GetMaxIndex(); ++Index)
			{
				if (Helper.IsValidIndex(Index) && !ExportPair(Property, Helper, Index, PairFlags))
				{
					Sink.Abandon();
					return false;
				}
			}
			Sink.EndObject(Key);
			return true;
		}

		// The field names of every pair, pushed onto the context's key texts, when the keys are scalars
		// (whose conversion has no effect but its text, so it may run ahead of the values) and no two name
		// one field; false otherwise. OutOwnTexts holds the texts that are not read from the data.
		bool CollectDistinctKeyTexts(FMapProperty* Property, const FScriptMapHelper& Helper, int64 PairFlags, TArray<FString>& OutOwnTexts)
		{
			FProperty* KeyProperty = Property->GetKeyProperty();
			if (!IsScalarKey(KeyProperty) || Context.GetCustomCallback() != nullptr)
			{
				return false;
			}
			TArray<const FString*>& KeyTexts = Context.GetMapKeyTexts();
			const int32 FirstText = KeyTexts.Num();
			// Reserved up front: the texts' addresses are taken as they are added.
			OutOwnTexts.Reserve(KeyProperty->GetKind() == EPropertyKind::String ? 0 : Helper.Num());
			for (int32 Index = 0; Index < Helper.GetMaxIndex(); ++Index)
			{
				if (!Helper.IsValidIndex(Index))
				{
					continue;
				}
				// A scalar key fails only when it is nested too deep.
				FMapKeyTextSink KeySink;
				if (!TExportWalk<FMapKeyTextSink>(KeySink, Context).ExportProperty(nullptr, KeyProperty, Helper.GetKeyPtr(Index), PairFlags, Property))
				{
					return false;
				}
				if (KeyFollowsMemberKeyRule(KeyProperty))
				{
					OutOwnTexts.Add(StandardizeCaseOf(KeySink.GetText()->View()));
					KeyTexts.Add(&OutOwnTexts.Last());
				}
				else if (KeySink.IsTextStored())
				{
					KeyTexts.Add(KeySink.GetText());
				}
				else
				{
					OutOwnTexts.Add(KeySink.TakeText());
					KeyTexts.Add(&OutOwnTexts.Last());
				}
			}
			return !HasTextsEqualUpToCase(KeyTexts.GetData() + FirstText, KeyTexts.Num() - FirstText);
		}

		// One pair, for a receiver that can take values back: key converted first, then value, as the rule
		// orders them. False only when a value was nested too deep; a pair that converts to nothing is left
		// out.
		bool ExportPair(FMapProperty* Property, const FScriptMapHelper& Helper, int32 SlotIndex, int64 PairFlags)
		{
			FProperty* KeyProperty = Property->GetKeyProperty();
			const void* KeyValue = Helper.GetKeyPtr(SlotIndex);
			FMapKeyTextSink KeySink;
			const bool bKeyConverted = TExportWalk<FMapKeyTextSink>(KeySink, Context).ExportProperty(nullptr, KeyProperty, KeyValue, PairFlags, Property);
			FExportNesting& Nesting = Context.GetNesting();
			if (Nesting.HasFailedTooDeep())
			{
				return false;
			}
			FString StandardizedKey;
			if (bKeyConverted && KeySink.GetText() != nullptr)
			{
				return ExportProperty(FieldNameOfKey(KeyProperty, *KeySink.GetText(), StandardizedKey), Property->GetValueProperty(),
						   Helper.GetValuePtr(SlotIndex), PairFlags, Property)
					|| !Nesting.HasFailedTooDeep();
			}
			// The key's value has no string form (or the key failed): the value comes first, then the key's
			// own text form names the field.
			FJsonValueBuilder ValueBuilder;
			if (!TExportWalk<FJsonValueBuilder>(ValueBuilder, Context).ExportProperty(nullptr, Property->GetValueProperty(), Helper.GetValuePtr(SlotIndex), PairFlags, Property)
				|| !bKeyConverted)
			{
				return !Nesting.HasFailedTooDeep();
			}
			FString KeyText = ExportPropertyText(KeyProperty, KeyValue);
			if (KeyText.IsEmpty())
			{
				OSTRELLE_LOG(LogJson, Error, u"Unable to convert key to string for property %s.", Property->GetAuthoredName());
				KeyText = FString::Printf(u"Unparsed Key %d", SlotIndex);
			}
			Sink.PutValue(FieldNameOfKey(KeyProperty, KeyText, StandardizedKey), ValueBuilder.TakeValue());
			return true;
		}

		bool ExportStruct(const FString* Key, const FStructProperty* Property, const void* Value, int64 IncludeFlags)
		{
			UScriptStruct* Struct = Property->GetStruct();
			switch (Context.GetStructForm(Property))
			{
			case EStructForm::Iso8601Date:
				Sink.PutString(Key, static_cast<const FDateTime*>(Value)->ToIso8601());
				return true;
			case EStructForm::WrappedObject:
				// The wrapper is always an object: the fields of the object it holds.
				Sink.PutObjectFields(Key, static_cast<const FJsonObjectWrapper*>(Value)->ParsedObject);
				return true;
			case EStructForm::OwnText:
			{
				// An export that reports failure gives no value, so the member fails instead of being
				// written as whatever partial text the export left.
				FString Text;
				if (!Struct->GetCppStructOps()->ExportTextItem(Text, Value, nullptr, nullptr, 0, nullptr))
				{
					return false;
				}
				Sink.PutString(Key, std::move(Text));
				return true;
			}
			case EStructForm::Members:
				break;
			}
			return ExportStructObject(Key, Struct, Value, JsonConversion::ElementIncludeFlags(IncludeFlags), nullptr);
		}

		// A struct level as an object; "_ClassName" first when ClassPathName is given.
		bool ExportStructObject(const FString* Key, const UStruct* StructType, const void* StructData, int64 IncludeFlags, const FString* ClassPathName)
		{
			FStructExportPlan& Plan = Context.GetPlan(StructType, IncludeFlags);
			if constexpr (FSink::bWritesAsItGoes)
			{
				if (Context.MembersShareAField(Plan, ClassPathName != nullptr))
				{
					return BuildThenPut(Key, [&](auto& Walk) { return Walk.ExportStructObject(nullptr, StructType, StructData, IncludeFlags, ClassPathName); });
				}
			}
			Sink.BeginObject(Key);
			if (ClassPathName != nullptr)
			{
				Sink.PutStoredString(&JsonConversion::ClassNameField, *ClassPathName);
			}
			if (!ExportMembers(Plan, StructData))
			{
				Sink.Abandon();
				return false;
			}
			Sink.EndObject(Key);
			return true;
		}

		// A reference is written as a nested object (its class path under "_ClassName" first, then the
		// members of its runtime class, with IncludeFlags unchanged) when the property or its container
		// carries the nested-object flag; otherwise, and for null, as the reference's text. So is an object
		// that the object system did not make: it has no class whose members could be walked.
		bool ExportObjectReference(const FString* Key, const FObjectProperty* Property, const void* Value, int64 IncludeFlags, const FProperty* ContainerProperty)
		{
			const UObject* Object = Property->GetObjectPropertyValue(Value);
			const UClass* Class = Object != nullptr ? Object->GetClass() : nullptr;
			if (Class == nullptr || !IsNestedObjectReference(Property, ContainerProperty))
			{
				Sink.PutString(Key, ExportPropertyText(Property, Value));
				return true;
			}
			const FString ClassPathName = Class->GetPathName();
			return ExportObject(Key, Property, Value, Object, Class, &ClassPathName, IncludeFlags);
		}

		// Runs Export on a walk that builds, then reports the built value at once; false, with nothing
		// reported, when it converts to nothing.
		template<class FExport>
		bool BuildThenPut(const FString* Key, FExport&& Export)
		{
			FJsonValueBuilder Builder;
			TExportWalk<FJsonValueBuilder> Walk(Builder, Context);
			if (!Export(Walk))
			{
				return false;
			}
			Sink.PutValue(Key, Builder.TakeValue());
			return true;
		}

		FSink& Sink;
		FExportContext& Context;
	};
}
