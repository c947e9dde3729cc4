// Physical memory through /dev/mem (the BIOS area and the SMBIOS table).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/physical_memory.h"

namespace {

class DevMem : public PhysicalMemory {
 public:
  bool Read(uint64_t address, void* out, size_t length) override {
    int fd = ::open("/dev/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto* dst = static_cast<char*>(out);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd, dst + done, length - done, static_cast<off_t>(address + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == length;
  }
};

DevMem g_devMem;
PhysicalMemory* g_memory = &g_devMem;

}  // namespace

PhysicalMemory& Memory() { return *g_memory; }
void SetMemory(PhysicalMemory* memory) { g_memory = memory ? memory : &g_devMem; }
