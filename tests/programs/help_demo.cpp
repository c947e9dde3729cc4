// The help viewer and the splash screen on the terminal: an optional splash,
// then a menu bar (File > Exit, Help > Help Topics) over a window of 100
// lines standing in for the SEL table.
//
//   help_demo [--splash FILE] [--help FILE] [--result FILE]
//
// Help Topics shows FILE (default zavavad.hlp, looked up like the program's
// resources); a failure shows the message the program gives. Every result is
// appended to the result file as "help XXXXXXXX" (the status word), the end
// of the splash as "splash MS" (its duration in milliseconds). Tab or F10
// hands the keys to the window and back; File > Exit ends the demo.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/wide.h"
#include "base/wide_format.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "ui/box.h"
#include "ui/help_viewer.h"
#include "ui/list_box.h"
#include "ui/menu_bar.h"
#include "ui/screen.h"
#include "ui/splash.h"
#include "ui/window.h"

namespace {

constexpr uint32_t kFileMenu = 0x100, kExit = 0x101, kHelpMenu = 0x200, kHelpTopics = 0x201;

struct Demo {
  MenuBar bar;
  Window window;
  std::vector<std::u16string> text;
  std::vector<char16_t*> lines;
  FILE* result = nullptr;
};

void Record(Demo& d, const char* line) {
  if (!d.result) return;
  std::fprintf(d.result, "%s\n", line);
  std::fflush(d.result);
}

bool BuildMenus(Demo& d) {
  const MenuItemSpec bar[] = {
      {u"File", kFileMenu, u"Left/Right choose a menu, Enter or Down opens it", 1},
      {u"Help", kHelpMenu, u"Left/Right choose a menu, Enter or Down opens it", 1},
  };
  if (MenuBarCreate(&d.bar, bar, 2, 0, 1, 0x70, 0x5F, 0, 0x70) != kStatusOk) return false;
  const MenuItemSpec file[] = {{u"Exit", kExit, u"Leave the demo", 1}};
  const MenuItemSpec help[] = {{u"Help Topics", kHelpTopics, u"Read the help for the program", 1}};
  return MenuBarAttachMenu(&d.bar, kFileMenu, file, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true) ==
             kStatusOk &&
         MenuBarAttachMenu(&d.bar, kHelpMenu, help, nullptr, 1, 0x70, 0x1F, FrameSingle, 0x71, true) ==
             kStatusOk;
}

void DrawScreen(Demo& d) {
  ScreenShowCursor(false);
  ScreenClear(0x17);
  DrawHLine(0, 0, LinePattern(201, 205, 187), 80, 0x1E);
  ScreenPutText(30, 0, u" Kestrix help demo ", 0, 0x1E);
  MenuBarDraw(&d.bar);
  WindowShow(&d.window);
}

void ShowHelp(Demo& d, const std::string& file) {
  const StatusWord r = HelpShow(file.c_str(), u" Help Topics ",
                                u"Up/Down choose a topic, Tab moves into the text, Esc closes the help");
  char line[32];
  std::snprintf(line, sizeof line, "help %08X", r);
  Record(d, line);
  if (static_cast<int32_t>(r) >= 0) return;
  const std::u16string message =
      WideFormatString(u"*ERROR* The help file '%s' cannot be shown.", WideFromNarrow(file).c_str());
  const char16_t* lines[] = {message.c_str()};
  ErrorBox(u" Error ", lines, 1);
}

void FocusWindow(Demo& d) {
  ScreenSetMirroring(false);
  StatusLineShow(u"Arrows, PgUp/PgDn scroll  Tab or F10 = menu bar");
  Screen()->activeWindow = &d.window;
  WindowDrawFrame(&d.window, true);
  d.window.keyHandler(&d.window);
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(&d.window, false);
}

}  // namespace

int main(int argc, char** argv) {
  Demo d;
  std::string helpFile = "zavavad.hlp";
  std::u16string splashFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--result") == 0) d.result = std::fopen(argv[i + 1], "w");
    if (std::strcmp(argv[i], "--help") == 0) helpFile = argv[i + 1];
    if (std::strcmp(argv[i], "--splash") == 0) splashFile = WideFromNarrow(argv[i + 1]);
  }

  ScreenSetResolution(false);
  for (uint32_t i = 0; i < 100; ++i)
    d.text.push_back(WideFormatString(u" %04u \xB3 01/05/2024 11:%02u:%02u \xB3 Temperature #0x30 \xB3 "
                                      u"Upper Critical going high - Asserted",
                                      i + 1, i % 60, (i * 7) % 60));
  for (auto& t : d.text) d.lines.push_back(t.data());
  if (!BuildMenus(d) || WindowCreate(&d.window, 0, 2, 79, 23, true, nullptr, 0x17, 0x15, 0x1F,
                                     WindowDefaultHandler) != kStatusOk) {
    TerminalRestore();
    std::fprintf(stderr, "help_demo: cannot build the screen\n");
    return 1;
  }
  WindowSetLines(&d.window, d.lines.data(), static_cast<uint32_t>(d.lines.size()));
  WideCopy(d.window.title, u" System Event Log ");
  WindowLink(&d.window);

  if (!splashFile.empty()) {
    const uint64_t start = SystemClock().Milliseconds();
    ShowSplash(splashFile.c_str());
    char line[48];
    std::snprintf(line, sizeof line, "splash %llu",
                  static_cast<unsigned long long>(SystemClock().Milliseconds() - start));
    Record(d, line);
  }
  DrawScreen(d);

  for (;;) {
    MenuBarHighlight(&d.bar, true);
    const MenuChoice choice = MenuBarRun(&d.bar);
    MenuBarHighlight(&d.bar, false);
    if (choice == MenuChoice::Command(kExit)) break;
    if (choice == MenuChoice::Command(kHelpTopics)) ShowHelp(d, helpFile);
    if (choice == MenuChoice::Pressed(Key::kTab) || choice == MenuChoice::Pressed(Key::kF10)) FocusWindow(d);
  }

  WindowDestroy(&d.window);
  MenuBarDestroy(&d.bar);
  TerminalRestore();
  if (d.result) std::fclose(d.result);
  return 0;
}
