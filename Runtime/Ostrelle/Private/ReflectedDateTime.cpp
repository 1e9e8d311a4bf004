/*
 * Gives FDateTime its reflected name and package; no member is described.
 */
#include "ReflectedDateTime.h"

#include "Declaration/ReflectedType.h"

void DescribeType(TStructDescriber<FDateTime>& Type)
{
	Type.Name(u"DateTime").Package(u"/Script/Ostrelle");
}
