// Code page 437: the glyph each byte shows on a PC text screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point of the glyph of byte b (0x00..0xFF; 0x00 is a blank).
char32_t Cp437ToUnicode(uint8_t b);

// UTF-8 text for console output: units below 0x80 as they are, 0x80..0xFF as
// their code page 437 glyphs, units from 0x100 as Unicode (surrogate pairs
// joined; a lone surrogate becomes U+FFFD).
std::string ConsoleUtf8(std::u16string_view text);

void AppendUtf8(std::string& out, char32_t cp);
