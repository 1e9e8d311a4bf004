// The converter's one header is enough for a program that describes a type and writes it as JSON.
#include "Ostrelle.h"

#include <gtest/gtest.h>

namespace
{
	struct FLibraryHeaderPoint
	{
		int32 X = 0;
		int32 Y = 0;
	};
	OSTRELLE_DESCRIBE_STRUCT(FLibraryHeaderPoint, u"/Script/OstrelleLibraryHeaderTests", X, Y);
}

TEST(LibraryHeader, OneIncludeDescribesAndExportsAStruct)
{
	const FLibraryHeaderPoint Point{3, -4};
	FString Json;
	ASSERT_TRUE(FJsonObjectConverter::UStructToJsonObjectString(StaticStruct<FLibraryHeaderPoint>(), &Point, Json, 0, 0, 0, nullptr, false));
	EXPECT_EQ(Json, u"{\"x\":3,\"y\":-4}");
}
