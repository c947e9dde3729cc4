// Shows a message box on the terminal and reports the choice.
//
//   msgbox_demo [--buttons 1|2|3] [--result FILE] [--pid FILE]
//
// The choice (1 OK, 2 Cancel or Escape) is written to FILE when given, and
// printed after the terminal is restored; it is also the exit code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/wide_format.h"
#include "platform/console.h"
#include "ui/box.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
  int32_t buttons = kButtonsOkCancel;
  const char* resultFile = nullptr;
  const char* pidFile = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--buttons") == 0) buttons = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--result") == 0) resultFile = argv[i + 1];
    else if (strcmp(argv[i], "--pid") == 0) pidFile = argv[i + 1];
  }
  if (pidFile) {
    if (FILE* f = fopen(pidFile, "w")) {
      fprintf(f, "%d\n", static_cast<int>(getpid()));
      fclose(f);
    }
  }

  ScreenSetResolution(false);
  if (ScreenBufferCreate() != kStatusOk) return 3;
  ScreenShowCursor(false);
  ScreenClear(0x17);
  ScreenPutText(0, 0, u" Kestrix", 80, 0x70);
  ScreenPutText(0, 24, u" Message box demo: arrows or Tab move, Enter chooses, Esc cancels", 80, 0x70);
  for (int32_t y = 2; y < 23; ++y) {
    const std::u16string row = WideFormatString(
        u" %04X \xB3 12/22/2026 01:%02d:00 \xB3 Temperature #30 \xB3 Upper critical - going high", y,
        y);
    ScreenPutText(1, y, row.c_str(), 78, 0x17);
  }

  const char16_t* lines[] = {u"Clear the System Event Log?", u"This cannot be undone."};
  const int32_t choice =
      MessageBox(u" Question ", lines, 2, kAlignCentre, FrameSingle, 0x1F, 0x1E, true, buttons);

  ScreenBufferDestroy();
  TerminalRestore();
  if (resultFile) {
    if (FILE* f = fopen(resultFile, "w")) {
      fprintf(f, "%d\n", choice);
      fclose(f);
    }
  }
  printf("choice %d\n", choice);
  return choice;
}
