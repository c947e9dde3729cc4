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
  // Every request frame handled so far, in order (for tests).
  const std::vector<SimFrame>& Requests() const { return requests_; }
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
  void ChangeDuringRead();  // the add-during-read and clear-during-read faults
  std::vector<uint8_t> DeviceId(uint8_t deviceId) const;
  uint32_t Now() const;
  uint16_t FreeSpace() const;

  MachineSpec spec_;
  Clock& clock_;
  std::vector<std::array<uint8_t, 16>> sel_;
  uint32_t addTime_;
  uint32_t eraseTime_;
  uint64_t capacity_;  // bytes for records
  uint32_t timeBase_;  // the BMC's clock: timeBase_ at timeSetAt_
  uint64_t timeSetAt_ = 0;
  uint16_t reservation_ = 0;
  uint32_t erasePollsLeft_ = 0;
  std::deque<std::vector<uint8_t>> messages_;  // Get Message answers waiting
  std::vector<SimFrame> requests_;
  uint64_t entryAnswers_ = 0;   // Get SEL Entry requests answered
  uint64_t silentUntil_ = 0;    // clock milliseconds
};
