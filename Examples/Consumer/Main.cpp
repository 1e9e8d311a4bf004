// Describes a struct and prints it as JSON, through an installed Ostrelle.
#include <cstdio>

#include "Ostrelle.h"

struct FWaypoint
{
	FString Label;
	double X = 0.0;
	double Y = 0.0;
};
OSTRELLE_DESCRIBE_STRUCT(FWaypoint, u"/Script/Consumer", Label, X, Y);

int main()
{
	const FWaypoint Waypoint{u"Harbour", 12.5, -3.0};
	FString Json;
	if (!FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FWaypoint>(), &Waypoint, Json, 0, 0, 0, nullptr, true))
	{
		return 1;
	}
	std::printf("%s\n", Json.ToUtf8().c_str());
	return 0;
}
