// Keeps other processes off the BMC's system-interface registers while one
// exchange (a request and its response) runs.
#pragma once
#include <string>
#include <vector>

// True when the lock is held, or not needed (the ports are not the
// hardware's, or no lock file can be made); false when another process kept
// it for the whole bounded wait.
bool HwLockAcquire();
void HwLockRelease();
// The lock file in use (empty before the first acquisition or without one).
const char* HwLockFilePath();
// Tests: forget the lock file and try these names in order from now on
// (empty: the program's own names).
void HwLockUseFiles(const std::vector<std::string>& paths);

class HwLockGuard {
 public:
  HwLockGuard() : held_(HwLockAcquire()) {}
  ~HwLockGuard() {
    if (held_) HwLockRelease();
  }
  HwLockGuard(const HwLockGuard&) = delete;
  HwLockGuard& operator=(const HwLockGuard&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};
