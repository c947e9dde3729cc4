// The text of each table column of a SEL entry.
#pragma once
#include <cstdint>

#include "ipmi/sel_record.h"
#include "sel/sel_log.h"
#include "sel/text_buffer.h"

class SmbiosNames;


// Column 0 number, 1 time stamp, 2 sensor, 3 event description, 4 generator.
// rowNumber is the 1-based line being built.
void SystemEventColumnText(SelText& buffer, const SystemEventRecord& record, int column,
                           int32_t rowNumber, SmbiosNames& names);
void OemTimestampedColumnText(SelText& buffer, const OemTimestampedRecord& record, int column,
                              int32_t rowNumber);
void OemNonTimestampedColumnText(SelText& buffer, const OemNonTimestampedRecord& record,
                                 int column, int32_t rowNumber);

void TimestampText(SelText& buffer, uint32_t timestamp);
// The same into a plain 256-unit buffer.
void TimestampText(char16_t* buffer, uint32_t timestamp);
void SensorText(SelText& buffer, const SystemEventRecord& record);
void GeneratorText(SelText& buffer, const SystemEventRecord& record);

// Calendar fields of seconds since 1970-01-01, without time-zone adjustment.
struct CalendarTime {
  int month, day, year, hour, minute, second;
};
CalendarTime CalendarFromSeconds(uint32_t seconds);
