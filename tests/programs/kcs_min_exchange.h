// The minimal KCS exchange of kcs_min_reader, over any port type with
// In8(port) and Out8(port, value): the hardware in the program, a counting
// double in the unit tests (the port accesses kestrix makes per message are
// held equal to these). No error exit, no time-outs beyond a poll count.
#pragma once
#include <cstdint>

namespace kcs_min {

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

template <class Io>
bool WaitStatus(Io& io, uint8_t mask, uint8_t want) {
  for (long i = 0; i < kPolls; ++i)
    if ((io.In8(kStatus) & mask) == want) return true;
  return false;
}

template <class Io>
void ClearObf(Io& io) {
  if (io.In8(kStatus) & kObf) (void)io.In8(kData);
}

template <class Io>
bool WriteStep(Io& io) {
  if (!WaitStatus(io, kIbf, 0) || (io.In8(kStatus) & kStateMask) != kStateWrite) return false;
  ClearObf(io);
  return true;
}

// One request frame out, one response frame back; the response's length, or
// -1.
template <class Io>
int Exchange(Io& io, const uint8_t* request, int length, uint8_t* response, int capacity) {
  if (!WaitStatus(io, kIbf, 0)) return -1;
  ClearObf(io);
  io.Out8(kStatus, kWriteStart);
  if (!WriteStep(io)) return -1;
  for (int i = 0; i + 1 < length; ++i) {
    io.Out8(kData, request[i]);
    if (!WriteStep(io)) return -1;
  }
  io.Out8(kStatus, kWriteEnd);
  if (!WriteStep(io)) return -1;
  io.Out8(kData, request[length - 1]);
  for (int count = 0; count < capacity;) {
    if (!WaitStatus(io, kIbf, 0)) return -1;
    const uint8_t state = io.In8(kStatus) & kStateMask;
    if (state == kStateRead) {
      if (!WaitStatus(io, kObf, kObf)) return -1;
      response[count++] = io.In8(kData);
      io.Out8(kData, kReadByte);
      continue;
    }
    if (state != 0) return -1;  // no error exit: the yard stick expects a healthy BMC
    if (!WaitStatus(io, kObf, kObf)) return -1;
    (void)io.In8(kData);
    return count;
  }
  return -1;
}

}  // namespace kcs_min
