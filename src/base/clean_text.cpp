/*
 * Replaces control units one for one, so a text keeps its length; both character widths share one
 * template.
 */
#include "base/clean_text.h"

namespace {
template <typename Text>
size_t CleanIn(Text* text) {
  size_t replaced = 0;
  for (auto& c : *text) {
    // Goes through the unsigned type so that byte 0xE9 is tested as 0xE9, not sign-extended.
    if (IsControlUnit(static_cast<char32_t>(static_cast<std::make_unsigned_t<typename Text::value_type>>(c)))) {
      c = '?';
      ++replaced;
    }
  }
  return replaced;
}
}  // namespace

size_t CleanControls(std::u16string* text) { return CleanIn(text); }
size_t CleanControls(std::string* text) { return CleanIn(text); }

std::u16string CleanedControls(std::u16string_view text) {
  std::u16string out(text);
  CleanIn(&out);
  return out;
}

std::string CleanedControls(std::string_view text) {
  std::string out(text);
  CleanIn(&out);
  return out;
}
