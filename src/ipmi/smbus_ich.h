// The SMBus host controller of the Intel south bridge (ICH), driven through
// its I/O registers: located on PCI bus 0, block write and block read. Each
// transaction reaches the registers through WithPorts (platform/port_io.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Host controller registers, offsets from the I/O base.
inline constexpr uint16_t kSmbHostStatus = 0;
inline constexpr uint16_t kSmbHostControl = 2;
inline constexpr uint16_t kSmbHostCommand = 3;
inline constexpr uint16_t kSmbSlaveAddress = 4;
inline constexpr uint16_t kSmbHostData0 = 5;
inline constexpr uint16_t kSmbBlockData = 7;
inline constexpr uint16_t kSmbRegisterSpan = 0x20;

inline constexpr uint8_t kSmbStatusByteDone = 0x80;
inline constexpr uint8_t kSmbStatusFailed = 0x10;
inline constexpr uint8_t kSmbStatusIntr = 0x02;  // the transaction is complete
inline constexpr uint8_t kSmbStatusBusError = 0x08;
inline constexpr uint8_t kSmbStatusDeviceError = 0x04;
inline constexpr uint8_t kSmbStatusErrors = 0x1C;
inline constexpr uint8_t kSmbStatusClearAll = 0xBE;
inline constexpr uint8_t kSmbWaitMask = 0x9C;

inline constexpr uint8_t kSmbControlBlock = 0x14;
inline constexpr uint8_t kSmbControlBlockStart = 0x54;
inline constexpr uint8_t kSmbControlLastByte = 0x20;

// A controller that sets none of the awaited bits fails the transaction
// after this long.
inline constexpr uint32_t kSmbusWaitLimitMs = 1000;

// Finds the controller on PCI bus 0 and gives its I/O base (register 20h,
// the I/O space bit cleared). False without a controller whose registers
// this class drives.
bool SmbusLocateBase(uint16_t* base);

class SmbusIch {
 public:
  explicit SmbusIch(uint16_t base) : base_(base) {}
  uint16_t Base() const { return base_; }

  // The status byte that satisfied the wait, polled 10 ms apart; on time-out
  // the last status with the failed bit set.
  uint8_t WaitStatus(uint8_t mask);
  // One block write of `length` bytes (at least 2) with `command` to the
  // device whose address byte (write direction) is `slaveAddress`; false on
  // a failed, bus or device error status.
  bool BlockWrite(uint8_t slaveAddress, uint8_t command, const uint8_t* data, size_t length);
  // One block read; *count is the capacity on entry and the number of bytes
  // read on return (the announced count, cut to the capacity).
  bool BlockRead(uint8_t slaveAddress, uint8_t command, uint8_t* buffer, size_t* count);

 private:
  uint16_t base_;
};
