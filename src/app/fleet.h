// Fleets: /hosts FILE with /save /json - or /save DIR/ reads the SEL of
// every host in parallel, one thread and one session per host at a time,
// /parallel N hosts at once.
#pragma once
#include <string>
#include <vector>

#include "app/app_state.h"

struct FleetHost {
  std::string host;          // host[:port]
  std::string user;          // empty: /user
  std::string passwordFile;  // empty: /password-file or IPMI_PASSWORD
  int line = 0;
};

struct HostsFileProblem {
  int line = 0;
  std::u16string text;
};

// The hosts of a hosts file: one "host[:port] [user] [password-file]" a
// line, '#' to the end of the line a comment, blank lines skipped, a host
// named again read once (its first line counts). Bad lines are left out with
// their problem. False when the file cannot be read.
bool ReadHostsFile(const char* path, std::vector<FleetHost>* hosts, std::vector<HostsFileProblem>* problems);

// The file name of a host's SEL in the directory: the host with every
// character but letters, digits, '.', '-' and '_' as '_', never "." or "..".
std::string FleetFileName(const std::string& host, const char* extension);

// The whole fleet run: 0 when every host was read, kErrSelRead (exit 3)
// when any failed; the usage and file errors of the command line besides.
ErrorCode RunFleet(AppState* app);
