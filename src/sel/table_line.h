// The layout of table lines, shared by the screen's table and the saved file:
// five cells at their widths with a separator after each of the first four.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "sel/sel_log.h"

inline constexpr char16_t kColumnSeparator = 0xB3;  // CP437 single vertical line

// The text line of a row: each cell cut or padded to width + 1 units, the
// separator on the last unit of the first four; width sum + 5 units, of
// which at most the first 255 come from the cells and the last is a blank.
std::u16string TableLineText(const SelRow& row, const TableLayout& layout);
// The hex line of a row, cut to the line width + 5 units.
std::u16string HexLineView(const SelRow& row, const TableLayout& layout);
// The line of `row` in the log's form.
std::u16string RowLineText(const SelLog& log, const SelRow& row);

// The units of column `column` (0..4) as the text line shows them: its width
// in units, blanks included, without the separator after it (and, for the
// last column, without the blank that ends the line).
std::u16string TableCellText(const SelRow& row, const TableLayout& layout, int column);
// The same into *cell, reusing its storage.
void TableCellTextInto(std::u16string* cell, const SelRow& row, const TableLayout& layout, int column);

// The decimal number at the start of a cell after any leading blanks, with an
// optional sign; 0 when there is none. Held to the 32-bit range.
int32_t CellNumber(std::u16string_view cell);

// The column titles, each cut or padded to its width, the first four followed
// by the separator (width sum + 4 units at most).
std::u16string BuildColumnHeader(const TableLayout& layout);

// Copies text into the cell: width + 1 units, cut or padded with blanks; no
// terminator is written.
void FitCell(char16_t* cell, const char16_t* text, int32_t width);
