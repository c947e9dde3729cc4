/*
 * Searches a table of value ranges from front to back, so the earlier entry wins where ranges
 * overlap, and formats that entry's text.
 */
#include "sel/range_text.h"

#include "base/wide_format.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {
constexpr uint32_t kOneTextFormat = S::OneTextFormat;
}  // namespace

bool RangeTextLookup(char16_t* out, size_t capacity, RangeTable table, uint16_t value) {
  for (const RangeText& entry : table) {
    if (entry.lowest <= value && value <= entry.highest) {
      WideFormat(out, capacity, Str(kOneTextFormat), Str(entry.stringNumber));
      return true;
    }
  }
  return false;
}
