/*
 * Tests how Logf and Log hand a finished line to Serialize, and where the global devices GWarn and
 * GLog send theirs. FRecordingDevice joins category, verbosity number and message into one string,
 * so a single comparison covers all three.
 */
#include "Diagnostics/OutputDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "Diagnostics/LogCapture.h"

namespace
{
	class FRecordingDevice : public FOutputDevice
	{
	public:
		void Serialize(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category) override
		{
			Lines.push_back(FString::Printf(u"%s|%d|%s", Category, static_cast<int32>(Verbosity), Message));
		}
		std::vector<FString> Lines;
	};
}

TEST(OutputDevice, LogfFormatsAndSerializes)
{
	FRecordingDevice Device;
	Device.Logf(ELogVerbosity::Warning, u"Bad quoted string: %s\n", u"\"abc");
	Device.Log(FString(u"plain"));
	ASSERT_EQ(Device.Lines.size(), 2u);
	// Neither call names a category, so it prints as None. The 3 is Warning as passed to Logf, and
	// 5 is the level Log uses when given none.
	EXPECT_EQ(Device.Lines[0], u"None|3|Bad quoted string: \"abc\n");
	EXPECT_EQ(Device.Lines[1], u"None|5|plain");
}

TEST(OutputDevice, GlobalDevicesReachCapturesWithoutCategory)
{
	FLogCapture Capture;
	GWarn->Logf(ELogVerbosity::Warning, u"Unable to parse json: %s\n", u"[1,2]");
	GLog->Log(FString(u"to the log"));
	ASSERT_EQ(Capture.GetRecords().size(), 2u);
	EXPECT_EQ(Capture.GetRecords()[0].Category, u"");
	EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Warning);
	EXPECT_EQ(Capture.GetRecords()[0].Message, u"Unable to parse json: [1,2]\n");
	EXPECT_EQ(Capture.GetRecords()[1].Message, u"to the log");
}

TEST(OutputDevice, GlobalWarningLineOnStandardError)
{
	testing::internal::CaptureStderr();
	GWarn->Logf(ELogVerbosity::Warning, u"once %d\n", 1);
	// Without a category the line starts at the verbosity, and the newline in the message is not
	// doubled.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: once 1\n");
}
