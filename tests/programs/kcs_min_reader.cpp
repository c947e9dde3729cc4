// The least a program must do to read the whole SEL over the KCS registers:
// Get SEL Info, then Get SEL Entry from the first record along the chain of
// next ids, every record written as 32 hex digits to the file named. No
// decoding, no retries, no lock, no time-outs beyond a poll count: the yard
// stick the QEMU timing script measures kestrix against. Shares no code with
// kestrix on purpose.
//
//   kcs_min_reader FILE      exit 0 when every entry was read
#include <sys/io.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr uint16_t kData = 0xCA2;
constexpr uint16_t kStatus = 0xCA3;
constexpr uint8_t kObf = 0x01;
constexpr uint8_t kIbf = 0x02;
constexpr uint8_t kStateMask = 0xC0;
constexpr uint8_t kStateRead = 0x40;
constexpr uint8_t kStateWrite = 0x80;
constexpr uint8_t kWriteStart = 0x61;
constexpr uint8_t kWriteEnd = 0x62;
constexpr uint8_t kReadByte = 0x68;
constexpr long kPolls = 100000000;  // a bound, not a clock

bool WaitStatus(uint8_t mask, uint8_t want) {
  for (long i = 0; i < kPolls; ++i)
    if ((inb(kStatus) & mask) == want) return true;
  return false;
}

void ClearObf() {
  if (inb(kStatus) & kObf) (void)inb(kData);
}

bool WriteStep() {
  if (!WaitStatus(kIbf, 0) || (inb(kStatus) & kStateMask) != kStateWrite) return false;
  ClearObf();
  return true;
}

// One request frame out, one response frame back; the response's length, or
// -1.
int Exchange(const uint8_t* request, int length, uint8_t* response, int capacity) {
  if (!WaitStatus(kIbf, 0)) return -1;
  ClearObf();
  outb(kWriteStart, kStatus);
  if (!WriteStep()) return -1;
  for (int i = 0; i + 1 < length; ++i) {
    outb(request[i], kData);
    if (!WriteStep()) return -1;
  }
  outb(kWriteEnd, kStatus);
  if (!WriteStep()) return -1;
  outb(request[length - 1], kData);
  for (int count = 0; count < capacity;) {
    if (!WaitStatus(kIbf, 0)) return -1;
    const uint8_t state = inb(kStatus) & kStateMask;
    if (state == kStateRead) {
      if (!WaitStatus(kObf, kObf)) return -1;
      response[count++] = inb(kData);
      outb(kReadByte, kData);
      continue;
    }
    if (state != 0) return -1;  // no error exit: the yard stick expects a healthy BMC
    if (!WaitStatus(kObf, kObf)) return -1;
    (void)inb(kData);
    return count;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  if (ioperm(kData, 2, 1) != 0) {
    std::perror("ioperm");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  uint8_t answer[64];
  const uint8_t info[] = {0x0A << 2, 0x40};
  if (Exchange(info, sizeof info, answer, sizeof answer) != 3 + 14 || answer[2] != 0) return 1;
  const int entries = answer[4] | answer[5] << 8;
  uint16_t id = 0;
  int read = 0;
  while (read < entries) {
    const uint8_t entry[] = {0x0A << 2, 0x43, 0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0xFF};
    if (Exchange(entry, sizeof entry, answer, sizeof answer) != 3 + 18 || answer[2] != 0) break;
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
