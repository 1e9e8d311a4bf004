/*
 * Classifies property kinds and recognizes the two specially treated struct types by different
 * tests: the wrapper by descriptor address, date structs by name.
 */
#include "JsonConversionRules.h"

#include "JsonLog.h"
#include "JsonObjectWrapper.h"
#include "Properties/StructProperty.h"
#include "Types/ScriptStruct.h"

namespace JsonConversion
{
	void CheckStructData(const UStruct* StructType, const void* StructData)
	{
		// The condition fails only when StructType is non-null, so the message has a type to name.
		OSTRELLE_CHECKF(StructType == nullptr || StructData != nullptr, u"StructData is null for the struct %s", StructType->GetPathName());
	}

	const UStruct* GetWrapperStruct()
	{
		// Initialized on the first call, not at load; the language makes concurrent first calls
		// safe.
		static const UStruct* const WrapperStruct = FJsonObjectWrapper::StaticStruct();
		return WrapperStruct;
	}

	bool IsDateTimeStruct(const UStruct* Struct)
	{
		// Struct must not be null here.
		return Struct->GetFName() == DateTimeStructName;
	}

	EValueShape GetValueShape(EPropertyKind Kind)
	{
		// Without a default label, a kind missing from the cases falls through to the fatal log
		// below.
		switch (Kind)
		{
		case EPropertyKind::Bool:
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
		case EPropertyKind::Enum:
		case EPropertyKind::String:
		case EPropertyKind::Name:
		case EPropertyKind::Text:
			return EValueShape::Scalar;
		case EPropertyKind::Array:
		case EPropertyKind::Set:
		case EPropertyKind::Map:
			return EValueShape::Container;
		case EPropertyKind::Struct:
			return EValueShape::Struct;
		case EPropertyKind::Object:
			return EValueShape::Object;
		}
		OSTRELLE_LOG(LogJson, Fatal, u"A property kind without a value shape: %d", static_cast<int32>(Kind));
		return EValueShape::Scalar;
	}

	bool IsDateTimeProperty(const FProperty* Property)
	{
		// The cast yields null for other property kinds, and the && then skips GetStruct.
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		return StructProperty != nullptr && IsDateTimeStruct(StructProperty->GetStruct());
	}
}
