// SSIF over the south bridge's SMBus host controller: single-part block
// write (SSIF command 02h) and read (03h) to the BMC at SMBus address 42h,
// each with up to 10 attempts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/smbus_ich.h"
#include "ipmi/system_interface.h"

inline constexpr uint8_t kSsifWriteAddress = 0x84;  // 42h, write
inline constexpr uint8_t kSsifReadAddress = 0x85;   // 42h, read
inline constexpr uint8_t kSsifSingleWrite = 0x02;
inline constexpr uint8_t kSsifSingleRead = 0x03;

// NetFn/LUN, command, completion code and 32 data bytes.
inline constexpr size_t kSsifReadMax = 35;
inline constexpr int kSsifAttempts = 10;

// The results of this interface are Ok and SsifFailed.
class Ssif final : public SystemInterface {
 public:
  explicit Ssif(SmbusIch controller) : smbus_(controller) {}

  InterfaceKind Kind() const override { return InterfaceKind::Ssif; }
  // SendRequest, then ReceiveResponse.
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override;

  TransportResult SendRequest(const IpmiRequest& request);
  // A frame under 4 bytes gives dataLength 0; after 10 failed reads the
  // response is left as it was.
  TransportResult ReceiveResponse(IpmiResponse& response);

  SmbusIch& Controller() { return smbus_; }

 private:
  SmbusIch smbus_;
};
