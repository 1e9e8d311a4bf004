// Test helper: makes a culture current for one scope and restores the previous one afterwards, so that
// tests which change the process-wide culture do not leak it into each other.
#pragma once

#include <gtest/gtest.h>

#include "Internationalization/Internationalization.h"

class FCultureScope
{
public:
	explicit FCultureScope(const char16_t* CultureName)
		: Previous(FInternationalization::Get().GetCurrentCulture()->GetName())
	{
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(FString(CultureName)));
	}

	~FCultureScope() { FInternationalization::Get().SetCurrentCulture(Previous); }

	FCultureScope(const FCultureScope&) = delete;
	FCultureScope& operator=(const FCultureScope&) = delete;

private:
	FString Previous;
};
