// The state the application core and the SEL views share during a run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_screen_state.h"
#include "base/error_codes.h"
#include "res/config.h"
#include "sel/sel_log.h"
#include "ui/edit_field.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

class Bmc;

inline constexpr int kTextUnits = 256;

// fileName8 holds a whole Linux path (PATH_MAX); fileName is the 256-unit
// display form.
inline constexpr int kFileName8Size = 4096;

struct CommandLineOptions {
  char fileName8[kFileName8Size];
  char16_t fileName[kTextUnits];
  char16_t badOption[kTextUnits];
  uint8_t fileNameGiven;
  uint8_t fileNameTooLong;  // the name did not fit fileName8: no Linux path is that long
  uint8_t help;
  uint8_t batch;
  uint8_t clear;
  uint8_t hex;
  uint8_t save;
  uint8_t json;  // /json: the saved form is JSON lines
  // Remote BMCs: /host H[:PORT] or /hosts FILE, and the session settings.
  char host[256];
  char user[64];
  char passwordFile[kFileName8Size];
  char hostsFile[kFileName8Size];
  char workarounds[256];
  char16_t badValue[kTextUnits];  // the value a bad /cipher, /priv, ... gave
  uint8_t hostGiven;
  uint8_t hostsGiven;
  uint8_t cipherGiven;
  uint8_t cipher;      // with cipherGiven
  uint8_t privilege;   // 0: the default (operator for /clear, else user); else 2, 3, 4
  uint32_t timeoutMs;  // 0: the default
  uint32_t parallel;   // 0: the default
  uint8_t noSdr;  // /nosdr: no sensor names or readings from the SDR
  // Scripts: /y answers yes to the overwrite question; --version (/v)
  // prints the version and ignores everything else.
  uint8_t yes;
  uint8_t version;
  // /watch and its options.
  uint8_t watch;
  uint8_t all;                       // /all: the first start sends the entries already there
  uint32_t intervalSeconds;          // /interval N; 0: the default
  char archiveDir[kFileName8Size];   // /archive DIR; empty: none
  char metricsFile[kFileName8Size];  // /metrics FILE; empty: none
};

// Owns the windows, the menu bar and the records it holds; AppRelease frees
// them in their order.
struct AppState {
  std::unique_ptr<Window> tableWindow;
  std::unique_ptr<Window> infoWindow;
  uint8_t infoWindowVisible = 0;
  uint8_t highResolution = 0;
  uint8_t fileLoaded = 0;
  // The saved SEL file on the screen while fileLoaded is set (read again at
  // a change of resolution); apart from the names the file dialog returns.
  std::string shownFile;
  std::unique_ptr<MenuBar> menuBar;
  uint8_t textMode = 0;
  // The SEL the table shows: as loaded from the BMC or read from a file.
  SelLog log;
  // The result of the last load from the BMC (the menu states follow it).
  ErrorCode loadResult = kOk;
  bool reloaded = false;  // a reload from the BMC has run
  std::u16string searchText;  // the text the table's search looks for
  EditFieldState editField;   // the edit fields' mode and caret, kept for the whole run
  AppConfig config{};
  std::u16string columnHeader;
  CommandLineOptions options{};
  Bmc* bmc = nullptr;  // the BMC the SEL commands go to (not owned)
  MainScreenState mainScreen;  // the key handlers' context, the title host, the dialog directory
};
