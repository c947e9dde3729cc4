// A string table for the SEL tests: every text n (named Text<n>) reads "{n}"
// and every format shows its number and arguments, so expected texts name the
// strings the rules pick without depending on the English wording.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/wide.h"
#include "res/string_source.h"
#include "res/string_table.h"

namespace sel_test {

inline const char* const kFormats[] = {
    "97\tVersion %d.%d",
    "98\tEntries: %d",
    "99\tLast add: %s",
    "100\tLast erase: %s",
    "101\tFree: %d bytes",
    "127\t[127:%d]",
    "153\t\\u0020%02X",
    "162\t\\u0020[162:%02X %02X %02X]",
    "166\t<%s>",
    "168\t%3d",
    "169\t[169:%d]",
    "170\t[170:%d]",
    "174\t%02d/%02d/%04d %02d:%02d:%02d",
    "176\t[176:%02X %02X %02X]",
    "177\t[177:%d]",
    "181\t[181:%d]",
    "182\t[182:%d]",
    "183\t[183:%02X]",
    "184\t[184:%02X]",
    "185\t[185:%02X]",
    "186\t[186:%02X]",
    "188\t[188:%02X]",
    "500\t[500:%04X]",
    "501\t[501:%04X %s]",
    "599\t[599:%s]",
    "602\t[602:%s]",
    "604\t[604:%d]",
    "605\t[605:%02X]",
    "608\t[608:%s]",
    "609\t[609:%s %d.%d]",
    "610\t[610:%s %d]",
    "611\t[611:%s %d:%d.%d]",
    "612\t[612:%s]",
    "613\t[613:%s]",
    "614\t[614:%s]",
    "617\t[617:%02X]",
    "618\t[618:%02X %06X]",
    "621\t[621:%04X]",
    "633\t[633:%s]",
    "634\t[634:%s]",
    "635\t[635:%02X]",
    "636\t[636:%02X]",
    "643\t[643:%d]",
    "644\t[644:%d]",
    "656\t[656:%s]",
    "657\t[657:%02X]",
    "690\t[690:%s]",
    "691\t[691:%s]",
    "692\t[692:%X]",
    "1100\t[1100:%02X]",
    "1101\t[1101:%02X]",
    "1102\t[1102:%s]",
    "1103\t[1103:%s]",
};

// Texts by number; `overrides` replace the fixture's texts (leading blanks
// written as \u0020).
inline std::string FixtureSource(const std::map<int, std::string>& overrides = {}) {
  std::map<int, std::string> texts;
  for (int n = 0; n <= 760; ++n) texts[n] = "{" + std::to_string(n) + "}";
  for (int n = 1100; n <= 1149; ++n) texts[n] = "{" + std::to_string(n) + "}";
  for (const char* line : kFormats) {
    const std::string entry(line);
    const size_t tab = entry.find('\t');
    texts[std::stoi(entry.substr(0, tab))] = entry.substr(tab + 1);
  }
  for (const auto& [n, text] : overrides) texts[n] = text;
  std::string source;
  for (const auto& [n, text] : texts)
    source += std::to_string(n) + "\tText" + std::to_string(n) + "\t" + text + "\n";
  return source;
}

// Installs a program string table compiled from `source`.
inline void InstallStrings(const std::string& source) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(CompileStringSource(source, &image, &error)) << error;
  char path[] = "/tmp/kestrix_sel_strings_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
  close(fd);
  auto* table = new StringTable{};
  StringTableInit(table);
  const std::u16string widePath = WideFromNarrow(path);
  ASSERT_EQ(StringTableLoad(table, widePath.c_str(), 0), kStrOk);
  ASSERT_EQ(StringTablePreload(table), kStrOk);
  SetProgramStrings(table);
  unlink(path);
}

// Installs the program's own English strings, as shipped (unit names and
// formats as a user sees them).
inline void InstallShippedStrings() {
  std::ifstream in(KESTRIX_SOURCE_DIR "/resources/en_US", std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  InstallStrings(source.str());
}

inline std::string Narrow(const char16_t* text) { return NarrowFromWide(text); }

}  // namespace sel_test
