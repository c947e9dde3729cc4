#include "ipmi/kcs.h"

#include <cstring>
#include <type_traits>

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

// The handshake on the two registers, compiled once for each port type.
template <class P>
class KcsRegisters {
 public:
  KcsRegisters(P& io, uint16_t dataPort) : io_(io), data_(dataPort), status_(static_cast<uint16_t>(dataPort + 1)) {}

  // Polls the status register until (status & mask) == want or the time is
  // up. Most waits end at the first poll, so the clock is first read after a
  // poll that did not meet the condition: the deadline counts from there.
  bool WaitStatus(uint8_t mask, uint8_t want, uint32_t ms) {
    if ((Status() & mask) == want) return true;
    Clock& clock = SystemClock();
    const uint64_t deadline = clock.Milliseconds() + ms;
    for (;;) {
      if (clock.Milliseconds() >= deadline) return false;
      clock.OnPoll();
      if ((Status() & mask) == want) return true;
    }
  }
  bool WaitInputEmpty(uint32_t ms) { return WaitStatus(kKcsIbf, 0, ms); }
  bool WaitOutputFull(uint32_t ms) { return WaitStatus(kKcsObf, kKcsObf, ms); }

  TransportResult Write(const uint8_t* frame, size_t length) {
    if (length < 2) return TransportResult::KcsWrongState;  // not a frame
    if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsInputFull;
    ClearObf();
    io_.Out8(status_, kKcsWriteStart);
    if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
    for (size_t i = 0; i + 1 < length; ++i) {
      io_.Out8(data_, frame[i]);
      if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
    }
    io_.Out8(status_, kKcsWriteEnd);
    if (TransportResult r = AfterWriteByte(); r != TransportResult::Ok) return r;
    io_.Out8(data_, frame[length - 1]);
    return TransportResult::Ok;
  }

  TransportResult Read(uint8_t* buffer, size_t capacity, size_t* count) {
    *count = 0;
    // Bytes past the buffer are read and dropped, so that the BMC ends its
    // answer and the interface is idle for the next request; then the answer
    // is reported as too long. A BMC that never ends is given up.
    size_t dropped = 0;
    for (;;) {
      if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
      const uint8_t state = State();
      if (state == kKcsStateRead) {
        if (!WaitOutputFull(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
        const uint8_t byte = io_.In8(data_);
        io_.Out8(data_, kKcsReadByte);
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
      (void)io_.In8(data_);  // closing dummy byte
      return dropped ? TransportResult::KcsOverflow : TransportResult::Ok;
    }
  }

  TransportResult ErrorExit() {
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      bool timedOut = false;
      if (ErrorExitAttempt(&timedOut)) return TransportResult::Ok;
      if (timedOut) return TransportResult::KcsTimeout;
    }
    return TransportResult::KcsWrongState;
  }

  // A frame under 3 bytes is KcsShortFrame and leaves the response as it was.
  TransportResult Receive(IpmiResponse& response) {
    uint8_t buffer[kReadCapacity];
    size_t count = 0;
    TransportResult result = Read(buffer, sizeof buffer, &count);
    if (result != TransportResult::Ok) return result;
    if (count < 3) return TransportResult::KcsShortFrame;
    response.rsAddr = kBmcAddress;
    response.netFn = buffer[0] >> 2;
    response.lun = buffer[0] & 3;
    response.cmd = buffer[1];
    response.completionCode = buffer[2];
    response.dataLength = static_cast<uint32_t>(count - 3);
    std::memcpy(response.data, buffer + 3, count - 3);
    return TransportResult::Ok;
  }

 private:
  uint8_t Status() { return io_.In8(status_); }
  uint8_t State() { return Status() & kKcsStateMask; }

  void ClearObf() {
    if (Status() & kKcsObf) (void)io_.In8(data_);
  }

  // One step of the write phase: wait for IBF clear, check WRITE, clear OBF.
  TransportResult AfterWriteByte() {
    if (!WaitInputEmpty(kKcsTimeoutMs)) return TransportResult::KcsTimeout;
    if (State() != kKcsStateWrite) return TransportResult::KcsWrongState;
    ClearObf();
    return TransportResult::Ok;
  }

  // One attempt of the abort sequence; false when a state check failed,
  // a time-out is reported through *timedOut.
  bool ErrorExitAttempt(bool* timedOut) {
    auto waitIbf = [&] {
      if (WaitInputEmpty(kKcsTimeoutMs)) return true;
      *timedOut = true;
      return false;
    };
    if (!waitIbf()) return false;
    io_.Out8(status_, kKcsGetStatusAbort);
    if (!waitIbf()) return false;
    ClearObf();
    io_.Out8(data_, 0x00);
    if (!waitIbf()) return false;
    if (State() != kKcsStateRead) return false;
    if (!waitIbf()) return false;
    (void)io_.In8(data_);  // the BMC's status code
    io_.Out8(data_, kKcsReadByte);
    if (!waitIbf()) return false;
    if (State() != kKcsStateIdle) return false;
    if (!WaitOutputFull(kKcsTimeoutMs)) {
      *timedOut = true;
      return false;
    }
    ClearObf();
    return true;
  }

  P& io_;
  const uint16_t data_;
  const uint16_t status_;
};

// Runs op(registers) on the ports of one operation, looked up and granted once.
template <class Op>
decltype(auto) OnRegisters(uint16_t dataPort, Op&& op) {
  return WithPorts(dataPort, 2, [&](auto& io) {
    KcsRegisters<std::remove_reference_t<decltype(io)>> registers(io, dataPort);
    return op(registers);
  });
}

// An answer to Send Message is followed by a pause.
void PauseAfter(const IpmiResponse& response) {
  if (response.cmd == kCmdSendMessage) DelayMs(kSendMessagePauseMs);
}

}  // namespace

bool Kcs::Present(uint16_t dataPort) {
  if (Ports().In8(static_cast<uint16_t>(dataPort + 1)) != 0xFF) return true;
  return Ports().In8(dataPort) != 0xFF;
}

bool Kcs::WaitInputEmpty(uint32_t ms) {
  return OnRegisters(dataPort_, [&](auto& r) { return r.WaitInputEmpty(ms); });
}

bool Kcs::WaitOutputFull(uint32_t ms) {
  return OnRegisters(dataPort_, [&](auto& r) { return r.WaitOutputFull(ms); });
}

TransportResult Kcs::Write(const uint8_t* frame, size_t length) {
  return OnRegisters(dataPort_, [&](auto& r) { return r.Write(frame, length); });
}

TransportResult Kcs::Read(uint8_t* buffer, size_t capacity, size_t* count) {
  return OnRegisters(dataPort_, [&](auto& r) { return r.Read(buffer, capacity, count); });
}

TransportResult Kcs::ErrorExit() {
  return OnRegisters(dataPort_, [&](auto& r) { return r.ErrorExit(); });
}

TransportResult Kcs::SendRequest(const IpmiRequest& request) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  return Write(frame, length);
}

TransportResult Kcs::ReceiveResponse(IpmiResponse& response) {
  const TransportResult result = OnRegisters(dataPort_, [&](auto& r) { return r.Receive(response); });
  PauseAfter(response);
  return result;
}

TransportResult Kcs::Exchange(const IpmiRequest& request, IpmiResponse& response) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  // One permission check for the whole exchange; the ports cannot change
  // during it.
  bool written = false;
  const TransportResult result = OnRegisters(dataPort_, [&](auto& r) {
    const TransportResult w = r.Write(frame, length);
    if (w != TransportResult::Ok) return w;
    written = true;
    return r.Receive(response);
  });
  if (written) PauseAfter(response);
  return result;
}
