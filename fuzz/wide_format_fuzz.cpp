// The typed formatter with any format (formats come from the string file)
// and any arguments: byte 0 gives the number of arguments (up to 8) and the
// output capacity, then each argument is a kind byte and 8 value bytes, and
// the rest is the format in UTF-16LE.
#include <algorithm>
#include <string>
#include <vector>

#include "base/wide_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char16_t* const kWide[] = {u"", u"DIMM_A1", u"a long text with % signs %d %s in it"};
  static const char* const kNarrow[] = {"", "CPU", "8-bit text of some length"};
  const size_t count = std::min<size_t>(data[0] & 7, (size - 1) / 9);
  const size_t capacity = (data[0] >> 3) * 9;  // 0 to 279 units
  std::vector<FmtArg> args;
  size_t pos = 1;
  for (size_t i = 0; i < count; ++i, pos += 9) {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(data[pos + 1 + b]) << (8 * b);
    switch (data[pos] & 3) {
      case 0: args.emplace_back(static_cast<int64_t>(v)); break;
      case 1: args.emplace_back(v); break;
      case 2: args.emplace_back(kWide[v % 3]); break;
      default: args.emplace_back(kNarrow[v % 3]); break;
    }
  }
  std::u16string format;
  for (; pos + 1 < size; pos += 2) format.push_back(static_cast<char16_t>(data[pos] | (data[pos + 1] << 8)));
  std::vector<char16_t> out(capacity + 1, u'\xFFFF');
  const size_t written = WideFormatArgs(out.data(), capacity, format.c_str(), args);
  if (capacity > 0) {
    FUZZ_CHECK(written < capacity);
    FUZZ_CHECK(out[written] == 0);
  }
  FUZZ_CHECK(out[capacity] == u'\xFFFF');
  const std::u16string whole = WideFormatArgs(format.c_str(), args);
  if (capacity > 0) FUZZ_CHECK(whole.compare(0, written, out.data(), written) == 0);
  return 0;
}
