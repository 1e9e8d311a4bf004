/*
 * Registers the date and colour structs as reflected types of the core package. Static
 * registration objects announce each struct, and its DescribeType overload supplies the name,
 * package and members when the descriptor is built.
 */
#include "Types/CoreStructs.h"

#include <type_traits>

#include "Declaration/ReflectedType.h"

namespace
{
	constexpr const char16_t* CorePackageName = u"/Script/Core";

	const TTypeRegistration<FDateTime> DateTimeRegistration;
	const TTypeRegistration<FColor> ColorRegistration;
	const TTypeRegistration<FLinearColor> LinearColorRegistration;
}

void DescribeType(TStructDescriber<FDateTime>& Type)
{
	// The tick count is private; as the only member of a standard-layout type it sits at offset 0.
	static_assert(std::is_standard_layout_v<FDateTime> && sizeof(FDateTime) == sizeof(int64));
	// PropertyAt takes a literal offset because no member pointer to a private member can be
	// formed here.
	Type.Name(u"DateTime").Package(CorePackageName);
	Type.PropertyAt<int64>(u"Ticks", 0);
}

void DescribeType(TStructDescriber<FColor>& Type)
{
	// Members are recorded in call order, so the properties run B, G, R, A, while FLinearColor
	// below lists R, G, B, A.
	Type.Name(u"Color").Package(CorePackageName);
	Type.Property(u"B", &FColor::B);
	Type.Property(u"G", &FColor::G);
	Type.Property(u"R", &FColor::R);
	Type.Property(u"A", &FColor::A);
}

void DescribeType(TStructDescriber<FLinearColor>& Type)
{
	Type.Name(u"LinearColor").Package(CorePackageName);
	Type.Property(u"R", &FLinearColor::R);
	Type.Property(u"G", &FLinearColor::G);
	Type.Property(u"B", &FLinearColor::B);
	Type.Property(u"A", &FLinearColor::A);
}
