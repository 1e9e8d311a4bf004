#include "Delegates/Delegate.h"

#include <atomic>

FDelegateHandle FDelegateHandle::GenerateNewHandle()
{
	// One counter for the whole process; 0 is reserved for the invalid handle.
	static std::atomic<uint64> LastId{0};
	return FDelegateHandle(LastId.fetch_add(1, std::memory_order_relaxed) + 1);
}
