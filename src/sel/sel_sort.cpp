#include "sel/sel_sort.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "sel/table_line.h"

namespace {

// One row in the exchange sort: its key as a rank (equal keys, equal ranks)
// and its position in the rows.
struct SortSlot {
  int32_t rank;
  uint32_t row;
};

// The rank of every row's key in the column: the keys' positions among the
// distinct keys in ascending order.
std::vector<int32_t> TextRanks(const SelLog& log, int column) {
  const size_t n = log.rows.size();
  std::vector<std::u16string> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = TableCellText(log.rows[i], log.layout, column);
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<int32_t> ranks(n);
  int32_t rank = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && keys[order[k - 1]] != keys[order[k]]) ++rank;
    ranks[order[k]] = rank;
  }
  return ranks;
}

void ExchangeSort(std::vector<SortSlot>* slots) {
  SortSlot* s = slots->data();
  const int64_t n = static_cast<int64_t>(slots->size());
  for (int64_t gap = n / 2; gap >= 1; gap /= 2) {
    for (int64_t i = gap; i < n; ++i) {
      for (int64_t j = i - gap; j >= 0 && s[j].rank > s[j + gap].rank; --j) std::swap(s[j], s[j + gap]);
    }
  }
}

}  // namespace

ErrorCode SortSelRows(SelLog* log, SortColumn column) {
  if (log->form != TableForm::Text) return kOk;
  const int c = static_cast<int>(column);
  if (c < 0 || c >= kColumnCount) return kOk;
  const size_t n = log->rows.size();
  if (n < 2) return kOk;
  try {
    std::vector<SortSlot> slots(n);
    if (column == SortColumn::Number) {
      for (size_t i = 0; i < n; ++i) slots[i] = {log->rows[i].number, static_cast<uint32_t>(i)};
    } else {
      const std::vector<int32_t> ranks = TextRanks(*log, c);
      for (size_t i = 0; i < n; ++i) slots[i] = {ranks[i], static_cast<uint32_t>(i)};
    }
    ExchangeSort(&slots);
    std::vector<SelRow> sorted;
    sorted.reserve(n);
    for (const SortSlot& slot : slots) sorted.push_back(std::move(log->rows[slot.row]));
    log->rows = std::move(sorted);
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  return kOk;
}
