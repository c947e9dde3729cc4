// The table window as a view of the SEL: the one place that knows both a
// SelLog and a Window.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "res/config.h"
#include "sel/sel_log.h"
#include "sel/table_line.h"
#include "ui/line_source.h"

// The column widths and the hex line width of sel.ini.
TableLayout ConfiguredLayout(const AppConfig& config);

// The rows of a log as the table lists them, made when asked for: the log
// owns the rows, the table holds no copy. A line holds at most `width` + 5
// units of the row's line in the log's form. The log must outlive the view.
// The lines made last are kept (a few screens' worth), so that a scroll by
// one line makes one line.
class TableLines final : public LineSource {
 public:
  TableLines(const SelLog& log, uint32_t width);
  uint32_t LineCount() const override { return count_; }
  std::u16string_view Line(uint32_t index) const override;
  uint32_t LongestLine() const override { return longest_; }

 private:
  static constexpr uint32_t kKept = 256;  // a power of two
  struct Kept {
    uint32_t index = UINT32_MAX;
    std::u16string line;
  };
  const SelLog& log_;
  uint32_t count_;
  size_t units_;
  uint32_t longest_ = 0;
  mutable std::array<Kept, kKept> kept_;
};

// The window lists the log's rows from now on, one per row in the log's form
// (an empty log leaves no lines). 0 or -5.
ErrorCode ShowInTable(const SelLog& log, Window* table);
