#include "sel/sel_load.h"

#include "app/app_state.h"
#include "base/mem.h"
#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/sel_load_lines.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint32_t kFirstColumnTitle = S::ColumnTitleNumber;

// Cell c of a line starts after the cells before it, each width + 1 units.
int32_t CellStart(const AppConfig& config, int c) {
  int32_t start = 0;
  for (int k = 0; k < c; ++k) start += config.columnWidth[k] + 1;
  return start;
}

// Decimal number after any leading blanks; -1 without one.
int64_t LeadingNumber(const char16_t* text) {
  while (*text == u' ' || *text == u'\t') ++text;
  if (*text < u'0' || *text > u'9') return -1;
  int64_t n = 0;
  while (*text >= u'0' && *text <= u'9' && n < 1000000) n = n * 10 + (*text++ - u'0');
  return n;
}

// The column text of one record, by its form.
void ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row) {
  switch (RecordFormOf(record[2])) {
    case RecordForm::SystemEvent: {
      SystemEventRecord r{};
      UnpackSystemEvent(&r, record);
      SystemEventColumnText(buffer, r, column, row);
      break;
    }
    case RecordForm::OemTimestamped: {
      OemTimestampedRecord r{};
      UnpackOemTimestamped(&r, record);
      OemTimestampedColumnText(buffer, r, column, row);
      break;
    }
    case RecordForm::OemNonTimestamped: {
      OemNonTimestampedRecord r{};
      UnpackOemNonTimestamped(&r, record);
      OemNonTimestampedColumnText(buffer, r, column, row);
      break;
    }
    case RecordForm::Unknown: buffer[0] = 0; break;
  }
}

// False when the record is skipped (and counted).
bool Decodable(AppState* app, const uint8_t* record) {
  const uint8_t type = record[2];
  const RecordForm form = RecordFormOf(type);
  if (form == RecordForm::Unknown) {
    ++app->unknownTypeCount;
    app->lastUnknownType = type;
    return false;
  }
  if (form == RecordForm::SystemEvent) {
    const uint8_t revision = record[9];
    if (revision != 3 && revision != 4) {
      ++app->unknownRevisionCount;
      app->lastUnknownRevision = revision;
      return false;
    }
  }
  return true;
}

// Builds table line `line` from one record, and its description store entry.
void MakeTableLine(AppState* app, const uint8_t* record, int32_t row, int32_t entryCount,
                   char16_t* line) {
  const AppConfig& config = *app->config;
  char16_t rowBuffer[kSelTextUnits];
  for (char16_t& u : rowBuffer) u = u' ';
  int64_t number = -1;
  for (int c = 0; c < kColumnCount; ++c) {
    char16_t text[kSelTextUnits] = {};
    ColumnText(text, record, c, row);
    const int32_t start = CellStart(config, c);
    const int32_t width = config.columnWidth[c];
    if (start >= 0 && width >= 0 && start + width + 1 <= static_cast<int32_t>(kSelTextUnits))
      FitCell(rowBuffer + start, text, width);
    if (c == 0) {
      number = LeadingNumber(text);
      if (number >= 1 && number <= entryCount && number < app->descriptionCount)
        app->descriptions[number].number = static_cast<int32_t>(number);
      else
        number = -1;
    } else if (c == 3 && number > 0) {
      DescriptionEntry& entry = app->descriptions[number];
      for (char16_t& u : entry.text) u = 0;
      WideCopyN(entry.text, kTextUnits, text);
    }
  }
  int32_t copy = config.columnWidthSum + 4;
  if (copy > static_cast<int32_t>(kSelTextUnits) - 1) copy = kSelTextUnits - 1;
  for (int32_t k = 0; k < copy; ++k) line[k] = rowBuffer[k];
}

}  // namespace

ErrorCode BuildColumnHeader(AppState* app) {
  MemFree(app->columnHeader);
  app->columnHeader = nullptr;
  const AppConfig& config = *app->config;
  const int32_t sum = config.columnWidthSum;
  if (sum < 0) return kErrOutOfMemory;
  auto* header = static_cast<char16_t*>(MemAllocZeroed((sum + 6) * sizeof(char16_t)));
  if (!header) return kErrOutOfMemory;
  int32_t position = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    const char16_t* title = Str(kFirstColumnTitle + c);
    const int32_t width = config.columnWidth[c];
    int32_t k = 0;
    for (; k < width && title[k] && position < sum + 4; ++k) header[position++] = title[k];
    for (; k < width && position < sum + 4; ++k) header[position++] = u' ';
    if (c < kColumnCount - 1 && position < sum + 4) header[position++] = kColumnSeparator;
  }
  header[position] = 0;
  app->columnHeader = header;
  return kOk;
}

ErrorCode LoadSelText(AppState* app) {
  SelLoadForm form;
  form.text = true;
  form.width = static_cast<uint32_t>(app->config->columnWidthSum);
  int32_t entries = 0;
  form.prepare = [app, &entries](int32_t n) {
    entries = n;
    if (DescriptionStoreAllocate(app, n + 1) != kOk) return kErrOutOfMemory;
    app->unknownRevisionCount = 0;
    app->unknownTypeCount = 0;
    return kOk;
  };
  form.make = [app, &entries](const uint8_t* record, int32_t made, char16_t* line) {
    if (!Decodable(app, record)) return false;
    MakeTableLine(app, record, made + 1, entries, line);
    return true;
  };
  if (ErrorCode result = SelLoadLines(app, form)) return result;
  if (app->unknownRevisionCount && app->unknownTypeCount) return kInfoSkippedBoth;
  if (app->unknownRevisionCount) return kInfoSkippedRevision;
  if (app->unknownTypeCount) return kInfoSkippedType;
  return kOk;
}
