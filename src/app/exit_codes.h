// The process exit code for the last error code.
#pragma once
#include "base/error_codes.h"

// What a script reads from the exit status; the numbers are fixed.
enum class ExitCode : int {
  Ok = 0,
  SelNotCleared = 1,
  SelEmpty = 2,
  SelNotRead = 3,
  FileNotWritten = 4,  // or an existing one kept for want of an answer
  BadCommandLine = 5,
  StringFile = 6,
  NoMemory = 7,  // memory, a window or a menu
  Other = 8,
};

ExitCode ExitCodeFromError(ErrorCode code);
// The status for return from main or exit().
constexpr int ToInt(ExitCode code) { return static_cast<int>(code); }
