/*
 * Follows messages from OSTRELLE_LOG to their two destinations, an installed FLogCapture and
 * standard error. Two local categories with different thresholds show which messages pass the
 * filter, and GEvaluations shows whether a suppressed message still evaluates its arguments. While
 * a capture is installed, ordinary messages are recorded and kept off standard error, but Fatal is
 * written regardless and ends the process.
 */
#include "Diagnostics/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Diagnostics/LogCapture.h"

namespace
{
	FLogCategory LogTest(u"LogTest");
	FLogCategory LogQuiet(u"LogQuiet", ELogVerbosity::Warning);

	int32 GEvaluations = 0;

	int32 CountedArgument()
	{
		++GEvaluations;
		return 7;
	}
}

TEST(Log, CaptureRecordsCategoryVerbosityAndExactMessage)
{
	FLogCapture Capture;
	OSTRELLE_LOG(LogTest, Error, u"Unhandled property type '%s'", u"Widget");
	OSTRELLE_LOG(LogTest, Log, u"plain %d\n", 3);
	OSTRELLE_LOG(LogSerialization, Warning, u"no arguments");
	// ASSERT stops the test here, because the lines below index the records and would read past
	// the end if fewer had arrived.
	ASSERT_EQ(Capture.GetRecords().size(), 3u);
	EXPECT_EQ(Capture.GetRecords()[0].Category, u"LogTest");
	EXPECT_EQ(Capture.GetRecords()[0].Verbosity, ELogVerbosity::Error);
	EXPECT_EQ(Capture.GetRecords()[0].Message, u"Unhandled property type 'Widget'");
	EXPECT_EQ(Capture.GetRecords()[1].Verbosity, ELogVerbosity::Log);
	EXPECT_EQ(Capture.GetRecords()[1].Message, u"plain 3\n");
	EXPECT_EQ(Capture.GetRecords()[2].Category, u"LogSerialization");
	Capture.Clear();
	EXPECT_TRUE(Capture.GetRecords().empty());
}

TEST(Log, SuppressedMessagesAreNotFormatted)
{
	FLogCapture Capture;
	GEvaluations = 0;
	OSTRELLE_LOG(LogTest, Verbose, u"%d", CountedArgument());
	OSTRELLE_LOG(LogQuiet, Display, u"%d", CountedArgument());
	EXPECT_EQ(GEvaluations, 0);
	EXPECT_TRUE(Capture.GetRecords().empty());

	LogTest.SetVerbosity(ELogVerbosity::VeryVerbose);
	OSTRELLE_LOG(LogTest, VeryVerbose, u"%d", CountedArgument());
	// NoLogging silences even Error, so only the VeryVerbose call before it counts: one evaluation
	// and one record.
	LogTest.SetVerbosity(ELogVerbosity::NoLogging);
	OSTRELLE_LOG(LogTest, Error, u"%d", CountedArgument());
	// LogTest is shared by the tests here, and others expect Log messages to pass.
	LogTest.SetVerbosity(ELogVerbosity::Log);
	EXPECT_EQ(GEvaluations, 1);
	ASSERT_EQ(Capture.GetRecords().size(), 1u);
	EXPECT_EQ(Capture.GetRecords()[0].Message, u"7");
	EXPECT_FALSE(LogQuiet.IsSuppressed(ELogVerbosity::Warning));
	EXPECT_TRUE(LogQuiet.IsSuppressed(ELogVerbosity::Display));
	// Fatal gets through a category limited to Warning, while NoLogging used as a message level
	// counts as suppressed.
	EXPECT_FALSE(LogQuiet.IsSuppressed(ELogVerbosity::Fatal));
	EXPECT_TRUE(LogQuiet.IsSuppressed(ELogVerbosity::NoLogging));
	EXPECT_EQ(LogQuiet.GetName(), FName(u"LogQuiet"));
}

TEST(Log, EveryInstalledCaptureReceivesMessagesFromAllThreads)
{
	FLogCapture Outer;
	{
		FLogCapture Inner;
		std::vector<std::thread> Threads;
		for (int32 Thread = 0; Thread < 4; ++Thread)
		{
			Threads.emplace_back([Thread]
			{
				for (int32 Index = 0; Index < 250; ++Index)
				{
					OSTRELLE_LOG(LogTest, Warning, u"thread %d message %d", Thread, Index);
				}
			});
		}
		for (std::thread& Thread : Threads)
		{
			Thread.join();
		}
		// 4 threads times 250 messages. The joins come first so that nothing is still being logged
		// during the count.
		EXPECT_EQ(Inner.GetRecords().size(), 1000u);
	}
	OSTRELLE_LOG(LogTest, Warning, u"after the inner capture");
	// Outer received the same 1000 messages as Inner, plus the one logged after Inner was
	// destroyed.
	EXPECT_EQ(Outer.GetRecords().size(), 1001u);
}

TEST(Log, StandardErrorLineFormat)
{
	testing::internal::CaptureStderr();
	// The lone surrogate D800 has no UTF-8 form and comes out as U+FFFD, the bytes ef bf bd.
	OSTRELLE_LOG(LogTest, Error, u"broken %s", u"\u00e9t\xD800");
	// The Log level is left out of the prefix, unlike Error and Display, and a newline already
	// ending the message is not doubled.
	OSTRELLE_LOG(LogTest, Log, u"ordinary line\n");
	OSTRELLE_LOG(LogTest, Display, u"shown");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		"LogTest: Error: broken \xc3\xa9t\xef\xbf\xbd\nLogTest: ordinary line\nLogTest: Display: shown\n");

	testing::internal::CaptureStderr();
	{
		FLogCapture Capture;
		OSTRELLE_LOG(LogTest, Error, u"kept quiet");
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LogDeathTest, FatalWritesThenAborts)
{
	EXPECT_DEATH(OSTRELLE_LOG(LogTest, Fatal, u"impossible state %d", 42), "LogTest: Fatal: impossible state 42");
	// Also while a capture would keep other messages quiet.
	EXPECT_DEATH({ FLogCapture Capture; OSTRELLE_LOG(LogTest, Fatal, u"still visible"); }, "LogTest: Fatal: still visible");
}

TEST(Log, VerbosityNames)
{
	EXPECT_EQ(FString(ToString(ELogVerbosity::VeryVerbose)), u"VeryVerbose");
	EXPECT_EQ(FString(ToString(ELogVerbosity::Warning)), u"Warning");
}
