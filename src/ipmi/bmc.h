// The BMC as the program reaches it: the selected system interface, the
// IPMI version it reported, the IPMB sequence of bridged requests, and the
// exchange lock that keeps other processes off the registers: taken around
// each exchange, or once for a whole operation (BmcOperation).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ipmi/ipmi_types.h"
#include "ipmi/system_interface.h"
#include "ipmi/transport_result.h"

// An operation lets the exchange lock go between two of its exchanges once
// it has held the lock this long, and waits this long before it takes it
// again, so that another instance that waits for the registers (it polls the
// lock every few milliseconds) gets its turn. The longest hold is then this
// slice plus one exchange, whose waits the KCS and SSIF time-outs bound.
inline constexpr uint32_t kBmcLockSliceMs = 500;
inline constexpr uint32_t kBmcLockYieldMs = 20;

class Bmc {
 public:
  // Told when a response answers another command than the request; the
  // exchange then ends with WrongCommand.
  using CommandMismatchSink = std::function<void(uint8_t requestCmd, uint8_t responseCmd)>;

  // Without an interface every exchange ends at once with NoInterface.
  // Movable, not copyable.
  explicit Bmc(std::unique_ptr<SystemInterface> interface = nullptr, uint8_t ipmiVersion = 0)
      : interface_(std::move(interface)), ipmiVersion_(ipmiVersion) {}

  // The one entry for every command: a request for the BMC itself (rsAddr
  // 20h) goes over the system interface, any other through the IPMB bridge
  // (Send Message, then Get Message) on channel 0, or straight to an
  // interface that addresses the IPMB itself.
  TransportResult Transact(const IpmiRequest& request, IpmiResponse& response);
  // One request and its response over the system interface, under the
  // exchange lock; a response for another command is reported to the sink.
  TransportResult SystemInterfaceTransact(const IpmiRequest& request, IpmiResponse& response);

  bool HasInterface() const { return interface_ != nullptr; }
  InterfaceKind Kind() const { return interface_ ? interface_->Kind() : InterfaceKind::None; }
  SystemInterface* Interface() const { return interface_.get(); }
  // Replaces the interface (null: none); the IPMI version becomes unknown.
  void SetInterface(std::unique_ptr<SystemInterface> interface);

  // 0 unknown, 1 IPMI 1.5, 2 IPMI 2.0.
  uint8_t IpmiVersion() const { return ipmiVersion_; }
  void SetIpmiVersion(uint8_t version) { ipmiVersion_ = version; }

  // The sequence number of the next bridged request, 1..63.
  uint8_t IpmbSequence() const { return ipmbSequence_; }
  // A value outside 1..63 becomes 1.
  void SetIpmbSequence(uint8_t sequence);

  void SetCommandMismatchSink(CommandMismatchSink sink) { mismatchSink_ = std::move(sink); }

  // Why this BMC cannot be reached, as a reason without the program's name
  // or a line end ("no permission for /dev/ipmi0, ..."); empty when nothing
  // refused it. The interface selection (or the LAN session) sets it.
  const std::string& AccessRefusal() const { return refusal_; }
  void SetAccessRefusal(std::string reason) { refusal_ = std::move(reason); }

  // True while this Bmc holds the exchange lock between exchanges (inside
  // an operation).
  bool HoldsLock() const { return lockHeld_; }

 private:
  friend class BmcOperation;
  // The lock for the next exchange of an operation: kept, or let go for a
  // turn when the slice is over, or taken. False when another process kept
  // it for the whole bounded wait.
  bool OperationLock();
  void ReleaseLock();

  TransportResult IpmbBridgeTransact(const IpmiRequest& request, IpmiResponse& response, uint8_t channel,
                                     uint8_t targetAddress);
  TransportResult Bridge(const IpmiRequest& request, IpmiResponse& response, uint8_t channel,
                         uint8_t targetAddress);

  std::unique_ptr<SystemInterface> interface_;
  uint8_t ipmiVersion_ = 0;
  uint8_t ipmbSequence_ = 1;
  CommandMismatchSink mismatchSink_;
  std::string refusal_;
  int operations_ = 0;  // BmcOperation scopes open on this Bmc
  bool lockHeld_ = false;
  uint64_t lockTakenMs_ = 0;
};

// One operation on the BMC (a whole load of the SEL, a clear): its exchanges
// over the registers take the exchange lock once, at the first of them, and
// keep it until the scope ends, instead of taking and letting it go for each
// exchange. The lock is let go at once after an exchange that failed in the
// transport (a BMC that stopped answering must not keep other instances off
// longer than that exchange's time-outs), and for a turn once it has been
// held for kBmcLockSliceMs; the next exchange takes it again. Scopes nest; a
// null Bmc is no operation.
class BmcOperation {
 public:
  explicit BmcOperation(Bmc& bmc) : BmcOperation(&bmc) {}
  explicit BmcOperation(Bmc* bmc) : bmc_(bmc) {
    if (bmc_ && bmc_->operations_++ == 0 && bmc_->interface_) bmc_->interface_->BeginOperation();
  }
  ~BmcOperation();
  BmcOperation(const BmcOperation&) = delete;
  BmcOperation& operator=(const BmcOperation&) = delete;

 private:
  Bmc* bmc_;
};
