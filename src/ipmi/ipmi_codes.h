// IPMI command and completion codes the program and its simulated BMC use.
#pragma once
#include <cstdint>

inline constexpr uint8_t kBmcAddress = 0x20;  // the BMC's own slave address
inline constexpr uint8_t kNetFnApp = 0x06;
inline constexpr uint8_t kNetFnStorage = 0x0A;

// Application commands (netFn 06h).
inline constexpr uint8_t kCmdGetDeviceId = 0x01;
inline constexpr uint8_t kCmdGetDeviceGuid = 0x08;
inline constexpr uint8_t kCmdGetMessage = 0x33;
inline constexpr uint8_t kCmdSendMessage = 0x34;

// Storage commands (netFn 0Ah).
inline constexpr uint8_t kCmdGetSdrRepositoryInfo = 0x20;
inline constexpr uint8_t kCmdReserveSdrRepository = 0x22;
inline constexpr uint8_t kCmdGetSdr = 0x23;
inline constexpr uint8_t kCmdGetSelInfo = 0x40;
inline constexpr uint8_t kCmdReserveSel = 0x42;
inline constexpr uint8_t kCmdGetSelEntry = 0x43;
inline constexpr uint8_t kCmdAddSelEntry = 0x44;
inline constexpr uint8_t kCmdClearSel = 0x47;
inline constexpr uint8_t kCmdGetSelTime = 0x48;
inline constexpr uint8_t kCmdSetSelTime = 0x49;

// Completion codes.
inline constexpr uint8_t kCcOk = 0x00;
inline constexpr uint8_t kCcNoMessage = 0x80;  // Get Message: receive queue empty
inline constexpr uint8_t kCcIpmbNak = 0x83;    // Send Message: NAK on the IPMB
inline constexpr uint8_t kCcInvalidCommand = 0xC1;
inline constexpr uint8_t kCcOutOfSpace = 0xC4;
inline constexpr uint8_t kCcReservationInvalid = 0xC5;
inline constexpr uint8_t kCcLengthInvalid = 0xC7;
inline constexpr uint8_t kCcCannotReturnBytes = 0xCA;  // more bytes asked than one answer holds
inline constexpr uint8_t kCcNotPresent = 0xCB;
inline constexpr uint8_t kCcInvalidField = 0xCC;
