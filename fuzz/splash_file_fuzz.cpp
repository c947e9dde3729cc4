// The splash file: loaded, drawn, and shown as the start-up shows it (the
// wait passes at once on the virtual clock).
#include "base/wide.h"
#include "fuzz_support.h"
#include "res/splash_file.h"
#include "ui/splash.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseMemoryScreen(100);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = WideFromNarrow(FuzzWriteFile("zavavad.sph", data, size));
  std::vector<uint8_t> cells;
  uint8_t colour = 0;
  uint16_t width = 0, height = 0;
  if (SplashLoad(path.c_str(), &cells, &colour, &width, &height) == kSplashOk) {
    FUZZ_CHECK(cells.size() >= static_cast<size_t>(width) * height * kSplashCellBytes);
    SplashDraw(cells, colour, width, height);
  }
  // A picture bigger than the screen draws only what is inside it.
  SplashDraw(std::vector<uint8_t>(data, data + size), 0x1F, static_cast<uint16_t>(size % 300),
             static_cast<uint16_t>(size % 70));
  ShowSplash(path.c_str());
  return 0;
}
