// One IPMI 2.0 (RMCP+) session with a BMC on the network: a session is
// opened with a user, a password, a privilege level and a cipher suite, and
// then carries raw requests, to the BMC or bridged to a controller on its
// IPMB. The library's own error numbers are turned into LanError here, once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class LanError : uint8_t {
  None,
  BadUser,            // the BMC knows no such user
  BadPassword,        // the password (or the key) is wrong
  Privilege,          // the user may not have the privilege level asked for
  Cipher,             // the BMC does not offer the cipher suite
  ConnectionTimeout,  // no answer while the session was being opened
  SessionTimeout,     // the session stopped answering
  BadHost,            // the host name cannot be resolved
  Failed,             // anything else the library reports
};

// Privilege levels as IPMI numbers them.
enum class LanPrivilege : uint8_t { User = 2, Operator = 3, Admin = 4 };

struct LanParams {
  std::string host;  // name or address, with ":PORT" when not 623
  std::string user;
  std::string password;
  LanPrivilege privilege = LanPrivilege::User;
  uint8_t cipherSuite = 17;
  uint32_t sessionTimeoutMs = 5000;
  uint32_t retransmitMs = 500;
  uint32_t workarounds = 0;  // LanWorkaroundFlags
};

class LanSession {
 public:
  virtual ~LanSession() = default;
  virtual LanError Open(const LanParams& params) = 0;
  // One request ([cmd, data...]) to the BMC; the answer ([cmd, completion
  // code, data...]) into `answer`. The answer's length, or -1 with *error
  // set.
  virtual int Raw(uint8_t lun, uint8_t netFn, const uint8_t* request, size_t requestLength, uint8_t* answer,
                  size_t answerCapacity, LanError* error) = 0;
  // The same, bridged by the BMC to `rsAddr` on IPMB channel `channel`.
  virtual int RawIpmb(uint8_t channel, uint8_t rsAddr, uint8_t lun, uint8_t netFn, const uint8_t* request,
                      size_t requestLength, uint8_t* answer, size_t answerCapacity, LanError* error) = 0;
  virtual void Close() = 0;
  // The library's own text for the last error (for diagnostics).
  virtual std::string LastErrorText() const = 0;
};

// False when the program was built without the LAN library.
bool LanAvailable();
// Prepares the library's RMCP+ code: once, before any thread opens a
// session. Safe to call again.
void LanLibraryInit();

// A session on the library, or null when built without it; a factory set
// by tests or a fuzz target takes its place while it is set.
std::unique_ptr<LanSession> NewLanSession();
using LanSessionFactory = std::unique_ptr<LanSession> (*)();
void SetLanSessionFactory(LanSessionFactory factory);

// The library's workaround flags for a comma-separated list of names
// (opensesspriv, authcap, intel20, supermicro20, sun20, integritycheckvalue,
// nochecksumcheck), in any case. False, with *bad the first unknown name,
// when a name is not known.
bool LanWorkaroundFlags(const std::string& list, uint32_t* flags, std::string* bad);
