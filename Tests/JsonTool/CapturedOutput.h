// For tests of what reaches standard output: runs a write into an FUtf8Output over a temporary file and
// returns the bytes that reached the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "OutputText.h"

template<class WriteType>
std::string CaptureOutput(WriteType Write, int32 SpacesPerTab = FUtf8Output::KeepTabs)
{
	std::FILE* Stream = std::tmpfile();
	std::string Written;
	if (Stream == nullptr)
	{
		ADD_FAILURE() << "no temporary file";
		return Written;
	}
	{
		FUtf8Output Output(Stream, SpacesPerTab);
		Write(Output);
		EXPECT_TRUE(Output.Finish());
	}
	std::rewind(Stream);
	char Buffer[4096];
	for (size_t Count; (Count = std::fread(Buffer, 1, sizeof(Buffer), Stream)) > 0;)
	{
		Written.append(Buffer, Count);
	}
	std::fclose(Stream);
	return Written;
}
