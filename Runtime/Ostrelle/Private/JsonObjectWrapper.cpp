#include "JsonObjectWrapper.h"

#include "Declaration/ReflectedType.h"
#include "Values/JsonObject.h"

namespace
{
	// Built at load time, so that the struct is found by name before first use, and removed again when
	// the library unloads.
	const TTypeRegistration<FJsonObjectWrapper> JsonObjectWrapperRegistration;
}

FJsonObjectWrapper::FJsonObjectWrapper()
	: ParsedObject(MakeShared<FJsonObject>())
{
}

UScriptStruct* FJsonObjectWrapper::StaticStruct()
{
	return ::StaticStruct<FJsonObjectWrapper>();
}

void FJsonObjectWrapper::DescribeType(TStructDescriber<FJsonObjectWrapper>& Type)
{
	Type.Name(u"JsonObjectWrapper").Package(u"/Script/Ostrelle");
	Type.Property(u"JsonString", &FJsonObjectWrapper::JsonString)
		.Flags(EPropertyFlags::Edit | EPropertyFlags::PublicMember)
		.FieldFlags(EObjectFlags::Public | EObjectFlags::Transient | EObjectFlags::Native);
}
