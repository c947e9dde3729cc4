// The text of each table column of a SEL entry, and the table line layout.
#pragma once
#include <cstdint>

#include "ipmi/sel_record.h"

inline constexpr int kColumnCount = 5;
inline constexpr char16_t kColumnSeparator = 0xB3;  // CP437 single vertical line

// Column 0 number, 1 time stamp, 2 sensor, 3 event description, 4 generator.
// `buffer` holds 256 units; rowNumber is the 1-based line being built.
void SystemEventColumnText(char16_t* buffer, const SystemEventRecord& record, int column,
                           int32_t rowNumber);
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

// Copies text into the cell: width + 1 units, cut or padded with blanks; no
// terminator is written.
void FitCell(char16_t* cell, const char16_t* text, int32_t width);
// Puts the separator on the last unit of each of the first four cells (of
// those that lie inside the line).
void MarkColumnSeparators(char16_t* const* lines, uint32_t lineCount, const int32_t widths[kColumnCount]);
