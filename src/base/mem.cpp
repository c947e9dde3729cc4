/*
 * Wraps the C allocator with one process-wide countdown that can make a chosen allocation fail.
 */
#include "base/mem.h"

#include <cstdlib>

namespace {

// The injection is one per process (KESTRIX_FAIL_ALLOC is read once at start).
long& FailCountdown() {
  static long countdown = -1;
  return countdown;
}

}  // namespace

void MemFailAfter(long n) { FailCountdown() = n; }

bool MemInjectedFailure() {
  long& countdown = FailCountdown();
  if (countdown < 0) return false;
  if (countdown == 0) {
    // Switches itself off, so one MemFailAfter call fails one allocation.
    countdown = -1;
    return true;
  }
  --countdown;
  return false;
}

void* MemAlloc(size_t size) {
  // Size 0 is tested first and so does not use up a count.
  if (size == 0 || MemInjectedFailure()) return nullptr;
  return std::malloc(size);
}

void* MemAllocZeroed(size_t size) {
  if (size == 0 || MemInjectedFailure()) return nullptr;
  return std::calloc(1, size);
}

void MemFree(void* p) { std::free(p); }
