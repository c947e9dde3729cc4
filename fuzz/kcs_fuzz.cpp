// KCS answers byte by byte: every read of the status and data registers (and
// of port 61h in the waits) comes from the input, under the SEL commands,
// the bridge and the text load.
#include "fuzz_support.h"
#include "ipmi/kcs.h"
#include "ipmi_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSelCommands(std::make_unique<Kcs>(), data, size);
  return 0;
}
