/*
 * Checks that a failed assertion ends the process and prints its expression, and that a passing
 * one leaves its message arguments unevaluated.
 */
#include "Diagnostics/Assertion.h"

#include <gtest/gtest.h>

namespace
{
	int32 GEvaluations = 0;

	int32 Counted(int32 Value)
	{
		++GEvaluations;
		return Value;
	}
}

TEST(AssertionDeathTest, CheckReportsTheExpression)
{
	const int32 Value = 3;
	// The pattern is a regular expression, hence the escaped brackets and the digits standing for
	// whatever line this is.
	EXPECT_DEATH(OSTRELLE_CHECK(Value == 4), "Assertion failed: Value == 4 \\[File:.*AssertionTest.cpp\\] \\[Line: [0-9]+\\]");
}

TEST(AssertionDeathTest, CheckfAddsTheFormattedMessage)
{
	const int32 Value = 3;
	EXPECT_DEATH(OSTRELLE_CHECKF(Value == 4, u"Value was %d, expected %s", Value, u"four"),
		"Assertion failed: Value == 4 .*\nValue was 3, expected four");
}

TEST(Assertion, CheckfFormatsOnlyOnFailure)
{
	GEvaluations = 0;
	OSTRELLE_CHECKF(GEvaluations == 0, u"%d", Counted(1));
	OSTRELLE_CHECKF(true, u"no arguments");
	EXPECT_EQ(GEvaluations, 0);
}
