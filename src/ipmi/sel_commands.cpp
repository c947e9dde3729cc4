/*
 * Sends the system event log commands to the BMC and checks their answers. The SelCmd functions
 * only build and exchange a request through StorageCommand, so their Ok says that an answer
 * arrived, not that the BMC accepted the command. The SelRead functions and SelClearAll build on
 * them, test completion code and length with Answered and take out the data. Clearing needs a
 * reservation first, and its id goes into the start request and each status request.
 */
#include "ipmi/sel_commands.h"

#include <cstring>
#include <initializer_list>

#include "base/byte_order.h"
#include "ipmi/delay.h"
#include "platform/clock.h"

namespace {

// The caller passes as failure its own code for an exchange that did not get through. The data is
// copied without a bounds check, so it must fit request.data; the calls here pass six bytes at
// most.
SelResult StorageCommand(Bmc& bmc, uint8_t cmd, std::initializer_list<uint8_t> data, IpmiResponse& response,
                         SelResult failure) {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnStorage;
  request.lun = 0;
  request.cmd = cmd;
  for (uint8_t b : data) request.data[request.dataLength++] = b;
  return bmc.Transact(request, response) == TransportResult::Ok ? SelResult::Ok : failure;
}

// An answer the command can use: no error code, and the data it expects.
bool Answered(const IpmiResponse& response, uint32_t length) {
  return response.completionCode == kCcOk && response.dataLength == length;
}

uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

// The id of the next record comes ahead of the record itself.
constexpr uint32_t kEntryAnswerLength = 2 + kSelRecordSize;
constexpr uint32_t kReservationLength = 2;
constexpr uint32_t kEraseProgressLength = 1;

}  // namespace

ErrorCode SelErrorCode(SelResult result) {
  switch (result) {
    case SelResult::Ok: return kOk;
    case SelResult::InfoFailed: return kErrSelInfo;
    case SelResult::ReserveFailed: return kErrSelReserve;
    case SelResult::ClearFailed: return kErrSelClear;
    case SelResult::EntryFailed: return kErrSelRead;
    case SelResult::InfoLength: return kErrSelInfoLength;
    case SelResult::ReserveLength: return kErrSelReserveLength;
    case SelResult::ClearLength: return kErrSelClearLength;
    case SelResult::EntryLength: return kErrSelEntryLength;
  }
  return kErrSelRead;
}

SelResult SelCmdGetInfo(Bmc& bmc, IpmiResponse& response) {
  return StorageCommand(bmc, kCmdGetSelInfo, {}, response, SelResult::InfoFailed);
}

SelResult SelCmdReserve(Bmc& bmc, IpmiResponse& response) {
  return StorageCommand(bmc, kCmdReserveSel, {}, response, SelResult::ReserveFailed);
}

// Reservation 0, the record id with its low byte first, offset 0 and FFh for the whole record: id
// 1234h is sent as 34h, 12h.
SelResult SelCmdGetEntry(Bmc& bmc, uint16_t recordId, IpmiResponse& response) {
  return StorageCommand(bmc, kCmdGetSelEntry, {0x00, 0x00, Lo(recordId), Hi(recordId), 0x00, 0xFF}, response,
                        SelResult::EntryFailed);
}

SelResult SelCmdClear(Bmc& bmc, uint16_t reservationId, uint8_t action, IpmiResponse& response) {
  return StorageCommand(bmc, kCmdClearSel, {Lo(reservationId), Hi(reservationId), 'C', 'L', 'R', action},
                        response, SelResult::ClearFailed);
}

SelResult SelReadInfo(Bmc& bmc, SelInfo* info) {
  IpmiResponse response{};
  if (SelResult r = SelCmdGetInfo(bmc, response); r != SelResult::Ok) return r;
  if (!Answered(response, kSelInfoSize)) return SelResult::InfoLength;
  UnpackSelInfo(info, response.data);
  return SelResult::Ok;
}

SelResult SelReadReservation(Bmc& bmc, uint16_t* reservationId) {
  IpmiResponse response{};
  if (SelResult r = SelCmdReserve(bmc, response); r != SelResult::Ok) return r;
  if (!Answered(response, kReservationLength)) return SelResult::ReserveLength;
  *reservationId = Le16(response.data);
  return SelResult::Ok;
}

SelResult SelClearAll(Bmc& bmc) {
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kSelClearDeadlineMs;
  uint16_t reservation = 0;
  if (SelResult r = SelReadReservation(bmc, &reservation); r != SelResult::Ok) return r;
  IpmiResponse response{};
  if (SelResult r = SelCmdClear(bmc, reservation, kClearSelStart, response); r != SelResult::Ok) return r;
  for (int polls = 0;; ++polls) {
    if (!Answered(response, kEraseProgressLength)) return SelResult::ClearLength;
    if (response.data[0] == kEraseCompleted) return SelResult::Ok;
    // The first pass looks at the answer to the start request, so at most kSelErasePollLimit
    // status requests follow. The clock is read between exchanges only, so one under way can run
    // past the deadline.
    if (polls == kSelErasePollLimit || clock.Milliseconds() > deadline) return SelResult::ClearFailed;
    DelayMs(kSelErasePollMs);
    if (SelResult r = SelCmdClear(bmc, reservation, kClearSelStatus, response); r != SelResult::Ok) return r;
  }
}

SelResult SelReadEntry(Bmc& bmc, uint16_t recordId, uint16_t* nextId, SelRecord* record) {
  IpmiResponse response{};
  for (int attempt = 0;; ++attempt) {
    if (SelResult r = SelCmdGetEntry(bmc, recordId, response); r != SelResult::Ok) return r;
    if (!Answered(response, kEntryAnswerLength)) return SelResult::EntryLength;
    // *nextId is read here before it is written, so callers must set it: 0 on entry accepts the
    // record whatever its id, while another value asks again until the record's own id equals
    // recordId.
    if (*nextId == 0 || Le16(response.data + 2) == recordId) break;
    // The limit counts requests, the first one included.
    if (attempt + 1 == kSelEntryRetryLimit) return SelResult::EntryFailed;
  }
  *nextId = Le16(response.data);
  std::memcpy(record->bytes, response.data + 2, kSelRecordSize);
  return SelResult::Ok;
}
