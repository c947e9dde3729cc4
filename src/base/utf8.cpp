/*
 * Decodes one UTF-8 sequence: the lead byte gives the length and top bits, each following byte
 * adds six bits, and *cp is written only on success.
 */
#include "base/utf8.h"

size_t Utf8Decode(std::string_view text, size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size_t extra;
  char32_t value;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    value = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    value = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    value = b0 & 0x07;
  } else {
    return 0;
  }
  // i + extra is the sequence's last byte, so a cut sequence is refused before anything past the
  // end is read.
  if (i + extra >= text.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (value < kMin[extra]) return 0;  // overlong form
  *cp = value;
  return extra + 1;
}
