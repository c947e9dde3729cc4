/*
 * Builds the text of one table cell of a SEL entry. Each record layout has its own function that
 * switches on the column number; a column it does not handle gets a fixed text. System events pass
 * through the most helpers: their codes are looked up in the decode tables, which yield string
 * numbers, and the buffer functions turn those into text. Nothing is kept between calls.
 */
#include "sel/column_text.h"

#include "res/string_ids.h"
#include "sel/decode_tables.h"
#include "sel/event_text.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint32_t kTimeUnspecified = 0xFFFFFFFF;
constexpr uint32_t kTimeRelativeLimit = 0x20000000;

}  // namespace

CalendarTime CalendarFromSeconds(uint32_t seconds) {
  CalendarTime t{};
  const uint32_t days = seconds / 86400;
  uint32_t rest = seconds % 86400;
  t.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  t.minute = static_cast<int>(rest / 60);
  t.second = static_cast<int>(rest % 60);
  // Civil date from a day count (eras of 400 years starting on 0000-03-01).
  const int64_t z = static_cast<int64_t>(days) + 719468;
  // Years start in March here, so a leap day comes last and needs no special case. Day 11016 gives
  // z 730484, era 4, doe 146096, yoe 399, doy 365 and mp 11, which is 2000-02-29; January and
  // February then add one to the year.
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

void TimestampText(SelText& buffer, uint32_t timestamp) {
  // Must be caught here: the limit test below lets this value through, and it would print as a
  // date in 2106.
  if (timestamp == kTimeUnspecified) {
    TextCopyString(buffer, S::TimeUnspecified);
    return;
  }
  // The limit itself still counts as relative, so the first value shown as a date is 0x20000001,
  // in January 1987.
  if (timestamp <= kTimeRelativeLimit) {
    TextCopyString(buffer, S::TimePreInit);
    return;
  }
  const CalendarTime t = CalendarFromSeconds(timestamp);
  TextWrite(buffer, S::DateTime, t.month, t.day, t.year, t.hour, t.minute, t.second);
}

void TimestampText(char16_t* buffer, uint32_t timestamp) {
  SelText text;
  TimestampText(text, timestamp);
  WideCopyN(buffer, kSelTextUnits, text.c_str());
}

void SensorText(SelText& buffer, const SystemEventRecord& record) {
  if (TextLookup(buffer, SensorTypeTable(record.evmRevision), record.sensorType))
    TextAppend(buffer, S::SensorNumber, record.sensorNumber);
}

void GeneratorText(SelText& buffer, const SystemEventRecord& record) {
  const uint8_t byte1 = static_cast<uint8_t>(record.generatorId & 0xFF);
  const uint8_t byte2 = static_cast<uint8_t>(record.generatorId >> 8);
  TextCopyString(buffer, S::GeneratorUnnamed);
  // Bit 0 tells the two kinds of id apart. Byte 0x41 is software id 0x20, system software, while
  // byte 0x20 is looked up unshifted as the BMC's address.
  if (byte1 & 0x01) {
    TextLookup(buffer, SoftwareIdTable(), byte1 >> 1);
  } else if (TextLookup(buffer, SlaveAddressTable(), byte1)) {
    TextAppend(buffer, S::GeneratorIdByte2, byte2);
  }
  if (record.evmRevision == 4) TextAppend(buffer, S::GeneratorChannel, byte2 >> 4);
}

void SystemEventColumnText(SelText& buffer, const SystemEventRecord& record, int column,
                           int32_t rowNumber, SmbiosNames& names) {
  switch (column) {
    case 0: TextWrite(buffer, S::RowNumber, rowNumber); break;
    case 1: TimestampText(buffer, record.timestamp); break;
    case 2: SensorText(buffer, record); break;
    case 3: EventDescriptionText(buffer, record, names); break;
    case 4: GeneratorText(buffer, record); break;
    default: TextCopyString(buffer, S::EventNotDecoded); break;
  }
}

void OemTimestampedColumnText(SelText& buffer, const OemTimestampedRecord& record, int column,
                              int32_t rowNumber) {
  switch (column) {
    case 0: TextWrite(buffer, S::RowNumber, rowNumber); break;
    case 1: TimestampText(buffer, record.timestamp); break;
    case 3:
      TextWrite(buffer, S::OemRecordTimestamped, record.recordType, record.manufacturerId);
      break;
    default: TextCopyString(buffer, S::ColumnNotApplicable); break;
  }
}

void OemNonTimestampedColumnText(SelText& buffer, const OemNonTimestampedRecord& record,
                                 int column, int32_t rowNumber) {
  switch (column) {
    case 0: TextWrite(buffer, S::RowNumber, rowNumber); break;
    case 3: TextWrite(buffer, S::OemRecordNonTimestamped, record.recordType); break;
    default: TextCopyString(buffer, S::ColumnNotApplicable); break;
  }
}
