// The four SEL storage commands and the wrappers that check their answers.
#pragma once
#include <cstdint>

#include "ipmi/ipmi_codes.h"
#include "ipmi/ipmi_types.h"
#include "ipmi/sel_record.h"

inline constexpr uint8_t kClearSelStart = 0xAA;
inline constexpr uint8_t kClearSelStatus = 0x00;
inline constexpr uint8_t kEraseCompleted = 1;

inline constexpr uint16_t kSelFirstEntry = 0x0000;
inline constexpr uint16_t kSelLastEntry = 0xFFFF;

// Answers of the wrong length.
inline constexpr ErrorCode kErrSelInfoLength = -22;
inline constexpr ErrorCode kErrSelReserveLength = -23;
inline constexpr ErrorCode kErrSelClearLength = -24;
inline constexpr ErrorCode kErrSelEntryLength = -25;

// Bounds of the loops the BMC could keep going: erase-status requests of one
// clear, and repeats of a Get SEL Entry answered with another record.
inline constexpr int kSelErasePollLimit = 600;  // 100 ms apart: one minute
inline constexpr int kSelEntryRetryLimit = 8;
inline constexpr uint16_t kSelErasePollMs = 100;

ErrorCode SelCmdGetInfo(IpmiResponse& response);
ErrorCode SelCmdReserve(IpmiResponse& response);
ErrorCode SelCmdGetEntry(uint16_t recordId, IpmiResponse& response);
ErrorCode SelCmdClear(uint16_t reservationId, uint8_t action, IpmiResponse& response);

ErrorCode SelReadInfo(SelInfo* info, IpmiResponse& response);
ErrorCode SelReadReservation(IpmiResponse& response, uint16_t* reservationId);
// Reserves, starts the erase and polls until the BMC reports it complete.
ErrorCode SelClearAll(IpmiResponse& response);
// On success the record is in response.data[2..17] and *nextId holds the id
// of the following record (0xFFFF after the last). A *nextId of 0 accepts
// whatever record answers; otherwise the answer must carry recordId.
ErrorCode SelReadEntry(IpmiResponse& response, uint16_t recordId, uint16_t* nextId);
