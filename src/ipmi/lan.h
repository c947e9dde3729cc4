// A BMC on the network as the system interface: one IPMI 2.0 (RMCP+)
// session carries every request, to the BMC itself or, for another
// responder, bridged by the BMC to that address on its IPMB. No register of
// this machine is touched, so no exchange lock is taken.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ipmi/bmc.h"
#include "ipmi/system_interface.h"
#include "platform/lan_session.h"

// The suite asked for unless another is named, and the one taken instead
// when the BMC does not offer it.
inline constexpr uint8_t kLanDefaultCipher = 17;
inline constexpr uint8_t kLanFallbackCipher = 3;
// How many times a session that stopped answering is replaced by a new one
// during one operation (a load, a clear; a batch run is one).
inline constexpr int kLanReconnects = 1;

// The result of a session error of the library.
TransportResult LanResult(LanError error);

class Lan final : public SystemInterface {
 public:
  // Told (on the default suite only) that the BMC does not offer suite 17
  // and suite 3 is tried.
  using FallbackNotice = std::function<void(uint8_t asked, uint8_t taken)>;
  // Told when a session that stopped answering was replaced by a new one.
  using ReconnectNotice = std::function<void()>;

  Lan(std::unique_ptr<LanSession> session, LanParams params) : session_(std::move(session)), params_(std::move(params)) {}

  InterfaceKind Kind() const override { return InterfaceKind::Lan; }
  bool DrivesRegisters() const override { return false; }
  bool AddressesIpmb() const override { return true; }
  // A viewer left open for long may find its session closed by the BMC at
  // each reload: every operation may replace it once.
  void BeginOperation() override { reconnectsLeft_ = kLanReconnects; }
  // A session that times out is replaced once per operation and the request sent
  // again; an answer without a command and a completion code is
  // LanShortAnswer, one with more than 64 data bytes LanOverflow. On a
  // failure the response is left as it was.
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override;

  // Opens the session. When `cipherGiven` is false and the BMC does not
  // offer the default suite, the fallback suite is tried (and `notice`
  // told).
  TransportResult Open(bool cipherGiven, const FallbackNotice& notice = nullptr);
  const LanParams& Params() const { return params_; }
  void SetReconnectNotice(ReconnectNotice notice) { reconnectNotice_ = std::move(notice); }
  // The library's text for the last failure.
  std::string LastErrorText() const { return session_ ? session_->LastErrorText() : std::string(); }
  // The last exchange that failed in the session (Ok when none did): what
  // lies behind a SEL command's own failure code.
  TransportResult LastFailure() const { return lastFailure_; }

 private:
  std::unique_ptr<LanSession> session_;
  LanParams params_;
  TransportResult Failure(TransportResult result) { return lastFailure_ = result; }

  int reconnectsLeft_ = kLanReconnects;
  ReconnectNotice reconnectNotice_;
  TransportResult lastFailure_ = TransportResult::Ok;
};

// Puts a Lan for `params` on `bmc` and asks for the Device ID over it. A
// session that cannot be opened leaves `bmc` without an interface; `why`
// (may be null) then gets the library's text. LanFailed when the program
// was built without LAN.
TransportResult BmcSelectLan(Bmc& bmc, const LanParams& params, bool cipherGiven,
                             const Lan::FallbackNotice& notice = nullptr, std::string* why = nullptr);
