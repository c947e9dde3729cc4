#include "app/table_view.h"

#include <algorithm>

TableLayout ConfiguredLayout(const AppConfig& config) {
  TableLayout layout;
  std::copy(config.columnWidth, config.columnWidth + kColumnCount, layout.widths.begin());
  layout.lineWidth = config.lineWidth;
  return layout;
}

ErrorCode ShowInTable(const SelLog& log, Window* table) {
  if (!table) return kErrWindow;
  LinesFree(table);
  if (log.rows.empty()) return kOk;
  const int32_t width = log.form == TableForm::Text ? log.layout.WidthSum() : log.layout.lineWidth;
  if (width < 0) return kErrOutOfMemory;
  const auto count = static_cast<uint32_t>(log.rows.size());
  if (ErrorCode r = LinesAllocate(table, count, static_cast<uint32_t>(width))) return r;
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string line = RowLineText(log, log.rows[i]);
    // A line holds width + 5 units and its terminator.
    const size_t units = std::min<size_t>(line.size(), static_cast<size_t>(width) + 5);
    std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(units), table->lines[i]);
    if (log.form == TableForm::Hex) table->lines[i][units] = 0;
  }
  return kOk;
}
