// The text of each table column of a SEL entry.
#pragma once
#include <cstdint>

#include "ipmi/sel_record.h"
#include "sel/sel_log.h"

class SmbiosNames;


// Column 0 number, 1 time stamp, 2 sensor, 3 event description, 4 generator.
// `buffer` holds 256 units; rowNumber is the 1-based line being built.
void SystemEventColumnText(char16_t* buffer, const SystemEventRecord& record, int column,
                           int32_t rowNumber, SmbiosNames& names);
void OemTimestampedColumnText(char16_t* buffer, const OemTimestampedRecord& record, int column,
                              int32_t rowNumber);
void OemNonTimestampedColumnText(char16_t* buffer, const OemNonTimestampedRecord& record,
                                 int column, int32_t rowNumber);

void TimestampText(char16_t* buffer, uint32_t timestamp);
void SensorText(char16_t* buffer, const SystemEventRecord& record);
void GeneratorText(char16_t* buffer, const SystemEventRecord& record);

// Calendar fields of seconds since 1970-01-01, without time-zone adjustment.
struct CalendarTime {
  int month, day, year, hour, minute, second;
};
CalendarTime CalendarFromSeconds(uint32_t seconds);
