// A LanSession whose opens and answers the test scripts (no network).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/lan_session.h"

class FakeLanSession : public LanSession {
 public:
  struct Sent {
    bool ipmb = false;
    uint8_t channel = 0, rsAddr = 0, lun = 0, netFn = 0;
    std::vector<uint8_t> bytes;  // [cmd, data...]
  };
  // An answer: the bytes ([cmd, completion code, data...]) or an error.
  struct Answer {
    LanError error = LanError::None;
    std::vector<uint8_t> bytes;
  };
  // Without a scripted answer: the request's command, completion code 0,
  // no data; or the responder's answer when one is set.
  using Responder = std::function<Answer(const Sent& sent)>;

  LanError Open(const LanParams& params) override;
  int Raw(uint8_t lun, uint8_t netFn, const uint8_t* request, size_t requestLength, uint8_t* answer,
          size_t answerCapacity, LanError* error) override;
  int RawIpmb(uint8_t channel, uint8_t rsAddr, uint8_t lun, uint8_t netFn, const uint8_t* request,
              size_t requestLength, uint8_t* answer, size_t answerCapacity, LanError* error) override;
  void Close() override { ++closes; }
  std::string LastErrorText() const override { return "scripted"; }

  std::deque<LanError> opens;  // results of the next opens (None when empty)
  std::vector<LanParams> opened;
  std::deque<Answer> answers;
  Responder responder;
  std::vector<Sent> sent;
  int closes = 0;

 private:
  int Answered(const Sent& s, uint8_t* answer, size_t capacity, LanError* error);
};
