// The least a program must do to read the whole SEL over the KCS registers:
// Get SEL Info, then Get SEL Entry from the first record along the chain of
// next ids, every record written as 32 hex digits to the file named. No
// decoding, no retries, no lock, no time-outs beyond a poll count: the yard
// stick the QEMU timing script measures kestrix against. Shares no code with
// kestrix on purpose (the exchange is in kcs_min_exchange.h, which the unit
// tests count port accesses with).
//
//   kcs_min_reader FILE      exit 0 when every entry was read
#include <sys/io.h>

#include <cstdint>
#include <cstdio>

#include "kcs_min_exchange.h"

namespace {

// The hardware's ports, inline.
struct RawPorts {
  uint8_t In8(uint16_t port) { return inb(port); }
  void Out8(uint16_t port, uint8_t value) { outb(value, port); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if (ioperm(kcs_min::kData, 2, 1) != 0) {
    std::perror("ioperm");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  RawPorts ports;
  uint8_t answer[64];
  const uint8_t info[] = {0x0A << 2, 0x40};
  if (kcs_min::Exchange(ports, info, sizeof info, answer, sizeof answer) != 3 + 14 || answer[2] != 0) return 1;
  const int entries = answer[4] | answer[5] << 8;
  uint16_t id = 0;
  int read = 0;
  while (read < entries) {
    const uint8_t entry[] = {0x0A << 2, 0x43, 0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0xFF};
    if (kcs_min::Exchange(ports, entry, sizeof entry, answer, sizeof answer) != 3 + 18 || answer[2] != 0) break;
    for (int i = 5; i < 21; ++i) std::fprintf(out, "%02X", answer[i]);
    std::fputc('\n', out);
    ++read;
    id = static_cast<uint16_t>(answer[3] | answer[4] << 8);
    if (id == 0xFFFF) break;
  }
  std::fclose(out);
  std::printf("read %d of %d\n", read, entries);
  return read == entries ? 0 : 1;
}
