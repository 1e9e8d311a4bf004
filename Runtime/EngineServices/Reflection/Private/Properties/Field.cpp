/*
 * Maps a property kind to its class record through one constant table and builds a field's path by
 * climbing its owners. The climb follows links that the property factory sets after construction,
 * so a path is complete only once they are set.
 */
#include "Properties/Field.h"

#include "Types/Struct.h"

namespace
{
	// Indexed by the kind's numeric value, so the entries must stay in EPropertyKind order.
	constexpr FFieldClass FieldClasses[NumPropertyKinds] = {
		{EPropertyKind::Bool, u"BoolProperty"},
		{EPropertyKind::Int8, u"Int8Property"},
		{EPropertyKind::Int16, u"Int16Property"},
		{EPropertyKind::Int32, u"IntProperty"},
		{EPropertyKind::Int64, u"Int64Property"},
		{EPropertyKind::UInt8, u"ByteProperty"},
		{EPropertyKind::UInt16, u"UInt16Property"},
		{EPropertyKind::UInt32, u"UInt32Property"},
		{EPropertyKind::UInt64, u"UInt64Property"},
		{EPropertyKind::Float, u"FloatProperty"},
		{EPropertyKind::Double, u"DoubleProperty"},
		{EPropertyKind::Enum, u"EnumProperty"},
		{EPropertyKind::String, u"StringProperty"},
		{EPropertyKind::Name, u"NameProperty"},
		{EPropertyKind::Text, u"TextProperty"},
		{EPropertyKind::Array, u"ArrayProperty"},
		{EPropertyKind::Set, u"SetProperty"},
		{EPropertyKind::Map, u"MapProperty"},
		{EPropertyKind::Struct, u"StructProperty"},
		{EPropertyKind::Object, u"ObjectProperty"},
	};
}

const FFieldClass& FFieldClass::Get(EPropertyKind Kind)
{
	return FieldClasses[static_cast<int32>(Kind)];
}

FField::FField(EPropertyKind InKind, FName InName, EObjectFlags InFlags)
	: NamePrivate(InName)
	, FlagsPrivate(InFlags)
	, Kind(InKind)
{
}

FField::~FField() = default;

FString FField::GetPathName() const
{
	FString Path;
	// The owning field wins over the struct. An array "Items" in a struct with path S gives its
	// inner property "S:Items.Items"; an unowned field gives its bare name.
	if (OwnerField != nullptr)
	{
		Path = OwnerField->GetPathName();
		Path.AppendChar(u'.');
	}
	else if (OwnerStruct != nullptr)
	{
		Path = OwnerStruct->GetPathName();
		Path.AppendChar(u':');
	}
	Path.Append(NamePrivate.ToStringView());
	return Path;
}
