#include "res/config.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/wide.h"
#include "res/ini.h"
#include "res/resource_path.h"

namespace {

constexpr const char* kIniFile = "sel.ini";
constexpr const char* kUserIniFile = "/kestrix/sel.ini";
constexpr const char* kInvalid = "*INVALID*";
constexpr const char* kDefaultLanguage = "en_US";
constexpr int32_t kDefaultWidths[5] = {4, 19, 50, 146, 27};
constexpr int32_t kDefaultWidthSum = 246;
constexpr int64_t kMaxWidthSum = 250;
constexpr size_t kTextMax = 255;

void CopyCut(char* dst, std::string_view src) {
  size_t n = src.size() < kTextMax ? src.size() : kTextMax;
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}

void SetDefaultWidths(AppConfig* config) {
  std::memcpy(config->columnWidth, kDefaultWidths, sizeof kDefaultWidths);
  config->columnWidthSum = kDefaultWidthSum;
}

void SetDefaults(AppConfig* config) {
  std::strcpy(config->stringFile, "zavavad.str");
  std::strcpy(config->helpFile, "zavavad.hlp");
  WideCopyN(config->helpFileW, 256, u"zavavad.hlp");
  WideCopyN(config->splashFileW, 256, u"zavavad.sph");
  SetDefaultWidths(config);
  config->lineWidth = 150;
  config->textMode = 1;
  config->highResolution = 0;
  config->infoWindowVisible = 1;
  config->iniReadCleanly = 0;
  config->iniFile[0] = 0;
}

// An environment variable that holds an absolute path, or empty.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

// The value of a key, cut to 255 bytes; false for a missing key (or one
// whose value is literally the marker).
bool ReadText(const char* file, const char* section, const std::string& key, char (&value)[256]) {
  IniGetString(section, key.c_str(), kInvalid, value, sizeof value, file);
  value[kTextMax] = 0;
  return std::strcmp(value, kInvalid) != 0;
}

// Sets `flag` to 1 or 0 for the two recognised values; anything else keeps it.
void ReadFlag(const char* file, const char* key, const char* one, const char* zero, uint8_t* flag) {
  char value[256];
  if (!ReadText(file, "Kestrix State", key, value)) return;
  if (std::strcmp(value, one) == 0) *flag = 1;
  if (std::strcmp(value, zero) == 0) *flag = 0;
}

}  // namespace

void LanguageGet(char* language, char* country) {
  const char* env = std::getenv("LANGUAGE");
  std::string_view value = env ? env : "";
  // A colon-separated priority list ("de_DE:de") names its first choice first.
  value = value.substr(0, value.find(':'));
  if (value.empty()) value = kDefaultLanguage;
  size_t underscore = value.rfind('_');
  if (underscore == std::string_view::npos) {
    CopyCut(language, value);
    country[0] = 0;
    return;
  }
  CopyCut(language, value.substr(0, underscore));
  CopyCut(country, value.substr(underscore + 1));
}

// ./sel.ini when it and the current directory pass the rule of what is
// read, else the user's own; a file that is there but fails the rule is
// passed over with a line saying why.
std::string ConfigIniPath(File* opened) {
  if (TrustedCandidate(kIniFile, kIniMaxBytes, nullptr, opened)) return kIniFile;
  std::string base = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) {
    base = AbsoluteFromEnvironment("HOME");
    if (base.empty()) return {};
    base += "/.config";
  }
  const std::string path = base + kUserIniFile;
  if (path.size() >= static_cast<size_t>(kConfigPathSize) || !TrustedCandidate(path, kIniMaxBytes, nullptr, opened)) return {};
  return path;
}

void ConfigRead(AppConfig* config) {
  SetDefaults(config);
  File opened;
  const std::string path = ConfigIniPath(&opened);
  if (path.empty()) return;
  std::memcpy(config->iniFile, path.c_str(), path.size() + 1);
  const char* file = config->iniFile;
  config->iniReadCleanly = IniLoad(file, std::move(opened)) == 0 ? 1 : 0;

  char language[256], country[256];
  LanguageGet(language, country);
  const std::string suffix = std::string(".") + language + "." + country;
  char value[256];
  if (ReadText(file, "String Files", "STR" + suffix, value)) CopyCut(config->stringFile, value);
  if (ReadText(file, "Help Files", "HLP" + suffix, value)) {
    CopyCut(config->helpFile, value);
    WideFromNarrow(config->helpFileW, 256, value);
  }
  if (ReadText(file, "Splash Screen Files", "SPH" + suffix, value)) WideFromNarrow(config->splashFileW, 256, value);

  ReadFlag(file, "Mode", "Text", "Hex", &config->textMode);
  ReadFlag(file, "Resolution", "High", "Low", &config->highResolution);
  ReadFlag(file, "InfoWindow", "Visible", "Invisible", &config->infoWindowVisible);

  // Widths up to INT_MAX each: sum in 64 bits so no sum can wrap below the limit.
  int64_t sum = 0;
  for (int i = 0; i < 5; ++i) {
    std::string key = "wcol" + std::to_string(i + 1);
    int32_t width = IniGetInt("MAINWIN:TABLE", key.c_str(), kDefaultWidths[i], file);
    if (width <= 0) width = kDefaultWidths[i];
    config->columnWidth[i] = width;
    sum += width;
  }
  if (sum > kMaxWidthSum)
    SetDefaultWidths(config);
  else
    config->columnWidthSum = static_cast<int32_t>(sum);

  IniFree();
}
