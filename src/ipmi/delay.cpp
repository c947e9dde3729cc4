/*
 * Spins on the refresh port until enough bit changes have been counted or the clock deadline has
 * passed, whichever comes first.
 */
#include "ipmi/delay.h"

#include "platform/clock.h"
#include "platform/port_io.h"

void DelayMs(uint16_t ms) {
  if (ms == 0) return;
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + ms;
  const long toggles = static_cast<long>(ms) * kRefreshTogglesPerMs;
  // The starting level is no change itself: 10 ms needs 660 changes after it.
  uint8_t last = Ports().In8(kRefreshPort) & kRefreshToggleBit;
  for (long seen = 0; seen < toggles;) {
    const uint8_t now = Ports().In8(kRefreshPort) & kRefreshToggleBit;
    if (now != last) {
      last = now;
      ++seen;
    }
    if (clock.Milliseconds() >= deadline) return;
    clock.OnPoll();
  }
}
