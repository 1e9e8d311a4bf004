// The import direction of FJsonObjectConverter: JSON values written into reflected data in place.
//
// The walk mirrors the export: the struct member walk (ImportStructAttributes) -> one property, spread
// over the slots of a static array (ImportPropertyValue) -> one slot (ImportSingleValue: the caller's
// callback, then the rule of its kind), and back for container elements, map keys and values, nested
// structs and created objects. A failure logs its line and assigns its reason where it is detected;
// every enclosing level that fails because of it logs its own line and wraps that reason
// (JsonImportReasons.h).
//
// The caller's JSON is only read: the field "_ClassName" of an object created from JSON is read and
// then treated as absent by that object's member walk, never removed.
#include "JsonObjectConverter.h"

#include <cmath>
#include <memory>

#include "Containers/Array.h"
#include "Diagnostics/OutputDevice.h"
#include "Internationalization/Text.h"
#include "JsonConversionRules.h"
#include "JsonImportReasons.h"
#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Math/Color.h"
#include "Objects/Object.h"
#include "Objects/Package.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StructProperty.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Strings/PlatformString.h"
#include "Time/DateTime.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace
{
	using FJsonFields = TMap<FString, TSharedPtr<FJsonValue>>;

	// The struct or object that the current import fills at its outermost level; an object created from
	// JSON becomes the owner of its own members. Only the object rule reads it, to choose the new
	// object's outer.
	struct FImportOwner
	{
		const UStruct* Struct = nullptr;
		void* Instance = nullptr;
	};

	// A document's values are separate blocks: a walk that asks for the next ones before it reads them
	// waits for memory once instead of once per value. (Written out where they are used: a helper
	// function holding only prefetches counts as having no effect and is dropped.)
	constexpr int32 ElementPrefetchDistance = 4;

	bool HoldsNoValue(const TSharedPtr<FJsonValue>& JsonValue)
	{
		return !JsonValue || JsonValue->Type == EJson::None || JsonValue->Type == EJson::Null;
	}

	// The fields of an object value. A value of type Object that holds no object (only code can build
	// one) imports as an empty object.
	const FJsonFields& GetObjectFields(const FJsonValue& JsonValue)
	{
		static const FJsonFields NoFields;
		const TSharedPtr<FJsonObject>& Object = JsonValue.AsObject();
		return Object ? Object->Values : NoFields;
	}

	// A JSON number for an integer or enum slot: truncated toward zero; beyond the signed 64-bit range,
	// or infinite, it saturates, and NaN stores 0.
	int64 TruncateToInt64(double Number)
	{
		if (std::isnan(Number))
		{
			return 0;
		}
		if (Number >= 9223372036854775808.0)
		{
			return INT64_MAX;
		}
		if (Number < -9223372036854775808.0)
		{
			return INT64_MIN;
		}
		return static_cast<int64>(Number);
	}

	// The property's own text import of one value: the port flags are validated first, then the text is
	// read as one standalone value, messages going to GWarn. True when the import consumed any text.
	bool ImportPropertyText(const FProperty* Property, const FString& Text, void* Value)
	{
		if (!Property->ValidateImportFlags(EPortFlags::None, GWarn))
		{
			return false;
		}
		return Property->ImportText(Text.GetChars(), Value, EPortFlags::StandaloneText, nullptr, GWarn) != nullptr;
	}

	// The index of the enum entry named Text, or INDEX_NONE; names qualified by the enum's type name
	// ("EColor::Green") are accepted, and names match without regard to case. Text is compared with the
	// entries' names as it stands: an import never adds to the name table.
	int32 FindEnumEntry(const UEnum* Enum, const FString& Text)
	{
		return Enum->GetIndexByNameString(Text.View(), EGetByNameFlags::AcceptQualifiedName);
	}

	// One member that a struct level imports under one include mask, with its key and the key's hash
	// in the field map.
	struct FImportedMember
	{
		FProperty* Property;
		FString Key;
		uint32 KeyHash;
		// The key names the "_ClassName" field, which the member walk of a created object treats as absent.
		bool bIsClassNameKey;
	};

	// The members of one struct level that the masks admit, in walk order.
	struct FStructImportPlan
	{
		FStructImportPlan(const UStruct* InStruct, int64 InIncludeFlags, int64 ExcludeFlags)
			: Struct(InStruct)
			, IncludeFlags(InIncludeFlags)
		{
			for (FProperty* Property : Struct->GetProperties())
			{
				if (JsonConversion::IsMemberSelected(Property->GetPropertyFlags(), IncludeFlags, ExcludeFlags))
				{
					FString Key = Property->GetAuthoredName();
					const uint32 KeyHash = FStringCaseInsensitiveKeyTraits::GetKeyHash(Key);
					const bool bIsClassNameKey = Key.Equals(JsonConversion::ClassNameField, ESearchCase::IgnoreCase);
					Members.Add(FImportedMember{Property, std::move(Key), KeyHash, bIsClassNameKey});
				}
			}
		}

		const UStruct* Struct;
		int64 IncludeFlags;
		TArray<FImportedMember> Members;
	};

	// One import call: the arguments every level hands on unchanged, the struct plans worked out so far
	// and the nesting depth. Used by one thread for one entry point call.
	class FImportWalk
	{
	public:
		FImportWalk(int64 InExcludeFlags, bool bInStrict, FText* InOutFailureText, const ImportValueCallback* InImportCallback)
			: ExcludeFlags(InExcludeFlags)
			, bStrict(bInStrict)
			, OutFailureText(InOutFailureText)
			, ImportCallback(InImportCallback != nullptr && InImportCallback->IsBound() ? InImportCallback : nullptr)
		{
		}

		FImportWalk(const FImportWalk&) = delete;
		FImportWalk& operator=(const FImportWalk&) = delete;

		// Fills the members of the struct (or object) at StructData from the fields. With
		// bClassNameFieldRead, the field "_ClassName" has been read by the object rule and counts as absent.
		bool ImportStructAttributes(const FJsonFields& Attributes, const UStruct* StructType, void* StructData, const FImportOwner& Owner, int64 IncludeFlags,
			bool bClassNameFieldRead = false)
		{
			// A wrapper takes the fields as its parsed object; masks, strict mode and callback play no part.
			if (StructType == JsonConversion::GetWrapperStruct())
			{
				TSharedRef<FJsonObject> ParsedObject = MakeShared<FJsonObject>();
				ParsedObject->Values = Attributes;
				static_cast<FJsonObjectWrapper*>(StructData)->ParsedObject = ParsedObject;
				return true;
			}
			int32 Remaining = Attributes.Num();
			if (bClassNameFieldRead && Attributes.Contains(JsonConversion::ClassNameField))
			{
				--Remaining;
			}
			if (Remaining == 0 || StructType == nullptr)
			{
				return true;
			}
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Field : Attributes)
			{
				__builtin_prefetch(Field.Key.GetChars());
				__builtin_prefetch(Field.Value.Get());
			}
			const FJsonFields::SetType& Fields = Attributes.GetPairs();
			for (const FImportedMember& Member : GetPlan(StructType, IncludeFlags).Members)
			{
				const int32 FieldIndex = bClassNameFieldRead && Member.bIsClassNameKey ? INDEX_NONE : Fields.FindIndexByHash(Member.KeyHash, Member.Key);
				if (FieldIndex == INDEX_NONE)
				{
					if (bStrict)
					{
						return FailImport<EImportReason::MissingJsonField>(OutFailureText, Member.Key);
					}
					continue;
				}
				const TSharedPtr<FJsonValue>& FieldValue = Fields.GetAt(FieldIndex).Value;
				if (!HoldsNoValue(FieldValue)
					&& !ImportPropertyValue(FieldValue, Member.Property, Member.Property->GetValueAddress(StructData), Owner, IncludeFlags))
				{
					return FailImportWrapping<EImportReason::FailImportValueToProperty>(OutFailureText, Member.Key);
				}
				// Once every field is used, the members after this one are neither imported nor checked.
				if (--Remaining == 0)
				{
					break;
				}
			}
			return true;
		}

		// Fills every slot of one property (Value is slot 0): a JSON array spreads over the slots of a
		// static array, and any other value goes to slot 0.
		bool ImportPropertyValue(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			if (!JsonValue)
			{
				return FailImport<EImportReason::InvalidJsonValue>(OutFailureText);
			}
			if (Depth == JsonConversion::MaxNestingDepth)
			{
				return FailImport<EImportReason::ImportNestedTooDeep>(OutFailureText, JsonConversion::MaxNestingDepth);
			}
			const FDepthScope DepthScope(Depth);

			const int32 ArrayDim = Property->GetArrayDim();
			const bool bIsContainerOfElements = Property->GetKind() == EPropertyKind::Array || Property->GetKind() == EPropertyKind::Set;
			if (JsonValue->Type != EJson::Array)
			{
				if (bIsContainerOfElements)
				{
					return FailImport<EImportReason::ExpectingJsonArray>(OutFailureText);
				}
				if (ArrayDim > 1)
				{
					if (bStrict)
					{
						return FailImport<EImportReason::InvalidDimensionOfNonArrayProperty>(OutFailureText, Property->GetAuthoredName(), ArrayDim);
					}
					OSTRELLE_LOG(LogJson, Warning, u"Ignoring excess properties when deserializing %s", Property->GetAuthoredName());
				}
				return ImportSingleValue(JsonValue, Property, Value, Owner, IncludeFlags);
			}
			if (bIsContainerOfElements && ArrayDim == 1)
			{
				return ImportSingleValue(JsonValue, Property, Value, Owner, IncludeFlags);
			}

			// The elements go to the slots as they are: a null element is converted, not skipped. An
			// element without a value (which only code can make) is no value at all.
			const TArray<TSharedPtr<FJsonValue>>& Elements = JsonValue->AsArray();
			const int32 ElementCount = Elements.Num();
			if (bStrict && ElementCount != ArrayDim)
			{
				return FailImport<EImportReason::IncorrectArraySize>(OutFailureText, ElementCount, ArrayDim);
			}
			if (ElementCount > ArrayDim)
			{
				OSTRELLE_LOG(LogJson, Warning, u"Ignoring excess properties when deserializing %s", Property->GetAuthoredName());
			}
			const int32 SlotCount = ElementCount < ArrayDim ? ElementCount : ArrayDim;
			for (int32 Slot = 0; Slot < SlotCount; ++Slot)
			{
				void* SlotValue = static_cast<uint8*>(Value) + static_cast<int64>(Slot) * Property->GetElementSize();
				if (!Elements[Slot])
				{
					return FailImport<EImportReason::InvalidJsonValue>(OutFailureText);
				}
				if (!ImportSingleValue(Elements[Slot], Property, SlotValue, Owner, IncludeFlags))
				{
					return false;
				}
			}
			return true;
		}

	private:
		// Counts one level of nesting for as long as a value is being imported.
		class FDepthScope
		{
		public:
			explicit FDepthScope(int32& InDepth)
				: Depth(InDepth)
			{
				++Depth;
			}
			~FDepthScope() { --Depth; }
			FDepthScope(const FDepthScope&) = delete;
			FDepthScope& operator=(const FDepthScope&) = delete;

		private:
			int32& Depth;
		};

		// AsString of the value, in a string the walk keeps for it: valid until the next call. Only for
		// rules that read the text and are done with it before any other value is imported.
		const FString& ReadString(const FJsonValue& JsonValue)
		{
			if (!JsonValue.TryGetString(ScratchText))
			{
				ScratchText.Reset();
			}
			return ScratchText;
		}

		FStructImportPlan& GetPlan(const UStruct* Struct, int64 IncludeFlags)
		{
			// A call meets few struct types; the most recent ones are the likeliest.
			for (int32 Index = Plans.Num() - 1; Index >= 0; --Index)
			{
				FStructImportPlan& Plan = *Plans[Index];
				if (Plan.Struct == Struct && Plan.IncludeFlags == IncludeFlags)
				{
					return Plan;
				}
			}
			Plans.Add(std::make_unique<FStructImportPlan>(Struct, IncludeFlags, ExcludeFlags));
			return *Plans.Last();
		}

		// One slot: the caller's callback first, then the rule of the property's kind.
		bool ImportSingleValue(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			// True means the callback has imported the value; false hands it to the built-in rules.
			if (ImportCallback != nullptr && ImportCallback->Execute(JsonValue, Property, Value))
			{
				return true;
			}

			switch (Property->GetKind())
			{
			case EPropertyKind::Enum:
				return ImportEnum(*JsonValue, static_cast<const FEnumProperty*>(Property), Value);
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
				return ImportNumber(*JsonValue, static_cast<const FNumericProperty*>(Property), Value);
			case EPropertyKind::Bool:
				static_cast<const FBoolProperty*>(Property)->SetPropertyValue(Value, JsonValue->AsBool());
				return true;
			case EPropertyKind::String:
			{
				FString& String = *static_cast<FString*>(Value);
				if (!JsonValue->TryGetString(String))
				{
					String.Reset();
				}
				return true;
			}
			case EPropertyKind::Array:
				return ImportArray(*JsonValue, static_cast<FArrayProperty*>(Property), Value, Owner, IncludeFlags);
			case EPropertyKind::Map:
				return ImportMap(*JsonValue, static_cast<FMapProperty*>(Property), Value, Owner, IncludeFlags);
			case EPropertyKind::Set:
				return ImportSet(*JsonValue, static_cast<FSetProperty*>(Property), Value, Owner, IncludeFlags);
			case EPropertyKind::Text:
				return ImportText(*JsonValue, Property, Value);
			case EPropertyKind::Struct:
				return ImportStruct(*JsonValue, static_cast<const FStructProperty*>(Property), Value, Owner, IncludeFlags);
			case EPropertyKind::Object:
				return ImportObject(*JsonValue, static_cast<const FObjectProperty*>(Property), Value, Owner, IncludeFlags);
			case EPropertyKind::Name:
				// Every other kind is read from its own text form.
				if (!ImportPropertyText(Property, ReadString(*JsonValue), Value))
				{
					return FailImport<EImportReason::FailImportFromString>(OutFailureText, Property->GetAuthoredName());
				}
				return true;
			}
			OSTRELLE_LOG(LogJson, Fatal, u"JsonValueToUProperty - Property %s has an unknown kind %d", Property->GetAuthoredName(),
				static_cast<int32>(Property->GetKind()));
			return false;
		}

		// An entry by name from a string; any other value as its number, truncated and not compared with
		// the entries.
		bool ImportEnum(const FJsonValue& JsonValue, const FEnumProperty* Property, void* Value)
		{
			const UEnum* Enum = Property->GetEnum();
			if (JsonValue.Type == EJson::String)
			{
				const FString& Text = ReadString(JsonValue);
				const int32 Entry = FindEnumEntry(Enum, Text);
				if (Entry == INDEX_NONE)
				{
					return FailImport<EImportReason::FailImportEnumFromString>(OutFailureText, Enum->GetDeclaredTypeName(), Text, Property->GetAuthoredName());
				}
				Property->GetUnderlyingProperty()->WriteInt64(Value, Enum->GetValueByIndex(Entry));
				return true;
			}
			Property->GetUnderlyingProperty()->WriteInt64(Value, TruncateToInt64(JsonValue.AsNumber()));
			return true;
		}

		// A byte carrying an enum takes an entry by name from a string. Otherwise floating point takes
		// the value's number; an integer takes a string's base-10 digits (all 64 bits of them) or any
		// other value's number, truncated.
		bool ImportNumber(const FJsonValue& JsonValue, const FNumericProperty* Property, void* Value)
		{
			const UEnum* Enum = Property->GetIntPropertyEnum();
			if (Enum != nullptr && JsonValue.Type == EJson::String)
			{
				const FString& Text = ReadString(JsonValue);
				const int32 Entry = FindEnumEntry(Enum, Text);
				if (Entry == INDEX_NONE)
				{
					return FailImport<EImportReason::FailImportEnumFromNumeric>(OutFailureText, Enum->GetDeclaredTypeName(), Text, Property->GetAuthoredName());
				}
				Property->WriteInt64(Value, Enum->GetValueByIndex(Entry));
				return true;
			}
			if (Property->IsFloatingPoint())
			{
				Property->WriteDouble(Value, JsonValue.AsNumber());
				return true;
			}
			if (JsonValue.Type == EJson::String)
			{
				// Leading white space and a sign are accepted, digits read up to the first non-digit, and
				// overflow saturates; a text without leading digits gives 0.
				Property->WriteInt64(Value, FGenericWidePlatformString::Strtoi64(ReadString(JsonValue).GetChars(), nullptr, 10));
				return true;
			}
			Property->WriteInt64(Value, TruncateToInt64(JsonValue.AsNumber()));
			return true;
		}

		// A string as unlocalized text; an object as the entry for the current culture.
		bool ImportText(const FJsonValue& JsonValue, const FProperty* Property, void* Value)
		{
			if (JsonValue.Type == EJson::Object)
			{
				TSharedPtr<FJsonObject> CultureObject = JsonValue.AsObject();
				if (!CultureObject)
				{
					CultureObject = MakeShared<FJsonObject>();
				}
				FText Text;
				if (!FJsonObjectConverter::GetTextFromObject(CultureObject.ToSharedRef(), Text))
				{
					return FailImport<EImportReason::FailImportTextFromObject>(OutFailureText, Property->GetAuthoredName());
				}
				*static_cast<FText*>(Value) = std::move(Text);
				return true;
			}
			if (JsonValue.Type == EJson::String)
			{
				*static_cast<FText*>(Value) = FText::FromString(JsonValue.AsString());
				return true;
			}
			return FailImport<EImportReason::FailImportText>(OutFailureText, Property->GetAuthoredName());
		}

		// The array takes as many elements as the JSON array has; a null element leaves its element as
		// it was (its earlier contents, or its default when it is new).
		bool ImportArray(const FJsonValue& JsonValue, FArrayProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			if (JsonValue.Type != EJson::Array)
			{
				return FailImport<EImportReason::FailImportArray>(OutFailureText, Property->GetAuthoredName());
			}
			const TArray<TSharedPtr<FJsonValue>>& Elements = JsonValue.AsArray();
			FScriptArrayHelper Helper(Property, Value);
			Helper.Resize(Elements.Num());
			const int64 ElementFlags = JsonConversion::ElementIncludeFlags(IncludeFlags);
			for (int32 Index = 0; Index < Elements.Num(); ++Index)
			{
				if (Index + ElementPrefetchDistance < Elements.Num())
				{
					__builtin_prefetch(Elements.GetData()[Index + ElementPrefetchDistance].Get());
				}
				if (!HoldsNoValue(Elements[Index]) && !ImportPropertyValue(Elements[Index], Property->GetInner(), Helper.GetElementPtr(Index), Owner, ElementFlags))
				{
					return FailImportWrapping<EImportReason::FailImportArrayElement>(OutFailureText, Index, Property->GetAuthoredName());
				}
			}
			return true;
		}

		// The set holds exactly the JSON array's elements that are not null. It is reindexed before any
		// return, so that it stays usable after a failure; of elements that match, the later one stays.
		// An element whose import fails stays as far as it was imported, but gives way to an equal element
		// imported before it, which it must not replace.
		bool ImportSet(const FJsonValue& JsonValue, FSetProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			if (JsonValue.Type != EJson::Array)
			{
				return FailImport<EImportReason::FailImportSet>(OutFailureText, Property->GetAuthoredName());
			}
			const TArray<TSharedPtr<FJsonValue>>& Elements = JsonValue.AsArray();
			FScriptSetHelper Helper(Property, Value);
			Helper.EmptyElements(Elements.Num());
			const int64 ElementFlags = JsonConversion::ElementIncludeFlags(IncludeFlags);
			for (int32 Index = 0; Index < Elements.Num(); ++Index)
			{
				if (Index + ElementPrefetchDistance < Elements.Num())
				{
					__builtin_prefetch(Elements.GetData()[Index + ElementPrefetchDistance].Get());
				}
				if (HoldsNoValue(Elements[Index]))
				{
					continue;
				}
				const int32 Slot = Helper.AddUnindexedElement();
				if (!ImportPropertyValue(Elements[Index], Property->GetElementProperty(), Helper.GetElementPtr(Slot), Owner, ElementFlags))
				{
					Helper.Rehash(Slot);
					return FailImportWrapping<EImportReason::FailImportSetElement>(OutFailureText, Index, Property->GetAuthoredName());
				}
			}
			Helper.Rehash();
			return true;
		}

		// The map holds exactly the pairs of the JSON object's fields that are not null, each key imported
		// from the field name as a JSON string. Reindexed before any return; a pair whose key or value fails
		// gives way to an equal one imported before it, as in a set.
		bool ImportMap(const FJsonValue& JsonValue, FMapProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			if (JsonValue.Type != EJson::Object)
			{
				return FailImport<EImportReason::FailImportMap>(OutFailureText, Property->GetAuthoredName());
			}
			const FJsonFields& Fields = GetObjectFields(JsonValue);
			FScriptMapHelper Helper(Property, Value);
			Helper.EmptyValues(Fields.Num());
			const int64 PairFlags = JsonConversion::ElementIncludeFlags(IncludeFlags);
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Field : Fields)
			{
				if (HoldsNoValue(Field.Value))
				{
					continue;
				}
				const int32 Slot = Helper.AddUnindexedPair();
				if (!ImportMapKey(Field.Key, Property->GetKeyProperty(), Helper.GetKeyPtr(Slot), Owner, PairFlags))
				{
					Helper.Rehash(Slot);
					return FailImportWrapping<EImportReason::FailImportMapElementKey>(OutFailureText, Field.Key, Property->GetAuthoredName());
				}
				if (!ImportPropertyValue(Field.Value, Property->GetValueProperty(), Helper.GetValuePtr(Slot), Owner, PairFlags))
				{
					Helper.Rehash(Slot);
					return FailImportWrapping<EImportReason::FailImportMapElementValue>(OutFailureText, Field.Key, Property->GetAuthoredName());
				}
			}
			Helper.Rehash();
			return true;
		}

		// A key is imported from its field name as a JSON string. A string key is that name: what the
		// callback and the string rule would make of it, without making a JSON string first.
		bool ImportMapKey(const FString& FieldName, FProperty* KeyProperty, void* Key, const FImportOwner& Owner, int64 PairFlags)
		{
			if (KeyProperty->GetKind() == EPropertyKind::String && ImportCallback == nullptr && Depth < JsonConversion::MaxNestingDepth)
			{
				*static_cast<FString*>(Key) = FieldName;
				return true;
			}
			return ImportPropertyValue(MakeShared<FJsonValueString>(FieldName), KeyProperty, Key, Owner, PairFlags);
		}

		// A struct from an object, member by member; from a string through its text form: a colour, a
		// date and time, its own text import, or the property's.
		bool ImportStruct(const FJsonValue& JsonValue, const FStructProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			UScriptStruct* Struct = Property->GetStruct();
			if (JsonValue.Type == EJson::Object)
			{
				if (!ImportStructAttributes(GetObjectFields(JsonValue), Struct, Value, Owner, JsonConversion::ElementIncludeFlags(IncludeFlags)))
				{
					return FailImportWrapping<EImportReason::FailImportStructFromObject>(OutFailureText, Struct->GetAuthoredName(), Property->GetAuthoredName());
				}
				return true;
			}
			if (JsonValue.Type == EJson::String)
			{
				return ImportStructFromString(JsonValue.AsString(), Property, Struct, Value);
			}
			return FailImport<EImportReason::FailImportStruct>(OutFailureText, Struct->GetAuthoredName(), Property->GetAuthoredName());
		}

		bool ImportStructFromString(const FString& Text, const FStructProperty* Property, UScriptStruct* Struct, void* Value)
		{
			if (Struct->GetFName() == EName::LinearColor)
			{
				// Colour channels through the sRGB table; alpha scaled by the float nearest to 1/255.
				const FColor Color = FColor::FromHex(Text);
				FLinearColor& Linear = *static_cast<FLinearColor*>(Value);
				Linear.R = FLinearColor::sRGBToLinearTable[Color.R];
				Linear.G = FLinearColor::sRGBToLinearTable[Color.G];
				Linear.B = FLinearColor::sRGBToLinearTable[Color.B];
				Linear.A = static_cast<float>(Color.A) * 0.003921568859f;
				return true;
			}
			if (Struct->GetFName() == EName::Color)
			{
				*static_cast<FColor*>(Value) = FColor::FromHex(Text);
				return true;
			}
			if (JsonConversion::IsDateTimeStruct(Struct))
			{
				return ImportDateTime(Text, Property, *static_cast<FDateTime*>(Value));
			}
			UScriptStruct::ICppStructOps* StructOps = Struct->GetCppStructOps();
			if (StructOps != nullptr && StructOps->HasImportTextItem())
			{
				// What the struct's own import refuses, the property's import reads from where it stopped.
				// When the refused import took the whole text, nothing is left to read: the property's
				// import of an empty text would only hand it back to the same import (a wrapper would take
				// it as the empty object), so the value stays as it was and the import fails.
				const char16_t* Position = Text.GetChars();
				if (StructOps->ImportTextItem(Position, Value, EPortFlags::None, nullptr, GWarn))
				{
					return true;
				}
				if (*Position == u'\0' || !ImportPropertyText(Property, FString(Position), Value))
				{
					return FailImport<EImportReason::FailImportStructFromString>(OutFailureText, Struct->GetAuthoredName(), Property->GetAuthoredName());
				}
				return true;
			}
			if (!ImportPropertyText(Property, Text, Value))
			{
				return FailImport<EImportReason::FailImportStructFromString>(OutFailureText, Struct->GetAuthoredName(), Property->GetAuthoredName());
			}
			return true;
		}

		// "min", "max" and "now" (in any case), else ISO 8601 text, else the date-time's own text form.
		bool ImportDateTime(const FString& Text, const FStructProperty* Property, FDateTime& OutDateTime)
		{
			if (Text.Equals(u"min", ESearchCase::IgnoreCase))
			{
				OutDateTime = FDateTime::MinValue();
			}
			else if (Text.Equals(u"max", ESearchCase::IgnoreCase))
			{
				OutDateTime = FDateTime::MaxValue();
			}
			else if (Text.Equals(u"now", ESearchCase::IgnoreCase))
			{
				OutDateTime = FDateTime::UtcNow();
			}
			else if (!FDateTime::ParseIso8601(Text.GetChars(), OutDateTime) && !FDateTime::Parse(Text, OutDateTime))
			{
				return FailImport<EImportReason::FailImportDateTimeFromString>(OutFailureText, Property->GetAuthoredName());
			}
			return true;
		}

		// A string is a reference as text. An object makes a new object (of the class "_ClassName" names
		// when that derives from the declared class) whose members it fills. Other values change nothing.
		bool ImportObject(const FJsonValue& JsonValue, const FObjectProperty* Property, void* Value, const FImportOwner& Owner, int64 IncludeFlags)
		{
			if (JsonValue.Type == EJson::String)
			{
				if (!ImportPropertyText(Property, JsonValue.AsString(), Value))
				{
					return FailImport<EImportReason::FailImportObjectFromString>(OutFailureText, Property->GetPropertyClass()->GetAuthoredName(),
						Property->GetAuthoredName());
				}
				return true;
			}
			if (JsonValue.Type != EJson::Object)
			{
				return true;
			}

			// Objects made while importing into an object go inside it; all others to the transient package.
			UObject* Outer = Owner.Struct != nullptr && Owner.Struct->IsChildOf(UObject::StaticClass()) ? static_cast<UObject*>(Owner.Instance)
																										 : GetTransientPackage();
			const FJsonFields& Fields = GetObjectFields(JsonValue);
			const TSharedPtr<FJsonValue>* ClassNameValue = Fields.Find(JsonConversion::ClassNameField);
			const UClass* Class = Property->GetPropertyClass();
			if (ClassNameValue != nullptr && *ClassNameValue)
			{
				Class = FindClassNamed((*ClassNameValue)->AsString(), Class);
			}
			// An abstract class has no constructor: there is nothing to create.
			if (Class->GetClassConstructor() == nullptr)
			{
				return FailImport<EImportReason::FailCreateAbstractObject>(OutFailureText, Class->GetAuthoredName(), Property->GetAuthoredName());
			}
			// Each object takes a new generated name; a full name table leaves none to give.
			UObject* Object = StaticAllocateObject(Class, Outer);
			if (Object == nullptr)
			{
				return FailImport<EImportReason::FailCreateObjectNameTableFull>(OutFailureText, Class->GetAuthoredName(), Property->GetAuthoredName());
			}
			Property->SetObjectPropertyValue(Value, Object);
			const FImportOwner ObjectOwner{Class, Object};
			if (!ImportStructAttributes(Fields, Class, Object, ObjectOwner, JsonConversion::ElementIncludeFlags(IncludeFlags), ClassNameValue != nullptr))
			{
				return FailImportWrapping<EImportReason::FailImportObjectFromObject>(OutFailureText, Class->GetAuthoredName(), Property->GetAuthoredName());
			}
			return true;
		}

		// The class ClassName names (a short name among all loaded classes, or a path) when it is
		// DeclaredClass or derives from it and can be created; otherwise DeclaredClass.
		static const UClass* FindClassNamed(const FString& ClassName, const UClass* DeclaredClass)
		{
			if (ClassName.IsEmpty())
			{
				return DeclaredClass;
			}
			const UClass* Found = FPackageName::IsShortPackageName(ClassName)
				? UClass::TryFindTypeSlow<UClass>(ClassName)
				: static_cast<const UClass*>(StaticFindFirstObject(UClass::StaticClass(), ClassName));
			return Found != nullptr && Found->IsChildOf(DeclaredClass) && Found->GetClassConstructor() != nullptr ? Found : DeclaredClass;
		}

		const int64 ExcludeFlags;
		const bool bStrict;
		FText* const OutFailureText;
		// Null when the caller gave none or an unbound one.
		const ImportValueCallback* const ImportCallback;
		TArray<std::unique_ptr<FStructImportPlan>> Plans;
		FString ScratchText;
		int32 Depth = 0;
	};
}

bool FJsonObjectConverter::JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UStruct* StructType, void* StructData, int64 IncludeFlags,
	int64 ExcludeFlags, bool bStrict, FText* OutFailureText, const ImportValueCallback* ImportCallback)
{
	return JsonAttributesToUStruct(JsonObject->Values, StructType, StructData, IncludeFlags, ExcludeFlags, bStrict, OutFailureText, ImportCallback);
}

bool FJsonObjectConverter::JsonAttributesToUStruct(const TMap<FString, TSharedPtr<FJsonValue>>& Attributes, const UStruct* StructType, void* StructData,
	int64 IncludeFlags, int64 ExcludeFlags, bool bStrict, FText* OutFailureText, const ImportValueCallback* ImportCallback)
{
	JsonConversion::CheckStructData(StructType, StructData);
	FImportWalk Walk(ExcludeFlags, bStrict, OutFailureText, ImportCallback);
	return Walk.ImportStructAttributes(Attributes, StructType, StructData, FImportOwner{StructType, StructData}, IncludeFlags);
}

bool FJsonObjectConverter::JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, FProperty* Property, void* Value, int64 IncludeFlags,
	int64 ExcludeFlags, bool bStrict, FText* OutFailureText, const ImportValueCallback* ImportCallback)
{
	FImportWalk Walk(ExcludeFlags, bStrict, OutFailureText, ImportCallback);
	return Walk.ImportPropertyValue(JsonValue, Property, Value, FImportOwner{}, IncludeFlags);
}

bool FJsonObjectConverter::JsonObjectStringToUStruct(const FString& JsonString, const UStruct* StructType, void* StructData, int64 IncludeFlags,
	int64 ExcludeFlags, bool bStrict, FText* OutFailureText, const ImportValueCallback* ImportCallback)
{
	TSharedPtr<FJsonObject> JsonObject;
	{
		const TSharedRef<FJsonStringReader> Reader = MakeShared<FJsonStringReader>(JsonString);
		if (!FJsonSerializer::ReadObject(*Reader, JsonObject))
		{
			// The reader keeps its first error; a text that reads completely has an array at its root.
			if (Reader->GetErrorText().IsEmpty())
			{
				return FailImport<EImportReason::ExpectingJsonObjectText>(OutFailureText);
			}
			return FailImport<EImportReason::FailReadJsonText>(OutFailureText, Reader->GetErrorText());
		}
	}
	return JsonObjectToUStruct(JsonObject.ToSharedRef(), StructType, StructData, IncludeFlags, ExcludeFlags, bStrict, OutFailureText, ImportCallback);
}
