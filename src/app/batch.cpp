#include "app/batch.h"

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/report.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "ipmi/bmc.h"
#include "ipmi/sel_commands.h"
#include "platform/console_print.h"
#include "platform/path_probe.h"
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
  const char* path = app->options->fileName8;
  ErrorCode e = app->options->json ? SaveSelJsonFile(app->log, chain, path)
                                   : SaveSelFile(app->log, path, LoadProgress());
  if (e == kOk) ConsolePrintf(pattern, Str(S::SelSaved));
  return e;
}

// FILE "-": the saved form to standard output (the messages are on
// standard error by now).
ErrorCode SaveToStandardOutput(AppState* app, RecordChain chain) {
  const SelOutput output = [](std::string_view bytes) { return StandardOutputWrite(bytes); };
  ErrorCode e = app->options->json ? WriteSelJson(app->log, chain, output)
                                   : WriteSelFile(app->log, output, LoadProgress());
  if (e == kOk) ConsolePrintf(u"\n%s\n\n", Str(S::SelSaved));
  return e;
}

ErrorCode RunSave(AppState* app) {
  ConsolePrintf(u"%s\n", Str(S::ReadingSel));
  ConsoleFlush();
  BmcSelSource bmcSource(app->bmc);
  RecordingSelSource recording(bmcSource);
  SelSource& source = app->options->json ? static_cast<SelSource&>(recording) : bmcSource;
  Decoder decoder;
  const TableLayout layout = ConfiguredLayout(*app->config);
  ErrorCode loaded;
  {
    const BmcOperation operation(app->bmc);  // every read of the load under one hold of the lock
    loaded = app->options->hex ? LoadSelHex(source, layout, &app->log, LoadProgress())
                               : LoadSelText(source, decoder, layout, &app->log, LoadProgress());
  }
  const RecordChain chain = recording.Records();
  ErrorCode result = loaded;
  if (loaded < 0 || app->log.rows.empty()) return kErrSelRead;

  ConsolePrintf(u"%s\n", Str(S::SavingSel));
  app->textMode = app->options->hex ? 0 : 1;
  if (IsStandardOutputName(app->options->fileName8)) return SaveToStandardOutput(app, chain);
  // The checks look at the name that is written (fileName8, whole), not at
  // fileName, the display form cut to 256 units.
  const std::u16string target = WideFromNarrow(app->options->fileName8);

  // No file is written under a name Linux cannot hold: a clean load must
  // not end in success then, so it reports the file as not created.
  const PathNameProblem problem =
      app->options->fileNameTooLong ? PathNameProblem::PathTooLong : CheckPathName(target);
  if (problem != PathNameProblem::None) {
    ConsolePrintf(u"\n%s\n\n", PathNameProblemText(problem).c_str());
    return result != kOk ? result : kErrFileOpen;
  }
  if (TargetMediumWritable(target.c_str()) != ProbeResult::Ok) {
    ConsolePrintf(u"\n");
    return kErrDriveNotWritable;
  }
  if (FileExists(target.c_str()) != ProbeResult::Ok)
    return SaveAndAnnounce(app, chain, u"\n%s\n\n");

  ConsolePrintf(u"\n%s", Str(S::BatchOverwriteQuestion));
  ConsoleFlush();
  int key = ReadStdinKey();  // one key without echo, or one byte of a pipe
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (key == 'Y') return SaveAndAnnounce(app, chain, u"\n\n%s\n\n");
  ConsolePrintf(u"\n");
  return result;
}

}  // namespace

ErrorCode RunBatch(AppState* app) {
  ErrorCode result;
  if (app->options->help)
    result = RunHelp();
  else if (app->options->clear)
    result = RunClear(app);
  else if (app->options->watch)
    result = RunWatch(app);
  else
    result = RunSave(app);
  if (result != kOk) ReportError(result, app);
  return result;
}
