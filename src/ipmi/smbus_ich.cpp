#include "ipmi/smbus_ich.h"

#include <algorithm>

#include "ipmi/delay.h"
#include "ipmi/pci_config.h"
#include "platform/clock.h"
#include "platform/port_io.h"

namespace {
constexpr uint16_t kPollMs = 10;
constexpr uint8_t kPciSmbusBaseRegister = 0x20;
}  // namespace

bool SmbusLocateBase(uint16_t* base) {
  *base = 0;
  PciSmbusMatch match{};
  if (!PciFindSmbusController(&match) || !match.yieldsBase) return false;
  const uint32_t bar = PciConfigRead(match.device, match.function, kPciSmbusBaseRegister);
  *base = static_cast<uint16_t>(bar & 0xFFFE);
  return true;
}

uint8_t SmbusIch::In(uint16_t reg) { return Ports().In8(static_cast<uint16_t>(base_ + reg)); }
void SmbusIch::Out(uint16_t reg, uint8_t value) { Ports().Out8(static_cast<uint16_t>(base_ + reg), value); }

uint8_t SmbusIch::WaitStatus(uint8_t mask) {
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kSmbusWaitLimitMs;
  uint8_t status = In(kSmbHostStatus);
  while ((status & mask) == 0) {
    if (clock.Milliseconds() >= deadline) return status | kSmbStatusFailed;
    DelayMs(kPollMs);
    clock.OnPoll();
    status = In(kSmbHostStatus);
  }
  return status;
}

bool SmbusIch::BlockWrite(uint8_t slaveAddress, uint8_t command, const uint8_t* data, size_t length) {
  if (length < 2) return false;
  Out(kSmbHostStatus, kSmbStatusClearAll);
  Out(kSmbHostControl, kSmbControlBlock);
  Out(kSmbSlaveAddress, slaveAddress);
  Out(kSmbHostCommand, command);
  Out(kSmbHostData0, static_cast<uint8_t>(length));
  Out(kSmbBlockData, data[0]);
  Out(kSmbHostControl, kSmbControlBlockStart);
  uint8_t status = 0;
  for (size_t i = 1; i < length; ++i) {
    status = WaitStatus(kSmbWaitMask);
    if (status & kSmbStatusErrors) return false;
    Out(kSmbBlockData, data[i]);
    Out(kSmbHostStatus, kSmbStatusByteDone);
  }
  if (status & kSmbStatusErrors) return false;
  DelayMs(kPollMs);
  return true;
}

bool SmbusIch::BlockRead(uint8_t slaveAddress, uint8_t command, uint8_t* buffer, size_t* count) {
  const size_t capacity = *count;
  *count = 0;
  Out(kSmbHostStatus, kSmbStatusClearAll);
  Out(kSmbHostControl, kSmbControlBlock);
  Out(kSmbSlaveAddress, slaveAddress);
  Out(kSmbHostCommand, command);
  (void)In(kSmbHostControl);
  Out(kSmbHostControl, kSmbControlBlockStart);
  uint8_t status = WaitStatus(kSmbWaitMask);
  if (status & kSmbStatusErrors) return false;
  const size_t n = std::min<size_t>(In(kSmbHostData0), capacity);
  if (n == 0) return true;  // nothing announced: nothing to read
  // Each byte is read while BYTE_DONE holds it in the register; clearing
  // BYTE_DONE lets the controller fetch the next one. After the clear with
  // LAST_BYTE set a controller may end the transaction (INTR) instead of
  // announcing the byte, which it then holds all the same.
  buffer[0] = In(kSmbBlockData);
  for (size_t i = 1; i < n; ++i) {
    if (i == n - 1) Out(kSmbHostControl, In(kSmbHostControl) | kSmbControlLastByte);
    Out(kSmbHostStatus, status & kSmbStatusClearAll);
    status = WaitStatus(kSmbWaitMask | kSmbStatusIntr);
    if (status & kSmbStatusErrors) return false;
    buffer[i] = In(kSmbBlockData);
  }
  *count = n;
  return true;
}
