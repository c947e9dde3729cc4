// Kestrix: reads, shows, saves and clears the IPMI System Event Log.
#include <cstdlib>
#include <cstring>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/interactive.h"
#include "app/report.h"
#include "app/startup.h"
#include "base/mem.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "platform/console_print.h"
#include "platform/std_output.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sim/sim.h"
#include "ui/screen.h"

namespace {

// KESTRIX_FAIL_ALLOC=N makes the allocation N+1 of the start-up fail (tests).
void ArmAllocationFailure() {
  const char* value = std::getenv("KESTRIX_FAIL_ALLOC");
  if (!value || !*value) return;
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  if (*end == 0 && n >= 0) MemFailAfter(n);
}

}  // namespace

int main(int argc, char** argv) {
  // With FILE "-" standard output carries the saved form: every message goes
  // to standard error.
  if (CommandLineNamesStandardOutput(argc - 1, argv + 1)) SetStdOut(&ProcessStdErr());
  if (SimInstallFromEnvironment() < 0) return 8;
  ArmAllocationFailure();

  AppState app;
  ErrorCode result = AppStartup(&app);
  if (result != kOk) {
    ReportStartupError(result, &app);
    AppRelease(&app);
    return ExitCodeFromError(result);
  }

  Bmc bmc;
  bmc.SetCommandMismatchSink(ReportCommandMismatch);
  BmcSelectInterface(bmc);  // a missing BMC shows later, in the SEL commands' own codes
  app.bmc = &bmc;

  result = ParseCommandLine(argc - 1, argv + 1, app.options);
  if (app.options->batch) {
    ScreenSetColor(7);
    ConsolePrintf(u"%s\n%s\n\n", Str(S::ProgramIdentification), Str(S::ProgramSubtitle));
    if (result != kOk) {
      ReportError(result, &app);
      ConsolePrintf(u"%s\n", Str(S::UsageText));
    } else {
      result = RunBatch(&app);
    }
  } else {
    result = RunInteractive(&app);
  }
  ConsoleFlush();
  AppRelease(&app);
  return ExitCodeFromError(result);
}
