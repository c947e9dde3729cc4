// The SEL as data: what a load from the BMC or a saved file yields, what a
// save writes and what the table view shows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/error_codes.h"
#include "ipmi/sel_record.h"

inline constexpr int kColumnCount = 5;

enum class TableForm : uint8_t { Text, Hex };

// The widths the text cells are laid out at, and the width of a hex line.
struct TableLayout {
  std::array<int32_t, kColumnCount> widths{};
  int32_t lineWidth = 0;
  int32_t WidthSum() const {
    int32_t sum = 0;
    for (int32_t w : widths) sum += w;
    return sum;
  }
};

// Records a text load left out, by reason, with the last value seen.
struct SkipCounts {
  int32_t unknownRevision = 0;
  int32_t unknownType = 0;
  uint8_t lastRevision = 0;
  uint8_t lastType = 0;
  // 0, or 3/4/5 (revision, type, both).
  ErrorCode Result() const {
    if (unknownRevision && unknownType) return kInfoSkippedBoth;
    if (unknownRevision) return kInfoSkippedRevision;
    if (unknownType) return kInfoSkippedType;
    return kOk;
  }
};

// One table line's worth of a record. A text row holds the five whole cell
// texts (cell 3 is the full event description); a hex row holds its line.
// Rows read from a saved file have no record bytes.
struct SelRow {
  uint16_t recordId = 0;
  int32_t number = 0;  // 1-based position in the load
  std::array<std::u16string, kColumnCount> cells;
  std::u16string hex;
  std::array<uint8_t, kSelRecordSize> record{};
  bool hasRecord = false;
  // From the SDR: the sensor's name, the trigger reading and threshold in
  // its units, the unit; empty where the SDR does not tell.
  std::u16string sensorName, reading, threshold, unit;

  const std::u16string& Description() const { return cells[3]; }
};

struct SelLog {
  SelInfo info{};
  TableForm form = TableForm::Text;
  TableLayout layout;
  std::vector<SelRow> rows;
  SkipCounts skipped;
  // Why the sensor names are missing, one line; empty when they are there
  // or were not asked for.
  std::u16string sensorNote;
  bool sensorsFromCache = false;
};

// Called with (done, total) as a load or save advances; may be empty.
using LoadProgress = std::function<void(int64_t done, int64_t total)>;

inline void ReportProgress(const LoadProgress& progress, int64_t done, int64_t total) {
  if (progress && total > 0) progress(done, total);
}
