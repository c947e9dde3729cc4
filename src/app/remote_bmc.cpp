/*
 * Opens the LAN session for a run on a remote BMC and words what becomes of it. RemoteBmcSelect
 * combines the command line's session settings with the password and passes them to BmcSelectLan;
 * a cipher fallback or a later reconnect comes back through callbacks that write a diagnostic
 * line. A session that fails to open is not an error result here: its text is left on the Bmc as
 * the access refusal.
 */
#include "app/remote_bmc.h"

#include "app/main_window.h"
#include "app/remote_options.h"
#include "base/clean_text.h"
#include "base/cp437.h"
#include "base/wide.h"
#include "base/wide_format.h"
#include "ipmi/interface_select.h"
#include "platform/std_output.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/smbios.h"

namespace {

constexpr size_t kLineUnits = 512;

void Say(const std::u16string& line) { WriteDiagnostic("kestrix: " + ConsoleUtf8(line) + "\n"); }

}  // namespace

std::u16string LanFailureText(TransportResult result, const std::string& host, const LanParams& params,
                              const std::string& why) {
  // The host and the reason end up on a terminal, so both go through the control-character
  // cleaning first.
  const std::u16string h = WideFromNarrow(CleanedControls(host).c_str());
  const std::u16string w = WideFromNarrow(CleanedControls(why).c_str());
  char16_t text[kLineUnits];
  switch (result) {
    case TransportResult::LanBadUser: WideFormat(text, kLineUnits, Str(S::LanBadUser), h); break;
    case TransportResult::LanBadPassword: WideFormat(text, kLineUnits, Str(S::LanBadPassword), h); break;
    case TransportResult::LanPrivilege:
      WideFormat(text, kLineUnits, Str(S::LanPrivilege), h, PrivilegeName(params.privilege));
      break;
    case TransportResult::LanCipher:
      WideFormat(text, kLineUnits, Str(S::LanCipher), h, static_cast<int>(params.cipherSuite));
      break;
    case TransportResult::LanConnectionTimeout: WideFormat(text, kLineUnits, Str(S::LanConnectionTimeout), h); break;
    case TransportResult::LanSessionTimeout: WideFormat(text, kLineUnits, Str(S::LanSessionTimeout), h); break;
    case TransportResult::LanBadHost: WideFormat(text, kLineUnits, Str(S::LanBadHost), h); break;
    default:
      // Results without a text of their own show the given reason, or the transport's error number
      // when that reason is empty.
      WideFormat(text, kLineUnits, Str(S::LanFailed), h,
                 w.empty() ? WideFromNarrow(std::to_string(TransportErrorCode(result)).c_str()) : w);
      break;
  }
  return text;
}

std::u16string LanFallbackText(const std::string& host, uint8_t asked, uint8_t taken) {
  char16_t text[kLineUnits];
  WideFormat(text, kLineUnits, Str(S::LanCipherFallback), WideFromNarrow(CleanedControls(host).c_str()),
             static_cast<int>(asked), static_cast<int>(taken));
  return text;
}

std::u16string LanReconnectedText(const std::string& host) {
  char16_t text[kLineUnits];
  WideFormat(text, kLineUnits, Str(S::LanReconnected), WideFromNarrow(CleanedControls(host).c_str()));
  return text;
}

// The build check and the password come first, so an early return leaves the SMBIOS switch, the
// title row and bmc as they were.
ErrorCode RemoteBmcSelect(AppState* app, Bmc& bmc) {
  const CommandLineOptions* options = &app->options;
  if (!LanAvailable()) return kErrLanNotBuilt;
  LanParams params = RemoteSessionParams(options);
  if (ErrorCode e = RemotePassword(options->passwordFile, &params.password); e != kOk) return e;
  // This machine's SMBIOS tables do not describe the remote server.
  SmbiosReader::SetLocalTablesUsed(false);
  TitleBarSetHost(app, WideFromNarrow(CleanedControls(params.host).c_str()));
  LanLibraryInit();
  const std::string host = params.host;
  std::string why;
  const TransportResult r = BmcSelectLan(
      bmc, params, options->cipherGiven != 0,
      [&host](uint8_t asked, uint8_t taken) { Say(LanFallbackText(host, asked, taken)); }, &why);
  // The notice is stored in the Lan object and may run after this function has returned, so it
  // owns a copy of host. The cast gives null when the interface is not a Lan, and then no notice
  // is set.
  if (Lan* lan = dynamic_cast<Lan*>(bmc.Interface()))
    lan->SetReconnectNotice([host] { Say(LanReconnectedText(host)); });
  if (r != TransportResult::Ok) {
    const std::u16string text = LanFailureText(r, host, params, why);
    SetBmcAccessRefusal(bmc, ConsoleUtf8(text));
  }
  return kOk;
}
