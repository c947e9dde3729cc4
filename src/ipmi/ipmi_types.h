// The records every IPMI exchange travels in.
#pragma once
#include <cstdint>

#include "ipmi/ipmi_codes.h"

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
