/*
 * Maps one UTF-8 character to its screen byte: printable ASCII passes straight through, anything
 * else is found by trying the page's other bytes in rising order.
 */
#include "res/cp437_source.h"

#include "base/cp437.h"
#include "base/utf8.h"

bool Cp437FromUtf8(std::string_view text, size_t* i, uint8_t* byte) {
  if (*i >= text.size()) return false;
  char32_t cp = 0;
  const size_t length = Utf8Decode(text, *i, &cp);
  if (length == 0) return false;
  if (cp >= 0x20 && cp < 0x7F) {
    *byte = static_cast<uint8_t>(cp);
    *i += length;
    return true;
  }
  // Bytes 01h-1Fh and 7Fh-FFh show glyphs of their own.
  for (unsigned b = 1; b < 0x100; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == cp) {
      *byte = static_cast<uint8_t>(b);
      *i += length;
      return true;
    }
  }
  // *i still stands at the character that has no byte.
  return false;
}
