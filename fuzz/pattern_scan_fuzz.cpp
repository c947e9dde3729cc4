// The header scanner: a pattern (a header string of the string file) and a
// line (read from a saved file), separated by the first zero byte.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "sel/pattern_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string pattern = input.substr(0, split);
  const std::string line = split == std::string::npos ? std::string() : input.substr(split + 1);
  int64_t value = 0;
  const int matched = PatternScan(line.c_str(), pattern.c_str(), &value);
  FUZZ_CHECK(matched >= -1 && matched <= static_cast<int>(pattern.size()));
  return 0;
}
