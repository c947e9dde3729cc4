/*
 * Gives a window a SelLog's rows as lines made on demand, with a small cache of finished lines.
 * ShowInTable takes the line width from the log's form and passes a TableLines over the log to the
 * window, which owns it from then on.
 */
#include "app/table_view.h"

#include <algorithm>

#include "base/mem.h"

TableLayout ConfiguredLayout(const AppConfig& config) {
  TableLayout layout;
  std::copy(config.columnWidth, config.columnWidth + kColumnCount, layout.widths.begin());
  layout.lineWidth = config.lineWidth;
  return layout;
}

TableLines::TableLines(const SelLog& log, uint32_t width)
    : log_(log), count_(static_cast<uint32_t>(log.rows.size())), units_(static_cast<size_t>(width) + 5) {
  if (log.form == TableForm::Text) {
    // Every text line is the width sum + 5 units.
    longest_ = count_ > 0 ? static_cast<uint32_t>(units_) : 0;
    return;
  }
  // Each length is bounded by the first NUL and by units_; without a NUL, find gives npos and
  // drops out of the minimum.
  for (const SelRow& row : log.rows)
    longest_ = std::max(longest_, static_cast<uint32_t>(std::min({row.hex.size(), row.hex.find(u'\0'), units_})));
}

std::u16string_view TableLines::Line(uint32_t index) const {
  if (index >= log_.rows.size()) return {};
  // Rows 256 apart share a slot: 3 and 259 both use slot 3.
  Kept& kept = kept_[index & (kKept - 1)];
  if (kept.index == index) return kept.line;
  // Emptied first, so that a failed allocation cannot leave a half-made line under a valid index.
  kept.index = UINT32_MAX;
  if (!MemTry([&] { kept.line = RowLineText(log_, log_.rows[index]); })) return {};
  if (kept.line.size() > units_) kept.line.resize(units_);
  kept.index = index;
  return kept.line;
}

ErrorCode ShowInTable(const SelLog& log, Window* table) {
  if (!table) return kErrWindow;
  WindowClearLines(table);
  if (log.rows.empty()) return kOk;
  const int32_t width = log.form == TableForm::Text ? log.layout.WidthSum() : log.layout.lineWidth;
  if (width < 0) return kErrOutOfMemory;
  std::unique_ptr<TableLines> lines = MemNew<TableLines>(log, static_cast<uint32_t>(width));
  if (!lines) return kErrOutOfMemory;
  WindowSetLines(table, std::move(lines));
  return kOk;
}
