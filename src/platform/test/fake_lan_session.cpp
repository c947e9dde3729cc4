/*
 * Stands in for a LAN session without a network: Raw and RawIpmb pack their arguments into one
 * record, and Answered logs it and picks the reply. A queued answer goes first, then the
 * responder, then a bare success that echoes the command.
 */
#include "platform/test/fake_lan_session.h"

#include <algorithm>
#include <cstring>

LanError FakeLanSession::Open(const LanParams& params) {
  opened.push_back(params);
  if (opens.empty()) return LanError::None;
  const LanError e = opens.front();
  opens.pop_front();
  return e;
}

int FakeLanSession::Answered(const Sent& s, uint8_t* answer, size_t capacity, LanError* error) {
  sent.push_back(s);
  Answer a;
  if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  } else if (responder) {
    a = responder(s);
  } else {
    // An empty request has no command byte to echo, so 0 takes its place.
    a.bytes = {s.bytes.empty() ? uint8_t{0} : s.bytes[0], 0};
  }
  if (a.error != LanError::None) {
    *error = a.error;
    // *error is written on this path only; after a success it still holds what the caller put
    // there.
    return -1;
  }
  // A longer answer is cut to the caller's buffer: 20 bytes into a capacity of 16 return 16.
  const size_t n = std::min(a.bytes.size(), capacity);
  if (n) std::memcpy(answer, a.bytes.data(), n);
  return static_cast<int>(n);
}

int FakeLanSession::Raw(uint8_t lun, uint8_t netFn, const uint8_t* request, size_t requestLength, uint8_t* answer,
                        size_t answerCapacity, LanError* error) {
  Sent s;
  s.lun = lun;
  s.netFn = netFn;
  s.bytes.assign(request, request + requestLength);
  return Answered(s, answer, answerCapacity, error);
}

int FakeLanSession::RawIpmb(uint8_t channel, uint8_t rsAddr, uint8_t lun, uint8_t netFn, const uint8_t* request,
                            size_t requestLength, uint8_t* answer, size_t answerCapacity, LanError* error) {
  Sent s;
  s.ipmb = true;
  s.channel = channel;
  s.rsAddr = rsAddr;
  s.lun = lun;
  s.netFn = netFn;
  s.bytes.assign(request, request + requestLength);
  return Answered(s, answer, answerCapacity, error);
}
