// Keeps other processes off the BMC's system-interface registers while one
// exchange (a request and its response) runs: flock on a lock file in a
// directory nobody else can write (root: /run/kestrix, made 0700 when
// missing; another user: $XDG_RUNTIME_DIR/kestrix, else /tmp/kestrix-<uid>).
#pragma once
#include <string>
#include <vector>

// True when the lock is held, or not needed (the ports are not the
// hardware's); false when another process kept it for the whole bounded
// wait, or when no safe lock file can be had (the reason is said once on
// standard error): the registers are then not driven at all.
bool HwLockAcquire();
void HwLockRelease();
// The lock file in use (empty before the first acquisition or without one).
const char* HwLockFilePath();
// Whether a safe lock file can be had, without taking the lock; *why tells
// what is wrong when not.
bool HwLockAvailable(std::string* why);
// Tests: forget the lock file and try these files in order from now on,
// each under the rules for the file only (empty: the program's own places).
void HwLockUseFiles(const std::vector<std::string>& paths);
// Tests: forget the lock file and use the program's rules for the lock
// directory with `directory` in place of the program's own.
void HwLockUseDirectory(const std::string& directory);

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
