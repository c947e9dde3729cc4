/*
 * Carries IPMI requests over one network session and turns session errors into TransportResult
 * values. BmcSelectLan opens the session through Lan::Open, hands the Lan to the Bmc and sends a
 * first Get Device ID, whose answer sets the IPMI version. Lan::Exchange packs command and data
 * into one buffer, picks the direct or the bridged send and unpacks the answer. Open and Exchange
 * share params_: the cipher suite that Open settles on is the one a reconnect uses.
 */
#include "ipmi/lan.h"

#include <cstring>

#include "base/mem.h"

#include "ipmi/ipmi_codes.h"

namespace {

constexpr uint8_t kPrimaryIpmb = 0;
// Command and completion code ahead of the data; room beyond the 64 data
// bytes so that a longer answer shows as one.
constexpr size_t kAnswerHead = 2;
constexpr size_t kAnswerCapacity = 256;
constexpr size_t kVersionByte = 4;  // of the Get Device ID answer

// The byte is BCD with the minor digit in the high half: 51h is 1.5 and gives 1, 02h is 2.0 and
// gives 2. Other values give 0.
uint8_t VersionFromDeviceId(uint8_t versionByte) {
  if (versionByte == 0x51) return 1;
  if (versionByte == 0x02) return 2;
  return 0;
}

}  // namespace

TransportResult LanResult(LanError error) {
  switch (error) {
    case LanError::None: return TransportResult::Ok;
    case LanError::BadUser: return TransportResult::LanBadUser;
    case LanError::BadPassword: return TransportResult::LanBadPassword;
    case LanError::Privilege: return TransportResult::LanPrivilege;
    case LanError::Cipher: return TransportResult::LanCipher;
    case LanError::ConnectionTimeout: return TransportResult::LanConnectionTimeout;
    case LanError::SessionTimeout: return TransportResult::LanSessionTimeout;
    case LanError::BadHost: return TransportResult::LanBadHost;
    case LanError::Failed: return TransportResult::LanFailed;
  }
  return TransportResult::LanFailed;
}

TransportResult Lan::Open(bool cipherGiven, const FallbackNotice& notice) {
  if (!session_) return TransportResult::LanFailed;
  LanError e = session_->Open(params_);
  // A suite the caller named is kept even when the BMC refuses it. Once params_ holds suite 3 the
  // comparison with 17 fails, so a further Open does not fall back again.
  if (e == LanError::Cipher && !cipherGiven && params_.cipherSuite == kLanDefaultCipher) {
    if (notice) notice(params_.cipherSuite, kLanFallbackCipher);
    params_.cipherSuite = kLanFallbackCipher;
    e = session_->Open(params_);
  }
  return LanResult(e);
}

TransportResult Lan::Exchange(const IpmiRequest& request, IpmiResponse& response) {
  if (!session_) return Failure(TransportResult::LanFailed);
  uint8_t out[1 + sizeof request.data];
  const size_t dataLength = request.dataLength < sizeof request.data ? request.dataLength : sizeof request.data;
  out[0] = request.cmd;
  std::memcpy(out + 1, request.data, dataLength);
  uint8_t answer[kAnswerCapacity];
  const uint8_t netFn = request.netFn & 0x3F;
  const uint8_t lun = request.lun & 3;

  int n = -1;
  for (;;) {
    LanError error = LanError::Failed;
    n = request.rsAddr == kBmcAddress
            ? session_->Raw(lun, netFn, out, dataLength + 1, answer, sizeof answer, &error)
            : session_->RawIpmb(kPrimaryIpmb, request.rsAddr, lun, netFn, out, dataLength + 1, answer,
                                sizeof answer, &error);
    if (n >= 0) break;
    // A session the BMC dropped: once a new one, and the request again.
    if (error != LanError::SessionTimeout || reconnectsLeft_ <= 0) return Failure(LanResult(error));
    // Counted before the attempt, so a failed reopen uses up the allowance too. With
    // kLanReconnects at 1, a second time-out in the same operation finds 0 left and is returned as
    // LanSessionTimeout.
    --reconnectsLeft_;
    session_->Close();
    if (LanError e = session_->Open(params_); e != LanError::None) return Failure(LanResult(e));
    if (reconnectNotice_) reconnectNotice_();
  }

  const size_t length = static_cast<size_t>(n);
  if (length < kAnswerHead) return Failure(TransportResult::LanShortAnswer);
  // With 64 data bytes the length is 66 and passes; 67 is LanOverflow. The checks come before the
  // first write to response, which keeps it unchanged on failure.
  if (length > sizeof answer || length - kAnswerHead > sizeof response.data)
    return Failure(TransportResult::LanOverflow);
  response.rsAddr = request.rsAddr;
  // An answer's network function is the request's plus one: 06h gives 07h.
  response.netFn = static_cast<uint8_t>(netFn + 1);
  response.lun = lun;
  response.cmd = answer[0];
  response.completionCode = answer[1];
  std::memcpy(response.data, answer + kAnswerHead, length - kAnswerHead);
  response.dataLength = static_cast<uint32_t>(length - kAnswerHead);
  return TransportResult::Ok;
}

namespace {

TransportResult SelectLan(Bmc& bmc, const LanParams& params, bool cipherGiven, const Lan::FallbackNotice& notice,
                          std::string* why) {
  std::unique_ptr<LanSession> session = NewLanSession();
  if (!session) {
    if (why) *why = "built without IPMI LAN";
    return TransportResult::LanFailed;
  }
  auto lan = std::make_unique<Lan>(std::move(session), params);
  if (TransportResult r = lan->Open(cipherGiven, notice); r != TransportResult::Ok) {
    // The text is taken while lan still owns the session; returning destroys both.
    if (why) *why = lan->LastErrorText();
    return r;
  }
  bmc.SetInterface(std::move(lan));
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnApp;
  request.cmd = kCmdGetDeviceId;
  IpmiResponse response{};
  TransportResult r = bmc.Transact(request, response);
  if (r != TransportResult::Ok) {
    // The session opened but carries nothing: the BMC stays, as a KCS
    // interface whose Device ID fails does, and the SEL commands fail.
    return r;
  }
  // An answer of four data bytes or fewer has no version byte and sets version 0.
  bmc.SetIpmiVersion(VersionFromDeviceId(response.dataLength > kVersionByte ? response.data[kVersionByte] : 0));
  return TransportResult::Ok;
}

}  // namespace

TransportResult BmcSelectLan(Bmc& bmc, const LanParams& params, bool cipherGiven, const Lan::FallbackNotice& notice,
                             std::string* why) {
  TransportResult result = TransportResult::LanFailed;
  // SelectLan may have installed its Lan before MemTry reports failure, so the interface is
  // removed here.
  if (!MemTry([&] { result = SelectLan(bmc, params, cipherGiven, notice, why); })) {
    bmc.SetInterface(nullptr);
    return TransportResult::LanFailed;
  }
  return result;
}
