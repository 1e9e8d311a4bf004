#include "JsonConversionRules.h"

#include "JsonObjectWrapper.h"
#include "Properties/StructProperty.h"
#include "Types/ScriptStruct.h"

namespace JsonConversion
{
	const FString ClassNameField = FString::FromUtf8("_ClassName");
	const FName DateTimeStructName(u"DateTime");

	const UStruct* GetWrapperStruct()
	{
		static const UStruct* const WrapperStruct = FJsonObjectWrapper::StaticStruct();
		return WrapperStruct;
	}

	bool IsDateTimeStruct(const UStruct* Struct)
	{
		return Struct->GetFName() == DateTimeStructName;
	}

	bool IsDateTimeProperty(const FProperty* Property)
	{
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		return StructProperty != nullptr && IsDateTimeStruct(StructProperty->GetStruct());
	}
}
