// The run on a remote BMC (/host): the session opened once for the run, the
// host in the title row, and the texts of the session's failures.
#pragma once
#include <string>

#include "app/app_state.h"
#include "ipmi/bmc.h"
#include "ipmi/lan.h"

// Opens the session with the BMC /host names. A session that does not open
// is said on standard error (and in the viewer's first box); the SEL
// commands then fail with their own codes. Results: 0, or the password
// file's and the build's refusals (nothing was sent then).
ErrorCode RemoteBmcSelect(AppState* app, Bmc& bmc);

// What a failed session says, for `host`: the user, the password, the
// privilege level, the cipher suite, a time-out, ...
std::u16string LanFailureText(TransportResult result, const std::string& host, const LanParams& params,
                              const std::string& why);
// The line said when a dropped session was replaced.
std::u16string LanReconnectedText(const std::string& host);
// The cipher-suite notice of the default suite.
std::u16string LanFallbackText(const std::string& host, uint8_t asked, uint8_t taken);
