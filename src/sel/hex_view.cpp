/*
 * Writes a SEL record as one line of labelled hex bytes, with the groups chosen by the record form
 * in byte 2. The groups cover the 16 bytes in record order without gap or overlap, so a new group
 * must keep the offsets adding up. No running length is kept: the end is found again from the
 * terminator before more bytes are written, so the line must hold a terminated text from the
 * start.
 */
#include "sel/hex_view.h"

#include "base/wide.h"
#include "base/wide_format.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "ipmi/sel_record.h"

namespace {

constexpr uint32_t kFmtByte = S::HexByte;
constexpr uint32_t kLabelRecordId = S::HexLabelRecordId;
constexpr uint32_t kLabelRecordType = S::HexLabelRecordType;
constexpr uint32_t kLabelTimestamp = S::HexLabelTimestamp;
constexpr uint32_t kLabelGenerator = S::HexLabelGenerator;
constexpr uint32_t kLabelRevision = S::HexLabelRevision;
constexpr uint32_t kLabelSensorType = S::HexLabelSensorType;
constexpr uint32_t kLabelSensorNumber = S::HexLabelSensorNumber;
constexpr uint32_t kLabelEventType = S::HexLabelEventType;
constexpr uint32_t kFmtEventData = S::HexEventData;
constexpr uint32_t kLabelManufacturer = S::HexLabelManufacturer;
constexpr uint32_t kLabelOemData = S::HexLabelOemData;
constexpr uint32_t kLabelRecord = S::HexLabelRecord;

// Gives capacity itself when no terminator lies within it, which the room checks below treat as a
// full line.
size_t BoundedLength(const char16_t* line, size_t capacity) {
  size_t n = 0;
  while (n < capacity && line[n]) ++n;
  return n;
}

void Group(char16_t* line, size_t capacity, uint32_t label, const uint8_t* record, size_t first,
           size_t count) {
  AppendHexBytes(line, capacity, Str(label), record + first, count);
}

}  // namespace

void AppendHexBytes(char16_t* line, size_t capacity, const char16_t* label, const uint8_t* bytes,
                    size_t count) {
  WideAppendN(line, capacity, label);
  for (size_t i = 0; i < count; ++i) {
    const size_t len = BoundedLength(line, capacity);
    // Stops when nothing but the terminator fits: at capacity 10, a length of 9 ends the loop.
    if (len + 1 >= capacity) return;
    WideFormat(line + len, capacity - len, Str(kFmtByte), bytes[i]);
  }
}

void HexLineText(char16_t* line, size_t capacity, const uint8_t* r) {
  // A buffer of no units has no place even for the terminator written next.
  if (capacity == 0) return;
  line[0] = 0;
  const RecordForm form = RecordFormOf(r[2]);
  if (form == RecordForm::Unknown) {
    Group(line, capacity, kLabelRecord, r, 0, kSelRecordSize);
    return;
  }
  Group(line, capacity, kLabelRecordId, r, 0, 2);
  Group(line, capacity, kLabelRecordType, r, 2, 1);
  switch (form) {
    case RecordForm::SystemEvent: {
      Group(line, capacity, kLabelTimestamp, r, 3, 4);
      Group(line, capacity, kLabelGenerator, r, 7, 2);
      Group(line, capacity, kLabelRevision, r, 9, 1);
      Group(line, capacity, kLabelSensorType, r, 10, 1);
      Group(line, capacity, kLabelSensorNumber, r, 11, 1);
      Group(line, capacity, kLabelEventType, r, 12, 1);
      // One format takes all three bytes, so this step bypasses Group and needs its own check for
      // room.
      const size_t len = BoundedLength(line, capacity);
      if (len + 1 < capacity) WideFormat(line + len, capacity - len, Str(kFmtEventData), r[13], r[14], r[15]);
      break;
    }
    case RecordForm::OemTimestamped:
      Group(line, capacity, kLabelTimestamp, r, 3, 4);
      Group(line, capacity, kLabelManufacturer, r, 7, 3);
      Group(line, capacity, kLabelOemData, r, 10, 6);
      break;
    default:
      // Unknown forms returned above, which leaves the OEM form without a timestamp: 3 + 13
      // reaches the record's 16 bytes.
      Group(line, capacity, kLabelOemData, r, 3, 13);
      break;
  }
}
