/*
 * Models the controller through its registers alone: a control write with the start bit begins a
 * block transfer or ends it at once with a device error. After that, a status read raises
 * byte-done, and the host's clearing of that bit moves the transfer on. A completed write goes to
 * the BMC, and its answer is kept until a block read has taken it.
 */
#include "sim/sim_smbus.h"

#include <algorithm>

#include "sim/sim_bmc.h"

namespace {
constexpr uint8_t kBusy = 0x01;
constexpr uint8_t kInterrupt = 0x02;
constexpr uint8_t kDeviceError = 0x04;
constexpr uint8_t kByteDone = 0x80;
constexpr uint8_t kStart = 0x40;
constexpr uint8_t kLastByte = 0x20;
constexpr uint8_t kProtocolMask = 0x1C;
constexpr uint8_t kProtocolBlock = 0x14;
constexpr uint8_t kSsifAddress = 0x42;
constexpr uint8_t kSingleWrite = 0x02;
constexpr uint8_t kSingleRead = 0x03;
constexpr size_t kSsifWriteMax = 32;
}  // namespace

uint8_t SimSmbus::In(uint16_t offset) {
  switch (offset) {
    case 0:
      if (stuck_) return kBusy;
      // A read fetches its byte here, so block_ is already new when the host sees byte-done. The
      // last byte comes back with busy clear.
      if (byteDonePending_) {
        byteDonePending_ = false;
        if (phase_ == Phase::Reading) {
          block_ = bytes_[index_++];
          if (index_ == count_ || (control_ & kLastByte)) {
            response_.clear();  // read to the end: consumed
            Finish(kByteDone | kInterrupt);
            return status_;
          }
        }
        status_ |= kByteDone;
      }
      return static_cast<uint8_t>(status_ | (phase_ != Phase::Idle ? kBusy : 0));
    case 2:
      return control_;
    case 3:
      return command_;
    case 4:
      return address_;
    case 5:
      return data0_;
    case 7:
      return block_;
    default:
      return 0xFF;
  }
}

void SimSmbus::Out(uint16_t offset, uint8_t value) {
  switch (offset) {
    case 0: {
      // Taken before the write-one-to-clear below wipes the old bit.
      const bool clearsByteDone = (value & kByteDone) && (status_ & kByteDone);
      status_ = static_cast<uint8_t>(status_ & ~(value & 0xFE));
      if (clearsByteDone) Advance();
      break;
    }
    case 2:
      control_ = static_cast<uint8_t>(value & ~kStart);
      if (value & kStart) Start();
      break;
    case 3:
      command_ = value;
      break;
    case 4:
      address_ = value;
      break;
    case 5:
      data0_ = value;
      break;
    case 7:
      block_ = value;
      break;
    default:
      break;
  }
}

void SimSmbus::Finish(uint8_t bits) {
  phase_ = Phase::Idle;
  byteDonePending_ = false;
  status_ |= bits;
}

void SimSmbus::Start() {
  if (stuck_) return;
  phase_ = Phase::Idle;
  byteDonePending_ = false;
  const bool read = address_ & 1;
  if ((control_ & kProtocolMask) != kProtocolBlock || (address_ >> 1) != kSsifAddress)
    return Finish(kDeviceError);
  if (!read) {
    if (command_ != kSingleWrite || data0_ < 2 || data0_ > kSsifWriteMax) return Finish(kDeviceError);
    // The first byte is already in block_. With data0_ = 3, Advance takes index_ from 1 to 2 and
    // waits again, then to 3 and calls the BMC.
    count_ = data0_;
    bytes_.assign(1, block_);
    index_ = 1;
    phase_ = Phase::Writing;
    byteDonePending_ = true;
    return;
  }
  if (command_ != kSingleRead || response_.empty()) return Finish(kDeviceError);
  // response_ is kept, so a later read can still fetch the answer.
  if (knobs_.failReads > 0) {
    --knobs_.failReads;
    return Finish(kDeviceError);
  }
  bytes_ = response_;
  count_ = knobs_.announceCount >= 0 ? static_cast<size_t>(knobs_.announceCount) : bytes_.size();
  if (count_ == 0) {
    data0_ = 0;
    return Finish(kInterrupt);
  }
  // Zero padding keeps In inside bytes_ when the announced count exceeds the answer.
  bytes_.resize(std::max(count_, bytes_.size()), 0);
  data0_ = static_cast<uint8_t>(count_);
  index_ = 0;
  phase_ = Phase::Reading;
  byteDonePending_ = true;
}

void SimSmbus::Advance() {
  if (phase_ == Phase::Writing) {
    bytes_.push_back(block_);
    if (++index_ < count_) {
      byteDonePending_ = true;
      return;
    }
    response_ = bmc_.Handle(bytes_.data(), bytes_.size());
    Finish(kInterrupt);
  } else if (phase_ == Phase::Reading) {
    byteDonePending_ = true;
  }
}
