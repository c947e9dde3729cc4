/*
 * Lays the cells of a row out as one line of fixed-width columns, and reads single cells and
 * numbers back from that form. A column takes its width plus one unit, which holds the separator
 * after the first four. TableCellTextInto gives what the line would show without building it in
 * the plain case, so both must keep to the same layout. BuildColumnHeader uses the same widths,
 * which puts the titles above their cells.
 */
#include "sel/table_line.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "res/string_ids.h"
#include "res/string_table.h"

namespace {

constexpr uint32_t kFirstColumnTitle = S::ColumnTitleNumber;
constexpr size_t kLineUnits = 256;

}  // namespace

// Writes width + 1 units, not width, so the caller needs room for one more. Width 3 with "abcdef"
// writes "abcd".
void FitCell(char16_t* cell, const char16_t* text, int32_t width) {
  if (width < 0) return;
  int32_t i = 0;
  for (; i <= width && text[i]; ++i) cell[i] = text[i];
  for (; i <= width; ++i) cell[i] = u' ';
}

std::u16string TableLineText(const SelRow& row, const TableLayout& layout) {
  // The cells are laid out in one 256-unit row; the line takes the first
  // width sum + 4 of them (at most 255) and ends in a blank.
  char16_t cells[kLineUnits];
  for (char16_t& u : cells) u = u' ';
  int32_t start = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    const int32_t width = layout.widths[c];
    // A cell that would run past the row stays blank, but start still moves on so that later
    // columns keep their places.
    if (start >= 0 && width >= 0 && start + width + 1 <= static_cast<int32_t>(kLineUnits))
      FitCell(cells + start, row.cells[c].c_str(), width);
    start += width + 1;
  }
  const int32_t sum = layout.WidthSum();
  if (sum < 0) return std::u16string();
  // Five widths, four separators and the closing blank: a width sum of 120 makes 125 units, of
  // which the first 124 are copied from the cells.
  std::u16string line(static_cast<size_t>(sum) + 5, u' ');
  const size_t copy = std::min<size_t>(static_cast<size_t>(sum) + 4, kLineUnits - 1);
  line.replace(0, copy, cells, copy);
  size_t position = 0;
  for (int c = 0; c < kColumnCount - 1; ++c) {
    position += static_cast<size_t>(layout.widths[c]);
    if (position >= line.size()) break;
    // Overwrites the extra unit that FitCell wrote after the column's width.
    line[position] = kColumnSeparator;
    position += 1;
  }
  return line;
}

void TableCellTextInto(std::u16string* cell, const SelRow& row, const TableLayout& layout, int column) {
  cell->clear();
  if (column < 0 || column >= kColumnCount) return;
  const int32_t width = layout.widths[column];
  if (width <= 0) return;
  int64_t start = 0;
  bool plain = true;
  for (int c = 0; c < kColumnCount; ++c) {
    if (layout.widths[c] < 0) plain = false;
    if (c < column) start += static_cast<int64_t>(layout.widths[c]) + 1;
  }
  // The shortcut holds up to a width sum of 251, where the last cell ends exactly at unit 256 of
  // the row; beyond that TableLineText may drop or cut cells.
  if (plain && static_cast<int64_t>(layout.WidthSum()) + 4 <= static_cast<int64_t>(kLineUnits) - 1) {
    // Every cell lies whole in the line: the cell text up to its width.
    cell->assign(static_cast<size_t>(width), u' ');
    const std::u16string& text = row.cells[column];
    for (size_t i = 0; i < cell->size() && i < text.size() && text[i]; ++i) (*cell)[i] = text[i];
    return;
  }
  // Odd layouts: read the units off the line itself.
  const std::u16string line = TableLineText(row, layout);
  if (start < 0 || start >= static_cast<int64_t>(line.size())) return;
  // Takes fewer than width units when the line ends first.
  cell->assign(line, static_cast<size_t>(start), static_cast<size_t>(width));
}

std::u16string TableCellText(const SelRow& row, const TableLayout& layout, int column) {
  std::u16string cell;
  TableCellTextInto(&cell, row, layout, column);
  return cell;
}

// Reads a leading number as atoi does: blanks and a sign are skipped, reading stops at the first
// other unit, and no digits give 0.
int32_t CellNumber(std::u16string_view cell) {
  size_t i = 0;
  while (i < cell.size() && (cell[i] == u' ' || (cell[i] >= u'\t' && cell[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == u'+' || cell[i] == u'-')) negative = cell[i++] == u'-';
  int64_t value = 0;
  for (; i < cell.size() && cell[i] >= u'0' && cell[i] <= u'9'; ++i) {
    value = value * 10 + (cell[i] - u'0');
    // Pinned one above INT32_MAX, so that more digits cannot overflow the 64-bit value and a
    // negative number can still reach INT32_MIN.
    if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::u16string HexLineView(const SelRow& row, const TableLayout& layout) {
  // Computed in 64 bits so that a large lineWidth cannot overflow when 5 is added.
  const int64_t units = static_cast<int64_t>(layout.lineWidth) + 5;
  if (units <= 0) return std::u16string();
  return row.hex.substr(0, static_cast<size_t>(units));
}

std::u16string RowLineText(const SelLog& log, const SelRow& row) {
  return log.form == TableForm::Text ? TableLineText(row, log.layout) : HexLineView(row, log.layout);
}

std::u16string BuildColumnHeader(const TableLayout& layout) {
  const int32_t sum = layout.WidthSum();
  std::u16string header;
  if (sum < 0) return header;
  const size_t limit = static_cast<size_t>(sum) + 4;
  for (int c = 0; c < kColumnCount; ++c) {
    // The five title strings must have consecutive ids in column order.
    const char16_t* title = Str(kFirstColumnTitle + c);
    const int32_t width = layout.widths[c];
    int32_t k = 0;
    // Long titles are cut at the column width and short ones padded; the limit is the five widths
    // plus four separators, without the line's closing blank.
    for (; k < width && title[k] && header.size() < limit; ++k) header.push_back(title[k]);
    for (; k < width && header.size() < limit; ++k) header.push_back(u' ');
    if (c < kColumnCount - 1 && header.size() < limit) header.push_back(kColumnSeparator);
  }
  return header;
}
