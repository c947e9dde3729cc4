// LanSession on libfreeipmi (built with KESTRIX_HAVE_LAN), or no sessions.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/lan_session.h"

#if KESTRIX_HAVE_LAN
#include <freeipmi/freeipmi.h>
#endif

namespace {

// Null means the built-in choice. Atomic, so it can be replaced while another thread creates a
// session.
std::atomic<LanSessionFactory> g_factory{nullptr};

// Names must be written in lower case: EqualsIgnoringCase lowers only the user's text.
struct WorkaroundName {
  const char* name;
  uint32_t flag;
};

#if KESTRIX_HAVE_LAN
constexpr WorkaroundName kWorkarounds[] = {
    {"authcap", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_AUTHENTICATION_CAPABILITIES},
    {"intel20", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_INTEL_2_0_SESSION},
    {"supermicro20", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_SUPERMICRO_2_0_SESSION},
    {"sun20", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_SUN_2_0_SESSION},
    {"opensesspriv", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_OPEN_SESSION_PRIVILEGE},
    {"integritycheckvalue", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_NON_EMPTY_INTEGRITY_CHECK_VALUE},
    {"nochecksumcheck", IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_NO_CHECKSUM_CHECK},
};

// Folds the library's many codes into the few that callers tell apart; a code not listed becomes
// Failed.
LanError FromErrnum(int errnum) {
  switch (errnum) {
    case IPMI_ERR_SUCCESS: return LanError::None;
    case IPMI_ERR_USERNAME_INVALID: return LanError::BadUser;
    case IPMI_ERR_PASSWORD_INVALID:
    case IPMI_ERR_K_G_INVALID: return LanError::BadPassword;
    case IPMI_ERR_PRIVILEGE_LEVEL_INSUFFICIENT:
    case IPMI_ERR_PRIVILEGE_LEVEL_CANNOT_BE_OBTAINED: return LanError::Privilege;
    case IPMI_ERR_CIPHER_SUITE_ID_UNAVAILABLE:
    case IPMI_ERR_AUTHENTICATION_TYPE_UNAVAILABLE:
    case IPMI_ERR_IPMI_2_0_UNAVAILABLE: return LanError::Cipher;
    case IPMI_ERR_CONNECTION_TIMEOUT: return LanError::ConnectionTimeout;
    case IPMI_ERR_SESSION_TIMEOUT: return LanError::SessionTimeout;
    case IPMI_ERR_HOSTNAME_INVALID: return LanError::BadHost;
    default: return LanError::Failed;
  }
}

// The context is created by the first Open and kept across Close, so one object can open session
// after session. open_ says whether the context currently carries one; the commands refuse to run
// without it.
class FreeIpmiSession final : public LanSession {
 public:
  // The session is closed before the context it lives in is destroyed.
  ~FreeIpmiSession() override {
    Close();
    if (ctx_) ipmi_ctx_destroy(ctx_);
  }

  // Ends a session still open before starting the next. An empty user or password goes to the
  // library as null, and no K_g key is given. On failure open_ stays false and the object can be
  // opened again.
  LanError Open(const LanParams& params) override {
    Close();
    if (!ctx_) ctx_ = ipmi_ctx_create();
    if (!ctx_) return LanError::Failed;
    // The library reads the strings only during the call.
    const int r = ipmi_ctx_open_outofband_2_0(
        ctx_, params.host.c_str(), params.user.empty() ? nullptr : params.user.c_str(),
        params.password.empty() ? nullptr : params.password.c_str(), nullptr, 0,
        static_cast<uint8_t>(params.privilege), params.cipherSuite, params.sessionTimeoutMs, params.retransmitMs,
        params.workarounds, IPMI_FLAGS_DEFAULT);
    if (r < 0) {
      // An open-session answer with an error status: the BMC refused what
      // was offered, which with a cipher suite it lacks is the suite.
      const int errnum = ipmi_ctx_errnum(ctx_);
      lastError_ = ipmi_ctx_errormsg(ctx_);
      // Has to come before FromErrnum, which lists neither code and would answer Failed.
      if (errnum == IPMI_ERR_IPMI_ERROR || errnum == IPMI_ERR_BAD_RMCPPLUS_STATUS_CODE) return LanError::Cipher;
      return FromErrnum(errnum);
    }
    open_ = true;
    return LanError::None;
  }

  // Returns the number of answer bytes, or -1 with the reason in *error. Without an open session
  // it reports SessionTimeout, the same as for a session that was lost.
  int Raw(uint8_t lun, uint8_t netFn, const uint8_t* request, size_t requestLength, uint8_t* answer,
          size_t answerCapacity, LanError* error) override {
    if (!open_) return Fail(error, LanError::SessionTimeout);
    const int n = ipmi_cmd_raw(ctx_, lun, netFn, request, static_cast<unsigned>(requestLength), answer,
                               static_cast<unsigned>(answerCapacity));
    return n < 0 ? Fail(error, FromErrnum(ipmi_ctx_errnum(ctx_))) : n;
  }

  // Like Raw, but the request is passed on to the controller at rsAddr on the given channel.
  int RawIpmb(uint8_t channel, uint8_t rsAddr, uint8_t lun, uint8_t netFn, const uint8_t* request,
              size_t requestLength, uint8_t* answer, size_t answerCapacity, LanError* error) override {
    if (!open_) return Fail(error, LanError::SessionTimeout);
    const int n = ipmi_cmd_raw_ipmb(ctx_, channel, rsAddr, lun, netFn, request, static_cast<unsigned>(requestLength),
                                    answer, static_cast<unsigned>(answerCapacity));
    return n < 0 ? Fail(error, FromErrnum(ipmi_ctx_errnum(ctx_))) : n;
  }

  // May be called repeatedly: open_ lets only the first call reach the library. The context stays
  // for the next Open.
  void Close() override {
    if (open_) ipmi_ctx_close(ctx_);
    open_ = false;
  }

  // Text of the latest recorded failure; a later success does not clear it.
  std::string LastErrorText() const override { return lastError_; }

 private:
  // Shared failure exit of both commands. None is turned into Failed, so that -1 never comes with
  // an error that says all went well. `error` may be null.
  int Fail(LanError* error, LanError e) {
    if (ctx_) lastError_ = ipmi_ctx_errormsg(ctx_);
    if (error) *error = e == LanError::None ? LanError::Failed : e;
    return -1;
  }

  ipmi_ctx_t ctx_ = nullptr;
  bool open_ = false;
  std::string lastError_;
};
#else
// Without the library the same names are still accepted, each with a bit of its own, so a list is
// checked alike in both builds.
constexpr WorkaroundName kWorkarounds[] = {
    {"authcap", 1}, {"intel20", 2}, {"supermicro20", 4}, {"sun20", 8},
    {"opensesspriv", 16}, {"integritycheckvalue", 32}, {"nochecksumcheck", 64},
};
#endif

// Lowers ASCII letters of `a` only, independent of the locale: "Sun20" equals "sun20".
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// Tells what was built in; a factory set for sessions does not change it.
bool LanAvailable() { return KESTRIX_HAVE_LAN != 0; }

void LanLibraryInit() {
#if KESTRIX_HAVE_LAN
  // Further calls, from other threads too, do nothing once the library is initialised.
  static std::once_flag once;
  std::call_once(once, [] { ipmi_rmcpplus_init(); });
#endif
}

// The factory is loaded once into a local, so a change in between can't turn the tested pointer
// null before the call. Without factory and library the result is null.
std::unique_ptr<LanSession> NewLanSession() {
  if (LanSessionFactory factory = g_factory.load()) return factory();
#if KESTRIX_HAVE_LAN
  return std::make_unique<FreeIpmiSession>();
#else
  return nullptr;
#endif
}

void SetLanSessionFactory(LanSessionFactory factory) { g_factory.store(factory); }

// ORs together the flags of a comma-separated list. Blanks are not trimmed: "authcap, sun20" fails
// with " sun20" in *bad, while *flags already holds authcap. `bad` may be null.
bool LanWorkaroundFlags(const std::string& list, uint32_t* flags, std::string* bad) {
  *flags = 0;
  size_t start = 0;
  // The bound includes size() so that an empty list or a trailing comma yields one last empty
  // name, which is skipped. After the last name start is size() + 1, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(start, end - start);
    if (!name.empty()) {
      bool known = false;
      for (const WorkaroundName& w : kWorkarounds)
        if (EqualsIgnoringCase(name, w.name)) {
          *flags |= w.flag;
          known = true;
        }
      if (!known) {
        if (bad) *bad = name;
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}
