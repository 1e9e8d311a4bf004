#pragma once

#include <time.h>

#include "CoreTypes.h"

// Milliseconds of the coarse monotonic clock: it costs no system call and ticks every few milliseconds,
// which is all the allocator's return delays of a second need.
inline uint64 CoarseNowMilliseconds()
{
	timespec Now;
	clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
	return uint64(Now.tv_sec) * 1000 + uint64(Now.tv_nsec) / 1000000;
}
