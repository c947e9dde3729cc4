// The 256-unit text every column, event and SMBIOS name is built in. Writes
// replace the text, appends go at its end; both are cut at the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/fixed_text.h"
#include "base/wide.h"
#include "base/wide_format.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/range_text.h"

inline constexpr size_t kSelTextUnits = 256;
using SelText = FixedText<kSelTextUnits>;

// Length of a text in a 256-unit buffer, never more than the buffer holds.
inline size_t TextLength(const char16_t* buffer) {
  size_t n = 0;
  while (n + 1 < kSelTextUnits && buffer[n]) ++n;
  return n;
}

// Format `stringNumber` of the string file with the arguments.
template <class... A>
void TextWrite(SelText& text, uint32_t stringNumber, const A&... args) {
  text.Format(Str(stringNumber), args...);
}
template <class... A>
void TextAppend(SelText& text, uint32_t stringNumber, const A&... args) {
  text.AppendFormat(Str(stringNumber), args...);
}
// The same into a plain 256-unit buffer.
template <class... A>
void TextWrite(char16_t* buffer, uint32_t stringNumber, const A&... args) {
  WideFormat(buffer, kSelTextUnits, Str(stringNumber), args...);
}

// String `stringNumber` taken as plain text, not as a format.
inline void TextCopyString(SelText& text, uint32_t stringNumber) { text.Assign(Str(stringNumber)); }
inline void TextAppendString(SelText& text, uint32_t stringNumber) { text.Append(Str(stringNumber)); }

// The entry of `table` whose range holds `value`, or null.
inline const RangeText* TextRangeFind(RangeTable table, uint16_t value) {
  for (const RangeText& entry : table)
    if (entry.lowest <= value && value <= entry.highest) return &entry;
  return nullptr;
}

// The text `table` gives `value`, in place of the text or at its end; false
// (the text unchanged) when the table has none.
inline bool TextLookup(SelText& text, RangeTable table, uint16_t value) {
  const RangeText* entry = TextRangeFind(table, value);
  if (entry) text.Format(Str(S::OneTextFormat), Str(entry->stringNumber));
  return entry != nullptr;
}
inline bool TextAppendLookup(SelText& text, RangeTable table, uint16_t value) {
  const RangeText* entry = TextRangeFind(table, value);
  if (entry) text.AppendFormat(Str(S::OneTextFormat), Str(entry->stringNumber));
  return entry != nullptr;
}
