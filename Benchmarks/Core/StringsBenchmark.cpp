// String building and number formatting and parsing on the JSON hot paths, each beside the C or C++
// library call that does the same job, so that results read as ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Strings/PlatformString.h"
#include "Strings/String.h"

namespace
{
	// Both formatters cycle through these eight values, so a run mixes short and long results:
	// under %.17g, 42.0 prints as 42 and 0.1 as 0.10000000000000001.
	const double Numbers[] = {0.1, 2.5, 1e17, -123456.789, 3.141592653589793, 1e-5, 42.0, 6.02214076e23};

	void PrintfDouble(benchmark::State& State)
	{
		size_t Index = 0;
		for (auto _ : State)
		{
			FString Text = FString::Printf(u"%.17g", Numbers[Index++ % std::size(Numbers)]);
			benchmark::DoNotOptimize(Text);
		}
	}
	BENCHMARK(PrintfDouble);

	void SnprintfDouble(benchmark::State& State)
	{
		size_t Index = 0;
		for (auto _ : State)
		{
			// Holds the longest finite %.17g result: sign, 17 digits, point and an exponent such
			// as e-308 make 24 characters, 25 with the terminator.
			char Buffer[32];
			std::snprintf(Buffer, sizeof(Buffer), "%.17g", Numbers[Index++ % std::size(Numbers)]);
			// Building a string keeps the jobs equal, since Printf yields an FString.
			std::string Text(Buffer);
			benchmark::DoNotOptimize(Text);
		}
	}
	BENCHMARK(SnprintfDouble);

	void AppendCharString(benchmark::State& State)
	{
		FString Text;
		for (auto _ : State)
		{
			Text.Reset();
			for (int32 Index = 0; Index < 4096; ++Index)
			{
				// The mask cycles through 16 letters, 'a' to 'p'. One iteration is 4096 appends,
				// not one.
				Text.AppendChar(static_cast<char16_t>(u'a' + (Index & 15)));
			}
			benchmark::DoNotOptimize(Text.GetChars());
		}
	}
	BENCHMARK(AppendCharString);

	void PushBackU16String(benchmark::State& State)
	{
		std::u16string Text;
		for (auto _ : State)
		{
			Text.clear();
			for (int32 Index = 0; Index < 4096; ++Index)
			{
				Text.push_back(static_cast<char16_t>(u'a' + (Index & 15)));
			}
			benchmark::DoNotOptimize(Text.data());
		}
	}
	BENCHMARK(PushBackU16String);

	void AtodNumber(benchmark::State& State)
	{
		for (auto _ : State)
		{
			// The 17 digits, read as an integer, exceed 2^53, so a double can't be relied on to
			// hold them exactly and rounding matters.
			benchmark::DoNotOptimize(FGenericWidePlatformString::Atod(u"-123456.78901234567e-3"));
		}
	}
	BENCHMARK(AtodNumber);

	void StrtodNumber(benchmark::State& State)
	{
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(std::strtod("-123456.78901234567e-3", nullptr));
		}
	}
	BENCHMARK(StrtodNumber);
}
