#include "ipmi/ssif.h"

#include <algorithm>
#include <cstring>

#include "ipmi/delay.h"
#include "ipmi/ipmi_frame.h"
#include "ipmi/pci_config.h"
#include "platform/clock.h"
#include "platform/port_io.h"

namespace {

constexpr int32_t kSsifFailed = -1;
constexpr uint16_t kPollMs = 10;
constexpr uint8_t kPciSmbusBaseRegister = 0x20;

uint8_t In(uint16_t base, uint16_t reg) { return Ports().In8(static_cast<uint16_t>(base + reg)); }
void Out(uint16_t base, uint16_t reg, uint8_t v) { Ports().Out8(static_cast<uint16_t>(base + reg), v); }

}  // namespace

bool SmbusLocateBase() {
  Bmc().smbusBase = 0;
  PciSmbusMatch match{};
  if (!PciFindSmbusController(&match) || !match.yieldsBase) return false;
  const uint32_t bar = PciConfigRead(match.device, match.function, kPciSmbusBaseRegister);
  Bmc().smbusBase = static_cast<uint16_t>(bar & 0xFFFE);
  return true;
}

uint8_t SmbusWaitStatus(uint16_t base, uint8_t mask) {
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kSmbusWaitLimitMs;
  uint8_t status = In(base, kSmbHostStatus);
  while ((status & mask) == 0) {
    if (clock.Milliseconds() >= deadline) return status | kSmbStatusFailed;
    DelayMs(kPollMs);
    clock.OnPoll();
    status = In(base, kSmbHostStatus);
  }
  return status;
}

int32_t SmbusBlockWrite(const uint8_t* frame, size_t length, uint16_t base) {
  if (length < 2) return kSsifFailed;
  Out(base, kSmbHostStatus, kSmbStatusClearAll);
  Out(base, kSmbHostControl, kSmbControlBlock);
  Out(base, kSmbSlaveAddress, kSsifWriteAddress);
  Out(base, kSmbHostCommand, kSsifSingleWrite);
  Out(base, kSmbHostData0, static_cast<uint8_t>(length));
  Out(base, kSmbBlockData, frame[0]);
  Out(base, kSmbHostControl, kSmbControlBlockStart);
  uint8_t status = 0;
  for (size_t i = 1; i < length; ++i) {
    status = SmbusWaitStatus(base, kSmbWaitMask);
    if (status & kSmbStatusErrors) return kSsifFailed;
    Out(base, kSmbBlockData, frame[i]);
    Out(base, kSmbHostStatus, kSmbStatusByteDone);
  }
  if (status & kSmbStatusErrors) return kSsifFailed;
  DelayMs(kPollMs);
  return 0;
}

int32_t SmbusBlockRead(uint8_t* buffer, size_t* count, uint16_t base) {
  const size_t capacity = *count;
  *count = 0;
  Out(base, kSmbHostStatus, kSmbStatusClearAll);
  Out(base, kSmbHostControl, kSmbControlBlock);
  Out(base, kSmbSlaveAddress, kSsifReadAddress);
  Out(base, kSmbHostCommand, kSsifSingleRead);
  (void)In(base, kSmbHostControl);
  Out(base, kSmbHostControl, kSmbControlBlockStart);
  uint8_t status = SmbusWaitStatus(base, kSmbWaitMask);
  if (status & kSmbStatusErrors) return kSsifFailed;
  size_t n = std::min<size_t>(In(base, kSmbHostData0), kSsifReadMax);
  n = std::min(n, capacity);
  if (n == 0) return 0;  // nothing announced: nothing to read
  Out(base, kSmbHostStatus, status & kSmbStatusClearAll);
  buffer[0] = In(base, kSmbBlockData);
  for (size_t i = 1; i < n; ++i) {
    if (i == n - 1) Out(base, kSmbHostControl, In(base, kSmbHostControl) | kSmbControlLastByte);
    Out(base, kSmbHostStatus, status & kSmbStatusClearAll);
    status = SmbusWaitStatus(base, kSmbWaitMask);
    if (status & kSmbStatusErrors) return kSsifFailed;
    buffer[i] = In(base, kSmbBlockData);
  }
  *count = n;
  return 0;
}

int32_t SsifSendRequest(const IpmiRequest& request) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  int32_t result = kSsifFailed;
  for (int attempt = 0; attempt < kSsifAttempts && result != 0; ++attempt)
    result = SmbusBlockWrite(frame, length, Bmc().smbusBase);
  return result;
}

int32_t SsifReceiveResponse(IpmiResponse& response) {
  uint8_t frame[sizeof response.data];
  size_t count = 0;
  int32_t result = kSsifFailed;
  for (int attempt = 0; attempt < kSsifAttempts && result != 0; ++attempt) {
    count = sizeof frame;
    result = SmbusBlockRead(frame, &count, Bmc().smbusBase);
  }
  if (result != 0) return kSsifFailed;
  response.rsAddr = kBmcAddress;
  response.netFn = count > 0 ? frame[0] >> 2 : 0;
  response.lun = count > 0 ? frame[0] & 3 : 0;
  response.cmd = count > 1 ? frame[1] : 0;
  response.completionCode = count > 2 ? frame[2] : 0;
  response.dataLength = count >= 4 ? static_cast<uint32_t>(count - 3) : 0;
  if (count >= 4) std::memcpy(response.data, frame + 3, count - 3);
  return 0;
}
