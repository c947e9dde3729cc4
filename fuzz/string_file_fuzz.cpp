// The string file: any bytes, read as the start-up reads it. The low bit of
// the first byte asks for a balancing word at the end, so that most inputs
// pass the word sum and reach the tables behind it.
#include <algorithm>

#include "base/wide.h"
#include "fuzz_support.h"
#include "res/config.h"
#include "res/string_table.h"

namespace {
volatile size_t g_sink;
void Touch(const char16_t* text) {
  if (text) g_sink = g_sink + WideLength(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) FuzzBalanceWordSum(&bytes);
  const std::string path = FuzzWriteFile("zavavad.str", bytes.data(), bytes.size());
  const std::u16string wide = WideFromNarrow(path);

  StringTable table;
  StringTableInit(&table);
  if (StringTableLoad(&table, wide.c_str(), (data[0] & 2) ? 700 : 0) == kStrOk) {
    const uint32_t n = std::min<uint32_t>(table.Count(), 4096);
    // One by one as they are asked for, then all at once.
    for (uint32_t i = 0; i < n; i += 1 + i / 64) Touch(StringTableGet(&table, i));
    StringTableReleaseOne(&table, 0);
    Touch(StringTableGet(&table, 0));
    if (StringTablePreload(&table) == kStrOk)
      for (uint32_t i = 0; i < n; ++i) Touch(StringTableGet(&table, i));
    FUZZ_CHECK(StringTableGet(&table, table.Count()) == nullptr);
    StringTableReleaseAll(&table);
  }
  StringTableFree(&table);

  // The start-up: the table as the program's, string 0 compared.
  AppConfig config{};
  std::snprintf(config.stringFile, sizeof config.stringFile, "%s", path.c_str());
  StringFileOpen(config);
  Touch(Str(0));
  Touch(Str(100000));
  ProgramStringsFree();
  return 0;
}
