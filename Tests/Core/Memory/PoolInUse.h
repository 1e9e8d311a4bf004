// OSTRELLE_TEST_USES_POOL: 1 where FMemory serves small blocks from its pool. Sanitizer builds hand every
// block to the C library, so what only the pool promises (where a block stays, how many pages it holds)
// is checked without them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define OSTRELLE_TEST_USES_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTRELLE_TEST_USES_POOL 0
#endif
#endif
#ifndef OSTRELLE_TEST_USES_POOL
#define OSTRELLE_TEST_USES_POOL 1
#endif
