/*
 * Unpacks raw SEL records and Get SEL Info data into plain structs, taking each field from a fixed
 * byte offset so that struct padding never matters. The unpack functions do not check the type
 * byte, so RecordFormOf has to settle the layout first.
 */
#include "ipmi/sel_record.h"
#include "base/byte_order.h"

#include <cstring>

RecordForm RecordFormOf(uint8_t recordType) {
  if (recordType == kRecordTypeSystemEvent) return RecordForm::SystemEvent;
  if (recordType >= 0xC0 && recordType <= 0xDF) return RecordForm::OemTimestamped;
  // No upper bound is needed, since a uint8_t ends at 0xFF; 0xBF, for one, matches no range and is
  // Unknown.
  if (recordType >= 0xE0) return RecordForm::OemNonTimestamped;
  return RecordForm::Unknown;
}

void UnpackSystemEvent(SystemEventRecord* out, const uint8_t r[kSelRecordSize]) {
  out->recordId = Le16(r);
  out->recordType = r[2];
  out->timestamp = Le32(r + 3);
  out->generatorId = Le16(r + 7);
  out->evmRevision = r[9];
  out->sensorType = r[10];
  out->sensorNumber = r[11];
  out->eventDirType = r[12];
  std::memcpy(out->eventData, r + 13, 3);
}

void UnpackOemTimestamped(OemTimestampedRecord* out, const uint8_t r[kSelRecordSize]) {
  out->recordId = Le16(r);
  out->recordType = r[2];
  out->timestamp = Le32(r + 3);
  // Low byte first: 0x34, 0x12, 0x00 give 0x001234, and the top byte stays 0.
  out->manufacturerId = static_cast<uint32_t>(r[7]) | (static_cast<uint32_t>(r[8]) << 8) |
                        (static_cast<uint32_t>(r[9]) << 16);
  std::memcpy(out->oemData, r + 10, 6);
}

void UnpackOemNonTimestamped(OemNonTimestampedRecord* out, const uint8_t r[kSelRecordSize]) {
  out->recordId = Le16(r);
  out->recordType = r[2];
  std::memcpy(out->oemData, r + 3, 13);
}

void UnpackSelInfo(SelInfo* out, const uint8_t a[kSelInfoSize]) {
  out->selVersion = a[0];
  out->entryCount = Le16(a + 1);
  out->freeSpace = Le16(a + 3);
  out->lastAddTime = Le32(a + 5);
  out->lastEraseTime = Le32(a + 9);
  out->operationSupport = a[13];
}
