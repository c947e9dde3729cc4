// Formatted wide output to standard output through the StdOut seam, encoded
// for the terminal (UTF-8).
#pragma once
#include "base/wide_format.h"
#include <string_view>

void ConsoleWrite(std::u16string_view text);
void ConsoleFlush();

template <class... A>
void ConsolePrintf(const char16_t* format, const A&... args) {
  ConsoleWrite(WideFormatString(format, args...));
}
