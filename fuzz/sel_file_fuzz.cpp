// A saved SEL file, text or hex, read as Open reads it; what it gives is
// shown as table lines and info lines, sorted by a column, and (when short)
// saved again and read back.
#include <unistd.h>

#include "app/app_state.h"
#include "app/table_view.h"
#include "fuzz_support.h"
#include "res/config.h"
#include "sel/info_text.h"
#include "sel/sel_file.h"
#include "sel/sel_sort.h"
#include "ui/window.h"

namespace {
TableLayout g_layout;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(FuzzScratchDir().c_str()) != 0) FuzzFail("chdir");  // no sel.ini: the default widths
  FuzzUseBuiltStrings();
  AppConfig config{};
  ConfigRead(&config);
  g_layout = ConfiguredLayout(config);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWriteFile("sel.txt", data, size);
  SelLog log;
  const ErrorCode result = ReadSelFile(path.c_str(), g_layout, &log, LoadProgress());
  FUZZ_CHECK(result == kOk || (result <= -5 && result >= -15));
  if (result != kOk && result != kErrBadSeparators) {
    FUZZ_CHECK(log.rows.empty());
    return 0;
  }
  FUZZ_CHECK(log.rows.size() <= 0xFFFF);
  FUZZ_CHECK(log.form == TableForm::Hex || log.layout.WidthSum() <= 250);
  Window window{};
  ShowInTable(log, &window);
  WindowClearLines(&window);
  if (!log.rows.empty()) {
    InfoWindowLines(log, log.rows.front());
    InfoWindowLines(log, log.rows.back());
  }
  // Sorting costs the most: one column per input.
  SortSelRows(&log, static_cast<SortColumn>(size % kColumnCount));
  if (log.rows.empty() || log.rows.size() > 64) return 0;
  const std::string copy = FuzzScratchDir() + "/copy.txt";
  FUZZ_CHECK(SaveSelFile(log, copy.c_str(), LoadProgress()) == kOk);
  SelLog again;
  ReadSelFile(copy.c_str(), g_layout, &again, LoadProgress());
  ::unlink(copy.c_str());
  return 0;
}
