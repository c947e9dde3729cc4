#include "sel/sel_sort.h"
#include <algorithm>
void SortSelRows(SelLog* log, SortColumn column) {
  std::stable_sort(log->rows.begin(), log->rows.end(), [column](const SelRow& a, const SelRow& b) {
    if (column == SortColumn::Number) return a.number < b.number;
    const int c = static_cast<int>(column);
    return a.cells[c] < b.cells[c];
  });
}
