// Prints string N of a string file as the console shows it (test helper).
#include <cstdio>
#include <cstdlib>

#include "base/cp437.h"
#include "base/wide.h"
#include "res/string_table.h"

// The exit status is 2 for wrong usage and 1 for a failed load or a number without a string.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: string_print FILE NUMBER\n");
    return 2;
  }
  StringTable table;
  StringTableInit(&table);
  std::u16string path = WideFromNarrow(argv[1]);
  int rc = StringTableLoad(&table, path.c_str(), 0);
  if (rc != 0) {
    std::fprintf(stderr, "string_print: load failed with %d\n", rc);
    return 1;
  }
  const char16_t* text = StringTableGet(&table, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  // Prints the text with no line end added, so a string that is empty gives no output but still
  // status 0.
  if (text) std::fputs(ConsoleUtf8(text).c_str(), stdout);
  StringTableFree(&table);
  return text ? 0 : 1;
}
