// Classification of UTF-16 code units shared by the tool's text handling.
#pragma once

constexpr bool IsHighSurrogate(char16_t Unit)
{
	return Unit >= 0xD800 && Unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t Unit)
{
	return Unit >= 0xDC00 && Unit <= 0xDFFF;
}
