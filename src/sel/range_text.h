// Decoding tables: ranges of values mapped to string numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct RangeText {
  uint16_t stringNumber;
  uint16_t lowest;
  uint16_t highest;  // inclusive
};

using RangeTable = std::span<const RangeText>;

// At the first entry whose range holds `value`, writes format 166 with the
// entry's text into out (capacity units, terminator included) and returns
// true; without a match out is left untouched.
bool RangeTextLookup(char16_t* out, size_t capacity, RangeTable table, uint16_t value);
