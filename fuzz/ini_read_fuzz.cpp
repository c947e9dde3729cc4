// sel.ini as the configuration reads it: the cache, every look-up, and the
// configuration built from it.
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "res/config.h"
#include "res/ini.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The configuration reads ./sel.ini.
  if (::chdir(FuzzScratchDir().c_str()) != 0) FuzzFail("chdir");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteFile("sel.ini", data, size);
  IniFree();
  const int loaded = IniLoad("sel.ini");
  FUZZ_CHECK(loaded == 0 || loaded == kIniMalformed);
  FUZZ_CHECK((loaded == 0) == !IniCacheInstance().cachedFile.empty());
  // Every key found as it was parsed, by its own names.
  std::vector<std::pair<std::string, std::string>> names;
  for (const IniSection& s : IniCacheInstance().sections)
    for (const IniEntry& e : s.keys)
      if (names.size() < 64) names.emplace_back(s.name, e.name);
  for (const auto& [section, key] : names) {
    char out[32];
    IniGetString(section.c_str(), key.c_str(), "-", out, sizeof out, "sel.ini");
    IniGetInt(section.c_str(), key.c_str(), -1, "sel.ini");
    if (loaded == 0) {
      std::string value;
      FUZZ_CHECK(IniLookup(section.c_str(), key.c_str(), &value) == 0 || section.find('\0') != std::string::npos ||
                 key.find('\0') != std::string::npos);
    }
  }
  IniFree();
  AppConfig config{};
  ConfigRead(&config);
  int32_t sum = 0;
  for (int32_t w : config.columnWidth) sum += w;
  FUZZ_CHECK(sum == config.columnWidthSum && sum <= 250);
  IniFree();
  return 0;
}
