/*
 * Reads a BMC's sensor data records and, separately, its identity. SdrReadAll reserves the
 * repository and follows the chain of record ids, calling SdrReadRecord for each; that tries
 * ReadWhole and turns to ReadPieces when one answer cannot give the record. SdrReadState travels
 * through these calls with the reservation and the choice of pieces, so what is renewed or learned
 * at one record serves the following ones. Fail describes what went wrong, and records reach the
 * caller only on success.
 */
#include "ipmi/sdr_commands.h"

#include <algorithm>
#include <set>

#include "base/byte_order.h"
#include "ipmi/ipmi_codes.h"

namespace {

constexpr uint32_t kNextIdSize = 2;
constexpr uint32_t kReservationSize = 2;
constexpr uint32_t kDeviceIdMinSize = 11;
constexpr uint32_t kGuidSize = 16;
constexpr uint8_t kWholeRecord = 0xFF;

IpmiRequest Request(uint8_t netFn, uint8_t cmd) {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = netFn;
  request.cmd = cmd;
  return request;
}

// Returns false so that a caller can fill the failure and leave in one statement; the Piece
// functions drop that value with a comma and return Piece::Failed.
bool Fail(SdrFailure* failure, SdrStatus status, uint8_t cmd, uint8_t cc = 0, uint32_t length = 0) {
  *failure = SdrFailure{status, cmd, cc, length};
  return false;
}

// An answer too long for the transport's buffer, as the transports say it.
bool Overflow(TransportResult r) {
  return r == TransportResult::KcsOverflow || r == TransportResult::DriverOverflow;
}

// Lost means the reservation is gone and the record must be restarted. TooBig means nothing was
// stored and the same record can be read in pieces. The failure is filled only with Failed.
enum class Piece { Ok, Failed, Lost, TooBig };

// One Get SDR: `count` bytes of record `id` from `offset` (FFh: to its end).
TransportResult GetSdr(Bmc& bmc, SdrReadState& state, uint16_t id, uint8_t offset, uint8_t count,
                       IpmiResponse& response) {
  IpmiRequest request = Request(kNetFnStorage, kCmdGetSdr);
  PutLe16(request.data, state.reservation);
  PutLe16(request.data + 2, id);
  request.data[4] = offset;
  request.data[5] = count;
  request.dataLength = 6;
  ++state.requests;
  response = IpmiResponse{};
  return bmc.Transact(request, response);
}

// Byte 4 of the header counts the bytes after it: 59 there makes a record of 64 bytes, and the
// largest is 5 + 255 = 260.
uint32_t RecordLength(const uint8_t* header) { return kSdrHeaderSize + header[4]; }

// The whole record in one answer. TooBig: read it in pieces.
Piece ReadWhole(Bmc& bmc, SdrReadState& state, uint16_t id, uint16_t* nextId, SdrBytes* record,
                SdrFailure* failure) {
  IpmiResponse response;
  const TransportResult r = GetSdr(bmc, state, id, 0, kWholeRecord, response);
  if (Overflow(r)) return Piece::TooBig;
  if (r != TransportResult::Ok) return Fail(failure, SdrStatus::Failed, kCmdGetSdr), Piece::Failed;
  if (response.completionCode == kCcCannotReturnBytes) return Piece::TooBig;
  if (response.completionCode == kCcReservationInvalid) return Piece::Lost;
  if (response.completionCode != kCcOk)
    return Fail(failure, SdrStatus::Refused, kCmdGetSdr, response.completionCode), Piece::Failed;
  const uint32_t got = response.dataLength;
  // Seven bytes at least: the two of the next record's id and the five of the header that
  // RecordLength reads.
  if (got < kNextIdSize + kSdrHeaderSize)
    return Fail(failure, SdrStatus::BadAnswer, kCmdGetSdr, 0, got), Piece::Failed;
  // A length byte of 20 gives a total of 25, so the answer should hold 27 bytes: 26 goes on to
  // pieces, 28 is a bad answer.
  const uint32_t total = RecordLength(response.data + kNextIdSize);
  // A transport that cuts long answers (an SSIF single read) gives fewer.
  if (got - kNextIdSize < total) return Piece::TooBig;
  if (got - kNextIdSize > total) return Fail(failure, SdrStatus::BadAnswer, kCmdGetSdr, 0, got), Piece::Failed;
  *nextId = Le16(response.data);
  record->assign(response.data + kNextIdSize, response.data + got);
  return Piece::Ok;
}

Piece ReadPieces(Bmc& bmc, SdrReadState& state, uint16_t id, uint16_t* nextId, SdrBytes* record,
                 SdrFailure* failure) {
  // Collected locally, so that a reservation lost midway leaves *record untouched and the restart
  // begins empty.
  SdrBytes bytes;
  uint16_t next = 0;
  // Covers the header alone until the first answer gives the real length. A record of 30 bytes is
  // read as 5, 16 and 9.
  uint32_t total = kSdrHeaderSize;
  for (uint32_t offset = 0; offset < total;) {
    // Offsets stay within the one byte the request has for them: a record of 260 bytes has its
    // last piece at offset 245, with 15 bytes.
    const uint32_t want = offset == 0 ? kSdrHeaderSize : std::min(kSdrPieceSize, total - offset);
    IpmiResponse response;
    const TransportResult r =
        GetSdr(bmc, state, id, static_cast<uint8_t>(offset), static_cast<uint8_t>(want), response);
    if (r != TransportResult::Ok) return Fail(failure, SdrStatus::Failed, kCmdGetSdr), Piece::Failed;
    if (response.completionCode == kCcReservationInvalid) return Piece::Lost;
    if (response.completionCode != kCcOk)
      return Fail(failure, SdrStatus::Refused, kCmdGetSdr, response.completionCode), Piece::Failed;
    if (response.dataLength != kNextIdSize + want)
      return Fail(failure, SdrStatus::BadAnswer, kCmdGetSdr, 0, response.dataLength), Piece::Failed;
    if (offset == 0) {
      next = Le16(response.data);
      total = RecordLength(response.data + kNextIdSize);
    }
    bytes.insert(bytes.end(), response.data + kNextIdSize, response.data + kNextIdSize + want);
    offset += want;
  }
  *nextId = next;
  *record = std::move(bytes);
  return Piece::Ok;
}

}  // namespace

bool SdrReadRepositoryInfo(Bmc& bmc, SdrRepositoryInfo* info, SdrFailure* failure) {
  IpmiRequest request = Request(kNetFnStorage, kCmdGetSdrRepositoryInfo);
  IpmiResponse response{};
  if (bmc.Transact(request, response) != TransportResult::Ok)
    return Fail(failure, SdrStatus::Failed, request.cmd);
  if (response.completionCode != kCcOk)
    return Fail(failure, SdrStatus::Refused, request.cmd, response.completionCode);
  if (response.dataLength != kSdrInfoSize)
    return Fail(failure, SdrStatus::BadAnswer, request.cmd, 0, response.dataLength);
  const uint8_t* d = response.data;
  info->version = d[0];
  info->recordCount = Le16(d + 1);
  info->freeSpace = Le16(d + 3);
  info->lastAddTime = Le32(d + 5);
  info->lastEraseTime = Le32(d + 9);
  info->operationSupport = d[13];
  return true;
}

bool SdrReserve(Bmc& bmc, uint16_t* reservation, SdrFailure* failure) {
  IpmiRequest request = Request(kNetFnStorage, kCmdReserveSdrRepository);
  IpmiResponse response{};
  if (bmc.Transact(request, response) != TransportResult::Ok)
    return Fail(failure, SdrStatus::Failed, request.cmd);
  if (response.completionCode == kCcInvalidCommand) {
    *reservation = 0;
    return true;
  }
  if (response.completionCode != kCcOk)
    return Fail(failure, SdrStatus::Refused, request.cmd, response.completionCode);
  if (response.dataLength != kReservationSize)
    return Fail(failure, SdrStatus::BadAnswer, request.cmd, 0, response.dataLength);
  *reservation = Le16(response.data);
  return true;
}

bool SdrReadRecord(Bmc& bmc, SdrReadState& state, uint16_t recordId, uint16_t* nextId, SdrBytes* record,
                   SdrFailure* failure) {
  for (int restarts = 0;;) {
    Piece p = Piece::TooBig;
    if (!state.pieces) {
      p = ReadWhole(bmc, state, recordId, nextId, record, failure);
      // Stays set in the state, so later records skip the attempt that failed here, and so does
      // this one after a lost reservation.
      if (p == Piece::TooBig) state.pieces = true;
    }
    if (p == Piece::TooBig) p = ReadPieces(bmc, state, recordId, nextId, record, failure);
    if (p == Piece::Ok) return true;
    if (p == Piece::Failed) return false;
    // The count is for this record alone. With a limit of 4, four losses each reserve anew and
    // start again at offset 0; the fifth ends in Changing.
    if (++restarts > kSdrRestartLimit) return Fail(failure, SdrStatus::Changing, kCmdGetSdr, kCcReservationInvalid);
    if (!SdrReserve(bmc, &state.reservation, failure)) return false;
  }
}

bool SdrReadAll(Bmc& bmc, std::vector<SdrBytes>* records, SdrFailure* failure, SdrReadState* stateOut,
                const SdrStop& stop) {
  SdrReadState state;
  SdrReadState unused;
  SdrReadState& kept = stateOut ? *stateOut : unused;
  // The destructor copies the state out on every return from here on, failed ones included, so the
  // caller sees the last reservation and the requests sent even when the read breaks off.
  struct Keep {
    SdrReadState& from;
    SdrReadState& to;
    ~Keep() { to = from; }
  } keep{state, kept};
  if (!SdrReserve(bmc, &state.reservation, failure)) return false;
  std::vector<SdrBytes> read;
  std::set<uint16_t> seen;
  for (uint16_t id = kSdrFirstRecord; id != kSdrLastRecord;) {
    // Leaving here is no failure: the records read so far are returned. If record 5 names itself
    // as the next one, the chain 0, 5, 5 ends with two records.
    if (read.size() == kSdrMaxRecords || !seen.insert(id).second) break;  // a chain in a circle ends here
    if (stop && stop()) return Fail(failure, SdrStatus::Stopped, kCmdGetSdr);
    uint16_t next = kSdrLastRecord;
    SdrBytes record;
    if (!SdrReadRecord(bmc, state, id, &next, &record, failure)) {
      // No first record: an empty repository.
      if (read.empty() && failure->status == SdrStatus::Refused && failure->completionCode == kCcNotPresent)
        failure->status = SdrStatus::Empty;
      return false;
    }
    read.push_back(std::move(record));
    id = next;
  }
  if (read.empty()) return Fail(failure, SdrStatus::Empty, kCmdGetSdr);
  *records = std::move(read);
  return true;
}

bool BmcReadIdentity(Bmc& bmc, BmcIdentity* identity, SdrFailure* failure) {
  IpmiRequest request = Request(kNetFnApp, kCmdGetDeviceId);
  IpmiResponse response{};
  if (bmc.Transact(request, response) != TransportResult::Ok)
    return Fail(failure, SdrStatus::Failed, request.cmd);
  if (response.completionCode != kCcOk)
    return Fail(failure, SdrStatus::Refused, request.cmd, response.completionCode);
  // Eleven bytes reach through the product id at 9 and 10; longer answers are accepted.
  if (response.dataLength < kDeviceIdMinSize)
    return Fail(failure, SdrStatus::BadAnswer, request.cmd, 0, response.dataLength);
  BmcIdentity id;
  id.deviceId = response.data[0];
  id.deviceRevision = response.data[1] & 0x0F;
  // Three bytes, low one first, cut to 20 bits: 57h, 01h, 00h give 157h.
  id.manufacturer = (response.data[6] | response.data[7] << 8 | response.data[8] << 16) & 0x0FFFFF;
  id.product = Le16(response.data + 9);
  IpmiRequest guid = Request(kNetFnApp, kCmdGetDeviceGuid);
  IpmiResponse answer{};
  // The GUID is optional: a failed exchange, an error code or a wrong length leaves hasGuid false,
  // and the call still succeeds.
  if (bmc.Transact(guid, answer) == TransportResult::Ok && answer.completionCode == kCcOk &&
      answer.dataLength == kGuidSize) {
    id.hasGuid = true;
    std::copy(answer.data, answer.data + kGuidSize, id.guid.begin());
  }
  *identity = id;
  return true;
}
