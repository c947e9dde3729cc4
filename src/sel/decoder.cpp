#include "sel/decoder.h"

#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/text_buffer.h"

namespace {
// Threshold events: event/reading type 01h; event data 1 bits 7:6 and 5:4 =
// 01b say event data 2 and 3 hold the trigger reading and threshold.
constexpr uint8_t kThresholdType = 0x01;
bool HoldsTriggerReading(uint8_t ed1) { return (ed1 & 0xC0) == 0x40; }
bool HoldsTriggerThreshold(uint8_t ed1) { return (ed1 & 0x30) == 0x10; }
}  // namespace

SensorFacts Decoder::Facts(const uint8_t* record) const {
  SensorFacts facts;
  if (RecordFormOf(record[2]) != RecordForm::SystemEvent) return facts;
  SystemEventRecord r{};
  UnpackSystemEvent(&r, record);
  const SensorInfo* sensor = sensors_.Find(r);
  if (!sensor) return facts;
  facts.name = sensor->name;
  facts.unit = sensor->unit;
  if ((r.eventDirType & 0x7F) == kThresholdType) {
    if (HoldsTriggerReading(r.eventData[0])) facts.reading = SensorValueText(*sensor, r.eventData[1]);
    if (HoldsTriggerThreshold(r.eventData[0])) facts.threshold = SensorValueText(*sensor, r.eventData[2]);
  }
  return facts;
}

void Decoder::ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row) {
  switch (RecordFormOf(record[2])) {
    case RecordForm::SystemEvent: {
      SystemEventRecord r{};
      UnpackSystemEvent(&r, record);
      SystemEventColumnText(buffer, r, column, row, names_);
      if (column == 2) {
        const SensorInfo* sensor = sensors_.Find(r);
        if (sensor && !sensor->name.empty()) TextAppend(buffer, S::SensorNameSuffix, sensor->name.c_str());
      }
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
