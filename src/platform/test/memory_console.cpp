/*
 * Keeps a text screen as one array of cells, row after row, with a cursor and colours that Output
 * applies to each byte. Resize, which accepted mode changes also go through, blanks the grid and
 * homes the cursor but keeps the colours and the write count.
 */
#include "platform/test/memory_console.h"

#include <algorithm>


MemoryConsole::MemoryConsole(int32_t columns, int32_t rows)
    : columns_(columns), rows_(rows), lowRows_(rows) {
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell{});
}

void MemoryConsole::GetTextSize(int32_t& columns, int32_t& rows) {
  columns = columns_;
  rows = rows_;
}

void MemoryConsole::Resize(int32_t columns, int32_t rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell{});
  x_ = y_ = 0;
}

void MemoryConsole::SetTextRows(bool high) {
  high_ = high;
  // In other modes the choice is only remembered; SetVideoMode applies it on the return to mode 3.
  if (mode_ == 3) Resize(80, high_ ? highRows_ : lowRows_);
}

void MemoryConsole::SetVideoMode(int32_t mode) {
  int32_t columns = 0, rows = 0;
  if (!VideoModeTextSize(mode, columns, rows)) return;
  mode_ = mode;
  Resize(columns, mode == 3 ? (high_ ? highRows_ : lowRows_) : rows);
}

void MemoryConsole::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void MemoryConsole::Output(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // MoveTo takes positions unchecked, so bytes that fall outside the grid are skipped here and
    // not counted.
    if (x_ >= 0 && x_ < columns_ && y_ >= 0 && y_ < rows_) {
      Cell& c = cells_[static_cast<size_t>(y_) * static_cast<size_t>(columns_) +
                       static_cast<size_t>(x_)];
      c.ch = bytes[i];
      // Foreground 7 on background 1 gives 0x17.
      c.attr = static_cast<uint8_t>(foreground_ | (background_ << 4));
      ++writes_;
    }
    // At 80 columns, a byte at x 79 of row 3 moves the cursor to x 0 of row 4. The last row
    // neither wraps nor scrolls: x_ runs past the edge and further bytes are lost.
    if (++x_ >= columns_ && y_ >= 0 && y_ < rows_ - 1) {
      x_ = 0;
      ++y_;
    }
  }
}

void MemoryConsole::Clear() {
  Fill(' ', static_cast<uint8_t>(foreground_ | (background_ << 4)));
  x_ = y_ = 0;
}

void MemoryConsole::Fill(uint8_t ch, uint8_t attr) {
  for (Cell& c : cells_) c = Cell{ch, attr};
}

MemoryConsole::Cell MemoryConsole::At(int32_t x, int32_t y) const {
  if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return Cell{0, 0xFF};
  return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
}

std::string MemoryConsole::Text(int32_t x, int32_t y, int32_t count) const {
  std::string out;
  for (int32_t i = 0; i < count; ++i) out.push_back(static_cast<char>(At(x + i, y).ch));
  return out;
}
