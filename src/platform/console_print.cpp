/*
 * Encodes wide text as UTF-8 and hands the bytes to standard output.
 */
#include "platform/console_print.h"

#include "base/cp437.h"
#include "platform/std_output.h"

void ConsoleWrite(std::u16string_view text) {
  std::string bytes = ConsoleUtf8(text);
  StdOut().Write(bytes.data(), bytes.size());
}

void ConsoleFlush() { StdOut().Flush(); }
