#include "app/interactive.h"

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/report.h"
#include "base/wide.h"
#include "platform/console.h"
#include "res/ini.h"
#include "ui/colors.h"
#include "ui/screen.h"
#include "ui/splash.h"

namespace {

constexpr char kStateSection[] = "Kestrix State";

// The view state, in the order the shut-down writes it, into the sel.ini the
// configuration was read from.
void WriteViewState(const AppState* app) {
  const char* file = app->config.iniFile;
  IniWriteString(file, kStateSection, "Resolution", app->highResolution ? "High" : "Low");
  IniWriteString(file, kStateSection, "Mode", app->textMode ? "Text" : "Hex");
  IniWriteString(file, kStateSection, "InfoWindow", app->infoWindowVisible ? "Visible" : "Invisible");
}

}  // namespace

ErrorCode RunInteractive(AppState* app) {
  if (!TerminalOpen()) return kErrWindow;  // the reason is on standard error
  app->log.form = app->textMode ? TableForm::Text : TableForm::Hex;
  ErrorCode result = kOk;
  bool reload = true;
  bool splashShown = false;
  for (;;) {
    ScreenSetResolution(app->highResolution != 0);
    // A new layout starts from a blank screen: nothing of a larger one
    // stays at its edges.
    ScreenClear(Colors::kWorkArea);
    if (ErrorCode e = CreateMainWindows(app)) {
      result = e;
      break;
    }
    if (!splashShown) {
      ShowSplash(app->config.splashFileW);
      splashShown = true;
    }
    const LoopEnd end = RunMainLoop(app, reload);
    if (end == LoopEnd::Exit) break;
    reload = end == LoopEnd::Resolution;
  }
  if (app->config.iniReadCleanly) WriteViewState(app);
  TerminalRestore();
  if (result != kOk)
    std::fprintf(stderr, "kestrix: %s\n", NarrowFromWide(ErrorMessageText(result, app).c_str()).c_str());
  return result;
}
