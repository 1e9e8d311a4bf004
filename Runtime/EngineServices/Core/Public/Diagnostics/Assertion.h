// Assertions for broken preconditions. They are always on, in every build type. A failure reports the
// asserted expression's text with its file and line, then aborts the process. The reporting path
// allocates nothing and uses no container or log category, so it still works when those broke.
// OSTRELLE_CHECKF adds a printf-style message, formatted (and allocated) only once the check failed.
#pragma once

#include "CoreTypes.h"

// Called with the failure's parts before the process aborts. Tests install one to observe failures.
using FAssertionHandler = void (*)(const char* Expression, const char* File, int32 Line, const char16_t* Message);

struct OSTRELLE_CORE_EXPORT FAssertion
{
	// Reports "Assertion failed: <Expression> [File:<File>] [Line: <Line>]" (and Message on the next line
	// when given) to the installed handler, or to standard error when none is installed, then aborts.
	[[noreturn]] static void Fail(const char* Expression, const char* File, int32 Line, const char16_t* Message = nullptr);

	// Installs Handler (null restores the default) and returns the previous one.
	static FAssertionHandler SetHandler(FAssertionHandler Handler);
};

#define OSTRELLE_CHECK(Expression) \
	((Expression) ? static_cast<void>(0) : ::FAssertion::Fail(#Expression, __FILE__, __LINE__))

// OSTRELLE_CHECKF(Expression, Format, Args...): as OSTRELLE_CHECK, with a message formatted like
// FString::Printf (a literal format, checked at compile time) printed on the line after the report.
// The arguments are evaluated only when the check fails.
#define OSTRELLE_CHECKF(Expression, Format, ...) \
	((Expression) ? static_cast<void>(0) \
		: ::FAssertion::Fail(#Expression, __FILE__, __LINE__, ::FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__).GetChars()))

// FString is defined after the macros it uses; included last so that either header may come first.
#include "Strings/String.h"
