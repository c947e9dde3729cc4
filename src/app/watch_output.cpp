/*
 * Turns SEL records into events with a priority and delivers them in one of two ways.
 * MakeWatchEvent decodes a record into the row both sinks draw on. JournalSink makes journal
 * fields of it and queues them until the journal takes them, while JsonSink writes one JSON line
 * at once and reports whether that worked. Notes about the watch itself share the journal's queue,
 * but stay out of the JSON output.
 */
#include "app/watch_output.h"

#include <cstdio>

#include "base/clean_text.h"
#include "base/cp437.h"
#include "base/wide_format.h"
#include "platform/std_output.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/column_text.h"
#include "sel/sel_json.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint8_t kThresholdType = 0x01;   // event/reading type: threshold
constexpr uint8_t kSeverityType = 0x07;    // generic: severity

// The severity an assertion of `offset` tells, or info.
int ThresholdPriority(uint8_t offset) {
  switch (offset) {
    case 0x0: case 0x1: case 0x6: case 0x7: return kPriorityWarning;  // non-critical
    case 0x2: case 0x3: case 0x8: case 0x9: return kPriorityErr;      // critical
    case 0x4: case 0x5: case 0xA: case 0xB: return kPriorityCrit;     // non-recoverable
    default: return kPriorityInfo;
  }
}

int SeverityPriority(uint8_t offset) {
  switch (offset) {
    case 0x1: case 0x4: return kPriorityWarning;  // to non-critical
    case 0x2: case 0x5: return kPriorityErr;      // to critical
    case 0x3: case 0x6: return kPriorityCrit;     // to non-recoverable
    default: return kPriorityInfo;
  }
}

// High digit first: the bytes 0Ah FFh give "0aff".
std::string Hex(const uint8_t* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(kDigits[bytes[i] >> 4]);
    s.push_back(kDigits[bytes[i] & 15]);
  }
  return s;
}

std::string HexByte(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// A cell as one clean line of UTF-8, trailing blanks dropped.
std::string Cell(const std::u16string& text) {
  std::u16string clean = CleanedControls(text);
  while (!clean.empty() && clean.back() == u' ') clean.pop_back();
  return ConsoleUtf8(clean);
}

std::vector<JournalField> NoteFields(int priority, const std::u16string& text) {
  return {{"MESSAGE", Cell(text)}, {"PRIORITY", std::to_string(priority)}, {"SYSLOG_IDENTIFIER", "kestrix"}};
}

}  // namespace

WatchEvent MakeWatchEvent(Decoder& decoder, const SelRecord& record, int32_t number) {
  WatchEvent event;
  event.record = record;
  // Set before the early return below, so that an event that is not decoded carries a priority as
  // well.
  event.priority = EventPriority(record.bytes);
  const RecordForm form = RecordFormOf(record.bytes[2]);
  // Counts for system events only: with a revision other than 3 or 4 their layout is not relied
  // on, and the event keeps just its raw record.
  const uint8_t revision = record.bytes[9];
  event.decoded = form != RecordForm::Unknown &&
                  (form != RecordForm::SystemEvent || revision == 3 || revision == 4);
  if (!event.decoded) return event;
  event.row.recordId = static_cast<uint16_t>(record.bytes[0] | record.bytes[1] << 8);
  event.row.number = number;
  for (int c = 0; c < kColumnCount; ++c) {
    // Zeroed anew for each column, so that no text of the column before can remain.
    char16_t text[kSelTextUnits] = {};
    decoder.ColumnText(text, record.bytes, c, number);
    event.row.cells[c] = text;
  }
  std::copy(record.bytes, record.bytes + kSelRecordSize, event.row.record.begin());
  event.row.hasRecord = true;
  SensorFacts facts = decoder.Facts(record.bytes);
  event.row.sensorName = std::move(facts.name);
  event.row.reading = std::move(facts.reading);
  event.row.threshold = std::move(facts.threshold);
  event.row.unit = std::move(facts.unit);
  return event;
}

// Works on the raw bytes, without the decoder. Records other than system events are info.
int EventPriority(const uint8_t* record) {
  if (RecordFormOf(record[2]) != RecordForm::SystemEvent) return kPriorityInfo;
  // Byte 12 holds the type in its low seven bits and the deassertion in its top bit: 81h is a
  // threshold event that went away.
  const uint8_t type = record[12] & 0x7F;
  const bool deasserted = (record[12] & 0x80) != 0;
  const uint8_t offset = record[13] & 0x0F;
  int priority = type == kThresholdType  ? ThresholdPriority(offset)
                 : type == kSeverityType ? SeverityPriority(offset)
                                         : kPriorityInfo;
  // A deassertion is one step milder: offset 2 is err when asserted and warning when deasserted.
  // Info becomes debug, the last step.
  if (deasserted && priority < kPriorityDebug) ++priority;
  return priority;
}

const char* PriorityName(int priority) {
  static constexpr const char* kNames[] = {"emerg", "alert", "crit", "err", "warning", "notice", "info", "debug"};
  return priority >= 0 && priority <= 7 ? kNames[priority] : "info";
}

std::vector<JournalField> EventJournalFields(const WatchEvent& e, const std::string& bmc) {
  const uint8_t* r = e.record.bytes;
  const unsigned id = static_cast<unsigned>(r[0] | r[1] << 8);
  std::string message, sensor, event, generator;
  if (e.decoded) {
    sensor = Cell(e.row.cells[2]);
    event = Cell(e.row.cells[3]);
    generator = Cell(e.row.cells[4]);
    // The sensor leads if there is one, as in "Fan 1: Lower critical"; otherwise the event stands
    // alone.
    message = sensor.empty() ? event : sensor + ": " + event;
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "SEL record %04Xh of type %02Xh", id, r[2]);
    message = text;
  }
  std::vector<JournalField> f = {
      {"MESSAGE", message},
      {"PRIORITY", std::to_string(e.priority)},
      {"SYSLOG_IDENTIFIER", "kestrix"},
      {"KESTRIX_RECORD_ID", std::to_string(id)},
  };
  const RecordForm form = RecordFormOf(r[2]);
  if (form == RecordForm::SystemEvent || form == RecordForm::OemTimestamped) {
    // The time is in bytes 3 to 6, low byte first. The top byte is made unsigned before its shift,
    // because 80h or more shifted by 24 does not fit an int.
    std::string time = SelJsonTime(static_cast<uint32_t>(r[3] | r[4] << 8 | r[5] << 16) |
                                   static_cast<uint32_t>(r[6]) << 24);
    // The JSON form is either null or a quoted string; the quotes are cut off for the journal, and
    // no time means no field.
    if (time != "null") f.push_back({"KESTRIX_TIMESTAMP", time.substr(1, time.size() - 2)});
  }
  if (form == RecordForm::SystemEvent) {
    f.push_back({"KESTRIX_SENSOR_TYPE", HexByte(r[10])});
    f.push_back({"KESTRIX_SENSOR_NUMBER", HexByte(r[11])});
  }
  if (e.decoded) {
    f.push_back({"KESTRIX_SENSOR_NAME", e.row.sensorName.empty() ? sensor : Cell(e.row.sensorName)});
    f.push_back({"KESTRIX_EVENT", event});
    f.push_back({"KESTRIX_GENERATOR", generator});
  }
  f.push_back({"KESTRIX_RAW", Hex(r, kSelRecordSize)});
  f.push_back({"KESTRIX_BMC", bmc});
  return f;
}

void JournalSink::Queue(std::vector<JournalField> fields) {
  // A full queue gives up its oldest entry, so the latest news survives a long journal failure;
  // the loss is counted for Retry.
  if (waiting_.size() >= waitingMax_) {
    waiting_.pop_front();
    ++dropped_;
  }
  waiting_.push_back(std::move(fields));
}

void JournalSink::Retry() {
  while (!waiting_.empty()) {
    // The loss is reported before the queue goes on, since the lost entries were older than those
    // still waiting. The count is cleared only once that note was taken.
    if (dropped_ > 0) {
      const std::u16string text = WideFormatString(Str(S::WatchJournalDropped), static_cast<int64_t>(dropped_));
      if (!journal_.Send(NoteFields(kPriorityWarning, text))) return;
      dropped_ = 0;
    }
    // An entry leaves the queue only after a successful send, and the first failure ends the
    // round, which keeps the order.
    if (!journal_.Send(waiting_.front())) return;
    waiting_.pop_front();
  }
}

bool JournalSink::Event(const WatchEvent& event) {
  Queue(EventJournalFields(event, bmc_));
  Retry();
  // True even while entries wait, so a journal that fails does not end the watch.
  return true;
}

void JournalSink::Note(int priority, const std::u16string& text) {
  Queue(NoteFields(priority, text));
  Retry();
}

bool JsonSink::Event(const WatchEvent& event) {
  // A false result from the writer reaches SelWatcher::Send, which then reports OutputGone.
  // Without a row the line is made from the raw record alone.
  return writer_(SelJsonRecordLine(event.record, event.decoded ? &event.row : nullptr));
}

// Goes to the diagnostic output instead of writer_, so that a reader of the JSON lines meets
// records only.
void JsonSink::Note(int, const std::u16string& text) { WriteDiagnostic("kestrix: " + Cell(text) + "\n"); }
