// The 256-unit text buffer every column text is built in. Writes replace the
// text, appends go at its end; both are cut at the buffer's end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/wide.h"
#include "base/wide_format.h"
#include "res/string_table.h"
#include "sel/range_text.h"

inline constexpr size_t kSelTextUnits = 256;

// Length of the text, never more than the buffer holds.
inline size_t TextLength(const char16_t* buffer) {
  size_t n = 0;
  while (n + 1 < kSelTextUnits && buffer[n]) ++n;
  return n;
}

// Format `stringNumber` of the string file with the arguments.
template <class... A>
void TextWrite(char16_t* buffer, uint32_t stringNumber, const A&... args) {
  WideFormat(buffer, kSelTextUnits, Str(stringNumber), args...);
}

template <class... A>
void TextAppend(char16_t* buffer, uint32_t stringNumber, const A&... args) {
  const size_t len = TextLength(buffer);
  WideFormat(buffer + len, kSelTextUnits - len, Str(stringNumber), args...);
}

// String `stringNumber` taken as plain text, not as a format.
inline void TextCopyString(char16_t* buffer, uint32_t stringNumber) {
  WideCopyN(buffer, kSelTextUnits, Str(stringNumber));
}
inline void TextAppendString(char16_t* buffer, uint32_t stringNumber) {
  WideAppendN(buffer, kSelTextUnits, Str(stringNumber));
}

inline bool TextLookup(char16_t* buffer, RangeTable table, uint16_t value) {
  return RangeTextLookup(buffer, kSelTextUnits, table, value);
}
inline bool TextAppendLookup(char16_t* buffer, RangeTable table, uint16_t value) {
  const size_t len = TextLength(buffer);
  return RangeTextLookup(buffer + len, kSelTextUnits - len, table, value);
}
