// Tells whether the register lock can be had in the program's own place
// (test helper): "ok PATH" and exit 0, or the reason and exit 1.
#include <cstdio>
#include <string>

#include "platform/hw_lock.h"

int main() {
  std::string why;
  if (!HwLockAcquire()) {
    HwLockAvailable(&why);
    std::printf("refused: %s\n", why.c_str());
    return 1;
  }
  std::printf("ok %s\n", HwLockFilePath());
  HwLockRelease();
  return 0;
}
