// The machine file of the simulated server: parsed, and when it parses the
// machine is built and answers the interface selection, the SEL information
// and the first entries.
#include <string>

#include "fuzz_support.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "ipmi/sel_commands.h"
#include "sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MachineSpec spec;
  std::string error;
  if (!MachineParse(text, "m", &spec, &error)) {
    FUZZ_CHECK(error.rfind("m:", 0) == 0);
    return 0;
  }
  std::unique_ptr<SimMachine> machine = SimMachineFromText(text, &error);
  FUZZ_CHECK(machine != nullptr);
  machine->Install();
  Bmc bmc;
  // A machine that never answers only times out (each wait a few thousand
  // polls); one exchange shows that.
  if (BmcSelectInterface(bmc) == TransportResult::Ok && !spec.stuck && spec.silentAfter == 0) {
    SelInfo info{};
    SelReadInfo(bmc, &info);
    uint16_t id = 0, next = 0;
    for (int i = 0; i < 8 && id != 0xFFFF; ++i) {
      SelRecord record{};
      if (SelReadEntry(bmc, id, &next, &record) != SelResult::Ok) break;
      id = next;
    }
    if (spec.erasePolls < 4) SelClearAll(bmc);
  }
  machine->Uninstall();
  return 0;
}
