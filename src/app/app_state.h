// The state the application core and the SEL views share during a run.
#pragma once
#include <cstdint>
#include <memory>

#include "base/error_codes.h"
#include "ipmi/ipmi_types.h"
#include "res/config.h"
#include "ipmi/sel_record.h"
#include "ui/window.h"

class Bmc;
struct MenuBar;

inline constexpr int kWorkBufferCount = 10;
inline constexpr int kTextUnits = 256;

// fileName8 holds a whole Linux path (PATH_MAX); fileName is the 256-unit
// display form.
inline constexpr int kFileName8Size = 4096;

struct CommandLineOptions {
  char fileName8[kFileName8Size];
  char16_t fileName[kTextUnits];
  char16_t badOption[kTextUnits];
  uint8_t fileNameGiven;
  uint8_t help;
  uint8_t batch;
  uint8_t clear;
  uint8_t hex;
  uint8_t save;
};

struct DescriptionEntry {
  int32_t number;
  char16_t text[kTextUnits];
};

struct AppState {
  Window* tableWindow = nullptr;
  Window* infoWindow = nullptr;
  uint8_t infoWindowVisible = 0;
  uint8_t highResolution = 0;
  uint8_t fileLoaded = 0;
  MenuBar* menuBar = nullptr;
  uint8_t textMode = 0;
  uint8_t loadedFileIsText = 0;
  SelInfo* selInfo = nullptr;
  int32_t tableLineCount = 0;
  int32_t unknownRevisionCount = 0;
  int32_t unknownTypeCount = 0;
  uint8_t lastUnknownRevision = 0;
  uint8_t lastUnknownType = 0;
  AppConfig* config = nullptr;
  char16_t* columnHeader = nullptr;  // columnWidthSum + 6 units
  char16_t** workBuffers = nullptr;  // kWorkBufferCount texts of kTextUnits units
  CommandLineOptions* options = nullptr;
  IpmiResponse* response = nullptr;
  Bmc* bmc = nullptr;  // the BMC the SEL commands go to (not owned)
  // Description store: descriptionCount entries (SEL entries + 1; entry 0 unused).
  DescriptionEntry* descriptions = nullptr;
  int32_t descriptionCount = 0;
};

// Window lines: a line of width w holds w + 6 units, w + 5 spaces and a 0.
ErrorCode LinesAllocate(Window* window, uint32_t count, uint32_t width);
void LinesFree(Window* window);
void LinesTruncate(Window* window, uint32_t keep);

// Releases the store and allocates `count` zero-filled entries (-5 on failure).
ErrorCode DescriptionStoreAllocate(AppState* app, int32_t count);
void DescriptionStoreFree(AppState* app);
