// An in-memory console: a grid of character + attribute cells that tests
// read back cell by cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

class MemoryConsole : public Console {
 public:
  struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // foreground | background << 4
  };

  explicit MemoryConsole(int32_t columns = 80, int32_t rows = 25);

  void GetTextSize(int32_t& columns, int32_t& rows) override;
  void SetTextRows(bool high) override;
  void SetVideoMode(int32_t mode) override;
  int32_t VideoMode() override { return mode_; }
  void SetTextColor(uint8_t foreground) override { foreground_ = foreground & 0x0F; }
  void SetBackground(uint8_t background) override { background_ = background & 0x07; }
  uint8_t TextColor() override { return foreground_; }
  uint8_t Background() override { return background_; }
  void MoveTo(int32_t x, int32_t y) override;
  void Output(const uint8_t* bytes, size_t count) override;
  void Clear() override;
  void SetCursorShape(uint16_t shape) override { cursorShape_ = shape; }

  // Rows that SetTextRows(true) gives (the "maximum" of this display).
  void SetHighRows(int32_t rows) { highRows_ = rows; }
  // Resizes the grid and blanks it.
  void Resize(int32_t columns, int32_t rows);

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  // Out-of-range cells read as a NUL in attribute 0xFF.
  Cell At(int32_t x, int32_t y) const;
  uint8_t CharAt(int32_t x, int32_t y) const { return At(x, y).ch; }
  uint8_t AttrAt(int32_t x, int32_t y) const { return At(x, y).attr; }
  // count characters from (x, y) as bytes (code page 437).
  std::string Text(int32_t x, int32_t y, int32_t count) const;
  std::string Row(int32_t y) const { return Text(0, y, columns_); }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  uint16_t CursorShape() const { return cursorShape_; }
  // Number of cells written since construction (or the last ResetWrites).
  size_t Writes() const { return writes_; }
  void ResetWrites() { writes_ = 0; }
  // Fills every cell with ch in attr, without counting writes.
  void Fill(uint8_t ch, uint8_t attr);

 private:
  int32_t columns_;
  int32_t rows_;
  int32_t lowRows_ = 25;
  int32_t highRows_ = 50;
  bool high_ = false;
  int32_t mode_ = 3;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint16_t cursorShape_ = 0x0607;
  size_t writes_ = 0;
  std::vector<Cell> cells_;
};
