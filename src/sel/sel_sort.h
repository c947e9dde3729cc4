// Sorting the rows of a text table by one of its columns.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/error_codes.h"
#include "sel/sel_log.h"

enum class SortColumn : uint8_t { Number, Time, Sensor, Description, Generator };

// Orders log->rows ascending by the column, ties where the table's
// diminishing-gap exchange sort leaves them: for each gap from n / 2, halved
// down to 1, and each i from the gap on, j = i - gap; while entry j is greater
// than entry j + gap, exchange them and step j back by one.
// Number compares the rows' load numbers. Time ranks the time stamps by
// their seconds and puts the cells that are no time ("Unspecified",
// "Pre-Init Time-stamp") after them, among themselves as the text columns
// order. The other columns compare the cell as the table line shows it (its width in units, blanks included) unit by
// unit. A hex log, or a column outside the five, keeps its order.
// 0; -5 out of memory (the rows are left as they were).
ErrorCode SortSelRows(SelLog* log, SortColumn column);

// The seconds since 1970 of a time text written with `format` (the table's
// date and time format: month, day, year, hour, minute, second as %d
// fields); trailing blanks are allowed. False when the text is no such time.
bool TimeTextSeconds(std::u16string_view text, const char16_t* format, int64_t* seconds);
