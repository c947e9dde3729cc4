#include "res/cp437_source.h"

#include "base/cp437.h"

namespace {

// One UTF-8 sequence at text[i]: its code point and length, or 0.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* cp) {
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

}  // namespace

bool Cp437FromUtf8(std::string_view text, size_t* i, uint8_t* byte) {
  if (*i >= text.size()) return false;
  char32_t cp = 0;
  const size_t length = DecodeUtf8(text, *i, &cp);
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
  return false;
}
