#include "base/mem.h"

#include <cstdlib>

namespace {
long g_failCountdown = -1;
}

void MemFailAfter(long n) { g_failCountdown = n; }

bool MemInjectedFailure() {
  if (g_failCountdown < 0) return false;
  if (g_failCountdown == 0) {
    g_failCountdown = -1;
    return true;
  }
  --g_failCountdown;
  return false;
}

void* MemAlloc(size_t size) {
  if (size == 0 || MemInjectedFailure()) return nullptr;
  return std::malloc(size);
}

void* MemAllocZeroed(size_t size) {
  if (size == 0 || MemInjectedFailure()) return nullptr;
  return std::calloc(1, size);
}

void MemFree(void* p) { std::free(p); }
