// FProperty::ExportTextItem: the text form of one value, one rule per kind.
#include <charconv>

#include "Internationalization/Text.h"
#include "Objects/Object.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/PropertyTextSyntax.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"

namespace
{
	template<class T>
	void AppendNumber(FString& Out, T Value)
	{
		// 64 characters hold any value passed in: the shortest form of a double needs at most 24
		// and a 64-bit integer at most 20. That is why the error code of to_chars goes unread.
		// Without a format argument it picks the shortest digits that read back to the same value,
		// whatever the locale.
		char Digits[64];
		const std::to_chars_result Result = std::to_chars(Digits, Digits + sizeof(Digits), Value);
		for (const char* Char = Digits; Char != Result.ptr; ++Char)
		{
			Out.AppendChar(static_cast<char16_t>(*Char));
		}
	}

	// A value without an entry, such as a combination of flags, falls back to its number.
	// ImportNumber takes both forms for an enum, so such a value can still be read back.
	void AppendEnumValue(FString& Out, const UEnum* Enum, int64 Value)
	{
		const int32 Index = Enum->GetIndexByValue(Value);
		if (Index != INDEX_NONE)
		{
			Out.Append(Enum->GetNameByIndex(Index).ToStringView());
		}
		else
		{
			AppendNumber(Out, Value);
		}
	}

	// The enum test comes first, so an integer property that carries an enum is written by entry
	// name. Unsigned kinds have their own branch because a value above the int64 maximum would
	// otherwise come out negative: 18446744073709551615 would be written as -1.
	void AppendNumeric(FString& Out, const FNumericProperty* Property, const void* Value)
	{
		if (const UEnum* Enum = Property->GetIntPropertyEnum())
		{
			AppendEnumValue(Out, Enum, Property->ReadInt64(Value));
		}
		else if (Property->GetKind() == EPropertyKind::Float)
		{
			// The float itself, so that its shortest exact form is written, not that of its widened double.
			AppendNumber(Out, static_cast<float>(Property->ReadDouble(Value)));
		}
		else if (Property->GetKind() == EPropertyKind::Double)
		{
			AppendNumber(Out, Property->ReadDouble(Value));
		}
		else if (Property->IsSigned())
		{
			AppendNumber(Out, Property->ReadInt64(Value));
		}
		else
		{
			AppendNumber(Out, Property->ReadUInt64(Value));
		}
	}

	// Writes "(", the element of every valid slot below SlotCount separated by ",", then ")".
	template<class IsValidType, class AppendElementType>
	void AppendSlots(FString& Out, int32 SlotCount, IsValidType&& IsValid, AppendElementType&& AppendElement)
	{
		Out.AppendChar(u'(');
		bool bFirst = true;
		// SlotCount is an upper bound of the slot indices, not the number of elements, since sets
		// and maps may have holes. The separator depends on bFirst rather than on Index, so a hole
		// leaves no stray comma: slots A, hole, B give "(A,B)".
		for (int32 Index = 0; Index < SlotCount; ++Index)
		{
			if (!IsValid(Index))
			{
				continue;
			}
			if (!bFirst)
			{
				Out.AppendChar(u',');
			}
			bFirst = false;
			AppendElement(Index);
		}
		Out.AppendChar(u')');
	}

	// True for a struct that writes its own text (its native export).
	bool AppendsNativeText(const FProperty* Property)
	{
		// The cast on the next line is valid only because the kind is tested first.
		return Property->GetKind() == EPropertyKind::Struct
			&& static_cast<const FStructProperty*>(Property)->GetStruct()->GetCppStructOps()->HasExportTextItem();
	}

	// Where a value's text stands. A lone value is the whole text, so a name or an object path is
	// written as it is; inside a larger text the delimiters end a word, so there it is quoted unless it is
	// a plain word.
	enum class EValuePlace
	{
		Alone,
		Nested,
	};

	// Declared ahead because the rules are mutually recursive: structs and containers go through
	// AppendNestedValue, which calls back into AppendValue for the member or element.
	void AppendValue(FString& Out, const FProperty* Property, const void* Value, const void* Default, UObject* Parent, uint32 PortFlags,
		UObject* ExportRootScope, EValuePlace Place);

	// A value inside a larger text (a struct member, a container element). A struct's own text cannot
	// be told apart from the text around it, since only the type knows where it ends (some take all the
	// rest), so it is quoted unless it is a plain word; import hands the quoted content back to the type.
	void AppendNestedValue(FString& Out, const FProperty* Property, const void* Value, const void* Default, UObject* Parent, uint32 PortFlags,
		UObject* ExportRootScope)
	{
		if (!AppendsNativeText(Property))
		{
			AppendValue(Out, Property, Value, Default, Parent, PortFlags, ExportRootScope, EValuePlace::Nested);
			return;
		}
		// Collected in a string of its own first, because whether the text needs quotes can only
		// be decided once all of it is known.
		FString Text;
		AppendValue(Text, Property, Value, Default, Parent, PortFlags, ExportRootScope, EValuePlace::Nested);
		PropertyTextSyntax::AppendWord(Out, Text.View());
	}

	// Text written with Alone must be read with EPortFlags::StandaloneText. Without that flag the
	// importer stops an unquoted word at the first white space, so a name "Big Door" would come
	// back as "Big".
	void AppendWordAt(FString& Out, std::u16string_view Text, EValuePlace Place)
	{
		if (Place == EValuePlace::Alone)
		{
			Out.Append(Text);
		}
		else
		{
			PropertyTextSyntax::AppendWord(Out, Text);
		}
	}

	// Writes only the members that differ from Default, or every member when Default is null.
	// ImportMembers leaves unlisted members untouched, so a text made against a default restores
	// the value only in a struct that already holds that default.
	void AppendStruct(FString& Out, const FStructProperty* Property, const void* Value, const void* Default, UObject* Parent, uint32 PortFlags,
		UObject* ExportRootScope)
	{
		const UScriptStruct* Struct = Property->GetStruct();
		UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
		if (Ops->HasExportTextItem())
		{
			Ops->ExportTextItem(Out, Value, Default, Parent, static_cast<int32>(PortFlags), ExportRootScope);
			return;
		}
		Out.AppendChar(u'(');
		bool bFirst = true;
		for (const FProperty* Member : Struct->GetProperties())
		{
			const void* MemberValue = Member->GetValueAddress(Value);
			const void* MemberDefault = Default != nullptr ? Member->GetValueAddress(Default) : nullptr;
			// Starts out true only if there is a default to compare with. The loop then needs
			// every element of a static array to match, so a single difference writes the whole
			// array: {1,5,3} against a default of {1,2,3} gives "Name=(1,5,3)".
			bool bSameAsDefault = MemberDefault != nullptr;
			for (int32 Index = 0; bSameAsDefault && Index < Member->GetArrayDim(); ++Index)
			{
				bSameAsDefault = Member->Identical(Member->GetValueAddress(Value, Index), Member->GetValueAddress(Default, Index));
			}
			if (bSameAsDefault)
			{
				continue;
			}
			if (!bFirst)
			{
				Out.AppendChar(u',');
			}
			bFirst = false;
			Out.Append(Member->GetFName().ToStringView());
			Out.AppendChar(u'=');
			if (Member->GetArrayDim() == 1)
			{
				AppendNestedValue(Out, Member, MemberValue, MemberDefault, Parent, PortFlags, ExportRootScope);
				continue;
			}
			Out.AppendChar(u'(');
			// No element is left out here, even one equal to its default, because import assigns
			// elements by position. A struct element is still reduced against the default element
			// of the same index.
			for (int32 Index = 0; Index < Member->GetArrayDim(); ++Index)
			{
				if (Index > 0)
				{
					Out.AppendChar(u',');
				}
				AppendNestedValue(Out, Member, Member->GetValueAddress(Value, Index),
					MemberDefault != nullptr ? Member->GetValueAddress(Default, Index) : nullptr, Parent, PortFlags, ExportRootScope);
			}
			Out.AppendChar(u')');
		}
		Out.AppendChar(u')');
	}
}

// The inverse of FTextImporter::ReadQuoted. Both use the Escapes table, searched here by character
// and there by letter, so a new entry serves both directions.
void PropertyTextSyntax::AppendQuoted(FString& Out, std::u16string_view Text)
{
	constexpr char16_t HexDigits[] = u"0123456789ABCDEF";
	Out.AppendChar(u'"');
	for (const char16_t Char : Text)
	{
		const FEscape* Escape = nullptr;
		for (const FEscape& Candidate : Escapes)
		{
			Escape = Candidate.Char == Char ? &Candidate : Escape;
		}
		if (Escape != nullptr)
		{
			Out.AppendChar(u'\\');
			Out.AppendChar(Escape->Letter);
		}
		else if (Char < 0x20 || Char == 0x7F)
		{
			Out.Append(u"\\u00");
			Out.AppendChar(HexDigits[Char >> 4]);
			Out.AppendChar(HexDigits[Char & 0xF]);
		}
		else
		{
			Out.AppendChar(Char);
		}
	}
	Out.AppendChar(u'"');
}

void FProperty::ExportTextItem(FString& ValueText, const void* PropertyValue, const void* DefaultValue, UObject* Parent, uint32 PortFlags,
	UObject* ExportRootScope) const
{
	// The outermost value is the only one written with Alone; everything below it is reached
	// through AppendNestedValue, which passes Nested.
	AppendValue(ValueText, this, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope, EValuePlace::Alone);
}

namespace
{
	void AppendValue(FString& ValueText, const FProperty* Property, const void* PropertyValue, const void* DefaultValue, UObject* Parent, uint32 PortFlags,
		UObject* ExportRootScope, EValuePlace Place)
	{
		using namespace PropertyTextSyntax;
		// Handles every numeric kind at once, before the switch, which therefore has no cases for
		// them.
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			AppendNumeric(ValueText, Numeric, PropertyValue);
			return;
		}
		switch (Property->GetKind())
		{
		case EPropertyKind::Bool:
			ValueText.Append(static_cast<const FBoolProperty*>(Property)->GetPropertyValue(PropertyValue) ? u"True" : u"False");
			break;
		case EPropertyKind::Enum:
		{
			const FEnumProperty* EnumProperty = static_cast<const FEnumProperty*>(Property);
			// Read through the underlying property, which knows the width and signedness of the
			// stored integer.
			AppendEnumValue(ValueText, EnumProperty->GetEnum(), EnumProperty->GetUnderlyingProperty()->ReadInt64(PropertyValue));
			break;
		}
		case EPropertyKind::String:
			// Quoted even when it stands alone, unlike names and object paths, so an empty string
			// is still visible as a pair of quote marks.
			AppendQuoted(ValueText, static_cast<const FString*>(PropertyValue)->View());
			break;
		case EPropertyKind::Name:
			AppendWordAt(ValueText, static_cast<const FName*>(PropertyValue)->ToStringView(), Place);
			break;
		case EPropertyKind::Text:
			AppendQuoted(ValueText, static_cast<const FText*>(PropertyValue)->ToString().View());
			break;
		case EPropertyKind::Array:
		{
			const FProperty* Inner = static_cast<const FArrayProperty*>(Property)->GetInner();
			FScriptArrayHelper Array(static_cast<const FArrayProperty*>(Property), PropertyValue);
			// Elements get no default, here as in sets and maps, because import empties the
			// container and builds new elements. Struct elements without a native export thus list
			// all their members.
			AppendSlots(ValueText, Array.Num(), [](int32) { return true; },
				[&](int32 Index) { AppendNestedValue(ValueText, Inner, Array.GetElementPtr(Index), nullptr, Parent, PortFlags, ExportRootScope); });
			break;
		}
		case EPropertyKind::Set:
		{
			FScriptSetHelper Set(static_cast<const FSetProperty*>(Property), PropertyValue);
			// Walks up to the maximum index, not the element count, which would miss elements that
			// lie behind a hole.
			AppendSlots(ValueText, Set.GetMaxIndex(), [&](int32 Index) { return Set.IsValidIndex(Index); },
				[&](int32 Index) {
					AppendNestedValue(ValueText, Set.GetElementProperty(), Set.GetElementPtr(Index), nullptr, Parent, PortFlags, ExportRootScope);
				});
			break;
		}
		case EPropertyKind::Map:
		{
			FScriptMapHelper Map(static_cast<const FMapProperty*>(Property), PropertyValue);
			AppendSlots(ValueText, Map.GetMaxIndex(), [&](int32 Index) { return Map.IsValidIndex(Index); },
				[&](int32 Index) {
					AppendNestedValue(ValueText, Map.GetKeyProperty(), Map.GetKeyPtr(Index), nullptr, Parent, PortFlags, ExportRootScope);
					ValueText.AppendChar(u'=');
					AppendNestedValue(ValueText, Map.GetValueProperty(), Map.GetValuePtr(Index), nullptr, Parent, PortFlags, ExportRootScope);
				});
			break;
		}
		case EPropertyKind::Struct:
			// The only case that uses DefaultValue. Place is not passed on, since a struct's own
			// text is quoted by AppendNestedValue where needed.
			AppendStruct(ValueText, static_cast<const FStructProperty*>(Property), PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
			break;
		case EPropertyKind::Object:
		{
			const UObject* Object = static_cast<const FObjectProperty*>(Property)->GetObjectPropertyValue(PropertyValue);
			if (Object == nullptr)
			{
				// ImportObject compares with the same word, ignoring case, and stores null for it.
				ValueText.Append(NoneWord);
			}
			else
			{
				AppendWordAt(ValueText, Object->GetPathName().View(), Place);
			}
			break;
		}
		default:
			break;
		}
	}
}
