// The records every IPMI exchange travels in, and the BMC interface state.
#pragma once
#include <cstdint>

#include "base/error_codes.h"
#include "ipmi/ipmi_codes.h"


// IPMI-level results (besides 0 and the transports' own codes).
inline constexpr ErrorCode kErrNoInterface = -400;
inline constexpr ErrorCode kErrBridgeRefused = -504;
inline constexpr ErrorCode kErrWrongCommand = -505;

struct IpmiRequest {
  uint8_t rsAddr;
  uint8_t netFn;
  uint8_t lun;
  uint8_t cmd;
  uint8_t data[64];
  uint32_t dataLength;
};

struct IpmiResponse {
  uint8_t rsAddr;
  uint8_t netFn;
  uint8_t lun;
  uint8_t cmd;
  uint8_t data[64];  // completion code not included
  uint32_t dataLength;
  uint8_t completionCode;
};

enum : uint8_t { kInterfaceNone = 0, kInterfaceKcs = 1, kInterfaceSsif = 2 };

struct BmcInterface {
  uint8_t interfaceKind = kInterfaceNone;
  uint8_t ipmiVersion = 0;  // 0 unknown, 1 IPMI 1.5, 2 IPMI 2.0
  uint16_t smbusBase = 0;
  uint16_t kcsPort = 0xCA2;
  uint8_t ipmbSequence = 1;  // 1..63
};

// The program's one interface state; tests reset it with BmcReset().
BmcInterface& Bmc();
void BmcReset();
