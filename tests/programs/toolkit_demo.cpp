// The window toolkit on the terminal: a menu bar with two pull-downs (one with
// a sub-menu, one taller than the screen with a text wider than it) over a
// window of 300 lines under a column header.
//
//   toolkit_demo [--result FILE] [--pid FILE]
//
// Every command chosen is shown on the title row and appended to FILE as
// "chose XXXXXXXX <text>". Tab or F10 hands the keys to the window and back;
// File > Exit ends the demo, and so does a terminal that goes away.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/wide.h"
#include "base/wide_format.h"
#include "platform/console.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/keyboard.h"
#include "ui/list_box.h"
#include "ui/menu_bar.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr uint32_t kFileMenu = 0x100, kViewMenu = 0x200, kAbout = 0x300;
constexpr uint32_t kOpen = 0x101, kSave = 0x102, kSortMenu = 0x103, kExit = 0x104;
// Ids double as indexes into Demo::labels. The thirty jump items take 0x210 to 0x22D, and all ids
// but kSeparator stay below 0x400.
constexpr uint32_t kSortFirst = 0x110, kJumpFirst = 0x200 + 0x10, kSeparator = 0x1000;
constexpr uint32_t kLineCount = 300;

const char16_t* const kSensors[] = {u"Temperature #30", u"Fan #41", u"Power Supply #6A",
                                    u"Memory #D1", u"Processor #04", u"System Event #1F"};
const char16_t* const kEvents[] = {u"Upper critical - going high", u"Lower non-critical - going low",
                                   u"Power supply AC lost", u"Correctable ECC, DIMM_A1",
                                   u"IERR", u"OEM POST code 0x9C"};

// The entries of lines point into the strings of text, so text must not grow or change once
// BuildLines has filled lines.
struct Demo {
  MenuBar bar;
  Window window;
  std::vector<std::u16string> text;
  std::vector<char16_t*> lines;
  std::vector<std::u16string> labels;  // item texts by id, for the report
  FILE* result = nullptr;
};

void BuildLines(Demo& d) {
  for (uint32_t i = 0; i < kLineCount; ++i) {
    // The fields follow from i alone, so a line can be checked by its number. For i = 75 the line
    // has number 004C, time 01:15:45, sensor Memory #D1, its ECC event, reading 225 and group 5.
    d.text.push_back(WideFormatString(
        u" %04X \xB3 12/22/2026 %02u:%02u:%02u \xB3 %-16s \xB3 %s, reading %u of sensor group %u, "
        u"asserted by BMC",
        i + 1, (i / 60) % 24, i % 60, (i * 7) % 60, kSensors[i % 6], kEvents[i % 6], i * 3, i % 7));
  }
  // The pointers are taken only after the last push_back, because a growing vector moves its
  // strings and could leave earlier pointers dangling.
  for (auto& t : d.text) d.lines.push_back(t.data());
}

bool BuildMenus(Demo& d) {
  const MenuItemSpec bar[] = {
      {u"File", kFileMenu, u"Files and the sort order", 1},
      {u"View", kViewMenu, u"A long list that scrolls", 1},
      {u"About", kAbout, u"About this demo", 1},
  };
  if (MenuBarCreate(&d.bar, bar, 3, 0, 1, Colors::kMenuBar, Colors::kMenuBarSelected, 0, Colors::kMenuBar) !=
      kStatusOk)
    return false;
  const MenuItemSpec file[] = {
      {u"Open file...", kOpen, u"Open a saved SEL file", 1},
      {u"Save file...", kSave, u"Save the table (disabled)", 0},
      {nullptr, kSeparator, nullptr, 0},
      {u"Sort", kSortMenu, u"Sort the table", 1},
      {u"Exit", kExit, u"Leave the demo", 1},
  };
  const MenuItemSpec sort[] = {
      {u"By number", kSortFirst, u"Sort by record number", 1},
      {u"By time", kSortFirst + 1, u"Sort by time stamp", 1},
      {u"By sensor", kSortFirst + 2, u"Sort by sensor", 1},
  };
  std::vector<std::u16string> jumpText;
  std::vector<MenuItemSpec> jump;
  for (uint32_t i = 0; i < 30; ++i)
    jumpText.push_back(WideFormatString(u"Jump to line %u", i * 10 + 1));
  // Must come before the loop that takes c_str() pointers, since assigning a longer text can move
  // the characters of the string.
  jumpText[3] = u"A menu item whose text is far wider than the screen it is shown on, so the box "
                u"gets a horizontal scroll bar";
  for (uint32_t i = 0; i < 30; ++i)
    jump.push_back({jumpText[i].c_str(), kJumpFirst + i, u"Moves nothing; reports the choice", 1});
  // The menu is picked by the id of the item it hangs from, which for kSortMenu is an item of the
  // File menu and not of the bar.
  auto attach = [&](uint32_t id, const MenuItemSpec* specs, uint16_t count) {
    return MenuBarAttachMenu(&d.bar, id, specs, nullptr, count, Colors::kMenu, Colors::kMenuSelected,
                             FrameSingle, Colors::kMenuFrame, true) == kStatusOk;
  };
  // File comes before Sort, whose parent item it brings in, and the first failure stops the rest.
  if (!attach(kFileMenu, file, 5) || !attach(kSortMenu, sort, 3) || !attach(kViewMenu, jump.data(), 30))
    return false;
  d.labels.assign(0x400, u"");
  // The separator has no text, and its id of 0x1000 would index past the 0x400 labels, so it has
  // to be passed over.
  for (const auto& s : file)
    if (s.text) d.labels[s.id] = s.text;
  for (const auto& s : sort) d.labels[s.id] = s.text;
  for (const auto& s : jump) d.labels[s.id] = s.text;
  d.labels[kAbout] = u"About";
  return true;
}

void DrawTitleRow(const char16_t* last) {
  DrawHLine(0, 0, LinePattern(201, 205, 187), 80, Colors::kTitleBar);
  ScreenPutText(2, 0, u" Kestrix toolkit demo ", 0, Colors::kTitleBar);
  if (last && *last) {
    const std::u16string text = u" last: " + std::u16string(last) + u" ";
    // Sets the text flush right, ending in column 77. For "About" it is 13 characters long and
    // starts at column 65. A text longer than 78 gives a negative column.
    ScreenPutText(static_cast<int32_t>(78 - text.size()), 0, text.c_str(), 0, Colors::kTitleBar);
  }
}

void Report(Demo& d, uint32_t id) {
  // One arm of the conditional is a temporary, so the result is a copy in both cases. The
  // reference keeps that copy alive to the end of the function.
  const std::u16string& label = id < d.labels.size() ? d.labels[id] : std::u16string();
  DrawTitleRow(label.c_str());
  if (d.result) {
    fprintf(d.result, "chose %08X %s\n", id, NarrowFromWide(label).c_str());
    // Flushed after each choice so that another process can follow the file while the demo still
    // runs.
    fflush(d.result);
  }
}

// Lends the keys to the window. The key handler runs until the window gives the keys back, so
// activeWindow and the active frame are set before the call and undone after it.
void FocusWindow(Demo& d) {
  ScreenSetMirroring(false);
  StatusLineShow(u"Arrows, PgUp, PgDn, Home, End, F5, F6 move; Tab or F10 back to the menu");
  Screen()->activeWindow = &d.window;
  WindowDrawFrame(&d.window, true);
  d.window.keyHandler(&d.window);
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(&d.window, false);
}

}  // namespace

int main(int argc, char** argv) {
  Demo d;
  // Takes the arguments in pairs of name and value. A last argument without a value is ignored,
  // and a pair with an unknown name is skipped.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--result") == 0) d.result = fopen(argv[i + 1], "w");
    if (strcmp(argv[i], "--pid") == 0) {
      if (FILE* f = fopen(argv[i + 1], "w")) {
        fprintf(f, "%d\n", static_cast<int>(getpid()));
        // Closing the file at once writes the number out before the screen is set up, so a script
        // can read it while the demo runs.
        fclose(f);
      }
    }
  }

  ScreenSetResolution(false);
  BuildLines(d);
  if (!BuildMenus(d)) {
    // The terminal goes back to normal before the message is printed, or the text would land on
    // the demo's screen.
    TerminalRestore();
    fprintf(stderr, "toolkit_demo: cannot build the menus\n");
    return 1;
  }
  int32_t size[2];
  ScreenGetTextSize(size);
  // The corners are inclusive. On an 80 by 25 terminal the window covers columns 0 to 79 and rows
  // 2 to 23, below the title and menu rows and with the last row left free.
  if (WindowCreate(&d.window, 0, 2, static_cast<uint32_t>(size[0] - 1), static_cast<uint32_t>(size[1] - 2),
                   true, u" No.  \xB3 Time stamp          \xB3 Sensor           \xB3 Event",
                   Colors::kWindowFrame, Colors::kWindowActiveFrame, Colors::kWindowScrollBar,
                   WindowDefaultHandler) != kStatusOk) {
    MenuBarDestroy(&d.bar);
    TerminalRestore();
    fprintf(stderr, "toolkit_demo: the screen is too small\n");
    return 1;
  }
  // The first three widths match the header and the line format, counted between the separators: "
  // 004C " is 6, the date and time with their blanks are 21, and the padded sensor name is 18. The
  // last column is wide enough for the long event text.
  const uint32_t widths[] = {6, 21, 18, 200};
  WindowSetColumns(&d.window, 4, widths);
  // The window works on the pointers in d.lines, and neither d.lines nor d.text is changed after
  // this.
  WindowSetLines(&d.window, d.lines.data(), kLineCount);
  WideCopy(d.window.title, u" System Event Log ");
  WindowLink(&d.window);

  ScreenShowCursor(false);
  ScreenClear(Colors::kWorkArea);
  DrawTitleRow(nullptr);
  MenuBarDraw(&d.bar);
  WindowShow(&d.window);

  for (;;) {
    MenuBarHighlight(&d.bar, true);
    const MenuChoice choice = MenuBarRun(&d.bar);
    MenuBarHighlight(&d.bar, false);
    // The end of input is tested beside the Exit command, because without a terminal no key could
    // ever choose Exit and the loop would go on.
    if (choice == MenuChoice::Command(kExit) || Keyboard().InputEnded()) break;
    // Choices that are neither a command nor one of these two keys are dropped, and the menu bar
    // runs again.
    if (choice == MenuChoice::Pressed(Key::kTab) || choice == MenuChoice::Pressed(Key::kF10)) FocusWindow(d);
    else if (choice.kind == MenuChoice::Kind::Command) Report(d, choice.command);
  }

  WindowDestroy(&d.window);
  MenuBarDestroy(&d.bar);
  TerminalRestore();
  if (d.result) fclose(d.result);
  return 0;
}
