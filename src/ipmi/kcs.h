// KCS system interface: one request frame to the BMC, one response back,
// through the data port and the status/command port (data port + 1), with
// the handshake of the IPMI KCS interface. Each operation reaches the ports
// through WithPorts (platform/port_io.h): the hardware's inline accessors
// once they are granted, the Ports() seam's backend otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/system_interface.h"

inline constexpr uint16_t kKcsDataPort = 0xCA2;

inline constexpr uint8_t kKcsObf = 0x01;
inline constexpr uint8_t kKcsIbf = 0x02;
inline constexpr uint8_t kKcsStateMask = 0xC0;
inline constexpr uint8_t kKcsStateIdle = 0x00;
inline constexpr uint8_t kKcsStateRead = 0x40;
inline constexpr uint8_t kKcsStateWrite = 0x80;
inline constexpr uint8_t kKcsStateError = 0xC0;

inline constexpr uint8_t kKcsGetStatusAbort = 0x60;
inline constexpr uint8_t kKcsWriteStart = 0x61;
inline constexpr uint8_t kKcsWriteEnd = 0x62;
inline constexpr uint8_t kKcsReadByte = 0x68;

inline constexpr uint32_t kKcsTimeoutMs = 10000;
inline constexpr uint16_t kSendMessagePauseMs = 150;

// The results of this interface are the Ok and Kcs* values of
// TransportResult.
class Kcs final : public SystemInterface {
 public:
  explicit Kcs(uint16_t dataPort = kKcsDataPort) : dataPort_(dataPort) {}

  // False only when both ports read FFh.
  static bool Present(uint16_t dataPort = kKcsDataPort);

  InterfaceKind Kind() const override { return InterfaceKind::Kcs; }
  // SendRequest, then ReceiveResponse.
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override;

  TransportResult SendRequest(const IpmiRequest& request);
  // A frame under 3 bytes is KcsShortFrame and leaves the response as it
  // was; an answer to Send Message is followed by a 150 ms pause.
  TransportResult ReceiveResponse(IpmiResponse& response);

  TransportResult Write(const uint8_t* frame, size_t length);
  TransportResult Read(uint8_t* buffer, size_t capacity, size_t* count);
  TransportResult ErrorExit();

  // True when the condition is met, false on time-out.
  bool WaitInputEmpty(uint32_t ms);
  bool WaitOutputFull(uint32_t ms);

  uint16_t DataPort() const { return dataPort_; }
  uint16_t StatusPort() const { return static_cast<uint16_t>(dataPort_ + 1); }

 private:
  uint16_t dataPort_;
};
