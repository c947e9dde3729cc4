// KCS system interface: one request frame to the BMC, one response back,
// through the data port (kcsPort) and the status/command port (kcsPort + 1).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/ipmi_types.h"

using KcsResult = int32_t;
inline constexpr KcsResult kKcsOk = 0;
inline constexpr KcsResult kKcsInputFull = 1;     // IBF never cleared before the write phase
inline constexpr KcsResult kKcsTimeout = 2;       // a wait inside a phase timed out
inline constexpr KcsResult kKcsWrongState = 3;    // interface in an unexpected state
inline constexpr KcsResult kKcsOverflow = 4;      // more than the read buffer holds
inline constexpr KcsResult kKcsShortFrame = 255;  // response frame under 3 bytes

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

bool KcsPresent();
KcsResult KcsSendRequest(const IpmiRequest& request);
KcsResult KcsReceiveResponse(IpmiResponse& response);

KcsResult KcsWrite(const uint8_t* frame, size_t length);
KcsResult KcsRead(uint8_t* buffer, size_t capacity, size_t* count);
KcsResult KcsErrorExit();

// 0 when the condition is met, 1 on time-out.
int KcsWaitInputEmpty(uint32_t ms);
int KcsWaitOutputFull(uint32_t ms);
