#include "app/startup.h"

#include "base/mem.h"
#include "base/wide.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "app/table_view.h"
#include "ui/box.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace {

template <class T>
T* NewZeroed() {
  return static_cast<T*>(MemAllocZeroed(sizeof(T)));
}

}  // namespace

ErrorCode AppStartup(AppState* app) {
  app->options = NewZeroed<CommandLineOptions>();
  if (!app->options) return kErrOutOfMemory;
  app->tableWindow = MemNew<Window>().release();
  if (!app->tableWindow) return kErrOutOfMemory;
  app->infoWindow = MemNew<Window>().release();
  if (!app->infoWindow) return kErrOutOfMemory;

  app->infoWindowVisible = 1;
  app->highResolution = 0;
  app->fileLoaded = 0;

  app->menuBar = MemNew<MenuBar>().release();
  if (!app->menuBar) return kErrOutOfMemory;
  app->menuBar->itemCount = 0;  // an empty bar: nothing for AppRelease to destroy
  app->config = NewZeroed<AppConfig>();
  if (!app->config) return kErrOutOfMemory;
  app->textMode = 1;

  ConfigRead(app->config);
  app->textMode = app->config->textMode;
  app->highResolution = app->config->highResolution;
  app->infoWindowVisible = app->config->infoWindowVisible;

  app->workBuffers = static_cast<char16_t**>(MemAllocZeroed(sizeof(char16_t*) * kWorkBufferCount));
  if (!app->workBuffers) return kErrOutOfMemory;
  for (int i = 0; i < kWorkBufferCount; ++i) {
    app->workBuffers[i] = static_cast<char16_t*>(MemAllocZeroed(sizeof(char16_t) * kTextUnits));
    if (!app->workBuffers[i]) return kErrOutOfMemory;
  }

  ErrorCode e = StringFileOpen(*app->config);
  if (e != kOk) return e;
  if (WideCompare(Str(S::ProgramIdentification), kProgramIdentification) != 0)
    return kErrWrongStringFile;

  app->columnHeader = BuildColumnHeader(ConfiguredLayout(*app->config));

  DialogTextsSet(Str(S::ButtonOk), Str(S::ButtonCancel), Str(S::PleaseWait));
  return kOk;
}

void AppRelease(AppState* app) {
  MemFree(app->options);
  app->options = nullptr;
  MemFree(app->config);
  app->config = nullptr;
  for (Window** w : {&app->tableWindow, &app->infoWindow}) {
    if (*w) {
      WindowClearLines(*w);
      WindowDestroy(*w);
      delete *w;
      *w = nullptr;
    }
  }
  if (app->menuBar) {
    if (app->menuBar->itemCount > 0) MenuBarDestroy(app->menuBar);
    delete app->menuBar;
    app->menuBar = nullptr;
  }
  ProgramStringsFree();
  app->columnHeader.clear();
  app->log = SelLog{};
  if (app->workBuffers) {
    for (int i = 0; i < kWorkBufferCount; ++i) MemFree(app->workBuffers[i]);
    MemFree(app->workBuffers);
    app->workBuffers = nullptr;
  }
}
