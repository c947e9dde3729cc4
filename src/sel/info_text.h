// The lines of the info window: the selected row in full.
#pragma once
#include <string>
#include <vector>

#include "sel/sel_log.h"

// Units of text an info window line holds.
inline constexpr size_t kInfoLineUnits = 256;

// The info window's lines for `row` of `log`. Text form: the labelled
// fields number, time stamp, sensor (58-unit pieces), generator and the
// row's whole event description (lines of up to 58 units that end at a
// blank where the text has one; a description of 255 units or more, which
// the decoder's buffer cut, ends with "..." after its first 252), the fields as the table line shows them
// with trailing white space removed from the first four; the number and
// time fields add length / 58 empty lines at the end. Hex form: the hex line as the table shows it in
// 77-unit pieces, length / 77 + 1 lines. No line is longer than
// kInfoLineUnits.
std::vector<std::u16string> InfoWindowLines(const SelLog& log, const SelRow& row);
