/*
 * Builds the state the program runs on and takes it down again. AppStartup creates the windows and
 * the menu bar, reads the configuration, and then opens the string file that configuration names;
 * the column header and dialog texts come last. It returns at the first failure without undoing
 * anything, and AppRelease copes with such a half-built state by testing each pointer.
 */
#include "app/startup.h"

#include "base/mem.h"
#include "base/wide.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "app/table_view.h"
#include "ui/box.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

ErrorCode AppStartup(AppState* app) {
  app->tableWindow = MemNew<Window>();
  if (!app->tableWindow) return kErrOutOfMemory;
  app->infoWindow = MemNew<Window>();
  if (!app->infoWindow) return kErrOutOfMemory;

  app->infoWindowVisible = 1;
  app->highResolution = 0;
  app->fileLoaded = 0;

  app->menuBar = MemNew<MenuBar>();  // an empty bar: nothing for AppRelease to destroy
  if (!app->menuBar) return kErrOutOfMemory;
  app->textMode = 1;

  ConfigRead(&app->config);
  app->textMode = app->config.textMode;
  app->highResolution = app->config.highResolution;
  app->infoWindowVisible = app->config.infoWindowVisible;

  ErrorCode e = StringFileOpen(app->config);
  if (e != kOk) return e;
  // A string file can open and still belong to another program, so its identification is compared
  // before its other texts are used.
  if (WideCompare(Str(S::ProgramIdentification), kProgramIdentification) != 0)
    return kErrWrongStringFile;

  app->columnHeader = BuildColumnHeader(ConfiguredLayout(app->config));

  DialogTextsSet(Str(S::ButtonOk), Str(S::ButtonCancel), Str(S::PleaseWait));
  return kOk;
}

void AppRelease(AppState* app) {
  for (std::unique_ptr<Window>* w : {&app->tableWindow, &app->infoWindow}) {
    // WindowDestroy needs the live object, so it runs before reset frees it.
    if (*w) WindowDestroy(w->get());
    w->reset();
  }
  if (app->menuBar && app->menuBar->itemCount > 0) MenuBarDestroy(app->menuBar.get());
  app->menuBar.reset();
  ProgramStringsFree();
}
