// The splash file: a picture of character-and-attribute cells.
//
//   0   8  "*SPLASH*"         13  1  attribute that clears the screen first
//   8   1  version 1          14  2  reserved
//   9   2  width (cells)      16     width x height cells, row by row, 4 bytes
//   11  2  height (cells)            each: ignored, attribute, character (u16,
//                                    its low byte shown as code page 437)
// Integers little-endian.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr uint32_t kSplashHeaderBytes = 16;
inline constexpr uint32_t kSplashCellBytes = 4;
inline constexpr uint8_t kSplashVersion = 1;
// The cell count is a 16-bit quantity: larger pictures are refused.
inline constexpr uint32_t kSplashMaxCells = 65535;

inline constexpr int32_t kSplashOk = 0;
inline constexpr int32_t kSplashReadError = -2;   // cannot open, or shorter than it says
inline constexpr int32_t kSplashBadFile = -3;     // wrong magic, or no picture that fits
inline constexpr int32_t kSplashBadVersion = -4;
inline constexpr int32_t kSplashNoMemory = -5;

// Reads the file: 0 with the cells (width x height x 4 bytes as stored) and
// the header fields; -2 when it cannot be opened or read or holds fewer cells
// than its header announces; -3 for a wrong magic, a width or height of 0, or
// more than 65535 cells; -4 for a version other than 1; -5 out of memory.
// The outputs are left alone on failure.
int32_t SplashLoad(const char16_t* path, std::vector<uint8_t>* cells, uint8_t* colour, uint16_t* width,
                   uint16_t* height);

// Writer, for the compiler and tests: the header and the cells as given
// (kSplashCellBytes per cell, any number).
std::vector<uint8_t> SplashFileBuild(uint16_t width, uint16_t height, uint8_t colour,
                                     const std::vector<uint8_t>& cells);
// One cell as stored.
inline void SplashPutCell(std::vector<uint8_t>& cells, uint8_t attr, uint8_t ch) {
  cells.insert(cells.end(), {0, attr, ch, 0});
}
