// Kestrix: reads, shows, saves and clears the IPMI System Event Log.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/fleet.h"
#include "app/remote_bmc.h"
#include "app/remote_options.h"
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

// The interface KESTRIX_INTERFACE names (driver, kcs or ssif), else the
// usual order.
InterfaceChoice InterfaceFromEnvironment() {
  const char* value = std::getenv("KESTRIX_INTERFACE");
  InterfaceChoice choice;
  if (!InterfaceChoiceFromText(value, &choice))
    WriteDiagnostic(std::string("kestrix: KESTRIX_INTERFACE=") + value +
                    " is not driver, kcs or ssif; the interface is chosen as usual\n");
  return choice;
}

}  // namespace

int main(int argc, char** argv) {
  // With FILE "-" standard output carries the saved form: every message goes
  // to standard error.
  if (CommandLineNamesStandardOutput(argc - 1, argv + 1)) SetStdOut(&ProcessStdErr());
  if (SimInstallFromEnvironment() < 0) return ToInt(ExitCode::Other);
  ArmAllocationFailure();

  AppState app;
  ErrorCode result = AppStartup(&app);
  if (result != kOk) {
    ReportStartupError(result, &app);
    AppRelease(&app);
    return ToInt(ExitCodeFromError(result));
  }

  Bmc bmc;
  bmc.SetCommandMismatchSink(ReportCommandMismatch);
  app.bmc = &bmc;
  // The BMC is looked for only by the runs that need it: the usage text and
  // a bad command line leave the hardware and the driver alone. A missing
  // BMC shows later, in the SEL commands' own codes.
  const auto selectBmc = [&bmc, &app]() -> ErrorCode {
    if (RemoteRun(&app.options)) return RemoteBmcSelect(&app, bmc);
    BmcSelectInterface(bmc, InterfaceFromEnvironment());
    return kOk;
  };

  result = ParseCommandLine(argc - 1, argv + 1, &app.options);
  if (app.options.version) {
    SetStdOut(nullptr);  // on standard output, whatever else the command line holds
    result = RunBatch(&app);  // its own lines, no title; no hardware
  } else if (app.options.batch) {
    ScreenSetColor(Colors::kScreen);
    ConsolePrintf(u"%s\n%s\n\n", Str(S::ProgramIdentification), Str(S::ProgramSubtitle));
    if (result != kOk) {
      ReportError(result, &app);
      ConsolePrintf(u"%s\n", Str(S::UsageText));
    } else {
      if (app.options.hostsGiven && !app.options.help) {
        result = RunFleet(&app);  // every host its own session
      } else {
        if (!app.options.help) {
          ConsoleFlush();  // the title before any line about the BMC
          result = selectBmc();
        }
        if (result == kOk) result = RunBatch(&app);
        else ReportError(result, &app);
      }
    }
  } else {
    result = selectBmc();
    if (result == kOk) {
      result = RunInteractive(&app);
    } else {
      app.options.batch = 1;  // nothing was shown yet: the console form
      ReportError(result, &app);
    }
  }
  ConsoleFlush();
  AppRelease(&app);
  return ToInt(ExitCodeFromError(result));
}
