// The options of remote BMCs: /host H[:PORT], /hosts FILE, /user U,
// /password-file F, /cipher N, /priv user|operator|admin, /timeout MS,
// /workaround LIST, /parallel N; and the session settings they give.
#pragma once
#include <string>

#include "app/app_state.h"
#include "platform/lan_session.h"

// Command-line results of these options (exit code 5 but for
// kErrLanNotBuilt, 8).
inline constexpr ErrorCode kErrOptionValue = -1401;          // badOption, badValue
inline constexpr ErrorCode kErrOptionMissingValue = -1402;   // badOption
inline constexpr ErrorCode kErrPasswordOnCommandLine = -1403;
inline constexpr ErrorCode kErrPasswordFileRefused = -1404;  // passwordFile
inline constexpr ErrorCode kErrPasswordFileUnreadable = -1405;
inline constexpr ErrorCode kErrLanNotBuilt = -1406;
inline constexpr ErrorCode kErrFleetNeedsSave = -1407;

inline constexpr uint32_t kDefaultParallel = 32;
inline constexpr uint32_t kMaxParallel = 1024;
inline constexpr uint32_t kDefaultLanTimeoutMs = 5000;
inline constexpr uint32_t kLanRetransmitMs = 500;

void RemoteOptionsReset(CommandLineOptions* options);
// At argv[0], an option: 0 when it is none of these; else how many
// arguments it took (1 or 2), or a negative result.
int RemoteOptionParse(int argc, const char* const* argv, CommandLineOptions* options);
// The rules between these and the other options, after the whole line.
ErrorCode RemoteOptionsCheck(const CommandLineOptions* options);

// Whether the run goes to a remote BMC (or a fleet of them).
inline bool RemoteRun(const CommandLineOptions* options) { return options->hostGiven || options->hostsGiven; }

// "host" or "host:port" as the library takes it; false for an empty host
// or a port outside 1..65535. A host with more than one ':' (an IPv6
// address) carries its port only in brackets ("[::1]:623").
bool HostPortValid(const std::string& text);

// The session settings for a remote run, without host and password.
LanParams RemoteSessionParams(const CommandLineOptions* options);
// The password: the file's first line when `passwordFile` is given, else
// IPMI_PASSWORD, else empty. 0 or kErrPasswordFile*.
ErrorCode RemotePassword(const char* passwordFile, std::string* password);

// "user", "operator", "admin".
const char* PrivilegeName(LanPrivilege privilege);
