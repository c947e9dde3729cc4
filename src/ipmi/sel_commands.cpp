#include "ipmi/sel_commands.h"

#include <cstring>
#include <initializer_list>

#include "ipmi/delay.h"
#include "ipmi/ipmi_transact.h"

namespace {

ErrorCode StorageCommand(uint8_t cmd, std::initializer_list<uint8_t> data, IpmiResponse& response,
                         ErrorCode failure) {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnStorage;
  request.lun = 0;
  request.cmd = cmd;
  for (uint8_t b : data) request.data[request.dataLength++] = b;
  return IpmiTransact(request, response) == kOk ? kOk : failure;
}

uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint32_t kEntryAnswerLength = 2 + kSelRecordSize;

}  // namespace

ErrorCode SelCmdGetInfo(IpmiResponse& response) {
  return StorageCommand(kCmdGetSelInfo, {}, response, kErrSelInfo);
}

ErrorCode SelCmdReserve(IpmiResponse& response) {
  return StorageCommand(kCmdReserveSel, {}, response, kErrSelReserve);
}

ErrorCode SelCmdGetEntry(uint16_t recordId, IpmiResponse& response) {
  return StorageCommand(kCmdGetSelEntry, {0x00, 0x00, Lo(recordId), Hi(recordId), 0x00, 0xFF}, response,
                        kErrSelRead);
}

ErrorCode SelCmdClear(uint16_t reservationId, uint8_t action, IpmiResponse& response) {
  return StorageCommand(kCmdClearSel, {Lo(reservationId), Hi(reservationId), 'C', 'L', 'R', action}, response,
                        kErrSelClear);
}

ErrorCode SelReadInfo(SelInfo* info, IpmiResponse& response) {
  if (ErrorCode r = SelCmdGetInfo(response)) return r;
  if (response.dataLength != kSelInfoSize) return kErrSelInfoLength;
  UnpackSelInfo(info, response.data);
  return kOk;
}

ErrorCode SelReadReservation(IpmiResponse& response, uint16_t* reservationId) {
  if (ErrorCode r = SelCmdReserve(response)) return r;
  if (response.dataLength != 2) return kErrSelReserveLength;
  *reservationId = Le16(response.data);
  return kOk;
}

ErrorCode SelClearAll(IpmiResponse& response) {
  uint16_t reservation = 0;
  if (ErrorCode r = SelReadReservation(response, &reservation)) return r;
  if (ErrorCode r = SelCmdClear(reservation, kClearSelStart, response)) return r;
  for (int polls = 0;; ++polls) {
    if (response.dataLength != 1) return kErrSelClearLength;
    if (response.data[0] == kEraseCompleted) return kOk;
    if (polls == kSelErasePollLimit) return kErrSelClear;
    DelayMs(kSelErasePollMs);
    if (ErrorCode r = SelCmdClear(reservation, kClearSelStatus, response)) return r;
  }
}

ErrorCode SelReadEntry(IpmiResponse& response, uint16_t recordId, uint16_t* nextId) {
  for (int attempt = 0;; ++attempt) {
    if (ErrorCode r = SelCmdGetEntry(recordId, response)) return r;
    if (response.dataLength != kEntryAnswerLength) return kErrSelEntryLength;
    if (*nextId == 0 || Le16(response.data + 2) == recordId) break;
    if (attempt + 1 == kSelEntryRetryLimit) return kErrSelRead;
  }
  *nextId = Le16(response.data);
  return kOk;
}
