// Clock seam: a millisecond clock, a sleep, and the time of day.
#pragma once
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual uint64_t Milliseconds() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Seconds since local midnight (for unique temporary names and the like).
  virtual uint32_t SecondsSinceMidnight() = 0;
  // Called by polling loops on every poll; a virtual clock advances here.
  virtual void OnPoll() {}
};

Clock& SystemClock();
// The real monotonic clock, whatever SystemClock() stands for (the simulated
// server's timed changes and the watch's intervals follow it).
Clock& RealClock();
// null restores the real clock.
void SetSystemClock(Clock* clock);
// The clock of the person at the screen: the real one, even while the
// simulated server runs SystemClock on its virtual time (waits a user is
// to see, such as the splash screen). null restores the real clock.
Clock& WallClock();
void SetWallClock(Clock* clock);

// A clock that moves only when told, and by `pollStepMs` on every poll, so
// that time-outs end at once in tests and in the simulated server.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint64_t pollStepMs = 1) : step_(pollStepMs) {}
  uint64_t Milliseconds() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  uint32_t SecondsSinceMidnight() override { return static_cast<uint32_t>((now_ / 1000) % 86400); }
  void OnPoll() override { now_ += step_; }
  void Advance(uint64_t ms) { now_ += ms; }

 private:
  uint64_t now_ = 0;
  uint64_t step_;
};
