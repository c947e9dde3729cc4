/*
 * Sends IPMI requests through the system interface or, for other addresses, over the IPMB bridge.
 * An interface that drives registers needs the hardware lock, taken for one exchange or kept
 * across several while operations_ is above 0. The last BmcOperation to end releases a kept lock.
 */
#include "ipmi/bmc.h"

#include "platform/clock.h"
#include "platform/hw_lock.h"

void Bmc::SetInterface(std::unique_ptr<SystemInterface> interface) {
  interface_ = std::move(interface);
  ipmiVersion_ = 0;
}

// Values outside 1 to 63 become 1.
void Bmc::SetIpmbSequence(uint8_t sequence) { ipmbSequence_ = sequence >= 1 && sequence <= 63 ? sequence : 1; }

TransportResult Bmc::Transact(const IpmiRequest& request, IpmiResponse& response) {
  if (request.rsAddr == kBmcAddress || (interface_ && interface_->AddressesIpmb()))
    return SystemInterfaceTransact(request, response);
  return IpmbBridgeTransact(request, response, 0, request.rsAddr);
}

TransportResult Bmc::SystemInterfaceTransact(const IpmiRequest& request, IpmiResponse& response) {
  if (!interface_) return TransportResult::NoInterface;
  TransportResult result;
  if (!interface_->DrivesRegisters()) {
    result = interface_->Exchange(request, response);
  } else if (operations_ > 0) {
    if (!OperationLock()) return TransportResult::LockBusy;
    result = interface_->Exchange(request, response);
    // A failed exchange gives the lock up at once; the operation's next request takes it again.
    if (result != TransportResult::Ok) ReleaseLock();
  } else {
    // Outside an operation the guard covers this one exchange.
    HwLockGuard lock;
    if (!lock.held()) return TransportResult::LockBusy;
    result = interface_->Exchange(request, response);
  }
  if (result != TransportResult::Ok) return result;
  if (response.cmd != request.cmd) {
    if (mismatchSink_) mismatchSink_(request.cmd, response.cmd);
    return TransportResult::WrongCommand;
  }
  return TransportResult::Ok;
}

bool Bmc::OperationLock() {
  Clock& clock = SystemClock();
  // A long operation lets go after each slice and sleeps, so that others can get the lock. This
  // happens only between exchanges.
  if (lockHeld_ && clock.Milliseconds() - lockTakenMs_ >= kBmcLockSliceMs) {
    ReleaseLock();
    clock.SleepMs(kBmcLockYieldMs);
  }
  if (lockHeld_) return true;
  if (!HwLockAcquire()) return false;
  lockHeld_ = true;
  // The slice runs from the acquisition, not from the last use.
  lockTakenMs_ = clock.Milliseconds();
  return true;
}

void Bmc::ReleaseLock() {
  if (!lockHeld_) return;
  HwLockRelease();
  lockHeld_ = false;
}

BmcOperation::~BmcOperation() {
  if (bmc_ && --bmc_->operations_ == 0) bmc_->ReleaseLock();
}
