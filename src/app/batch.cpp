#include "app/batch.h"

#include "app/report.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "ipmi/bmc.h"
#include "ipmi/sel_commands.h"
#include "platform/console_print.h"
#include "platform/path_probe.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "app/table_view.h"
#include "sel/sel_file.h"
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

// A DOS 8.3 name: at most 8 units of name and 4 of extension with its dot.
bool FileNameFits83(const char16_t* fileName) {
  char16_t parts[kSplitBufferUnits];
  char16_t *drive = nullptr, *dir = nullptr, *name = nullptr, *ext = nullptr;
  WideSplitPath(fileName, parts, &drive, &dir, &name, &ext);
  return WideLength(name) <= 8 && WideLength(ext) <= 4;
}

ErrorCode SaveAndAnnounce(AppState* app, const char16_t* pattern) {
  ErrorCode e = SaveSelFile(app->log, app->options->fileName8, LoadProgress());
  if (e == kOk) ConsolePrintf(pattern, Str(S::SelSaved));
  return e;
}

ErrorCode RunSave(AppState* app) {
  ConsolePrintf(u"%s\n", Str(S::ReadingSel));
  ConsoleFlush();
  BmcSelSource source(app->bmc);
  Decoder decoder;
  const TableLayout layout = ConfiguredLayout(*app->config);
  ErrorCode loaded;
  {
    const BmcOperation operation(app->bmc);  // every read of the load under one hold of the lock
    loaded = app->options->hex ? LoadSelHex(source, layout, &app->log, LoadProgress())
                               : LoadSelText(source, decoder, layout, &app->log, LoadProgress());
  }
  ErrorCode result = loaded;
  if (loaded < 0 || app->log.rows.empty()) return kErrSelRead;

  ConsolePrintf(u"%s\n", Str(S::SavingSel));
  app->textMode = app->options->hex ? 0 : 1;
  // The checks look at the name that is written (fileName8, whole), not at
  // fileName, the display form cut to 256 units.
  const std::u16string target = WideFromNarrow(app->options->fileName8);

  // No file is written for a name that is not 8.3: a clean load must not
  // end in success then, so it reports the file as not created.
  if (!FileNameFits83(target.c_str())) {
    ConsolePrintf(u"\n%s\n\n", Str(S::ErrDosNameRequired));
    return result != kOk ? result : kErrFileOpen;
  }
  if (TargetMediumWritable(target.c_str()) != ProbeResult::Ok) {
    ConsolePrintf(u"\n");
    return kErrDriveNotWritable;
  }
  if (FileExists(target.c_str()) != ProbeResult::Ok)
    return SaveAndAnnounce(app, u"\n%s\n\n");

  ConsolePrintf(u"\n%s", Str(S::BatchOverwriteQuestion));
  ConsoleFlush();
  int key = ReadAnswerKey();
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (key == 'Y') return SaveAndAnnounce(app, u"\n\n%s\n\n");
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
  else
    result = RunSave(app);
  if (result != kOk) ReportError(result, app);
  return result;
}
