#include "app/batch.h"

#include <new>

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/report.h"
#include "base/clean_text.h"
#include "base/cp437.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "ipmi/bmc.h"
#include "ipmi/built_in_interfaces.h"
#include "ipmi/sel_commands.h"
#include "platform/console_print.h"
#include "platform/path_probe.h"
#include "platform/service.h"
#include "platform/std_output.h"
#include "platform/stdin_key.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "app/table_view.h"
#include "app/watch.h"
#include "sel/sel_file.h"
#include "sel/sel_json.h"
#include "sel/sel_load.h"

namespace {

// What a flow ended with, and whether it has said so itself.
struct FlowResult {
  ErrorCode code;
  bool reported = false;
};

// A line for whoever runs the script: standard error, beside the saved form
// or the messages on standard output.
void ErrorLine(const std::u16string& text) {
  const std::string bytes = ConsoleUtf8(text + u"\n");
  ConsoleFlush();
  ProcessStdErr().Write(bytes.data(), bytes.size());
}

// The file name as given, for a line on standard error.
std::u16string ShownFileName(const AppState* app) {
  return CleanedControls(std::u16string_view(app->options.fileName));
}

// After a text save: how many records the text form left out, by kind.
void SayWhatTheTextLeftOut(const SkipCounts& skipped) {
  const auto say = [](int32_t count, uint32_t one, uint32_t many) {
    if (count == 1) ErrorLine(Str(one));
    if (count > 1) ErrorLine(WideFormatString(Str(many), count));
  };
  if (skipped.unknownType && skipped.unknownRevision) {
    ErrorLine(WideFormatString(Str(S::BatchSkippedBoth), skipped.unknownType + skipped.unknownRevision,
                               skipped.unknownType, skipped.unknownRevision));
    return;
  }
  say(skipped.unknownType, S::BatchSkippedType, S::BatchSkippedTypes);
  say(skipped.unknownRevision, S::BatchSkippedRevision, S::BatchSkippedRevisions);
}

ErrorCode RunVersion() {
  std::u16string interfaces;
  for (const std::string& name : BuiltInInterfaces()) {
    if (!interfaces.empty()) interfaces += u", ";
    interfaces += WideFromNarrow(name.c_str());
  }
  ConsolePrintf(u"%s\n", WideFormatString(Str(S::VersionProgram), KESTRIX_VERSION_TEXT));
  ConsolePrintf(u"%s\n", WideFormatString(Str(S::VersionInterfaces), interfaces));
  ConsolePrintf(u"%s\n", Str(S::VersionLicense));
  return kOk;
}

ErrorCode RunHelp() {
  ConsolePrintf(u"%s\n", Str(S::UsageText));
  return kOk;
}

ErrorCode RunClear(AppState* app) {
  ConsolePrintf(u"%s\n", Str(S::ClearingSel));
  ConsoleFlush();
  bool cleared = false;
  if (app->bmc) {
    const BmcOperation operation(*app->bmc);  // the whole erase under one hold of the lock
    cleared = SelClearAll(*app->bmc) == SelResult::Ok;
  }
  if (!cleared) return kErrSelClear;
  ConsolePrintf(u"\n%s\n\n", Str(S::SelCleared));
  return kOk;
}

// The records the load read, for the JSON form (which lists those the text
// load leaves out too).
using RecordChain = std::span<const SelRecord>;

ErrorCode SaveAndAnnounce(AppState* app, RecordChain chain, const char16_t* pattern) {
  const char* path = app->options.fileName8;
  ErrorCode e = app->options.json ? SaveSelJsonFile(app->log, chain, path)
                                   : SaveSelFile(app->log, path, LoadProgress());
  if (e != kOk) return e;
  ConsolePrintf(pattern, Str(S::SelSaved));
  if (!app->options.json) SayWhatTheTextLeftOut(app->log.skipped);
  return e;
}

// FILE "-": the saved form to standard output (the messages are on
// standard error by now).
ErrorCode SaveToStandardOutput(AppState* app, RecordChain chain) {
  const SelOutput output = [](std::string_view bytes) { return StandardOutputWrite(bytes); };
  ErrorCode e = app->options.json ? WriteSelJson(app->log, chain, output)
                                   : WriteSelFile(app->log, output, LoadProgress());
  if (e != kOk) return e;
  ConsolePrintf(u"\n%s\n\n", Str(S::SelSaved));
  if (!app->options.json) SayWhatTheTextLeftOut(app->log.skipped);
  return e;
}

// End of input at a terminal: Ctrl-D, which the key read passes on as it is.
constexpr int kEndOfTransmission = 0x04;

FlowResult NotOverwritten(AppState* app) {
  ErrorLine(WideFormatString(Str(S::BatchNoAnswer), ShownFileName(app)));
  return {kErrNotOverwritten, true};
}

FlowResult RunSave(AppState* app) {
  ConsolePrintf(u"%s\n", Str(S::ReadingSel));
  ConsoleFlush();
  const bool readSdr = !app->options.noSdr && !app->options.hex;
  SdrOptions sdr;
  sdr.read = readSdr;
  BmcSelSource bmcSource(app->bmc, sdr);
  RecordingSelSource recording(bmcSource);
  SelSource& source = app->options.json ? static_cast<SelSource&>(recording) : bmcSource;
  Decoder decoder(readSdr);
  const TableLayout layout = ConfiguredLayout(app->config);
  ErrorCode loaded;
  {
    // Ctrl-C or SIGTERM ends the load at its next exchange: the BMC's
    // interface is left between two messages, and nothing is written.
    const StopSignalScope stopSignals;
    const LoadStop stop = [] { return ServiceStopRequested(); };
    const BmcOperation operation(app->bmc);  // every read of the load under one hold of the lock
    loaded = app->options.hex ? LoadSelHex(source, layout, &app->log, LoadProgress(), stop)
                               : LoadSelText(source, decoder, layout, &app->log, LoadProgress(), stop);
  }
  const RecordChain chain = recording.Records();
  ErrorCode result = loaded;
  // An empty SEL is a healthy server's answer, not a failed read: nothing
  // is written, in any form, and the exit code says "empty".
  if (loaded == kInfoSelEmpty) return {kInfoSelEmpty};
  if (loaded < 0 || app->log.rows.empty()) return {kErrSelRead};
  // Missing sensor names never fail the load: one line on standard error.
  if (!app->log.sensorNote.empty()) WriteDiagnostic(ConsoleUtf8(app->log.sensorNote) + "\n");

  ConsolePrintf(u"%s\n", Str(S::SavingSel));
  app->textMode = app->options.hex ? 0 : 1;
  if (IsStandardOutputName(app->options.fileName8)) return {SaveToStandardOutput(app, chain)};
  // The checks look at the name that is written (fileName8, whole), not at
  // fileName, the display form cut to 256 units.
  const std::u16string target = WideFromNarrow(app->options.fileName8);

  // No file is written under a name Linux cannot hold: a clean load must
  // not end in success then, so it reports the file as not created.
  const PathNameProblem problem =
      app->options.fileNameTooLong ? PathNameProblem::PathTooLong : CheckPathName(target);
  if (problem != PathNameProblem::None) {
    ConsolePrintf(u"\n%s\n\n", PathNameProblemText(problem).c_str());
    return {result != kOk ? result : kErrFileOpen};
  }
  if (TargetMediumWritable(target.c_str()) != ProbeResult::Ok) {
    ConsolePrintf(u"\n");
    return {kErrDriveNotWritable};
  }
  if (FileExists(target.c_str()) != ProbeResult::Ok)
    return {SaveAndAnnounce(app, chain, u"\n%s\n\n")};

  // /y stands for a yes typed at the terminal; the writer refuses what it
  // refuses after a typed yes (devices, FIFOs, other users' links).
  if (app->options.yes) return {SaveAndAnnounce(app, chain, u"\n%s\n\n")};
  // Nobody to answer: the file stays and the exit code says it was not
  // written, so that "save && clear" never clears an unsaved SEL.
  if (!StdinIsTerminal()) return NotOverwritten(app);

  ConsolePrintf(u"\n%s", Str(S::BatchOverwriteQuestion));
  ConsoleFlush();
  int key = ReadStdinKey();  // one key without echo
  if (key == 0 || key == kEndOfTransmission) {
    ConsolePrintf(u"\n");
    return NotOverwritten(app);
  }
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (key == 'Y') return {SaveAndAnnounce(app, chain, u"\n\n%s\n\n")};
  ConsolePrintf(u"\n");
  return {result};
}

}  // namespace

namespace {

FlowResult RunCommand(AppState* app) {
  if (app->options.version) return {RunVersion()};
  if (app->options.help) return {RunHelp()};
  if (app->options.clear) return {RunClear(app)};
  if (app->options.watch) return {RunWatch(app)};
  return RunSave(app);
}

}  // namespace

ErrorCode RunBatch(AppState* app) {
  FlowResult result{kOk};
  // The one net for the command: memory that runs out anywhere in it ends
  // the run with the out-of-memory report.
  try {
    result = RunCommand(app);
  } catch (const std::bad_alloc&) {
    result = {kErrOutOfMemory};
  }
  if (result.code != kOk && !result.reported) ReportError(result.code, app);
  return result.code;
}
