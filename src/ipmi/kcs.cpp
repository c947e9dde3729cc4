#include "ipmi/kcs.h"

#include <cstring>

#include "ipmi/delay.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/ipmi_frame.h"
#include "platform/clock.h"
#include "platform/port_io.h"

namespace {

constexpr size_t kReadCapacity = 64;

uint16_t DataPort() { return Bmc().kcsPort; }
uint16_t StatusPort() { return static_cast<uint16_t>(Bmc().kcsPort + 1); }
uint8_t Status() { return Ports().In8(StatusPort()); }
uint8_t State() { return Status() & kKcsStateMask; }

// Polls the status register until (status & mask) == want or the time is up.
int WaitStatus(uint8_t mask, uint8_t want, uint32_t ms) {
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + ms;
  for (;;) {
    if ((Status() & mask) == want) return 0;
    if (clock.Milliseconds() >= deadline) return 1;
    clock.OnPoll();
  }
}

void ClearObf() {
  if (Status() & kKcsObf) (void)Ports().In8(DataPort());
}

// One step of the write phase: wait for IBF clear, check WRITE, clear OBF.
KcsResult AfterWriteByte() {
  if (KcsWaitInputEmpty(kKcsTimeoutMs)) return kKcsTimeout;
  if (State() != kKcsStateWrite) return kKcsWrongState;
  ClearObf();
  return kKcsOk;
}

// One attempt of the abort sequence; false when a state check failed,
// a time-out is reported through *timedOut.
bool ErrorExitAttempt(bool* timedOut) {
  auto waitIbf = [&] {
    if (KcsWaitInputEmpty(kKcsTimeoutMs) == 0) return true;
    *timedOut = true;
    return false;
  };
  if (!waitIbf()) return false;
  Ports().Out8(StatusPort(), kKcsGetStatusAbort);
  if (!waitIbf()) return false;
  ClearObf();
  Ports().Out8(DataPort(), 0x00);
  if (!waitIbf()) return false;
  if (State() != kKcsStateRead) return false;
  if (!waitIbf()) return false;
  (void)Ports().In8(DataPort());  // the BMC's status code
  Ports().Out8(DataPort(), kKcsReadByte);
  if (!waitIbf()) return false;
  if (State() != kKcsStateIdle) return false;
  if (KcsWaitOutputFull(kKcsTimeoutMs)) {
    *timedOut = true;
    return false;
  }
  ClearObf();
  return true;
}

}  // namespace

int KcsWaitInputEmpty(uint32_t ms) { return WaitStatus(kKcsIbf, 0, ms); }
int KcsWaitOutputFull(uint32_t ms) { return WaitStatus(kKcsObf, kKcsObf, ms); }

bool KcsPresent() {
  if (Status() != 0xFF) return true;
  return Ports().In8(DataPort()) != 0xFF;
}

KcsResult KcsWrite(const uint8_t* frame, size_t length) {
  if (length < 2) return kKcsWrongState;  // not a frame
  if (KcsWaitInputEmpty(kKcsTimeoutMs)) return kKcsInputFull;
  ClearObf();
  Ports().Out8(StatusPort(), kKcsWriteStart);
  if (KcsResult r = AfterWriteByte()) return r;
  for (size_t i = 0; i + 1 < length; ++i) {
    Ports().Out8(DataPort(), frame[i]);
    if (KcsResult r = AfterWriteByte()) return r;
  }
  Ports().Out8(StatusPort(), kKcsWriteEnd);
  if (KcsResult r = AfterWriteByte()) return r;
  Ports().Out8(DataPort(), frame[length - 1]);
  return kKcsOk;
}

KcsResult KcsRead(uint8_t* buffer, size_t capacity, size_t* count) {
  *count = 0;
  while (*count < capacity) {
    if (KcsWaitInputEmpty(kKcsTimeoutMs)) return kKcsTimeout;
    uint8_t state = State();
    if (state == kKcsStateRead) {
      if (KcsWaitOutputFull(kKcsTimeoutMs)) return kKcsTimeout;
      buffer[*count] = Ports().In8(DataPort());
      Ports().Out8(DataPort(), kKcsReadByte);
      ++*count;
      continue;
    }
    if (state != kKcsStateIdle) {
      // The abort sequence ends by taking the BMC's closing byte itself.
      (void)KcsErrorExit();
      return State() == kKcsStateIdle ? kKcsOk : kKcsWrongState;
    }
    if (KcsWaitOutputFull(kKcsTimeoutMs)) return kKcsTimeout;
    (void)Ports().In8(DataPort());  // closing dummy byte
    return kKcsOk;
  }
  return kKcsOverflow;
}

KcsResult KcsErrorExit() {
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool timedOut = false;
    if (ErrorExitAttempt(&timedOut)) return kKcsOk;
    if (timedOut) return kKcsTimeout;
  }
  return kKcsWrongState;
}

KcsResult KcsSendRequest(const IpmiRequest& request) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  return KcsWrite(frame, length);
}

KcsResult KcsReceiveResponse(IpmiResponse& response) {
  uint8_t buffer[kReadCapacity] = {};
  size_t count = 0;
  KcsResult result = KcsRead(buffer, sizeof buffer, &count);
  if (result == kKcsOk) {
    if (count < 3) {
      result = kKcsShortFrame;
    } else {
      response.rsAddr = kBmcAddress;
      response.netFn = buffer[0] >> 2;
      response.lun = buffer[0] & 3;
      response.cmd = buffer[1];
      response.completionCode = buffer[2];
      response.dataLength = static_cast<uint32_t>(count - 3);
      std::memcpy(response.data, buffer + 3, count - 3);
    }
  }
  if (response.cmd == kCmdSendMessage) DelayMs(kSendMessagePauseMs);
  return result;
}
