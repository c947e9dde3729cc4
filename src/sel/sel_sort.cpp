#include "sel/sel_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/mem.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/table_line.h"

namespace {

// One row in the exchange sort: its key as a rank (equal keys, equal ranks)
// and its position in the rows.
struct SortSlot {
  int32_t rank;
  uint32_t row;
};

// The rank of every row's key in the column: the keys' positions among the
// distinct keys in ascending order. The keys lie in one block, row i's at
// i * width, each unit high byte first, so that comparing bytes compares the
// units as unsigned 16-bit values.
std::vector<int32_t> TextRanks(const SelLog& log, int column) {
  const size_t n = log.rows.size();
  const size_t stride = static_cast<size_t>(std::max(log.layout.widths[column], 0)) * 2;
  std::vector<unsigned char> block(n * stride);
  std::vector<uint32_t> lengths(n);
  std::u16string cell;
  for (size_t i = 0; i < n; ++i) {
    TableCellTextInto(&cell, log.rows[i], log.layout, column);
    unsigned char* key = block.data() + i * stride;
    const size_t units = std::min(cell.size(), stride / 2);
    for (size_t k = 0; k < units; ++k) {
      key[2 * k] = static_cast<unsigned char>(cell[k] >> 8);
      key[2 * k + 1] = static_cast<unsigned char>(cell[k] & 0xFF);
    }
    lengths[i] = static_cast<uint32_t>(units * 2);
  }
  // <0, 0, >0 as key a is smaller, equal, greater than key b; a key that is
  // the start of the other is smaller.
  auto compare = [&](uint32_t a, uint32_t b) {
    const size_t common = std::min(lengths[a], lengths[b]);
    const int r = common ? std::memcmp(block.data() + a * stride, block.data() + b * stride, common) : 0;
    if (r != 0) return r;
    return lengths[a] < lengths[b] ? -1 : lengths[a] > lengths[b] ? 1 : 0;
  };
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
  std::vector<int32_t> ranks(n);
  int32_t rank = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && compare(order[k - 1], order[k]) != 0) ++rank;
    ranks[order[k]] = rank;
  }
  return ranks;
}

constexpr char16_t kDateTimeFormat[] = u"%02d/%02d/%04d %02d:%02d:%02d";

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Ranks of the time column: real time stamps by their seconds first, then
// the texts that are no times ("Unspecified", "Pre-Init Time-stamp") in the
// order of their cells.
std::vector<int32_t> TimeRanks(const SelLog& log) {
  const std::vector<int32_t> textRanks = TextRanks(log, 1);
  const char16_t* format = Str(S::DateTime);
  if (!format || !*format) format = kDateTimeFormat;
  const size_t n = log.rows.size();
  // (0, seconds) for a time, (1, text rank) for the rest.
  std::vector<std::pair<int, int64_t>> keys(n);
  for (size_t i = 0; i < n; ++i) {
    int64_t seconds = 0;
    keys[i] = TimeTextSeconds(log.rows[i].cells[1], format, &seconds) ? std::pair<int, int64_t>{0, seconds}
                                                                        : std::pair<int, int64_t>{1, textRanks[i]};
  }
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

// The passes with gaps of 2 and more exchange each pair at most once: a
// chain of exchanges stops at the pair before, which the previous i left in
// order and no later exchange touched. The last pass, gap 1, is an insertion
// sort that moves each entry back past the greater ones before it: a stable
// sort of what the earlier passes left.
void ExchangeSort(std::vector<SortSlot>* slots) {
  SortSlot* s = slots->data();
  const int64_t n = static_cast<int64_t>(slots->size());
  for (int64_t gap = n / 2; gap >= 2; gap /= 2) {
    for (int64_t i = gap; i < n; ++i) {
      for (int64_t j = i - gap; j >= 0 && s[j].rank > s[j + gap].rank; --j) std::swap(s[j], s[j + gap]);
    }
  }
  std::stable_sort(slots->begin(), slots->end(),
                   [](const SortSlot& a, const SortSlot& b) { return a.rank < b.rank; });
}

}  // namespace

bool TimeTextSeconds(std::u16string_view text, const char16_t* format, int64_t* seconds) {
  // The six numbers in the order the format takes them: month, day, year,
  // hour, minute, second.
  int64_t v[6] = {};
  int field = 0;
  size_t at = 0;
  for (const char16_t* f = format; *f; ++f) {
    if (*f != u'%') {
      if (at >= text.size() || text[at] != *f) return false;
      ++at;
      continue;
    }
    ++f;
    if (*f == u'%') {
      if (at >= text.size() || text[at] != u'%') return false;
      ++at;
      continue;
    }
    while (*f == u'0' || (*f >= u'1' && *f <= u'9')) ++f;  // flags and width
    if (*f != u'd' || field >= 6) return false;
    size_t digits = 0;
    int64_t value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < 9) {
      value = value * 10 + (text[at] - u'0');
      ++at;
      ++digits;
    }
    if (digits == 0) return false;
    v[field++] = value;
  }
  if (field != 6) return false;
  // What the cell shows past the time (blanks of a saved line) is no part of it.
  for (; at < text.size(); ++at)
    if (text[at] != u' ') return false;
  const int64_t month = v[0], day = v[1], year = v[2], hour = v[3], minute = v[4], second = v[5];
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  *seconds = (DaysFromCivil(year, month, day) * 24 + hour) * 3600 + minute * 60 + second;
  return true;
}

ErrorCode SortSelRows(SelLog* log, SortColumn column) {
  if (log->form != TableForm::Text) return kOk;
  const int c = static_cast<int>(column);
  if (c < 0 || c >= kColumnCount) return kOk;
  const size_t n = log->rows.size();
  if (n < 2) return kOk;
  // The rows move only once every buffer is there: running out leaves the
  // table as it was.
  std::vector<SortSlot> slots;
  std::vector<SelRow> sorted;
  const bool ready = MemTry([&] {
    slots.resize(n);
    if (column == SortColumn::Number) {
      for (size_t i = 0; i < n; ++i) slots[i] = {log->rows[i].number, static_cast<uint32_t>(i)};
    } else {
      const std::vector<int32_t> ranks = column == SortColumn::Time ? TimeRanks(*log) : TextRanks(*log, c);
      for (size_t i = 0; i < n; ++i) slots[i] = {ranks[i], static_cast<uint32_t>(i)};
    }
    ExchangeSort(&slots);
    sorted.reserve(n);
  });
  if (!ready) return kErrOutOfMemory;
  for (const SortSlot& slot : slots) sorted.push_back(std::move(log->rows[slot.row]));
  log->rows = std::move(sorted);
  return kOk;
}
