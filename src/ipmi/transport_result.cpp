#include "ipmi/transport_result.h"

ErrorCode TransportErrorCode(TransportResult result) {
  switch (result) {
    case TransportResult::Ok: return kOk;
    case TransportResult::NoInterface: return kErrNoInterface;
    case TransportResult::BridgeRefused: return kErrBridgeRefused;
    case TransportResult::WrongCommand: return kErrWrongCommand;
    case TransportResult::LockBusy: return kErrExchangeLockBusy;
    case TransportResult::KcsInputFull: return kErrKcsInputFull;
    case TransportResult::KcsTimeout: return kErrKcsTimeout;
    case TransportResult::KcsWrongState: return kErrKcsWrongState;
    case TransportResult::KcsOverflow: return kErrKcsOverflow;
    case TransportResult::KcsShortFrame: return kErrKcsShortFrame;
    case TransportResult::SsifFailed: return kErrSsifFailed;
    case TransportResult::DriverFailed: return kErrDriverFailed;
    case TransportResult::DriverTimeout: return kErrDriverTimeout;
    case TransportResult::DriverOverflow: return kErrDriverOverflow;
  }
  return kErrNoInterface;
}
