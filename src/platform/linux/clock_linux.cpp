/*
 * Keeps two replaceable clock pointers that both start at one Linux implementation; passing null
 * puts it back. Elapsed time comes from the monotonic clock, so setting the system time does not
 * shift it.
 */
#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace {

class MonotonicClock : public Clock {
 public:
  uint64_t Milliseconds() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  }
  void SleepMs(uint32_t ms) override {
    // 1500 ms becomes 1 s and 500000000 ns, since tv_nsec must stay below one second.
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the remainder back into req, so a signal does not restart the full wait.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
  }
  uint32_t SecondsSinceMidnight() override {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  }
};

MonotonicClock g_monotonic;
Clock* g_clock = &g_monotonic;
Clock* g_wall = &g_monotonic;

}  // namespace

Clock& SystemClock() { return *g_clock; }
Clock& RealClock() { return g_monotonic; }
void SetSystemClock(Clock* clock) { g_clock = clock ? clock : &g_monotonic; }
Clock& WallClock() { return *g_wall; }
void SetWallClock(Clock* clock) { g_wall = clock ? clock : &g_monotonic; }
