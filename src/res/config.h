// Configuration read from sel.ini and LANGUAGE.
#pragma once
#include <cstdint>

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
};

// Fills `config` from the defaults, sel.ini in the current directory and
// LANGUAGE. Never fails.
void ConfigRead(AppConfig* config);
// LANGUAGE split at its last underscore (default en_US); 256-byte outputs.
void LanguageGet(char* language, char* country);
