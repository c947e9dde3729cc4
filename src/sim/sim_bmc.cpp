/*
 * Answers IPMI requests the way a BMC would, from an event log and sensor records held in memory.
 * Handle takes a raw frame, applies the timed changes that are due, passes the command on by its
 * network function and then distorts the answer as the configured faults demand. The log is kept
 * in chain order in sel_, and positionById_ must be brought back in step after each change to it.
 * Changes that come from the machine description use the same add and clear code as the commands,
 * so ids, times and reservations behave alike for both.
 */
#include "sim/sim_bmc.h"
#include "base/byte_order.h"
#include "base/checksum.h"

#include <algorithm>

#include "ipmi/ipmi_codes.h"
#include "platform/clock.h"

namespace {

constexpr uint8_t kSatelliteAddress = 0x2C;

// The simulated BMC's clock starts here (2023-11-14).
constexpr uint32_t kEpoch = 0x65530000;

}  // namespace

SimBmc::Answer SimBmc::Refusal(uint8_t cc) {
  Answer a;
  a.cc = cc;
  return a;
}

// The spec gives the free space, so the capacity adds the 16 bytes of each starting record: 8192
// free with 10 records makes 8352.
SimBmc::SimBmc(const MachineSpec& spec, Clock& clock)
    : spec_(spec),
      clock_(clock),
      sel_(spec.records),
      addTime_(spec.selAddTime),
      eraseTime_(spec.selEraseTime),
      capacity_(spec.selFree + 16ull * spec.records.size()),
      timeBase_(kEpoch) {
  // One slot for each 16-bit id. Zero means no such record, which is why positions are stored one
  // higher.
  positionById_.assign(0x10000, 0);
  for (size_t i = 0; i < sel_.size(); ++i) Index(i);
  // Timed changes are measured on the real clock, while the BMC's own time follows the clock
  // passed in.
  startedMs_ = RealClock().Milliseconds();
}

// Runs only when a request arrives: a change due at 500 ms takes effect at 900 ms if that is when
// the next request comes, before it is answered.
void SimBmc::ApplyTimedChanges() {
  const auto& changes = spec_.timedChanges;
  if (timedDone_ == changes.size()) return;
  const uint64_t elapsed = RealClock().Milliseconds() - startedMs_;
  // timedDone_ counts the changes already applied, so each is applied once. Stopping at the first
  // one not due relies on the list being sorted by time.
  for (; timedDone_ < changes.size() && changes[timedDone_].afterMs <= elapsed; ++timedDone_) {
    const TimedSelChange& change = changes[timedDone_];
    if (change.clear)
      EraseAll();
    else
      AddSelEntry(change.record.data(), change.record.size());
  }
}

void SimBmc::EraseAll() {
  // ClearSel accepts only the current reservation, so a new one is taken here; this also cancels
  // the one a client may hold. Zero is skipped because it stands for no reservation.
  if (++reservation_ == 0) reservation_ = 1;
  const uint8_t clear[6] = {static_cast<uint8_t>(reservation_), static_cast<uint8_t>(reservation_ >> 8),
                            'C', 'L', 'R', 0xAA};
  ClearSel(clear, sizeof clear);
}

// Returns sel_.size() when the id is not in the log.
size_t SimBmc::IndexOf(uint16_t id) const {
  const uint32_t slot = positionById_[id];
  return slot == 0 ? sel_.size() : slot - 1;
}

// Also raises highestId_, from which the next new id is taken.
void SimBmc::Index(size_t position) {
  const uint16_t id = Le16(sel_[position].data());
  positionById_[id] = static_cast<uint32_t>(position + 1);
  highestId_ = std::max<uint32_t>(highestId_, id);
}

// Must run before records are removed, since it walks them to find the slots to reset.
void SimBmc::ClearIndex() {
  for (const auto& r : sel_) positionById_[Le16(r.data())] = 0;
  highestId_ = 0;
}

// Whole seconds since the time was last set are added to the base: 2500 ms later gives base + 2.
uint32_t SimBmc::Now() const {
  return timeBase_ + static_cast<uint32_t>((clock_.Milliseconds() - timeSetAt_) / 1000);
}

uint16_t SimBmc::FreeSpace() const {
  // The comparison keeps the unsigned subtraction from going below zero, and the cap fits the
  // two-byte field of the answer.
  const uint64_t used = 16ull * sel_.size();
  return static_cast<uint16_t>(std::min<uint64_t>(capacity_ > used ? capacity_ - used : 0, 0xFFFF));
}

std::vector<uint8_t> SimBmc::DeviceId(uint8_t deviceId) const {
  // device id, revision, firmware 1.00, IPMI version, support flags,
  // manufacturer 000157h, product 0001h, auxiliary revision.
  return {deviceId, 0x01, 0x01, 0x00, spec_.ipmiVersion, 0xBF, 0x57, 0x01, 0x00, 0x01, 0x00,
          0x00,     0x00, 0x00, 0x00};
}

SimFrame SimBmc::Handle(const uint8_t* request, size_t length) {
  // Keeps the log of requests bounded by dropping the oldest.
  if (requests_.size() == kRequestLogFrames) requests_.pop_front();
  requests_.emplace_back(request, request + length);
  if (length < 2) return {};  // not a frame: no answer
  ApplyTimedChanges();
  // The upper six bits are the network function and the lower two the LUN: 28h gives 0Ah and 0.
  const uint8_t netFn = request[0] >> 2;
  const uint8_t lun = request[0] & 3;
  const uint8_t cmd = request[1];
  const uint8_t* d = request + 2;
  const size_t n = length - 2;

  Answer a;
  const bool known = netFn == kNetFnApp || netFn == kNetFnStorage;
  // This fault replaces the command, which is not run and changes nothing. The fault with data,
  // further down, lets the command run and only swaps its code.
  auto cc = spec_.completionCodeFaults.find(cmd);
  if (known && cc != spec_.completionCodeFaults.end()) {
    a.cc = cc->second;
  } else if (netFn == kNetFnApp) {
    a = App(cmd, d, n);
  } else if (netFn == kNetFnStorage) {
    a = Storage(cmd, d, n);
  } else {
    a.cc = kCcInvalidCommand;
  }
  if (auto f = spec_.completionCodeWithDataFaults.find(cmd); known && f != spec_.completionCodeWithDataFaults.end())
    a.cc = f->second;
  // The test for empty data is needed, as pop_back on an empty vector is undefined.
  if (spec_.shortFaults.count(cmd) && !a.data.empty()) a.data.pop_back();
  uint8_t answeredCmd = cmd;
  if (auto w = spec_.wrongCommandFaults.find(cmd); w != spec_.wrongCommandFaults.end())
    answeredCmd = w->second;

  // An answer carries the request's network function plus one: 28h is answered with 2Ch.
  SimFrame frame{static_cast<uint8_t>(((netFn + 1) << 2) | lun), answeredCmd, a.cc};
  frame.insert(frame.end(), a.data.begin(), a.data.end());
  if (netFn == kNetFnStorage && cmd == kCmdGetSelEntry) {
    // Refused reads are counted too. The frame is already built, so a change made now shows only
    // in later answers.
    ++entryAnswers_;
    ChangeDuringRead();
  }
  if (spec_.silentAfter != 0 && requests_.size() == spec_.silentAfter)
    silentUntil_ = clock_.Milliseconds() + spec_.silentMs;
  return frame;
}

// Zero means that no outage was set. Nothing has to end the silence: it is over once the clock
// reaches the stored time.
bool SimBmc::Silent() { return silentUntil_ != 0 && clock_.Milliseconds() < silentUntil_; }

void SimBmc::ChangeDuringRead() {
  // The count is raised before this call, so the first call sees 1 and a setting of 0 does not
  // match. Equality makes the change happen once, not after each later read.
  if (entryAnswers_ == spec_.addDuringReadAfter) {
    // New events: a temperature reading past its upper critical threshold.
    const uint8_t event[16] = {0, 0, 0x02, 0, 0, 0, 0, 0x20, 0x00, 0x04, 0x01, 0x30, 0x01, 0x59, 0x5A, 0x50};
    // The first two bytes are replaced by a new id for each record. Refusals are ignored, so a
    // full log takes fewer records than asked.
    for (uint32_t i = 0; i < spec_.addDuringReadCount; ++i) AddSelEntry(event, sizeof event);
  }
  if (entryAnswers_ == spec_.clearDuringReadAfter) EraseAll();  // through the command's own path
}

SimBmc::Answer SimBmc::App(uint8_t cmd, const uint8_t* d, size_t n) {
  Answer a;
  switch (cmd) {
    case kCmdGetDeviceId:
      a.data = DeviceId(kBmcAddress);
      break;
    case kCmdSendMessage:
      return SendMessage(d, n);
    case kCmdGetMessage:
      if (messages_.empty()) {
        a.cc = kCcNoMessage;
      } else {
        // The remote answers queued by SendMessage are handed out oldest first, one for each
        // request.
        a.data = std::move(messages_.front());
        messages_.pop_front();
      }
      break;
    default:
      a.cc = kCcInvalidCommand;
  }
  return a;
}

// The direct answer only says whether the message was accepted; the remote controller's reply is
// put in messages_ for a later Get Message.
SimBmc::Answer SimBmc::SendMessage(const uint8_t* d, size_t n) {
  Answer a;
  // channel, rsSA, netFn/rsLUN, checksum 1, rqSA, rqSeq/rqLUN, cmd, data, checksum 2
  if (n < 8) return Refusal(kCcLengthInvalid);
  // Only channel 0 is accepted. The first checksum covers d[1] to d[3], the second d[4] to the
  // end; the length check above keeps both ranges inside the request.
  if ((d[0] & 0x0F) != 0 || !ZeroSumValid(d + 1, 3) || !ZeroSumValid(d + 4, n - 4))
    return Refusal(kCcInvalidField);
  if (d[1] != kSatelliteAddress) return Refusal(kCcIpmbNak);
  const uint8_t netFn = d[2] >> 2;
  const uint8_t rsLun = d[2] & 3;
  const uint8_t rqSa = d[4];
  const uint8_t rqSeqLun = d[5];
  const uint8_t cmd = d[6];
  Answer remote;
  if (netFn == kNetFnApp && cmd == kCmdGetDeviceId)
    remote.data = DeviceId(kSatelliteAddress);
  else
    remote.cc = kCcInvalidCommand;

  // The IPMB answer without its first byte (rqSA), preceded by the channel.
  std::vector<uint8_t> m{0x00, static_cast<uint8_t>(((netFn + 1) << 2) | (rqSeqLun & 3))};
  // The header checksum includes the requester's address although that byte is not sent, so the
  // reader must put it back to verify the sum.
  const uint8_t head[2] = {rqSa, m[1]};
  m.push_back(ZeroSumChecksum(head, 2));
  m.push_back(kSatelliteAddress);
  // The sequence number is copied from the request so that the requester can match the answer to
  // it.
  m.push_back(static_cast<uint8_t>((rqSeqLun & 0xFC) | rsLun));
  m.push_back(cmd);
  m.push_back(remote.cc);
  m.insert(m.end(), remote.data.begin(), remote.data.end());
  // Covers everything from the responder's address at index 3, so it has to be added last.
  m.push_back(ZeroSumChecksum(m.data() + 3, m.size() - 3));
  messages_.push_back(std::move(m));
  return a;
}

SimBmc::Answer SimBmc::Storage(uint8_t cmd, const uint8_t* d, size_t n) {
  Answer a;
  switch (cmd) {
    case kCmdGetSelInfo: {
      const uint16_t count = static_cast<uint16_t>(sel_.size());
      const uint16_t free = FreeSpace();
      // Numbers go out low byte first: a count of 300 is sent as 2C 01.
      a.data = {spec_.selVersion,
                static_cast<uint8_t>(count),
                static_cast<uint8_t>(count >> 8),
                static_cast<uint8_t>(free),
                static_cast<uint8_t>(free >> 8),
                static_cast<uint8_t>(addTime_),
                static_cast<uint8_t>(addTime_ >> 8),
                static_cast<uint8_t>(addTime_ >> 16),
                static_cast<uint8_t>(addTime_ >> 24),
                static_cast<uint8_t>(eraseTime_),
                static_cast<uint8_t>(eraseTime_ >> 8),
                static_cast<uint8_t>(eraseTime_ >> 16),
                static_cast<uint8_t>(eraseTime_ >> 24),
                0x02};  // reserve supported
      break;
    }
    case kCmdReserveSel:
      // Taking a reservation makes the former number invalid.
      if (++reservation_ == 0) reservation_ = 1;
      a.data = {static_cast<uint8_t>(reservation_), static_cast<uint8_t>(reservation_ >> 8)};
      break;
    case kCmdGetSelEntry:
      return GetSelEntry(d, n);
    case kCmdGetSdrRepositoryInfo:
      return SdrRepositoryInfo();
    case kCmdReserveSdrRepository:
      if (++sdrReservation_ == 0) sdrReservation_ = 1;
      a.data = {static_cast<uint8_t>(sdrReservation_), static_cast<uint8_t>(sdrReservation_ >> 8)};
      break;
    case kCmdGetSdr:
      a = GetSdr(d, n);
      // The answer is made before the reservation moves on, so this read still succeeds and the
      // next one at a non-zero offset is refused. The second increment runs only when the first
      // comparison holds.
      if (++sdrAnswers_ == spec_.sdrReservationLostAfter && ++sdrReservation_ == 0) sdrReservation_ = 1;
      return a;
    case kCmdGetSelTime: {
      const uint32_t now = Now();
      a.data = {static_cast<uint8_t>(now), static_cast<uint8_t>(now >> 8), static_cast<uint8_t>(now >> 16),
                static_cast<uint8_t>(now >> 24)};
      break;
    }
    case kCmdSetSelTime:
      if (n != 4) {
        a.cc = kCcLengthInvalid;
        break;
      }
      // The top byte is widened to unsigned before the shift, as shifting an int into its sign bit
      // is best avoided.
      timeBase_ = static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
      // Has to change together with the base, because Now adds the time passed since this moment.
      timeSetAt_ = clock_.Milliseconds();
      break;
    case kCmdAddSelEntry:
      return AddSelEntry(d, n);
    case kCmdClearSel:
      return ClearSel(d, n);
    default:
      a.cc = kCcInvalidCommand;
  }
  return a;
}

SimBmc::Answer SimBmc::GetSelEntry(const uint8_t* d, size_t n) {
  Answer a;
  if (n != 6) return Refusal(kCcLengthInvalid);
  const uint16_t reservation = Le16(d);
  // Reservation 0 is accepted at any offset; another value must be the current one.
  if (reservation != 0 && reservation != reservation_) return Refusal(kCcReservationInvalid);
  const uint16_t id = Le16(d + 2);
  // The size stands for "not found". On an empty log it stays so, even for ids 0000 and FFFF.
  size_t index = sel_.size();
  if (!sel_.empty()) {
    if (id == 0x0000)
      index = 0;
    else if (id == 0xFFFF)
      index = sel_.size() - 1;
    else
      index = IndexOf(id);
  }
  if (index == sel_.size()) return Refusal(kCcNotPresent);
  // The fault is looked up by the id of the record asked for, then answers with the one behind it.
  // The last record has no follower and is answered normally. The count runs down to 0, after
  // which the right record comes.
  if (auto f = spec_.entryMismatchFaults.find(Le16(sel_[index].data()));
      f != spec_.entryMismatchFaults.end() && f->second > 0 && index + 1 < sel_.size()) {
    --f->second;
    ++index;
  }
  const size_t offset = d[4];
  if (offset >= 16) return Refusal(kCcInvalidField);
  // FFh asks for the rest, and longer asks are cut: offset 12 with a count of 10 gives 4 bytes.
  const size_t count = d[5] == 0xFF ? 16 - offset : std::min<size_t>(d[5], 16 - offset);
  // Taken after any fault shift, so it is the successor of the record actually sent; FFFFh ends
  // the chain.
  const uint16_t next = index + 1 < sel_.size() ? Le16(sel_[index + 1].data()) : 0xFFFF;
  a.data.resize(2 + count);
  a.data[0] = static_cast<uint8_t>(next);
  a.data[1] = static_cast<uint8_t>(next >> 8);
  std::copy_n(sel_[index].begin() + static_cast<long>(offset), count, a.data.begin() + 2);
  return a;
}

SimBmc::Answer SimBmc::SdrRepositoryInfo() const {
  Answer a;
  const auto& sdr = spec_.sdrRecords;
  uint32_t used = 0;
  for (const auto& r : sdr) used += static_cast<uint32_t>(r.size());
  const uint16_t count = static_cast<uint16_t>(sdr.size());
  const uint16_t free = static_cast<uint16_t>(used < 0x8000 ? 0x8000 - used : 0);
  a.data.resize(14);
  a.data[0] = 0x51;
  PutLe16(a.data.data() + 1, count);
  PutLe16(a.data.data() + 3, free);
  uint32_t added = spec_.sdrAddTime;
  if (added == 0) {
    // An FNV-1a hash over all record bytes. Its low 20 bits give a time from 65430000h to
    // 6552FFFFh, before the BMC's start time, and the same records give the same time on each run.
    uint32_t h = 2166136261u;
    for (const auto& r : sdr)
      for (uint8_t b : r) h = (h ^ b) * 16777619u;
    added = kEpoch - 0x100000 + (h & 0xFFFFF);
  }
  PutLe32(a.data.data() + 5, added);
  PutLe32(a.data.data() + 9, spec_.sdrEraseTime);
  a.data[13] = 0x02;  // reserve supported
  return a;
}

// Record 0000h is the first; a read past offset 0 needs the current
// reservation; asks longer than sdr-max-read are answered CAh.
SimBmc::Answer SimBmc::GetSdr(const uint8_t* d, size_t n) {
  Answer a;
  if (n != 6) return Refusal(kCcLengthInvalid);
  const auto& sdr = spec_.sdrRecords;
  const uint16_t reservation = Le16(d);
  const uint16_t id = Le16(d + 2);
  const uint8_t offset = d[4];
  if (offset != 0 && reservation != sdrReservation_) return Refusal(kCcReservationInvalid);
  if (offset == 0 && reservation != 0 && reservation != sdrReservation_) return Refusal(kCcReservationInvalid);
  size_t index = sdr.size();
  if (!sdr.empty() && id == 0x0000) index = 0;
  // Does nothing when id 0000 has already picked the first record.
  for (size_t i = 0; index == sdr.size() && i < sdr.size(); ++i)
    if (Le16(sdr[i].data()) == id) index = i;
  if (index == sdr.size()) return Refusal(kCcNotPresent);
  const auto& record = sdr[index];
  // An offset equal to the size passes; with FFh it gives no record bytes, only the next id.
  if (offset > record.size()) return Refusal(kCcInvalidField);
  const size_t count = d[5] == 0xFF ? record.size() - offset : d[5];
  // Tested on the resolved count, so FFh is refused as well when the rest of the record is too
  // long.
  if (spec_.sdrMaxRead != 0 && count > spec_.sdrMaxRead) return Refusal(kCcCannotReturnBytes);
  // Unlike a SEL read, an ask beyond the end is refused, not cut: offset 16 and count 8 fail on a
  // 20-byte record.
  if (offset + count > record.size()) return Refusal(kCcInvalidField);
  const uint16_t next = index + 1 < sdr.size() ? Le16(sdr[index + 1].data()) : 0xFFFF;
  a.data.resize(2 + count);
  PutLe16(a.data.data(), next);
  std::copy_n(record.begin() + offset, count, a.data.begin() + 2);
  return a;
}

SimBmc::Answer SimBmc::AddSelEntry(const uint8_t* d, size_t n) {
  Answer a;
  if (n != 16) return Refusal(kCcLengthInvalid);
  // Dropping the first record moves all the others down by one, so the index is emptied while the
  // old record is still there and then built again.
  if (spec_.selWrap && !sel_.empty() && FreeSpace() < 16) {  // the oldest record makes room
    ClearIndex();
    sel_.erase(sel_.begin());
    for (size_t i = 0; i < sel_.size(); ++i) Index(i);
  }
  // The limit on the count also guarantees that an id is free, which the search below needs in
  // order to end.
  if (FreeSpace() < 16 || sel_.size() >= kMachineRecordMax) return Refusal(kCcOutOfSpace);
  // One above the highest id in use: 8 after 7, and 1 for an empty log.
  uint16_t id = static_cast<uint16_t>(std::max<uint32_t>(highestId_ + 1, 1));
  if (id == 0xFFFF || id == 0) {  // ids used up at the top: take the lowest free one
    for (id = 1; IndexOf(id) != sel_.size();) ++id;
  }
  std::array<uint8_t, 16> record;
  std::copy(d, d + 16, record.begin());
  // Only the id is replaced; the other 14 bytes, any time stamp included, stay as sent.
  record[0] = static_cast<uint8_t>(id);
  record[1] = static_cast<uint8_t>(id >> 8);
  sel_.push_back(record);
  Index(sel_.size() - 1);
  addTime_ = Now();
  a.data = {record[0], record[1]};
  return a;
}

SimBmc::Answer SimBmc::ClearSel(const uint8_t* d, size_t n) {
  Answer a;
  if (n != 6) return Refusal(kCcLengthInvalid);
  // A clear needs a real reservation: 0 is refused here, though reads accept it.
  if (reservation_ == 0 || Le16(d) != reservation_) return Refusal(kCcReservationInvalid);
  if (d[2] != 'C' || d[3] != 'L' || d[4] != 'R') return Refusal(kCcInvalidField);
  // AAh starts the erase. The records are gone at once, and only the reported progress takes time.
  if (d[5] == 0xAA) {
    ClearIndex();
    sel_.clear();
    eraseTime_ = Now();
    erasePollsLeft_ = spec_.erasePolls;
    a.data = {static_cast<uint8_t>(erasePollsLeft_ > 0 ? 0 : 1)};
  } else if (d[5] == 0x00) {
    // With two polls configured, the start and the next two status requests answer 0, and the
    // third answers 1.
    if (erasePollsLeft_ > 0) {
      --erasePollsLeft_;
      a.data = {0};
    } else {
      a.data = {1};
    }
  } else {
    a.cc = kCcInvalidField;
  }
  return a;
}
