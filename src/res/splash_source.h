// Compiles a text picture into a splash file image (res/splash_file.h).
//
// Source, UTF-8, one item a line (CR LF read as LF); outside the picture
// rows '#' starts a comment (in the first column, or as a word of its own):
//   size W H        the picture's width and height in cells (decimal;
//                   W x H at most 65535); comes first
//   clear AA        the attribute (two hex digits) that clears the screen
//                   before the picture; also the colour of a blank letter
//   colour L AA     palette: the letter L (a printable ASCII character other
//                   than a blank) stands for attribute AA
//   picture         followed by H rows |...| of exactly W characters between
//                   the bars: the characters of the cells (any character the
//                   code page 437 screen shows)
//   colours         followed by H rows |...| of W palette letters (a blank is
//                   the clear attribute); without this section every cell
//                   has the clear attribute
// Attributes: bits 0-3 foreground, 4-6 background, as everywhere on screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// False with "line N: why" in *error when the source breaks a rule above.
bool CompileSplashSource(std::string_view source, std::vector<uint8_t>* image, std::string* error);
