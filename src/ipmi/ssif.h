// SSIF over the south bridge's SMBus host controller: single-part block
// write (SSIF command 02h) and read (03h) to the BMC at SMBus address 42h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/ipmi_types.h"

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
inline constexpr uint8_t kSmbStatusBusError = 0x08;
inline constexpr uint8_t kSmbStatusDeviceError = 0x04;
inline constexpr uint8_t kSmbStatusErrors = 0x1C;
inline constexpr uint8_t kSmbStatusClearAll = 0xBE;
inline constexpr uint8_t kSmbWaitMask = 0x9C;

inline constexpr uint8_t kSmbControlBlock = 0x14;
inline constexpr uint8_t kSmbControlBlockStart = 0x54;
inline constexpr uint8_t kSmbControlLastByte = 0x20;

inline constexpr uint8_t kSsifWriteAddress = 0x84;  // 42h, write
inline constexpr uint8_t kSsifReadAddress = 0x85;   // 42h, read
inline constexpr uint8_t kSsifSingleWrite = 0x02;
inline constexpr uint8_t kSsifSingleRead = 0x03;

inline constexpr size_t kSsifReadMax = 35;
inline constexpr int kSsifAttempts = 10;
// A controller that sets none of the awaited bits fails the transaction
// after this long.
inline constexpr uint32_t kSmbusWaitLimitMs = 1000;

// Finds the controller on PCI bus 0 and stores its I/O base in Bmc().smbusBase.
bool SmbusLocateBase();

// The status byte that satisfied the wait; on time-out the last status with
// the failed bit set.
uint8_t SmbusWaitStatus(uint16_t base, uint8_t mask);
int32_t SmbusBlockWrite(const uint8_t* frame, size_t length, uint16_t base);
// *count is the capacity on entry and the number of bytes read on return.
int32_t SmbusBlockRead(uint8_t* buffer, size_t* count, uint16_t base);

int32_t SsifSendRequest(const IpmiRequest& request);
int32_t SsifReceiveResponse(IpmiResponse& response);
