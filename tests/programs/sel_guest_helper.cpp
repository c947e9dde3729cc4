// Loads the SEL or reads a saved SEL file the way the program does, and
// prints the table lines, for the end-to-end and QEMU save tests. Runs on the
// simulated server named by KESTRIX_SIMULATE, or on the machine's BMC.
//
//   sel_guest_helper load [hex]      the lines of a text (or hex) load
//   sel_guest_helper readback FILE   the lines ReadSelFile makes of FILE
//
// Prints "rc=R lines=N" and then one line per table line, trailing blanks
// removed, the column separator shown as '|'.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/report.h"
#include "app/table_view.h"
#include "base/cp437.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "res/config.h"
#include "res/string_table.h"
#include "sel/sel_file.h"
#include "sel/sel_load.h"
#include "sim/sim.h"

namespace {

void PrintLines(const Window& window) {
  for (uint32_t i = 0; i < window.lineCount; ++i) {
    std::u16string line(window.lines->Line(i));
    while (!line.empty() && line.back() == u' ') line.pop_back();
    for (char16_t& u : line)
      if (u == kColumnSeparator) u = u'|';
    std::printf("%s\n", ConsoleUtf8(line).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s load [hex] | readback FILE\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  AppConfig config{};
  ConfigRead(&config);
  Bmc bmc;
  bmc.SetCommandMismatchSink(ReportCommandMismatch);
  if (StringFileOpen(config) != kOk) {
    std::fprintf(stderr, "cannot load the string file %s\n", config.stringFile);
    return 1;
  }

  const TableLayout layout = ConfiguredLayout(config);
  SelLog log;
  ErrorCode rc;
  if (command == "load") {
    if (SimInstallFromEnvironment() < 0) return 8;
    BmcSelectInterface(bmc);
    BmcSelSource source(bmc);
    Decoder decoder(true);  // with the SDR's names, as the program loads
    rc = argc > 2 && std::strcmp(argv[2], "hex") == 0
             ? LoadSelHex(source, layout, &log, LoadProgress())
             : LoadSelText(source, decoder, layout, &log, LoadProgress());
  } else if (command == "readback" && argc == 3) {
    rc = ReadSelFile(argv[2], layout, &log, LoadProgress());
  } else {
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
  }
  Window window{};
  ShowInTable(log, &window);
  std::printf("rc=%d lines=%zu\n", rc, log.rows.size());
  PrintLines(window);
  WindowClearLines(&window);
  ProgramStringsFree();
  return 0;
}
