// Allocation wrappers with an injectable failure for out-of-memory tests.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// size 0 gives null without allocating.
void* MemAlloc(size_t size);
void* MemAllocZeroed(size_t size);
void MemFree(void* p);

// Failure injection: after MemFailAfter(n) the allocation n+1 from now fails
// (n = 0: the next one); MemFailAfter(-1) turns it off. Every MemAlloc,
// MemAllocZeroed and MemNew counts. The program reads KESTRIX_FAIL_ALLOC at start.
void MemFailAfter(long n);
// Counts one allocation; true when it is to fail.
bool MemInjectedFailure();

// The one net for running out of memory around a container call: runs fn
// and gives false when it ran out (an injected failure counts as running out
// before fn starts), true when it ran through.
template <class F>
bool MemTry(F&& fn) {
  if (MemInjectedFailure()) return false;
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Allocates a value-initialised T; null on an injected failure or std::bad_alloc.
template <class T, class... A>
std::unique_ptr<T> MemNew(A&&... args) {
  std::unique_ptr<T> made;
  MemTry([&] { made.reset(new T(std::forward<A>(args)...)); });
  return made;
}
