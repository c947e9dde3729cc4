// sel.ini rewritten: after a successful write every section and key reads
// back with the value it had, except the one written, and every line that
// did not hold that key is still there as it was (comments, blank lines and
// line ends); a failed write leaves the file untouched and no other file
// behind. A file the reader calls malformed is never written.
//
// Input: byte 0 picks the key (one the file has, by number, or a fixed
// name); byte 1 picks the value (from a list, or with its top bit set the
// next (byte 1 & 3Fh) bytes); the rest is the file.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "res/ini.h"

namespace {

struct Setting {
  std::string section, key, value;
  bool operator==(const Setting&) const = default;
};

bool Parse(std::vector<Setting>* out) {
  IniFree();
  out->clear();
  const bool ok = IniLoad("sel.ini") == 0;
  if (ok)
    for (const IniSection& s : IniCacheInstance().sections)
      for (const IniEntry& e : s.keys) out->push_back({s.name, e.name, e.value});
  IniFree();
  return ok;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

bool ReadsBack(const std::string& v) {
  if (v.find_first_of("\r\n;=") != std::string::npos || v.find('\0') != std::string::npos) return false;
  if (!v.empty() && (v.front() == ' ' || v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(FuzzScratchDir().c_str()) != 0) FuzzFail("chdir");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<std::string> kValues = {
      "Hex", "Text", "", "Low", "High", "Visible", "Invisible", "a;b", "x=y", " lead", "trail ", "1\n2",
      std::string(252, 'v'), std::string(260, 'v'), "tab\t", "\tx"};
  static const std::vector<std::pair<std::string, std::string>> kNames = {
      {"Kestrix State", "Mode"}, {"Kestrix State", "Resolution"}, {"MAINWIN:TABLE", "wcol1"}, {"S", "k"}};
  size_t pos = 2;
  std::string value;
  if (data[1] & 0x80) {
    const size_t n = std::min<size_t>(data[1] & 0x3F, size - pos);
    value.assign(reinterpret_cast<const char*>(data + pos), n);
    value = value.substr(0, value.find('\0'));  // the writer gets a C string
    pos += n;
  } else {
    value = kValues[data[1] % kValues.size()];
  }
  const std::string before(reinterpret_cast<const char*>(data + pos), size - pos);
  FuzzWriteFile("sel.ini", before);

  std::vector<Setting> settings;
  const bool parsed = Parse(&settings);
  std::string section, key;
  if (parsed && data[0] < settings.size()) {
    section = settings[data[0]].section;
    key = settings[data[0]].key;
  } else {
    section = kNames[data[0] % kNames.size()].first;
    key = kNames[data[0] % kNames.size()].second;
  }
  if (section.find('\0') != std::string::npos || key.find('\0') != std::string::npos) return 0;

  const int result = IniWriteString("sel.ini", section.c_str(), key.c_str(), value.c_str());
  const std::string after = FuzzReadFile("sel.ini");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzScratchDir())) files += (void(entry), 1);
  FUZZ_CHECK(files == 1);

  if (!parsed) FUZZ_CHECK(result != 0);
  if (!ReadsBack(value)) FUZZ_CHECK(result == kIniCannotOpen);
  if (result != 0) {
    FUZZ_CHECK(result == kIniCannotOpen || result == kIniMalformed);
    FUZZ_CHECK(after == before);
    return 0;
  }
  std::vector<Setting> expected = settings;
  for (Setting& s : expected)
    if (s.section == section && s.key == key) s.value = value;
  std::vector<Setting> now;
  FUZZ_CHECK(Parse(&now));
  FUZZ_CHECK(now == expected);
  // Every other line is there in order, byte for byte.
  const std::vector<std::string> oldLines = Lines(before), newLines = Lines(after);
  size_t at = 0;
  for (const std::string& line : oldLines) {
    if (line.find(key) != std::string::npos) continue;
    while (at < newLines.size() && newLines[at] != line) ++at;
    FUZZ_CHECK(at < newLines.size());
    ++at;
  }
  return 0;
}
