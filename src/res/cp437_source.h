// Reading resource sources written in UTF-8 for the code page 437 screen:
// each character becomes the byte whose glyph it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Decodes the character at text[*i] and advances *i past it. False (and *i
// unchanged) for invalid UTF-8, a control character, or a character that no
// byte of the page shows. A blank is 20h, never the blank glyph of 00h.
bool Cp437FromUtf8(std::string_view text, size_t* i, uint8_t* byte);
