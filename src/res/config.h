// Configuration read from sel.ini and LANGUAGE.
#pragma once
#include <cstdint>
#include <string>

#include "platform/regular_file.h"

// A whole Linux path with its terminator.
inline constexpr int kConfigPathSize = 4096;

struct AppConfig {
  char stringFile[256];
  char helpFile[256];
  char16_t helpFileW[256];
  char16_t splashFileW[256];
  int32_t columnWidth[5];
  int32_t columnWidthSum;
  int32_t lineWidth;
  uint8_t textMode;
  uint8_t highResolution;
  uint8_t infoWindowVisible;
  // sel.ini was there and read without a fault: only then is the view state
  // written back to it at the end of an interactive run.
  uint8_t iniReadCleanly;
  // The sel.ini that was read (and is written back); empty when there was none.
  char iniFile[kConfigPathSize];
};

// Where sel.ini is looked for: ./sel.ini; if there is none,
// $XDG_CONFIG_HOME/kestrix/sel.ini (XDG_CONFIG_HOME unset, empty or relative:
// $HOME/.config). The path of the first that exists, or empty. Never created.
// *opened (when given) receives that file, open for reading.
std::string ConfigIniPath(File* opened = nullptr);

// Fills `config` from the defaults, the sel.ini that ConfigIniPath finds and
// LANGUAGE. Never fails.
void ConfigRead(AppConfig* config);
// LANGUAGE split at its last underscore (default en_US); 256-byte outputs.
void LanguageGet(char* language, char* country);
