/*
 * Picks the layout of a 16-byte SEL record from byte 2, unpacks it and hands it to the text
 * function for that layout. When sensors are set, a system event also gets its sensor looked up
 * and its threshold values converted. That result is kept for the last record asked for, so the
 * columns of one row share one look-up, and Facts copies from it. The const methods change this
 * cache without a lock, so threads must not share a Decoder.
 */
#include "sel/decoder.h"

#include <algorithm>

#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/event_text.h"
#include "sel/text_buffer.h"

namespace {
// Threshold events: event/reading type 01h; event data 1 says whether event
// data 2 and 3 hold the trigger reading and threshold.
constexpr uint8_t kThresholdType = 0x01;
}  // namespace

const Decoder::Cached& Decoder::CachedFacts(const uint8_t* record) const {
  // The key is the record's 16 bytes, not its address, so a reused buffer with new content misses.
  if (cached_ && std::equal(cachedRecord_.begin(), cachedRecord_.end(), record)) return cachedFacts_;
  std::copy(record, record + cachedRecord_.size(), cachedRecord_.begin());
  cached_ = true;
  Cached& c = cachedFacts_;
  c.sensor = nullptr;
  c.reading.clear();
  c.threshold.clear();
  if (RecordFormOf(record[2]) != RecordForm::SystemEvent) return c;
  SystemEventRecord r{};
  UnpackSystemEvent(&r, record);
  c.sensor = sensors_.Find(r);
  // The mask drops the direction bit, so 81h counts as type 01h. Event data 1 = 50h yields both
  // texts, 40h the reading alone.
  if (c.sensor && c.sensor->convertible && (r.eventDirType & 0x7F) == kThresholdType) {
    if (EventData2Use(r.eventData[0]) == EventDataUse::Trigger) c.reading = SensorValueText(*c.sensor, r.eventData[1]);
    if (EventData3Use(r.eventData[0]) == EventDataUse::Trigger) c.threshold = SensorValueText(*c.sensor, r.eventData[2]);
  }
  return c;
}

SensorFacts Decoder::Facts(const uint8_t* record) const {
  const Cached& c = CachedFacts(record);
  SensorFacts facts;
  if (!c.sensor) return facts;
  facts.name = c.sensor->name;
  facts.unit = c.sensor->unit;
  facts.reading = c.reading;
  facts.threshold = c.threshold;
  return facts;
}

void Decoder::ColumnText(char16_t* buffer, const uint8_t* record, int column, int32_t row) {
  SelText text;
  ColumnText(text, record, column, row);
  WideCopyN(buffer, kSelTextUnits, text.c_str());
}

void Decoder::ColumnText(SelText& buffer, const uint8_t* record, int column, int32_t row) {
  buffer.Clear();  // a look-up that finds nothing leaves the text as it is
  switch (RecordFormOf(record[2])) {
    case RecordForm::SystemEvent: {
      SystemEventRecord r{};
      UnpackSystemEvent(&r, record);
      if (sensors_.Empty()) {
        SystemEventColumnText(buffer, r, column, row, names_);
        break;
      }
      const Cached& facts = CachedFacts(record);
      if (column == 3 && facts.sensor && facts.sensor->convertible) {
        // A threshold event of a sensor with a conversion: reading and
        // threshold in its units where they convert, else their raw bytes.
        ThresholdValueTexts values;
        // An empty text becomes null, which selects the raw byte. The pointers reach into the
        // cache and hold until CachedFacts meets a different record.
        values.reading = facts.reading.empty() ? nullptr : facts.reading.c_str();
        values.threshold = facts.threshold.empty() ? nullptr : facts.threshold.c_str();
        EventDescriptionText(buffer, r, names_, values);
        break;
      }
      SystemEventColumnText(buffer, r, column, row, names_);
      if (column == 2 && facts.sensor && !facts.sensor->nameSuffix.empty())
        buffer.Append(facts.sensor->nameSuffix.c_str());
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
    case RecordForm::Unknown: buffer.Clear(); break;
  }
}
