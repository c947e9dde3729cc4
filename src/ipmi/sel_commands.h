// The four SEL storage commands and the wrappers that check their answers.
#pragma once
#include <cstdint>

#include "base/error_codes.h"
#include "ipmi/bmc.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/ipmi_types.h"
#include "ipmi/sel_record.h"

inline constexpr uint8_t kClearSelStart = 0xAA;
inline constexpr uint8_t kClearSelStatus = 0x00;
inline constexpr uint8_t kEraseCompleted = 1;

inline constexpr uint16_t kSelFirstEntry = 0x0000;
inline constexpr uint16_t kSelLastEntry = 0xFFFF;

// Bounds of the loops the BMC could keep going: erase-status requests of one
// clear, and repeats of a Get SEL Entry answered with another record.
inline constexpr int kSelErasePollLimit = 600;  // 100 ms apart: one minute
inline constexpr int kSelEntryRetryLimit = 8;
inline constexpr uint16_t kSelErasePollMs = 100;
// A whole clear, on the system clock, however long each exchange takes: ten
// seconds more than the polls themselves.
inline constexpr uint64_t kSelClearDeadlineMs = 10000 + uint64_t{kSelErasePollLimit} * kSelErasePollMs;

enum class SelResult : uint8_t {
  Ok,
  InfoFailed,     // Get SEL Info did not get through
  ReserveFailed,  // Reserve SEL did not get through
  ClearFailed,    // Clear SEL did not get through, or the erase never completed
  EntryFailed,    // Get SEL Entry did not get through, or kept answering another record
  InfoLength,     // wrong answers: an error completion code, or data of the wrong length
  ReserveLength,
  ClearLength,
  EntryLength,
};

// Wrong answers: an error completion code, or data of the wrong length.
inline constexpr ErrorCode kErrSelInfoLength = -22;
inline constexpr ErrorCode kErrSelReserveLength = -23;
inline constexpr ErrorCode kErrSelClearLength = -24;
inline constexpr ErrorCode kErrSelEntryLength = -25;

// The one place a SEL command result becomes an ErrorCode (-18 to -25).
ErrorCode SelErrorCode(SelResult result);

// One command each; every failure of the exchange becomes the command's own
// *Failed result. The completion code is left to the callers below.
SelResult SelCmdGetInfo(Bmc& bmc, IpmiResponse& response);
SelResult SelCmdReserve(Bmc& bmc, IpmiResponse& response);
SelResult SelCmdGetEntry(Bmc& bmc, uint16_t recordId, IpmiResponse& response);
SelResult SelCmdClear(Bmc& bmc, uint16_t reservationId, uint8_t action, IpmiResponse& response);

// These take an answer only with completion code 0 and data of the expected
// length; any other answer is the command's *Length result.
SelResult SelReadInfo(Bmc& bmc, SelInfo* info);
SelResult SelReadReservation(Bmc& bmc, uint16_t* reservationId);
// Reserves, starts the erase and polls until the BMC reports it complete.
SelResult SelClearAll(Bmc& bmc);
// On success *record holds the 16 record bytes and *nextId the id of the
// following record (0xFFFF after the last). A *nextId of 0 accepts whatever
// record answers; otherwise the answer must carry recordId. On a failure
// neither is changed.
SelResult SelReadEntry(Bmc& bmc, uint16_t recordId, uint16_t* nextId, SelRecord* record);
