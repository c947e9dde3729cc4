// The simulated BMC: answers system-interface request frames with response
// frames (netFn/LUN, command, completion code, data), holds the SEL, and
// bridges to one satellite controller at IPMB address 2Ch.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/machine_file.h"

class Clock;

using SimFrame = std::vector<uint8_t>;

class SimBmc {
 public:
  SimBmc(const MachineSpec& spec, Clock& clock);

  SimFrame Handle(const uint8_t* request, size_t length);

  const std::vector<std::array<uint8_t, 16>>& Sel() const { return sel_; }
  // Puts a message in the receive queue that Get Message reads.
  void QueueMessage(std::vector<uint8_t> message) { messages_.push_back(std::move(message)); }
  // The request frames handled, in order (for tests): the last
  // kRequestLogFrames of them, so that long runs on a full SEL do not grow.
  static constexpr size_t kRequestLogFrames = 4096;
  const std::deque<SimFrame>& Requests() const { return requests_; }
  // True while a `fault silent` outage lasts: the interfaces take no byte.
  bool Silent();

 private:
  struct Answer {
    uint8_t cc = 0;
    std::vector<uint8_t> data;
  };
  static Answer Refusal(uint8_t cc);  // a completion code without data
  Answer App(uint8_t cmd, const uint8_t* d, size_t n);
  Answer Storage(uint8_t cmd, const uint8_t* d, size_t n);
  Answer GetSelEntry(const uint8_t* d, size_t n);
  Answer AddSelEntry(const uint8_t* d, size_t n);
  Answer ClearSel(const uint8_t* d, size_t n);
  Answer SendMessage(const uint8_t* d, size_t n);
  Answer SdrRepositoryInfo() const;
  Answer GetSdr(const uint8_t* d, size_t n);
  void ChangeDuringRead();  // the add-during-read and clear-during-read faults
  void ApplyTimedChanges();  // sel-add-after and sel-clear-after, when due
  void EraseAll();           // someone else's Clear SEL
  std::vector<uint8_t> DeviceId(uint8_t deviceId) const;
  uint32_t Now() const;
  uint16_t FreeSpace() const;
  // Where record `id` lies in sel_, or sel_.size() when there is none.
  size_t IndexOf(uint16_t id) const;
  void Index(size_t position);
  void ClearIndex();

  MachineSpec spec_;
  Clock& clock_;
  std::vector<std::array<uint8_t, 16>> sel_;
  // By record id: its position in sel_ + 1 (0: no such record), so that Get
  // SEL Entry takes the same time for every record of a full SEL.
  std::vector<uint32_t> positionById_;
  uint32_t highestId_ = 0;  // the largest id in sel_, 0 when empty
  uint32_t addTime_;
  uint32_t eraseTime_;
  uint64_t capacity_;  // bytes for records
  uint32_t timeBase_;  // the BMC's clock: timeBase_ at timeSetAt_
  uint64_t timeSetAt_ = 0;
  uint16_t reservation_ = 0;
  uint32_t erasePollsLeft_ = 0;
  std::deque<std::vector<uint8_t>> messages_;  // Get Message answers waiting
  std::deque<SimFrame> requests_;
  uint64_t entryAnswers_ = 0;   // Get SEL Entry requests answered
  uint16_t sdrReservation_ = 0;
  uint64_t sdrAnswers_ = 0;     // Get SDR requests answered
  uint64_t silentUntil_ = 0;    // clock milliseconds
  uint64_t startedMs_ = 0;      // the real clock when the machine started
  size_t timedDone_ = 0;        // timed changes applied
};
