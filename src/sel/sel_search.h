// Finding the table line that holds a text.
#pragma once
#include <cstdint>
#include <string_view>

#include "sel/sel_log.h"

// True when a cell of the row (text form: any of the five, the whole event
// description included; hex form: the line) holds `text`, letters compared
// without regard to case. An empty text is held by no row.
bool RowHoldsText(const SelRow& row, TableForm form, std::u16string_view text);

// The row after `from` (before it when !forward) that holds `text`, going
// round the end of the table and coming to `from` itself last; -1 when no
// row holds it (an empty table, an empty text).
int64_t FindRow(const SelLog& log, size_t from, bool forward, std::u16string_view text);
