// Results of one exchange with the BMC: the KCS and SSIF links, the kernel
// driver, the LAN session, the exchange lock, the IPMB bridge and the
// command check.
#pragma once
#include <cstdint>

#include "base/error_codes.h"

enum class TransportResult : uint8_t {
  Ok,             // the response record is filled (its completion code may be non-zero)
  NoInterface,    // no system interface selected, or none found
  BridgeRefused,  // Send Message NAKed (83h) on every attempt or answered another error code, or
                  // the last Get Message answered an error code
  WrongCommand,   // the response answers another command than the request
  LockBusy,       // another process kept the registers for the whole wait
  KcsInputFull,   // IBF never cleared before the write phase
  KcsTimeout,     // a wait inside a KCS phase timed out
  KcsWrongState,  // the KCS interface was in an unexpected state
  KcsOverflow,    // the BMC sent more than the 64-byte read buffer holds
  KcsShortFrame,  // a KCS response frame under 3 bytes
  SsifFailed,     // every SMBus attempt failed
  DriverFailed,    // the kernel driver refused the request, or its answer had no completion code
  DriverTimeout,   // the kernel driver brought no answer in time
  DriverOverflow,  // the driver's answer holds more than the 64-byte data buffer
  LanBadUser,            // the BMC on the network knows no such user
  LanBadPassword,        // it refused the password
  LanPrivilege,          // the user may not have the privilege level asked for
  LanCipher,             // it does not offer the cipher suite
  LanConnectionTimeout,  // no answer while the session was being opened
  LanSessionTimeout,     // the session stopped answering (and a new one did not help)
  LanBadHost,            // the host name cannot be resolved
  LanFailed,             // the session failed otherwise
  LanShortAnswer,        // an answer without a command and a completion code
  LanOverflow,           // an answer with more than the 64-byte data buffer
};

// Codes of the IPMI level.
inline constexpr ErrorCode kErrNoInterface = -400;
inline constexpr ErrorCode kErrBridgeRefused = -504;
inline constexpr ErrorCode kErrWrongCommand = -505;
// The link failures: negative and apart from every other code, so none of
// them can be read as an informational result.
inline constexpr ErrorCode kErrKcsInputFull = -401;
inline constexpr ErrorCode kErrKcsTimeout = -402;
inline constexpr ErrorCode kErrKcsWrongState = -403;
inline constexpr ErrorCode kErrKcsOverflow = -404;
inline constexpr ErrorCode kErrKcsShortFrame = -405;
inline constexpr ErrorCode kErrSsifFailed = -406;
inline constexpr ErrorCode kErrExchangeLockBusy = -407;
inline constexpr ErrorCode kErrDriverFailed = -408;
inline constexpr ErrorCode kErrDriverTimeout = -409;
inline constexpr ErrorCode kErrDriverOverflow = -410;
inline constexpr ErrorCode kErrLanBadUser = -411;
inline constexpr ErrorCode kErrLanBadPassword = -412;
inline constexpr ErrorCode kErrLanPrivilege = -413;
inline constexpr ErrorCode kErrLanCipher = -414;
inline constexpr ErrorCode kErrLanConnectionTimeout = -415;
inline constexpr ErrorCode kErrLanSessionTimeout = -416;
inline constexpr ErrorCode kErrLanBadHost = -417;
inline constexpr ErrorCode kErrLanFailed = -418;
inline constexpr ErrorCode kErrLanShortAnswer = -419;
inline constexpr ErrorCode kErrLanOverflow = -420;

// The one place a transport result becomes an ErrorCode.
ErrorCode TransportErrorCode(TransportResult result);
