/*
 * Runs the transfer state machine one host byte at a time. The write methods only latch a byte;
 * ReadStatus passes it to CommandByte or DataByte, which move the state and may place an output
 * byte for ReadData. The data byte after WRITE_END completes the request, and the handler runs
 * inside that status read, so the first answer byte is ready when the status returns.
 */
#include "sim/sim_kcs.h"

namespace {
constexpr uint8_t kGetStatusAbort = 0x60;
constexpr uint8_t kWriteStart = 0x61;
constexpr uint8_t kWriteEnd = 0x62;
constexpr uint8_t kReadByte = 0x68;

// KCS status codes the BMC reports after an abort.
constexpr uint8_t kNoError = 0x00;
constexpr uint8_t kAbortedByCommand = 0x01;
constexpr uint8_t kIllegalControlCode = 0x02;
constexpr uint8_t kLengthError = 0x06;
constexpr uint8_t kUnspecified = 0xFF;

constexpr size_t kRequestMax = 66;
}  // namespace

uint8_t SimKcs::ReadStatus() {
  // Runs before the status is composed, so the value shows the state after the byte: WRITE_START
  // gives 88h (Write in bits 7-6 plus the command flag) when no output waits.
  if (ibf_ && !stuck_) Process();
  return static_cast<uint8_t>((static_cast<uint8_t>(state_) << 6) | (commandPending_ ? 0x08 : 0) |
                              (ibf_ || stuck_ ? 0x02 : 0) | (obf_ ? 0x01 : 0));
}

uint8_t SimKcs::ReadData() {
  obf_ = false;
  return odr_;
}

void SimKcs::WriteData(uint8_t value) {
  idr_ = value;
  ibf_ = true;
  commandPending_ = false;
}

void SimKcs::WriteCommand(uint8_t value) {
  idr_ = value;
  ibf_ = true;
  commandPending_ = true;
}

void SimKcs::Process() {
  ibf_ = false;
  if (commandPending_)
    CommandByte(idr_);
  else
    DataByte(idr_);
}

// The code stays until the abort sequence reports it or WRITE_START clears it.
void SimKcs::Fail(uint8_t code) {
  state_ = State::Error;
  errorCode_ = code;
  writeEnd_ = false;
  abortPending_ = false;
}

void SimKcs::CommandByte(uint8_t value) {
  switch (value) {
    case kWriteStart:
      state_ = State::Write;
      request_.clear();
      response_.clear();
      writeEnd_ = false;
      abortPending_ = false;
      errorCode_ = kNoError;
      break;
    case kWriteEnd:
      if (state_ != State::Write || abortPending_) return Fail(kUnspecified);
      writeEnd_ = true;
      break;
    case kGetStatusAbort:
      state_ = State::Write;
      abortPending_ = true;
      // An earlier failure keeps its own code, so the host learns why its transfer broke.
      if (errorCode_ == kNoError) errorCode_ = kAbortedByCommand;
      break;
    default:
      Fail(kIllegalControlCode);
  }
}

void SimKcs::DataByte(uint8_t value) {
  switch (state_) {
    case State::Write:
      if (abortPending_) {  // the 00h after GET_STATUS/ABORT
        abortPending_ = false;
        state_ = State::Read;
        response_.clear();
        responsePos_ = 0;
        Output(errorCode_);
        errorCode_ = kNoError;
        return;
      }
      // Checked before the append: byte 66 is accepted, byte 67 fails.
      if (request_.size() == kRequestMax) return Fail(kLengthError);
      request_.push_back(value);
      if (writeEnd_) {
        writeEnd_ = false;
        response_ = handler_(request_.data(), request_.size());
        responsePos_ = 0;
        state_ = State::Read;
        if (response_.empty()) {  // nothing to say: straight to the closing byte
          state_ = State::Idle;
          Output(0x00);
        } else {
          Output(response_[responsePos_++]);
        }
      }
      return;
    case State::Read:
      if (value != kReadByte) return Fail(kUnspecified);
      // After a 3-byte response starts, two READs fetch the remaining bytes and a third returns to
      // Idle.
      if (responsePos_ < response_.size()) {
        Output(response_[responsePos_++]);
      } else {
        state_ = State::Idle;
        Output(0x00);  // dummy byte closing the read
      }
      return;
    case State::Idle:
    case State::Error:
      return Fail(kUnspecified);
  }
}
