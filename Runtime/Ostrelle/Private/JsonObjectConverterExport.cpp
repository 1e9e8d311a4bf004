// The export direction of FJsonObjectConverter: reflected data to JSON values, objects and text.
//
// The walk is UStructToJsonAttributes (members of one struct level) -> UPropertyToJsonValue (static
// arrays) -> PropertyElementToJsonValue (the caller's callback, then one rule per property kind), and
// back into the first two for container elements, nested structs and nested objects. Nothing is kept
// between calls except the cached wrapper descriptor and the chain of objects being exported on this
// thread, which is empty whenever no export is running.
#include "JsonObjectConverter.h"

#include <utility>

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Internationalization/Text.h"
#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Objects/Object.h"
#include "OstrelleConstants.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Time/DateTime.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	// Transient (0x2000) and deprecated (0x20000000) members: left out when the caller excludes nothing.
	constexpr int64 DefaultExcludeFlags = 0x20002000;
	// Bits that apply to a struct's own members only, not to container elements or nested struct members.
	constexpr int64 MemberOnlyIncludeFlags = 0x8008582;

	bool MaskMatchesFlags(int64 Mask, EPropertyFlags PropertyFlags)
	{
		return Mask == -1 || (static_cast<uint64>(Mask) & static_cast<uint64>(PropertyFlags)) != 0;
	}

	int64 ElementIncludeFlags(int64 IncludeFlags)
	{
		return IncludeFlags & ~MemberOnlyIncludeFlags;
	}

	// The key rule, made straight from the name's characters: the walk takes member names from the name
	// table without an intermediate copy.
	FString StandardizeCaseOf(std::u16string_view Name)
	{
		FString Result(Name);
		if (!Result.IsEmpty() && Result[0] >= u'A' && Result[0] <= u'Z')
		{
			Result[0] = static_cast<char16_t>(Result[0] + (u'a' - u'A'));
		}
		if (Name.find(u"ID") != std::u16string_view::npos)
		{
			Result.ReplaceInline(u"ID", u"Id", ESearchCase::CaseSensitive);
		}
		return Result;
	}

	const UStruct* GetWrapperStruct()
	{
		static const UStruct* const WrapperStruct = FJsonObjectWrapper::StaticStruct();
		return WrapperStruct;
	}

	// The class of class descriptors: a struct walk whose type is one of them walks an object.
	const UClass* GetClassClass()
	{
		static const UClass* const ClassClass = UClass::StaticClass();
		return ClassClass;
	}

	TSharedPtr<FJsonValue> MakeString(FString&& Text)
	{
		return MakeShared<FJsonValueString>(std::move(Text));
	}

	// The property's own text form of the value: no default, no parent, port flags 0, no export scope.
	FString ExportPropertyText(const FProperty* Property, const void* Value)
	{
		FString Text;
		Property->ExportTextItem(Text, Value, nullptr, nullptr, EPortFlags::None, nullptr);
		return Text;
	}

	TSharedPtr<FJsonValue> EnumValueToJson(const UEnum* Enum, int64 Value)
	{
		return MakeString(Enum->GetAuthoredNameStringByValue(Value));
	}

	TSharedPtr<FJsonValue> NumericToJson(const FNumericProperty* Property, const void* Value)
	{
		if (const UEnum* Enum = Property->GetIntPropertyEnum())
		{
			return EnumValueToJson(Enum, Property->ReadInt64(Value));
		}
		if (Property->IsFloatingPoint())
		{
			return MakeShared<FJsonValueNumber>(Property->ReadDouble(Value));
		}
		// An integer becomes the nearest double: beyond 2^53 it loses precision.
		return MakeShared<FJsonValueNumber>(static_cast<double>(Property->ReadInt64(Value)));
	}

	// Objects whose members are being exported on this thread, outermost first. A reference to one of
	// them is a cycle: it is written as its reference text instead of being walked again, so the output
	// stays finite. Shared objects that are not on the chain are exported in full at each reference.
	thread_local TArray<const UObject*> ObjectsBeingExported;

	// Keeps the object whose members a struct walk visits (the walk of a class) on the chain.
	class FObjectExportScope
	{
	public:
		FObjectExportScope(const UStruct* StructType, const void* StructData)
			: Object(StructType->IsA(GetClassClass()) ? static_cast<const UObject*>(StructData) : nullptr)
		{
			if (Object != nullptr)
			{
				ObjectsBeingExported.Add(Object);
			}
		}
		~FObjectExportScope()
		{
			if (Object != nullptr)
			{
				ObjectsBeingExported.Pop();
			}
		}
		FObjectExportScope(const FObjectExportScope&) = delete;
		FObjectExportScope& operator=(const FObjectExportScope&) = delete;

	private:
		const UObject* Object;
	};

	// The members of Object (the non-null reference held at Value), walked as StructType, as a JSON
	// object value; empty when a member fails. A reference cycle gives the reference's text instead,
	// after a Warning.
	TSharedPtr<FJsonValue> ObjectToJson(const FObjectProperty* Property, const void* Value, const UObject* Object, const UStruct* StructType,
		const FString* ClassPathName, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback)
	{
		if (ObjectsBeingExported.Contains(Object))
		{
			OSTRELLE_LOG(LogJson, Warning, u"UStructToJsonObject - Reference cycle: '%s' is already being exported; written as a reference",
				Object->GetPathName());
			return MakeString(ExportPropertyText(Property, Value));
		}
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		if (ClassPathName != nullptr)
		{
			JsonObject->SetStringField(OstrelleConstants::ClassNameField, *ClassPathName);
		}
		if (!FJsonObjectConverter::UStructToJsonAttributes(StructType, Object, JsonObject->Values, IncludeFlags, ExcludeFlags, ExportCallback))
		{
			return {};
		}
		return MakeShared<FJsonValueObject>(std::move(JsonObject));
	}

	// The JSON value of one element of an array or set, or nothing; the container leaves out elements
	// that convert to nothing and never fails itself.
	TSharedPtr<FJsonValue> ElementToJson(FProperty* ElementProperty, const void* Element, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback, FProperty* ContainerProperty)
	{
		return FJsonObjectConverter::UPropertyToJsonValue(ElementProperty, Element, ElementIncludeFlags(IncludeFlags), ExcludeFlags, ExportCallback,
			ContainerProperty);
	}

	// The elements of an array or set (slots 0 to SlotCount - 1 that hold one, in order) as a JSON array.
	template<class FContainerHelper>
	TSharedPtr<FJsonValue> ElementsToJson(const FContainerHelper& Helper, int32 SlotCount, FProperty* ElementProperty, FProperty* ContainerProperty,
		int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback)
	{
		TArray<TSharedPtr<FJsonValue>> Elements;
		Elements.Reserve(Helper.Num());
		for (int32 Index = 0; Index < SlotCount; ++Index)
		{
			if (!Helper.IsValidIndex(Index))
			{
				continue;
			}
			if (TSharedPtr<FJsonValue> Element = ElementToJson(ElementProperty, Helper.GetElementPtr(Index), IncludeFlags, ExcludeFlags, ExportCallback, ContainerProperty))
			{
				Elements.Add(std::move(Element));
			}
		}
		return MakeShared<FJsonValueArray>(std::move(Elements));
	}

	TSharedPtr<FJsonValue> ArrayToJson(FArrayProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback)
	{
		const FScriptArrayHelper Helper(Property, Value);
		return ElementsToJson(Helper, Helper.Num(), Property->GetInner(), Property, IncludeFlags, ExcludeFlags, ExportCallback);
	}

	// Elements in the set's storage order.
	TSharedPtr<FJsonValue> SetToJson(FSetProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback)
	{
		const FScriptSetHelper Helper(Property, Value);
		return ElementsToJson(Helper, Helper.GetMaxIndex(), Property->GetElementProperty(), Property, IncludeFlags, ExcludeFlags, ExportCallback);
	}

	// The field name of a map pair: the key's JSON text (string, number or boolean), else the key's own
	// text form, else "Unparsed Key <slot>" after an Error line. Enum and name keys follow the member key
	// rule; string and number keys keep their spelling.
	FString MapKeyText(const FMapProperty* MapProperty, const void* Key, const FJsonValue& KeyValue, int32 SlotIndex)
	{
		const FProperty* KeyProperty = MapProperty->GetKeyProperty();
		FString KeyText;
		if (!KeyValue.TryGetString(KeyText))
		{
			KeyText = ExportPropertyText(KeyProperty, Key);
			if (KeyText.IsEmpty())
			{
				OSTRELLE_LOG(LogJson, Error, u"Unable to convert key to string for property %s.", MapProperty->GetAuthoredName());
				KeyText = FString::Printf(u"Unparsed Key %d", SlotIndex);
			}
		}
		if (KeyProperty->GetKind() == EPropertyKind::Enum || KeyProperty->GetKind() == EPropertyKind::Name)
		{
			return StandardizeCaseOf(KeyText.View());
		}
		return KeyText;
	}

	TSharedPtr<FJsonValue> MapToJson(FMapProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback)
	{
		FScriptMapHelper Helper(Property, Value);
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		const int64 PairIncludeFlags = ElementIncludeFlags(IncludeFlags);
		for (int32 Index = 0; Index < Helper.GetMaxIndex(); ++Index)
		{
			if (!Helper.IsValidIndex(Index))
			{
				continue;
			}
			const void* Key = Helper.GetKeyPtr(Index);
			TSharedPtr<FJsonValue> KeyValue =
				FJsonObjectConverter::UPropertyToJsonValue(Property->GetKeyProperty(), Key, PairIncludeFlags, ExcludeFlags, ExportCallback, Property);
			TSharedPtr<FJsonValue> PairValue = FJsonObjectConverter::UPropertyToJsonValue(Property->GetValueProperty(), Helper.GetValuePtr(Index),
				PairIncludeFlags, ExcludeFlags, ExportCallback, Property);
			// A pair whose key or value converts to nothing is left out, without a message.
			if (KeyValue && PairValue)
			{
				// Keys equal up to ASCII case address one field: the pair visited later gives its value.
				JsonObject->Values.Add(MapKeyText(Property, Key, *KeyValue, Index), std::move(PairValue));
			}
		}
		return MakeShared<FJsonValueObject>(std::move(JsonObject));
	}

	TSharedPtr<FJsonValue> StructToJson(const FStructProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback)
	{
		UScriptStruct* Struct = Property->GetStruct();
		UScriptStruct::ICppStructOps* StructOps = Struct->GetCppStructOps();
		// A struct with its own text export is written as that text; the wrapper is always an object.
		if (Struct != GetWrapperStruct() && StructOps->HasExportTextItem())
		{
			// An export that reports failure gives no value, so the member fails instead of being
			// written as whatever partial text the export left.
			FString Text;
			if (!StructOps->ExportTextItem(Text, Value, nullptr, nullptr, 0, nullptr))
			{
				return {};
			}
			return MakeString(std::move(Text));
		}
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		if (!FJsonObjectConverter::UStructToJsonAttributes(Struct, Value, JsonObject->Values, ElementIncludeFlags(IncludeFlags), ExcludeFlags, ExportCallback))
		{
			return {};
		}
		return MakeShared<FJsonValueObject>(std::move(JsonObject));
	}

	bool HasNestedObjectFlag(const FProperty* Property)
	{
		return Property != nullptr && Property->HasAnyPropertyFlags(EPropertyFlags::NestedObject);
	}

	// A reference is written as a nested object (its class path under "_ClassName" first, then the
	// members of its runtime class) when the property or its container carries the nested-object flag;
	// otherwise, and for null, as the reference's text. So is an object that the object system did not
	// make: it has no class whose members could be walked.
	TSharedPtr<FJsonValue> ObjectReferenceToJson(const FObjectProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback, const FProperty* ContainerProperty)
	{
		const UObject* Object = Property->GetObjectPropertyValue(Value);
		const UClass* Class = Object != nullptr ? Object->GetClass() : nullptr;
		if (Class == nullptr || !(HasNestedObjectFlag(Property) || HasNestedObjectFlag(ContainerProperty)))
		{
			return MakeString(ExportPropertyText(Property, Value));
		}
		const FString ClassPathName = Class->GetPathName();
		return ObjectToJson(Property, Value, Object, Class, &ClassPathName, IncludeFlags, ExcludeFlags, ExportCallback);
	}

	// The caller's callback's value, if it is bound and gives one. An empty result hands the value to the
	// built-in rules, as if there were no callback.
	TSharedPtr<FJsonValue> CustomValue(const ExportValueCallback* ExportCallback, FProperty* Property, const void* Value)
	{
		if (ExportCallback != nullptr && ExportCallback->IsBound())
		{
			return ExportCallback->Execute(Property, Value);
		}
		return {};
	}

	// One value (never a whole static array): the caller's callback first, then the rule of its kind.
	TSharedPtr<FJsonValue> PropertyElementToJsonValue(FProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
		const ExportValueCallback* ExportCallback, FProperty* ContainerProperty)
	{
		if (TSharedPtr<FJsonValue> Custom = CustomValue(ExportCallback, Property, Value))
		{
			return Custom;
		}

		switch (Property->GetKind())
		{
		case EPropertyKind::Enum:
		{
			const FEnumProperty* EnumProperty = static_cast<const FEnumProperty*>(Property);
			return EnumValueToJson(EnumProperty->GetEnum(), EnumProperty->GetUnderlyingProperty()->ReadInt64(Value));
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
			return NumericToJson(static_cast<const FNumericProperty*>(Property), Value);
		case EPropertyKind::Bool:
			return MakeShared<FJsonValueBoolean>(static_cast<const FBoolProperty*>(Property)->GetPropertyValue(Value));
		case EPropertyKind::String:
			return MakeShared<FJsonValueString>(*static_cast<const FString*>(Value));
		case EPropertyKind::Text:
			return MakeShared<FJsonValueString>(static_cast<const FText*>(Value)->ToString());
		case EPropertyKind::Array:
			return ArrayToJson(static_cast<FArrayProperty*>(Property), Value, IncludeFlags, ExcludeFlags, ExportCallback);
		case EPropertyKind::Set:
			return SetToJson(static_cast<FSetProperty*>(Property), Value, IncludeFlags, ExcludeFlags, ExportCallback);
		case EPropertyKind::Map:
			return MapToJson(static_cast<FMapProperty*>(Property), Value, IncludeFlags, ExcludeFlags, ExportCallback);
		case EPropertyKind::Struct:
			return StructToJson(static_cast<const FStructProperty*>(Property), Value, IncludeFlags, ExcludeFlags, ExportCallback);
		case EPropertyKind::Object:
			return ObjectReferenceToJson(static_cast<const FObjectProperty*>(Property), Value, IncludeFlags, ExcludeFlags, ExportCallback,
				ContainerProperty);
		case EPropertyKind::Name:
			break;
		}
		// Every other kind is written as its own text form.
		return MakeString(ExportPropertyText(Property, Value));
	}

	TSharedPtr<FJsonValue> WriteIso8601Date(FProperty* Property, const void* Value)
	{
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		if (StructProperty == nullptr || StructProperty->GetStruct()->GetFName() != OstrelleConstants::DateTimeStructName)
		{
			return {};
		}
		return MakeString(static_cast<const FDateTime*>(Value)->ToIso8601());
	}

	int64 EffectiveExcludeFlags(int64 ExcludeFlags)
	{
		return ExcludeFlags == 0 ? DefaultExcludeFlags : ExcludeFlags;
	}

	// Visits the members of one struct level that the masks admit, own members first, then each super
	// struct's, with the member's key; stops at the first member the visitor fails.
	template<class FVisitor>
	bool ForEachExportedMember(const UStruct* StructType, int64 IncludeFlags, int64 ExcludeFlags, FVisitor&& Visit)
	{
		if (ExcludeFlags == -1)
		{
			return true;
		}
		for (FProperty* Property : StructType->GetProperties())
		{
			if ((IncludeFlags != 0 && !MaskMatchesFlags(IncludeFlags, Property->GetPropertyFlags())) || MaskMatchesFlags(ExcludeFlags, Property->GetPropertyFlags()))
			{
				continue;
			}
			// The key is StandardizeCase of the authored name, which is the name as spelt in the name table.
			if (!Visit(Property, StandardizeCaseOf(Property->GetFName().ToStringView())))
			{
				return false;
			}
		}
		return true;
	}

	// A member that converts to nothing fails its struct level with this line.
	void LogUnhandledMember(const FProperty* Property)
	{
		OSTRELLE_LOG(LogJson, Error, u"UStructToJsonObject - Unhandled property type '%s': %s", Property->GetClass()->GetNameChars(), Property->GetPathName());
	}

	// True when two members of the walk have keys equal up to ASCII case: one field then replaces the
	// other, which only a whole object can express.
	bool HasMembersSharingAField(const UStruct* StructType, int64 IncludeFlags, int64 ExcludeFlags)
	{
		TSet<FString> Keys;
		bool bShared = false;
		ForEachExportedMember(StructType, IncludeFlags, ExcludeFlags, [&Keys, &bShared](const FProperty*, FString&& Key) {
			bShared = Keys.Contains(Key);
			Keys.Add(std::move(Key));
			return !bShared;
		});
		return bShared;
	}

	// Writes a struct as JSON text one member at a time, and the elements of an array member one at a
	// time, releasing each value once written: a large document then never exists as a whole, and what
	// is released is still in the cache. The writer receives exactly the calls
	// the serializer makes for the whole object, the members are converted in the same order with the
	// same callbacks and log lines, and the text reaches OutJsonText only when every member converted,
	// so the result is that of exporting the object first and writing it afterwards. That holds as long
	// as every value can be written, which the converter's own values always can.
	template<class PrintPolicy>
	class TStructTextWriter
	{
	public:
		TStructTextWriter(FString& OutJsonText, int32 InitialIndent)
			: Writer(TJsonStringWriter<PrintPolicy>::Open(&OutJsonText, InitialIndent))
		{
		}

		// False, after the member's line, when a member converts to nothing; the text is then left
		// undelivered. Otherwise true, with bOutWritten the result of closing the writer.
		bool WriteStruct(const UStruct* StructType, const void* StructData, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback,
			bool& bOutWritten)
		{
			const FObjectExportScope ObjectScope(StructType, StructData);
			Writer->BeginObject();
			const bool bConverted = ForEachExportedMember(StructType, IncludeFlags, ExcludeFlags, [&](FProperty* Property, FString&& Key) {
				if (!WriteMember(Property, std::move(Key), Property->GetValueAddress(StructData), IncludeFlags, ExcludeFlags, ExportCallback))
				{
					LogUnhandledMember(Property);
					return false;
				}
				return true;
			});
			if (!bConverted)
			{
				return false;
			}
			Writer->EndObject();
			bOutWritten = Writer->Close() && bAllWritten;
			return true;
		}

	private:
		bool WriteMember(FProperty* Property, FString&& Key, const void* Value, int64 IncludeFlags, int64 ExcludeFlags, const ExportValueCallback* ExportCallback)
		{
			FArrayProperty* ArrayProperty = Property->GetArrayDim() == 1 ? CastField<FArrayProperty>(Property) : nullptr;
			if (ArrayProperty == nullptr)
			{
				TSharedPtr<FJsonValue> MemberValue = FJsonObjectConverter::UPropertyToJsonValue(Property, Value, IncludeFlags, ExcludeFlags, ExportCallback, nullptr);
				if (!MemberValue)
				{
					return false;
				}
				Write(std::move(Key), true, std::move(MemberValue));
				return true;
			}
			if (TSharedPtr<FJsonValue> Custom = CustomValue(ExportCallback, Property, Value))
			{
				Write(std::move(Key), true, std::move(Custom));
				return true;
			}
			// The array rule, element by element.
			FScriptArrayHelper Helper(ArrayProperty, Value);
			Writer->BeginArray(Key);
			for (int32 Index = 0; Index < Helper.Num(); ++Index)
			{
				if (TSharedPtr<FJsonValue> Element =
						ElementToJson(ArrayProperty->GetInner(), Helper.GetElementPtr(Index), IncludeFlags, ExcludeFlags, ExportCallback, ArrayProperty))
				{
					Write(FString(), false, std::move(Element));
				}
			}
			Writer->EndArray();
			return true;
		}

		void Write(FString&& Name, bool bIsMember, TSharedPtr<FJsonValue>&& Value)
		{
			bAllWritten = FJsonSerializer::WriteElements(MakeShared<FJsonSerializer::FElement>(std::move(Name), std::move(Value), bIsMember), *Writer, false)
				&& bAllWritten;
		}

		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer;
		bool bAllWritten = true;
	};

	// Exports the struct into a new object, then writes that object.
	template<class PrintPolicy>
	bool WriteWholeObject(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags, int64 ExcludeFlags, int32 InitialIndent,
		const ExportValueCallback* ExportCallback, bool& bOutWritten)
	{
		TSharedRef<FJsonObject> JsonObject = MakeShared<FJsonObject>();
		if (!FJsonObjectConverter::UStructToJsonAttributes(StructType, StructData, JsonObject->Values, IncludeFlags, ExcludeFlags, ExportCallback))
		{
			return false;
		}
		TSharedRef<TJsonStringWriter<PrintPolicy>> Writer = TJsonStringWriter<PrintPolicy>::Open(&OutJsonText, InitialIndent);
		bOutWritten = FJsonSerializer::WriteObject(JsonObject, *Writer, true);
		return true;
	}

	// False when the struct did not export (OutJsonText untouched); otherwise true, with bOutWritten
	// telling whether the text was written completely.
	template<class PrintPolicy>
	bool WriteStructText(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags, int64 ExcludeFlags, int32 InitialIndent,
		const ExportValueCallback* ExportCallback, bool& bOutWritten)
	{
		// The wrapper, no struct at all, and members sharing a field only have a meaning as a whole
		// object; a caller's callback may give values that cannot be written, whose failure must come
		// after every member converted.
		const bool bOnlyWritableValues =
			ExportCallback == nullptr || !ExportCallback->IsBound() || ExportCallback == &FJsonObjectConverter::ExportCallback_WriteISO8601Dates;
		if (StructType == nullptr || StructType == GetWrapperStruct() || !bOnlyWritableValues
			|| HasMembersSharingAField(StructType, IncludeFlags, EffectiveExcludeFlags(ExcludeFlags)))
		{
			return WriteWholeObject<PrintPolicy>(StructType, StructData, OutJsonText, IncludeFlags, ExcludeFlags, InitialIndent, ExportCallback, bOutWritten);
		}
		TStructTextWriter<PrintPolicy> TextWriter(OutJsonText, InitialIndent);
		return TextWriter.WriteStruct(StructType, StructData, IncludeFlags, EffectiveExcludeFlags(ExcludeFlags), ExportCallback, bOutWritten);
	}
}

const ExportValueCallback FJsonObjectConverter::ExportCallback_WriteISO8601Dates = ExportValueCallback::CreateStatic(&WriteIso8601Date);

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
	ExcludeFlags = EffectiveExcludeFlags(ExcludeFlags);

	// A wrapper stands for the JSON object it holds; flags and callback play no part.
	if (StructType == GetWrapperStruct())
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

	const FObjectExportScope ObjectScope(StructType, StructData);
	OutAttributes.Reserve(OutAttributes.Num() + StructType->GetProperties().Num());
	return ForEachExportedMember(StructType, IncludeFlags, ExcludeFlags, [&](FProperty* Property, FString&& Key) {
		TSharedPtr<FJsonValue> Value =
			UPropertyToJsonValue(Property, Property->GetValueAddress(StructData), IncludeFlags, ExcludeFlags, ExportCallback, nullptr);
		if (!Value)
		{
			LogUnhandledMember(Property);
			return false;
		}
		OutAttributes.Add(std::move(Key), std::move(Value));
		return true;
	});
}

TSharedPtr<FJsonValue> FJsonObjectConverter::UPropertyToJsonValue(FProperty* Property, const void* Value, int64 IncludeFlags, int64 ExcludeFlags,
	const ExportValueCallback* ExportCallback, FProperty* ContainerProperty)
{
	if (Property->GetArrayDim() == 1)
	{
		return PropertyElementToJsonValue(Property, Value, IncludeFlags, ExcludeFlags, ExportCallback, ContainerProperty);
	}
	TArray<TSharedPtr<FJsonValue>> Elements;
	Elements.Reserve(Property->GetArrayDim());
	for (int32 Index = 0; Index < Property->GetArrayDim(); ++Index)
	{
		const void* ElementValue = static_cast<const uint8*>(Value) + static_cast<int64>(Index) * Property->GetElementSize();
		TSharedPtr<FJsonValue> Element = PropertyElementToJsonValue(Property, ElementValue, IncludeFlags, ExcludeFlags, ExportCallback, ContainerProperty);
		// An element without a value makes the whole member convert to nothing, so that it fails as any
		// member does and no array with a hole reaches the writer.
		if (!Element)
		{
			return {};
		}
		Elements.Add(std::move(Element));
	}
	return MakeShared<FJsonValueArray>(std::move(Elements));
}

bool FJsonObjectConverter::UStructToJsonObjectString(const UStruct* StructType, const void* StructData, FString& OutJsonText, int64 IncludeFlags,
	int64 ExcludeFlags, int32 InitialIndent, const ExportValueCallback* ExportCallback, bool bPretty)
{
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
	return ObjectToJson(ObjectProperty, Value, Object, ObjectProperty->GetPropertyClass(), nullptr, 0, 0, &FollowReferences);
}
