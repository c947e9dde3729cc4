#include "ipmi/smbus_ich.h"

#include <algorithm>
#include <type_traits>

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

namespace {

// The host controller's transactions, compiled once for each port type.
template <class P>
class SmbusRegisters {
 public:
  SmbusRegisters(P& io, uint16_t base) : io_(io), base_(base) {}

  // Most waits end at the first poll: the clock is read only after one
  // that did not.
  uint8_t WaitStatus(uint8_t mask) {
    uint8_t status = In(kSmbHostStatus);
    if (status & mask) return status;
    Clock& clock = SystemClock();
    const uint64_t deadline = clock.Milliseconds() + kSmbusWaitLimitMs;
    while ((status & mask) == 0) {
      if (clock.Milliseconds() >= deadline) return status | kSmbStatusFailed;
      DelayMs(kPollMs);
      clock.OnPoll();
      status = In(kSmbHostStatus);
    }
    return status;
  }

  bool BlockWrite(uint8_t slaveAddress, uint8_t command, const uint8_t* data, size_t length) {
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

  bool BlockRead(uint8_t slaveAddress, uint8_t command, uint8_t* buffer, size_t* count) {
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

 private:
  uint8_t In(uint16_t reg) { return io_.In8(static_cast<uint16_t>(base_ + reg)); }
  void Out(uint16_t reg, uint8_t value) { io_.Out8(static_cast<uint16_t>(base_ + reg), value); }

  P& io_;
  const uint16_t base_;
};

// Runs op(registers) on the ports of one transaction, looked up and granted
// once.
template <class Op>
decltype(auto) OnRegisters(uint16_t base, Op&& op) {
  return WithPorts(base, kSmbRegisterSpan, [&](auto& io) {
    SmbusRegisters<std::remove_reference_t<decltype(io)>> registers(io, base);
    return op(registers);
  });
}

}  // namespace

uint8_t SmbusIch::WaitStatus(uint8_t mask) {
  return OnRegisters(base_, [&](auto& r) { return r.WaitStatus(mask); });
}

bool SmbusIch::BlockWrite(uint8_t slaveAddress, uint8_t command, const uint8_t* data, size_t length) {
  return OnRegisters(base_, [&](auto& r) { return r.BlockWrite(slaveAddress, command, data, length); });
}

bool SmbusIch::BlockRead(uint8_t slaveAddress, uint8_t command, uint8_t* buffer, size_t* count) {
  return OnRegisters(base_, [&](auto& r) { return r.BlockRead(slaveAddress, command, buffer, count); });
}
