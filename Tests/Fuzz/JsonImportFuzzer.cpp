// libFuzzer target for the import: any input, read as UTF-8 text, goes through the one-call text import
// (parse, then the member walk) into a fresh object with a member of every property kind, leniently and
// in strict mode. Every call must end in true, or in false with a failure reason; what an import made is
// exported again. Crashes, hangs, leaks and
// sanitizer reports are libFuzzer's own findings. Objects the import creates go inside the target and
// are destroyed with it, so nothing grows from one input to the next.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Diagnostics/LogCapture.h"
#include "EveryPropertyKind.h"
#include "JsonObjectConverter.h"
#include "Objects/ObjectGlobals.h"

namespace
{
	[[noreturn]] void FailProperty(const char* What, const FString& Text)
	{
		std::fprintf(stderr, "JsonImportFuzzer: %s: %s\n", What, Text.ToUtf8().c_str());
		std::abort();
	}

	void ImportInto(const FString& Text, bool bStrict)
	{
		// Logged lines are formatted as always, then dropped with the capture.
		const FLogCapture Capture;
		UKindSample* const Target = CreateObject<UKindSample>(nullptr, FName(u"FuzzTarget"));
		FText Reason;
		if (FJsonObjectConverter::JsonObjectStringToUStruct(Text, StaticClass<UKindSample>(), Target, 0, 0, bStrict, &Reason, nullptr))
		{
			// The export may fail: an object made near the depth limit has members (a nested struct, a
			// static array) one level deeper than the JSON that made it, and the export writes them all.
			FString Exported;
			FJsonObjectConverter::UStructToJsonObjectString(StaticClass<UKindSample>(), Target, Exported, 0, 0, 0, nullptr, false);
		}
		else if (Reason.IsEmpty())
		{
			FailProperty("an import failed without a reason", Text);
		}
		DestroyObject(Target);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
	ImportInto(Text, false);
	ImportInto(Text, true);
	return 0;
}
