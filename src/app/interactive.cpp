#include "app/interactive.h"

#include <cstdio>

#include "platform/console_print.h"
#include "res/string_ids.h"
#include "res/string_table.h"

// The windowed viewer is not part of this build yet: say so plainly rather
// than show an empty screen, and point at the batch options.
ErrorCode RunInteractive(AppState* /*app*/) {
  ConsolePrintf(u"%s\n%s\n\n", Str(S::ProgramIdentification), Str(S::ProgramSubtitle));
  std::fputs("kestrix: the interactive viewer is not available in this build; "
             "run 'kestrix /h' for the batch options.\n",
             stderr);
  return kErrWindow;
}
