#include "sel/decoder.h"

#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/event_text.h"
#include "sel/text_buffer.h"

namespace {
// Threshold events: event/reading type 01h; event data 1 says whether event
// data 2 and 3 hold the trigger reading and threshold.
constexpr uint8_t kThresholdType = 0x01;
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
    if (EventData2Use(r.eventData[0]) == EventDataUse::Trigger) facts.reading = SensorValueText(*sensor, r.eventData[1]);
    if (EventData3Use(r.eventData[0]) == EventDataUse::Trigger) facts.threshold = SensorValueText(*sensor, r.eventData[2]);
  }
  return facts;
}

void Decoder::ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row) {
  switch (RecordFormOf(record[2])) {
    case RecordForm::SystemEvent: {
      SystemEventRecord r{};
      UnpackSystemEvent(&r, record);
      const SensorInfo* sensor = sensors_.Find(r);
      if (column == 3 && sensor && sensor->convertible) {
        // A threshold event of a sensor with a conversion: reading and
        // threshold in its units where they convert, else their raw bytes.
        const std::u16string reading = SensorValueText(*sensor, r.eventData[1]);
        const std::u16string threshold = SensorValueText(*sensor, r.eventData[2]);
        ThresholdValueTexts values;
        values.reading = reading.empty() ? nullptr : reading.c_str();
        values.threshold = threshold.empty() ? nullptr : threshold.c_str();
        EventDescriptionText(buffer, r, names_, values);
        break;
      }
      SystemEventColumnText(buffer, r, column, row, names_);
      if (column == 2 && sensor && !sensor->name.empty())
        TextAppend(buffer, S::SensorNameSuffix, sensor->name.c_str());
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
