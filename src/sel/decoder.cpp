#include "sel/decoder.h"

#include "sel/column_text.h"

void Decoder::ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row) {
  switch (RecordFormOf(record[2])) {
    case RecordForm::SystemEvent: {
      SystemEventRecord r{};
      UnpackSystemEvent(&r, record);
      SystemEventColumnText(buffer, r, column, row, names_);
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
