#include "base/name_text.h"

#include "base/cp437.h"
#include "base/utf8.h"

namespace {

constexpr char16_t kUnshown = u'?';

// The code page 437 byte that shows code point cp, or 0 when none does.
char16_t Cp437Of(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char16_t>(cp);
  if (cp < 0x80) return 0;  // controls and DEL
  for (int b = 0x80; b < 0x100; ++b)
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == cp) return static_cast<char16_t>(b);
  return 0;
}

}  // namespace

std::u16string NameForScreen(std::u16string_view byteUnits) {
  std::string bytes;
  bytes.reserve(byteUnits.size());
  for (char16_t u : byteUnits) bytes.push_back(u < 0x100 ? static_cast<char>(u) : '?');
  std::u16string shown;
  shown.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t n = Utf8Decode(bytes, i, &cp);
    if (n == 0) {
      shown.push_back(kUnshown);  // not UTF-8: one mark per byte
      ++i;
      continue;
    }
    // A character the code page lacks keeps its code when it has one unit
    // above 0xFF (the screen shows such units as '?', console output and
    // the way back to bytes keep it); else it is '?'.
    char16_t c = Cp437Of(cp);
    if (c == 0 && cp >= 0x100 && cp <= 0xFFFF && (cp < 0xD800 || cp > 0xDFFF)) c = static_cast<char16_t>(cp);
    shown.push_back(c != 0 ? c : kUnshown);
    i += n;
  }
  return shown;
}

std::u16string NameFromScreen(std::u16string_view screenUnits) {
  std::string utf8;
  for (char16_t u : screenUnits) {
    if (u < 0x80) utf8.push_back(static_cast<char>(u));
    else if (u < 0x100) AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(u)));
    else AppendUtf8(utf8, u);
  }
  std::u16string units;
  units.reserve(utf8.size());
  for (char c : utf8) units.push_back(static_cast<unsigned char>(c));
  return units;
}
