// Reads the configuration as the program does and, when its sel.ini was
// read cleanly, writes the view state back into it as the viewer does at its
// end (test helper).
#include <cstdio>

#include "res/config.h"
#include "res/ini.h"

int main() {
  AppConfig config{};
  ConfigRead(&config);
  if (!config.iniReadCleanly) {
    std::printf("no sel.ini\n");
    return 0;
  }
  const int r = IniWriteString(config.iniFile, "Kestrix State", "Mode", "Hex");
  std::printf("%s %d\n", config.iniFile, r);
  return 0;
}
