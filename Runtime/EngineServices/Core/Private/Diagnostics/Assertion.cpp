/*
 * Reports a failed check and ends the process. The report goes to the installed handler or, if
 * there is none, to stderr; a handler that returns does not resume the program, as abort follows
 * either way. The handler is one atomic pointer, so it can be swapped while other threads fail.
 */
#include "Diagnostics/Assertion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Strings/Char.h"

namespace
{
	std::atomic<FAssertionHandler> GAssertionHandler{nullptr};

	// Writes UTF-16 as UTF-8 one code point at a time, without allocating.
	void WriteUtf16(std::FILE* Stream, const char16_t* Text)
	{
		while (*Text != 0)
		{
			uint32 CodePoint = *Text++;
			// A high surrogate at the end is followed by the terminator, which is no low
			// surrogate, so the read stays within the text.
			if (FChar::IsHighSurrogate(CodePoint) && FChar::IsLowSurrogate(*Text))
			{
				// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
				CodePoint = 0x10000 + ((CodePoint - 0xD800) << 10) + (*Text++ - 0xDC00);
			}
			else if (FChar::IsSurrogate(CodePoint))
			{
				CodePoint = 0xFFFD;
			}
			char Bytes[4];
			int32 Count = 0;
			if (CodePoint < 0x80) { Bytes[Count++] = static_cast<char>(CodePoint); }
			else if (CodePoint < 0x800) { Bytes[Count++] = static_cast<char>(0xC0 | (CodePoint >> 6)); Bytes[Count++] = static_cast<char>(0x80 | (CodePoint & 0x3F)); }
			else if (CodePoint < 0x10000) { Bytes[Count++] = static_cast<char>(0xE0 | (CodePoint >> 12)); Bytes[Count++] = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)); Bytes[Count++] = static_cast<char>(0x80 | (CodePoint & 0x3F)); }
			else { Bytes[Count++] = static_cast<char>(0xF0 | (CodePoint >> 18)); Bytes[Count++] = static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)); Bytes[Count++] = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)); Bytes[Count++] = static_cast<char>(0x80 | (CodePoint & 0x3F)); }
			std::fwrite(Bytes, 1, static_cast<size_t>(Count), Stream);
		}
	}
}

void FAssertion::Fail(const char* Expression, const char* File, int32 Line, const char16_t* Message)
{
	// Acquire pairs with the exchange in SetHandler, making visible what was written before the
	// handler was installed.
	if (FAssertionHandler Handler = GAssertionHandler.load(std::memory_order_acquire))
	{
		Handler(Expression, File, Line, Message);
	}
	else
	{
		std::fprintf(stderr, "Assertion failed: %s [File:%s] [Line: %d]\n", Expression, File, static_cast<int>(Line));
		if (Message != nullptr)
		{
			WriteUtf16(stderr, Message);
			std::fputc('\n', stderr);
		}
		std::fflush(stderr);
	}
	std::abort();
}

// Returns the previous handler so that a caller can restore it; null brings back the stderr
// report.
FAssertionHandler FAssertion::SetHandler(FAssertionHandler Handler)
{
	return GAssertionHandler.exchange(Handler, std::memory_order_acq_rel);
}
