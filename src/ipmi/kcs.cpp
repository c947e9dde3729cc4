#include "ipmi/kcs.h"

#include <cstring>

#include "ipmi/delay.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/ipmi_frame.h"
#include "platform/clock.h"
#include "platform/port_io.h"

namespace {
constexpr size_t kReadCapacity = 64;
// Past the buffer, at most this many bytes of one answer are read out (an
// IPMI message is far shorter).
constexpr size_t kKcsDropLimit = 1024;
}  // namespace

PortIo& Kcs::Io() const { return io_ ? *io_ : Ports(); }
uint8_t Kcs::Status() { return Io().In8(StatusPort()); }
uint8_t Kcs::State() { return Status() & kKcsStateMask; }

// Polls the status register until (status & mask) == want or the time is up.
// Most waits end at the first poll, so the clock is first read after a poll
// that did not meet the condition: the deadline counts from there.
bool Kcs::WaitStatus(uint8_t mask, uint8_t want, uint32_t ms) {
  if ((Status() & mask) == want) return true;
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + ms;
  for (;;) {
    if (clock.Milliseconds() >= deadline) return false;
    clock.OnPoll();
    if ((Status() & mask) == want) return true;
  }
}

bool Kcs::WaitInputEmpty(uint32_t ms) { return WaitStatus(kKcsIbf, 0, ms); }
bool Kcs::WaitOutputFull(uint32_t ms) { return WaitStatus(kKcsObf, kKcsObf, ms); }

void Kcs::ClearObf() {
  if (Status() & kKcsObf) (void)Io().In8(DataPort());
}

// One step of the write phase: wait for IBF clear, check WRITE, clear OBF.
TransportResult Kcs::AfterWriteByte() {
  if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
  if (State() != kKcsStateWrite) return TransportResult::KcsWrongState;
  ClearObf();
  return TransportResult::Ok;
}

// One attempt of the abort sequence; false when a state check failed,
// a time-out is reported through *timedOut.
bool Kcs::ErrorExitAttempt(bool* timedOut) {
  auto waitIbf = [&] {
    if (WaitInputEmpty(kKcsTimeoutMs)) return true;
    *timedOut = true;
    return false;
  };
  if (!waitIbf()) return false;
  Io().Out8(StatusPort(), kKcsGetStatusAbort);
  if (!waitIbf()) return false;
  ClearObf();
  Io().Out8(DataPort(), 0x00);
  if (!waitIbf()) return false;
  if (State() != kKcsStateRead) return false;
  if (!waitIbf()) return false;
  (void)Io().In8(DataPort());  // the BMC's status code
  Io().Out8(DataPort(), kKcsReadByte);
  if (!waitIbf()) return false;
  if (State() != kKcsStateIdle) return false;
  if (!WaitOutputFull(kKcsTimeoutMs)) {
    *timedOut = true;
    return false;
  }
  ClearObf();
  return true;
}

bool Kcs::Present(uint16_t dataPort) {
  if (Ports().In8(static_cast<uint16_t>(dataPort + 1)) != 0xFF) return true;
  return Ports().In8(dataPort) != 0xFF;
}

TransportResult Kcs::Write(const uint8_t* frame, size_t length) {
  if (length < 2) return TransportResult::KcsWrongState;  // not a frame
  if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsInputFull;
  ClearObf();
  Io().Out8(StatusPort(), kKcsWriteStart);
  if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
  for (size_t i = 0; i + 1 < length; ++i) {
    Io().Out8(DataPort(), frame[i]);
    if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
  }
  Io().Out8(StatusPort(), kKcsWriteEnd);
  if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
  Io().Out8(DataPort(), frame[length - 1]);
  return TransportResult::Ok;
}

TransportResult Kcs::Read(uint8_t* buffer, size_t capacity, size_t* count) {
  *count = 0;
  // Bytes past the buffer are read and dropped, so that the BMC ends its
  // answer and the interface is idle for the next request; then the answer
  // is reported as too long. A BMC that never ends is given up.
  size_t dropped = 0;
  for (;;) {
    if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
    uint8_t state = State();
    if (state == kKcsStateRead) {
      if (!WaitOutputFull(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
      const uint8_t byte = Io().In8(DataPort());
      Io().Out8(DataPort(), kKcsReadByte);
      if (*count < capacity)
        buffer[(*count)++] = byte;
      else if (++dropped > kKcsDropLimit)
        return TransportResult::KcsOverflow;
      continue;
    }
    if (state != kKcsStateIdle) {
      // The abort sequence ends by taking the BMC's closing byte itself.
      (void)ErrorExit();
      return State() == kKcsStateIdle ? TransportResult::Ok : TransportResult::KcsWrongState;
    }
    if (!WaitOutputFull(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
    (void)Io().In8(DataPort());  // closing dummy byte
    return dropped ? TransportResult::KcsOverflow : TransportResult::Ok;
  }
}

TransportResult Kcs::ErrorExit() {
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool timedOut = false;
    if (ErrorExitAttempt(&timedOut)) return TransportResult::Ok;
    if (timedOut) return TransportResult::KcsTimeout;
  }
  return TransportResult::KcsWrongState;
}

TransportResult Kcs::SendRequest(const IpmiRequest& request) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  return Write(frame, length);
}

TransportResult Kcs::ReceiveResponse(IpmiResponse& response) {
  uint8_t buffer[kReadCapacity] = {};
  size_t count = 0;
  TransportResult result = Read(buffer, sizeof buffer, &count);
  if (result == TransportResult::Ok) {
    if (count < 3) {
      result = TransportResult::KcsShortFrame;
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

TransportResult Kcs::Exchange(const IpmiRequest& request, IpmiResponse& response) {
  // The ports cannot change during an exchange: look them up once.
  io_ = &Ports();
  TransportResult r = SendRequest(request);
  if (r == TransportResult::Ok) r = ReceiveResponse(response);
  io_ = nullptr;
  return r;
}
