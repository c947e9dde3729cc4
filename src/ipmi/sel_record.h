// SEL entry layouts as the BMC returns them, and their unpacked forms.
// All multi-byte fields are little-endian.
#pragma once
#include <cstdint>

inline constexpr int kSelRecordSize = 16;
inline constexpr int kSelInfoSize = 14;

inline constexpr uint8_t kRecordTypeSystemEvent = 0x02;

// 0x02 system event, 0xC0-0xDF OEM with time stamp, 0xE0-0xFF OEM without.
enum class RecordForm { SystemEvent, OemTimestamped, OemNonTimestamped, Unknown };
RecordForm RecordFormOf(uint8_t recordType);

struct SelRecord {
  uint8_t bytes[kSelRecordSize];
};

struct SystemEventRecord {
  uint16_t recordId;
  uint8_t recordType;
  uint32_t timestamp;
  uint16_t generatorId;  // byte 7 is the low byte
  uint8_t evmRevision;
  uint8_t sensorType;
  uint8_t sensorNumber;
  uint8_t eventDirType;  // bit 7 deassertion, bits 6:0 event/reading type
  uint8_t eventData[3];
};

struct OemTimestampedRecord {
  uint16_t recordId;
  uint8_t recordType;
  uint32_t timestamp;
  uint32_t manufacturerId;  // 24 bits
  uint8_t oemData[6];
};

struct OemNonTimestampedRecord {
  uint16_t recordId;
  uint8_t recordType;
  uint8_t oemData[13];
};

struct SelInfo {
  uint8_t selVersion;  // BCD: low nibble major, high nibble minor (0x51 = 1.5)
  uint16_t entryCount;
  uint16_t freeSpace;
  uint32_t lastAddTime;
  uint32_t lastEraseTime;
  uint8_t operationSupport;
};

void UnpackSystemEvent(SystemEventRecord* out, const uint8_t record[kSelRecordSize]);
void UnpackOemTimestamped(OemTimestampedRecord* out, const uint8_t record[kSelRecordSize]);
void UnpackOemNonTimestamped(OemNonTimestampedRecord* out, const uint8_t record[kSelRecordSize]);
void UnpackSelInfo(SelInfo* out, const uint8_t answer[kSelInfoSize]);
