/*
 * Parses and checks the options for remote BMCs and turns them into session settings.
 * RemoteOptionParse is called at each argument and stores accepted values in CommandLineOptions,
 * where zero or an empty string mostly means "not given"; RemoteOptionsCheck then judges
 * combinations, which needs the whole line. RemoteSessionParams and RemotePassword later read the
 * stored values and fill in the defaults. RemoteOptionsReset has to run before parsing, since the
 * later steps rely on those zeros.
 */
#include "app/remote_options.h"

#include <cstdlib>
#include <cstring>

#include "base/wide.h"
#include "platform/secret_file.h"

namespace {

enum class Value { Host, Hosts, User, PasswordFile, Cipher, Priv, Timeout, Workaround, Parallel };

struct RemoteOption {
  const char* name;
  Value value;
};

constexpr RemoteOption kRemoteOptions[] = {
    {"host", Value::Host},       {"hosts", Value::Hosts},     {"user", Value::User},
    {"password-file", Value::PasswordFile},                   {"cipher", Value::Cipher},
    {"priv", Value::Priv},       {"timeout", Value::Timeout}, {"workaround", Value::Workaround},
    {"parallel", Value::Parallel},
};

// Options that would put a password on the command line, where every user
// of the machine can read it.
constexpr const char* kPasswordOptions[] = {"password", "pass", "p"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The loop stops at the end of the shorter text, so the final comparison is true only when both
// ended together: "pass" does not match "password".
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return *a == *b;
}

// Accepts plain decimal digits only, with no sign or spaces, and leaves *out alone on failure. The
// limit of nine digits keeps the value at 999999999 or less, which fits a 32-bit unsigned long, so
// strtoul cannot overflow. Leading zeros count towards the nine.
bool Number(const char* text, unsigned long low, unsigned long high, unsigned long* out) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  if (std::strlen(text) > 9) return false;
  const unsigned long n = std::strtoul(text, nullptr, 10);
  if (n < low || n > high) return false;
  *out = n;
  return true;
}

// Refuses a text that does not fit together with its terminator instead of cutting it; the
// destination is then unchanged. A 16-byte text needs a size of at least 17.
bool Copy(char* to, size_t size, const char* text) {
  const size_t n = std::strlen(text);
  if (n >= size) return false;
  std::memcpy(to, text, n + 1);
  return true;
}

int BadValue(CommandLineOptions* options, const char* option, const char* value) {
  WideFromNarrow(options->badOption, kTextUnits, option);
  WideFromNarrow(options->badValue, kTextUnits, value);
  return kErrOptionValue;
}

bool PortValid(const std::string& digits) {
  unsigned long port = 0;
  return Number(digits.c_str(), 1, 65535, &port);
}

}  // namespace

void RemoteOptionsReset(CommandLineOptions* options) {
  options->host[0] = options->user[0] = options->passwordFile[0] = options->hostsFile[0] = 0;
  options->workarounds[0] = 0;
  options->badValue[0] = 0;
  options->hostGiven = options->hostsGiven = options->cipherGiven = 0;
  options->cipher = 0;
  options->privilege = 0;
  options->timeoutMs = 0;
  options->parallel = 0;
}

// Checks the form only; no name is looked up. The cast to unsigned char lets bytes from 0x80 up
// pass, where a signed char would make them negative and fail the test against the space.
bool HostPortValid(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  if (text[0] == '[') {
    const size_t close = text.find(']');
    // "[]" has its closing bracket at 1 and is refused as an empty address. For "[::1]:623" close
    // is 4, the colon is at 5 and the port starts at 6. With "[::1]:" the port is the empty
    // string, which Number refuses.
    if (close == std::string::npos || close == 1) return false;
    if (close + 1 == text.size()) return true;
    return text[close + 1] == ':' && PortValid(text.substr(close + 2));
  }
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return true;
  if (text.find(':', colon + 1) != std::string::npos) return true;  // an IPv6 address
  // One colon separates host and port: "bmc:623" passes, while ":623", "bmc:" and "bmc:70000" do
  // not.
  return colon > 0 && PortValid(text.substr(colon + 1));
}

int RemoteOptionParse(int argc, const char* const* argv, CommandLineOptions* options) {
  const char* arg = argv[0];
  const char* name = arg + 1;
  // Looked up before the table and before the check for a value, so the run is refused even when
  // no password follows, and the value is not copied into the options.
  for (const char* p : kPasswordOptions)
    if (EqualsIgnoringCase(name, p)) return kErrPasswordOnCommandLine;
  const RemoteOption* option = nullptr;
  for (const RemoteOption& o : kRemoteOptions)
    if (EqualsIgnoringCase(name, o.name)) option = &o;
  if (!option) return 0;
  if (argc < 2) {
    WideFromNarrow(options->badOption, kTextUnits, arg);
    return kErrOptionMissingValue;
  }
  const char* value = argv[1];
  unsigned long n = 0;
  // Each case validates before it sets its flag or number, and a repeated option replaces the
  // earlier value.
  switch (option->value) {
    case Value::Host:
      if (!HostPortValid(value) || !Copy(options->host, sizeof options->host, value))
        return BadValue(options, arg, value);
      options->hostGiven = 1;
      break;
    case Value::Hosts:
      if (!*value || !Copy(options->hostsFile, sizeof options->hostsFile, value)) return BadValue(options, arg, value);
      options->hostsGiven = 1;
      break;
    case Value::User:
      // IPMI 2.0 user names have at most 16 bytes.
      if (std::strlen(value) > 16 || !Copy(options->user, sizeof options->user, value))
        return BadValue(options, arg, value);
      break;
    case Value::PasswordFile:
      if (!*value || !Copy(options->passwordFile, sizeof options->passwordFile, value))
        return BadValue(options, arg, value);
      break;
    case Value::Cipher:
      if (!Number(value, 0, 255, &n)) return BadValue(options, arg, value);
      options->cipher = static_cast<uint8_t>(n);
      // Suite 0 is an accepted value, so cipher alone cannot show whether the option was given;
      // the flag does.
      options->cipherGiven = 1;
      break;
    case Value::Priv:
      if (EqualsIgnoringCase(value, "user")) options->privilege = static_cast<uint8_t>(LanPrivilege::User);
      else if (EqualsIgnoringCase(value, "operator")) options->privilege = static_cast<uint8_t>(LanPrivilege::Operator);
      else if (EqualsIgnoringCase(value, "admin")) options->privilege = static_cast<uint8_t>(LanPrivilege::Admin);
      else return BadValue(options, arg, value);
      break;
    case Value::Timeout:
      if (!Number(value, 100, 3600000, &n)) return BadValue(options, arg, value);
      options->timeoutMs = static_cast<uint32_t>(n);
      break;
    case Value::Workaround: {
      uint32_t flags = 0;
      std::string bad;
      // The flags are parsed here only to validate the list. The text is what is stored, and
      // RemoteSessionParams parses it again.
      if (!LanWorkaroundFlags(value, &flags, &bad) || !Copy(options->workarounds, sizeof options->workarounds, value))
        return BadValue(options, arg, value);
      break;
    }
    case Value::Parallel:
      if (!Number(value, 1, kMaxParallel, &n)) return BadValue(options, arg, value);
      options->parallel = static_cast<uint32_t>(n);
      break;
  }
  return 2;
}

// Without a hosts file there is nothing more to check. With one, the run must save, must not
// clear, and must name its output: "-" is accepted only with JSON, and any other name must end in
// '/', so "logs/" passes and "logs" is refused.
ErrorCode RemoteOptionsCheck(const CommandLineOptions* options) {
  if (options->hostGiven && options->hostsGiven) return kErrBadCombination;
  if (!options->hostsGiven) return kOk;
  // A fleet writes JSON lines to standard output, or one file per host into
  // a directory.
  if (options->clear || !options->save || !options->fileNameGiven) return kErrFleetNeedsSave;
  const size_t n = std::strlen(options->fileName8);
  const bool toStdout = std::strcmp(options->fileName8, "-") == 0;
  const bool toDirectory = n > 0 && options->fileName8[n - 1] == '/';
  if (toStdout ? !options->json : !toDirectory) return kErrFleetNeedsSave;
  return kOk;
}

// Fills in everything but the password, which RemotePassword supplies. Without an explicit
// privilege, a run that clears the SEL asks for Operator and all others for User.
LanParams RemoteSessionParams(const CommandLineOptions* options) {
  LanParams params;
  params.host = options->host;
  params.user = options->user;
  if (options->privilege) params.privilege = static_cast<LanPrivilege>(options->privilege);
  else params.privilege = options->clear ? LanPrivilege::Operator : LanPrivilege::User;
  params.cipherSuite = options->cipherGiven ? options->cipher : 17;
  params.sessionTimeoutMs = options->timeoutMs ? options->timeoutMs : kDefaultLanTimeoutMs;
  // The retransmit interval is at most half the session timeout, so a short timeout still leaves
  // room for a second try: 5000 ms gives 500, while 600 ms gives 300.
  params.retransmitMs = params.sessionTimeoutMs / 2 < kLanRetransmitMs ? params.sessionTimeoutMs / 2 : kLanRetransmitMs;
  uint32_t flags = 0;
  LanWorkaroundFlags(options->workarounds, &flags, nullptr);
  params.workarounds = flags;
  return params;
}

// A given file settles the matter: when it is refused or unreadable, its error is returned and
// IPMI_PASSWORD is not tried in its place. The old content of *password is cleared first, so with
// neither source it ends up empty.
ErrorCode RemotePassword(const char* passwordFile, std::string* password) {
  password->clear();
  if (passwordFile && *passwordFile) {
    switch (ReadSecretFile(passwordFile, password)) {
      case SecretFileResult::Ok: return kOk;
      case SecretFileResult::Refused: return kErrPasswordFileRefused;
      case SecretFileResult::Unreadable: return kErrPasswordFileUnreadable;
    }
  }
  if (const char* env = std::getenv("IPMI_PASSWORD")) *password = env;
  return kOk;
}

const char* PrivilegeName(LanPrivilege privilege) {
  switch (privilege) {
    case LanPrivilege::User: return "user";
    case LanPrivilege::Operator: return "operator";
    case LanPrivilege::Admin: return "admin";
  }
  return "user";
}
