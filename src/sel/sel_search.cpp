/*
 * Finds a text in the table rows by folding both sides to lower case and comparing substrings unit
 * by unit. FindRow goes round the rows and puts each to RowHoldsText, which folds the needle
 * before it looks through the cells or the hex line.
 */
#include "sel/sel_search.h"

#include <string>

namespace {

// Lower case of the Latin letters (Basic Latin, Latin-1, Latin Extended-A)
// and of the Greek and Cyrillic capitals; everything else as it is.
char16_t Fold(char16_t c) {
  const auto plus = [c](int d) { return static_cast<char16_t>(c + d); };
  if (c >= u'A' && c <= u'Z') return plus(32);
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : plus(32);
  // Here the capitals have even codes with the small letter next (0x100 to 0x101); in the ranges
  // below they are odd (0x139 to 0x13A).
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? plus(1) : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? plus(1) : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return plus(32);
  if (c >= 0x410 && c <= 0x42F) return plus(32);
  if (c >= 0x400 && c <= 0x40F) return plus(80);
  return c;
}

bool Holds(std::u16string_view haystack, const std::u16string& needle) {
  if (needle.size() > haystack.size()) return false;
  for (size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    size_t k = 0;
    while (k < needle.size() && Fold(haystack[start + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

bool RowHoldsText(const SelRow& row, TableForm form, std::u16string_view text) {
  if (text.empty()) return false;
  std::u16string needle(text);
  for (char16_t& c : needle) c = Fold(c);
  if (form == TableForm::Hex) return Holds(row.hex, needle);
  for (const std::u16string& cell : row.cells)
    if (Holds(cell, needle)) return true;
  return false;
}

int64_t FindRow(const SelLog& log, size_t from, bool forward, std::u16string_view text) {
  const size_t n = log.rows.size();
  if (n == 0 || text.empty()) return -1;
  // A start past the end is placed so that the first step lands on row 0 going forward and on the
  // last row going back.
  if (from >= n) from = forward ? n - 1 : 0;
  for (size_t step = 1; step <= n; ++step) {
    // Adding n first keeps the unsigned subtraction from wrapping: n = 5, from = 1, step = 3 gives
    // (1 + 5 - 3) % 5 = 3 going back.
    const size_t i = forward ? (from + step) % n : (from + n - step % n) % n;
    if (RowHoldsText(log.rows[i], log.form, text)) return static_cast<int64_t>(i);
  }
  return -1;
}
