// The BMC side of the KCS interface: IDLE/READ/WRITE/ERROR, the status
// register, WRITE_START/WRITE_END/READ and GET_STATUS/ABORT. A byte the host
// writes is taken on the next status read (IBF is seen set until then).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Answers one request frame with one response frame.
using SimFrameHandler = std::function<std::vector<uint8_t>(const uint8_t*, size_t)>;

class SimKcs {
 public:
  SimKcs(SimFrameHandler handler, bool stuck) : handler_(std::move(handler)), stuck_(stuck) {}

  uint8_t ReadStatus();
  uint8_t ReadData();
  void WriteData(uint8_t value);
  void WriteCommand(uint8_t value);
  // A stuck BMC never takes the byte in its input buffer.
  void SetStuck(bool stuck) { stuck_ = stuck; }

 private:
  enum class State : uint8_t { Idle = 0, Read = 1, Write = 2, Error = 3 };
  void Process();
  void DataByte(uint8_t value);
  void CommandByte(uint8_t value);
  void Fail(uint8_t code);
  void Output(uint8_t value) {
    odr_ = value;
    obf_ = true;
  }

  SimFrameHandler handler_;
  bool stuck_;
  State state_ = State::Idle;
  bool ibf_ = false;
  bool obf_ = false;
  bool commandPending_ = false;  // C/D: the pending byte is a command
  uint8_t idr_ = 0;
  uint8_t odr_ = 0;
  bool writeEnd_ = false;
  bool abortPending_ = false;
  uint8_t errorCode_ = 0;
  std::vector<uint8_t> request_;
  std::vector<uint8_t> response_;
  size_t responsePos_ = 0;
};
