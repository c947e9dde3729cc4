/*
 * Translates each transport result into its error code with one switch that keeps no state. Ok
 * maps to kOk whatever the completion code in the response is, so that code has to be examined
 * separately.
 */
#include "ipmi/transport_result.h"

ErrorCode TransportErrorCode(TransportResult result) {
  switch (result) {
    case TransportResult::Ok: return kOk;
    case TransportResult::NoInterface: return kErrNoInterface;
    case TransportResult::BridgeRefused: return kErrBridgeRefused;
    case TransportResult::WrongCommand: return kErrWrongCommand;
    // The codes do not follow the order of the enumerators: LockBusy stands before KcsInputFull
    // but gives -407 against -401, so the mapping cannot be replaced by arithmetic on the enum
    // value.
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
    case TransportResult::LanBadUser: return kErrLanBadUser;
    case TransportResult::LanBadPassword: return kErrLanBadPassword;
    case TransportResult::LanPrivilege: return kErrLanPrivilege;
    case TransportResult::LanCipher: return kErrLanCipher;
    case TransportResult::LanConnectionTimeout: return kErrLanConnectionTimeout;
    case TransportResult::LanSessionTimeout: return kErrLanSessionTimeout;
    case TransportResult::LanBadHost: return kErrLanBadHost;
    case TransportResult::LanFailed: return kErrLanFailed;
    case TransportResult::LanShortAnswer: return kErrLanShortAnswer;
    case TransportResult::LanOverflow: return kErrLanOverflow;
  }
  // Reached only by a value that is no enumerator, such as a cast integer. Without a default
  // label, compilers that check switches can warn when a new enumerator has no case.
  return kErrNoInterface;
}
