// SSIF answers byte by byte: every read of the SMBus host controller's
// registers comes from the input, under the SEL commands, the bridge and the
// text load.
#include "fuzz_support.h"
#include "ipmi/smbus_ich.h"
#include "ipmi/ssif.h"
#include "ipmi_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSelCommands(std::make_unique<Ssif>(SmbusIch(0x1100)), data, size);
  return 0;
}
