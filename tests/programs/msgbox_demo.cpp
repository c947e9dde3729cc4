// Shows a message box on the terminal and reports the choice.
//
//   msgbox_demo [--buttons 1|2|3] [--edit 1] [--result FILE] [--pid FILE]
//
// The choice (1 OK, 2 Cancel or Escape) is written to FILE when given, and
// printed after the terminal is restored; it is also the exit code. With
// --edit 1 an edit field takes the keys instead; FILE then gets the key that
// ended editing and the text (UTF-8).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/cp437.h"
#include "base/wide_format.h"
#include "platform/console.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/edit_field.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
  int32_t buttons = kButtonsOkCancel;
  const char* resultFile = nullptr;
  const char* pidFile = nullptr;
  bool edit = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--buttons") == 0) buttons = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--result") == 0) resultFile = argv[i + 1];
    else if (strcmp(argv[i], "--pid") == 0) pidFile = argv[i + 1];
    else if (strcmp(argv[i], "--edit") == 0) edit = atoi(argv[i + 1]) != 0;
  }
  if (pidFile) {
    if (FILE* f = fopen(pidFile, "w")) {
      fprintf(f, "%d\n", static_cast<int>(getpid()));
      fclose(f);
    }
  }

  if (!TerminalOpen()) return 4;
  // The screen behind the box, for the text size of the moment.
  auto drawScreen = [] {
    ScreenSetResolution(false);
    if (ScreenBufferCreate() != kStatusOk) return false;
    const int32_t rows = Screen()->rows;
    ScreenShowCursor(false);
    ScreenClear(Colors::kWorkArea);
    ScreenPutText(0, 0, u" Kestrix", 80, Colors::kStatusLine);
    ScreenPutText(0, rows - 1, u" Message box demo: arrows or Tab move, Enter chooses, Esc cancels", 80,
                  Colors::kStatusLine);
    for (int32_t y = 2; y < rows - 2; ++y) {
      const std::u16string row = WideFormatString(
          u" %04X \xB3 12/22/2026 01:%02d:00 \xB3 Temperature #30 \xB3 Upper critical - going high", y,
          y);
      ScreenPutText(1, y, row.c_str(), 78, Colors::kWorkArea);
    }
    return true;
  };
  if (!drawScreen()) return 3;

  if (edit) {
    char16_t text[256] = u"";
    DrawBox(10, 8, 70, 12, u" File name ", FrameSingle, Colors::kDialogFrame, Colors::kDialog, true);
    EditFieldState state;
    const int32_t key =
        EditEndKey(EditField(state, {13, 10}, text, 45, 256, Colors::kEditField, Colors::kEditFieldSelected));
    ScreenBufferDestroy();
    TerminalRestore();
    const std::string utf8 = ConsoleUtf8(text);
    if (resultFile) {
      if (FILE* f = fopen(resultFile, "w")) {
        fprintf(f, "%d %s\n", key, utf8.c_str());
        fclose(f);
      }
    }
    printf("key %d text %s\n", key, utf8.c_str());
    return 0;
  }

  const char16_t* lines[] = {u"Clear the System Event Log?", u"This cannot be undone."};
  // A resize closes the box as Escape does; like the viewer's main loop, the
  // demo then lays its screen out anew and asks again.
  int32_t choice = 0;
  do {
    if (choice != 0 && !drawScreen()) return 3;
    choice = MessageBox(u" Question ", lines, 2, kAlignCentre, FrameSingle, Colors::kMessageFrame,
                        Colors::kMessageText, true, buttons);
  } while (Keyboard().TakeResize());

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
