#include "ipmi_harness.h"

#include "ipmi/sdr_commands.h"

#include <vector>

#include "fuzz_support.h"
#include "ipmi/bmc.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/sel_commands.h"
#include "platform/clock.h"
#include "sel/decoder.h"
#include "sel/sel_load.h"
#include "sel/sel_source.h"

namespace {

struct Answer {
  uint8_t cmd;
  TransportResult result;
  uint8_t completionCode;
  uint32_t dataLength;
  uint8_t firstByte;
};

// Passes every exchange on and keeps what came back.
class Recording : public SystemInterface {
 public:
  explicit Recording(std::unique_ptr<SystemInterface> inner, std::vector<Answer>* log)
      : inner_(std::move(inner)), log_(log) {}
  InterfaceKind Kind() const override { return inner_->Kind(); }
  bool DrivesRegisters() const override { return inner_->DrivesRegisters(); }
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override {
    const TransportResult r = inner_->Exchange(request, response);
    FUZZ_CHECK(r != TransportResult::Ok || response.dataLength <= sizeof response.data);
    log_->push_back({request.cmd, r, response.completionCode, response.dataLength, response.data[0]});
    return r;
  }

 private:
  std::unique_ptr<SystemInterface> inner_;
  std::vector<Answer>* log_;
};

// The last exchange of `cmd`: it must have been answered under completion
// code 0 with `length` bytes.
void ExpectAccepted(const std::vector<Answer>& log, uint8_t cmd, uint32_t length) {
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->cmd != cmd) continue;
    FUZZ_CHECK(it->result == TransportResult::Ok);
    FUZZ_CHECK(it->completionCode == kCcOk);
    FUZZ_CHECK(it->dataLength == length);
    return;
  }
  FuzzFail("a command succeeded without an exchange");
}

}  // namespace

void FuzzSelCommands(std::unique_ptr<SystemInterface> interface, const uint8_t* data, size_t size) {
  FuzzPorts ports(data, size);
  NoMemory memory;
  VirtualClock clock(kFuzzPollStepMs);
  SetPorts(&ports);
  SetMemory(&memory);
  SetSystemClock(&clock);
  RunSelCommands(std::move(interface));
  SetSystemClock(nullptr);
  SetMemory(nullptr);
  SetPorts(nullptr);
}

void RunSelCommands(std::unique_ptr<SystemInterface> interface) {
  std::vector<Answer> log;
  {
    Bmc bmc(std::make_unique<Recording>(std::move(interface), &log), 2);

    SelInfo info{};
    if (SelReadInfo(bmc, &info) == SelResult::Ok) ExpectAccepted(log, kCmdGetSelInfo, 14);

    uint16_t id = 0, next = 0;
    for (int i = 0; i < 6 && id != 0xFFFF; ++i) {
      SelRecord record{};
      log.clear();
      if (SelReadEntry(bmc, id, &next, &record) != SelResult::Ok) break;
      ExpectAccepted(log, kCmdGetSelEntry, 18);
      id = next;
    }

    log.clear();
    if (SelClearAll(bmc) == SelResult::Ok) {
      ExpectAccepted(log, kCmdReserveSel, 2);
      ExpectAccepted(log, kCmdClearSel, 1);
      FUZZ_CHECK(log.back().cmd == kCmdClearSel && log.back().firstByte == kEraseCompleted);
    }

    // A bridged Get Device ID: success only when Send Message was taken and
    // the last Get Message carried no error code.
    IpmiRequest request{};
    request.rsAddr = 0x2C;
    request.netFn = kNetFnApp;
    request.cmd = kCmdGetDeviceId;
    IpmiResponse response{};
    log.clear();
    if (bmc.Transact(request, response) == TransportResult::Ok) {
      for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->cmd == kCmdSendMessage) {
          FUZZ_CHECK(it->completionCode == kCcOk);
          break;
        }
      for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->cmd == kCmdGetMessage) {
          FUZZ_CHECK(it->result == TransportResult::Ok && it->completionCode == kCcOk);
          break;
        }
    }

    // The SDR read alone: whatever comes, it ends, and every record it
    // takes fits its header.
    {
      std::vector<SdrBytes> records;
      SdrFailure failure;
      if (SdrReadAll(bmc, &records, &failure))
        for (const SdrBytes& r : records) FUZZ_CHECK(r.size() >= kSdrHeaderSize && r.size() == kSdrHeaderSize + r[4]);
    }

    // The text load on top, with the SDR (no cache): whatever comes, a
    // result and rows within bounds.
    SdrOptions sdr;
    sdr.useCache = false;
    BmcSelSource source(bmc, sdr);
    Decoder decoder(true);
    TableLayout layout;
    layout.widths = {4, 19, 50, 146, 27};
    layout.lineWidth = 150;
    SelLog sel;
    LoadSelText(source, decoder, layout, &sel, LoadProgress());
    FUZZ_CHECK(sel.rows.size() <= static_cast<size_t>(sel.info.entryCount));
  }
}
