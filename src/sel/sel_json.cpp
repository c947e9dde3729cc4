/*
 * Turns a loaded log into JSON lines, built as strings and handed one at a time to an output
 * callback. The information line goes first and carries the counts, so rows are paired with the
 * recorded chain before anything is written. The time and string helpers return complete JSON
 * values, quotes or null included, which the line builders join without further quoting. Saving to
 * a file runs the same writer over a replacement file and commits it only after the last line was
 * accepted.
 */
#include "sel/sel_json.h"

#include <algorithm>
#include <cstdio>

#include "base/clean_text.h"
#include "base/mem.h"
#include "base/cp437.h"
#include "platform/replace_file.h"
#include "sel/column_text.h"

namespace {

constexpr uint32_t kTimeUnspecified = 0xFFFFFFFF;
constexpr uint32_t kTimeFromStart = 0x20000000;  // and below: seconds since the BMC started
// Indexed by column like the row's cells, so the order here decides which text lands under which
// key.
constexpr const char* kColumnKeys[kColumnCount] = {"number", "time_stamp", "sensor", "description",
                                                   "generator"};

// Each byte is widened before its shift, since a top byte of 80h or more shifted by 24 would not
// fit a signed int. Bytes 00 00 00 20 give 20000000h.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

// The record's time stamp (bytes 3-6) where its form has one.
std::string RecordTime(const uint8_t* record) {
  const RecordForm form = RecordFormOf(record[2]);
  if (form != RecordForm::SystemEvent && form != RecordForm::OemTimestamped) return "null";
  return SelJsonTime(Le32(record + 3));
}

std::string InfoLine(const SelInfo& info, size_t records, size_t undecoded) {
  char head[160];
  // The low four bits are printed first: a version byte of 51h becomes "1.5".
  std::snprintf(head, sizeof head, "{\"sel_version\":\"%d.%d\",\"entries\":%u,\"free_space\":%u,",
                info.selVersion & 0x0F, info.selVersion >> 4, static_cast<unsigned>(info.entryCount),
                static_cast<unsigned>(info.freeSpace));
  return std::string(head) + "\"last_add_time\":" + SelJsonTime(info.lastAddTime) +
         ",\"last_erase_time\":" + SelJsonTime(info.lastEraseTime) +
         ",\"records\":" + std::to_string(records) + ",\"undecoded\":" + std::to_string(undecoded) +
         "}\n";
}

// One record; `row` null for a record without texts.
std::string RecordLine(const uint8_t* record, const SelRow* row) {
  // The id is stored low byte first: 34h 12h is 1234h, written as 4660.
  const unsigned id = static_cast<unsigned>(record[0] | record[1] << 8);
  std::string line = "{\"record_id\":" + std::to_string(id) +
                     ",\"record_type\":" + std::to_string(record[2]) + ",\"raw\":\"" +
                     Hex(record, kSelRecordSize) + "\",\"timestamp\":" + RecordTime(record);
  for (int c = 0; c < kColumnCount; ++c) {
    line += ",\"";
    line += kColumnKeys[c];
    line += "\":";
    // An empty cell is written as "", so null here means that the record has no row at all.
    line += row ? SelJsonString(row->cells[c]) : std::string("null");
  }
  // What the SDR tells of the record's sensor; null where it tells nothing.
  const auto sdrText = [&](const std::u16string SelRow::*field) {
    return row && !(row->*field).empty() ? SelJsonString(row->*field) : std::string("null");
  };
  line += ",\"sensor_name\":" + sdrText(&SelRow::sensorName) + ",\"reading\":" + sdrText(&SelRow::reading) +
          ",\"threshold\":" + sdrText(&SelRow::threshold) + ",\"unit\":" + sdrText(&SelRow::unit);
  line += "}\n";
  return line;
}

// A row without a stored record matches nothing, whatever its bytes hold.
bool SameRecord(const SelRow& row, const SelRecord& record) {
  return row.hasRecord && std::equal(row.record.begin(), row.record.end(), record.bytes);
}

ErrorCode WriteLines(const SelLog& log, std::span<const SelRecord> chain, const SelOutput& output) {
  size_t undecoded = 0;
  std::vector<const SelRow*> texts;  // per record: its row or null
  if (chain.empty()) {
    for (const SelRow& row : log.rows)
      if (row.hasRecord) texts.push_back(&row);
  } else {
    // The rows are the records the load decoded, in chain order.
    size_t next = 0;
    // The index moves on only at a match, so rows must be a subsequence of the chain. With chain
    // A, B, C and rows A, C, record B finds C waiting, gets null and is counted, and C then
    // matches its own record.
    for (const SelRecord& record : chain) {
      const SelRow* row = nullptr;
      if (next < log.rows.size() && SameRecord(log.rows[next], record)) row = &log.rows[next++];
      if (!row) ++undecoded;
      texts.push_back(row);
    }
  }
  if (!output(InfoLine(log.info, texts.size(), undecoded))) return kErrFileWrite;
  for (size_t i = 0; i < texts.size(); ++i) {
    // With an empty chain every pointer collected above is a real row; otherwise it may be null,
    // so the bytes come from the chain.
    const uint8_t* record = chain.empty() ? texts[i]->record.data() : chain[i].bytes;
    if (!output(RecordLine(record, texts[i]))) return kErrFileWrite;
  }
  return kOk;
}

}  // namespace

ErrorCode RecordingSelSource::ReadInfo(SelInfo* info) { return source_.ReadInfo(info); }

ErrorCode RecordingSelSource::ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) {
  const ErrorCode e = source_.ReadEntry(recordId, nextId, record);
  if (e != kOk) return e;
  // A record that cannot be stored fails the read, which ends the load rather than leaving a gap
  // in the chain. Records are never cleared, so a second load through the same object would append
  // to the first.
  return MemTry([&] { records_.push_back(*record); }) ? kOk : kErrOutOfMemory;
}

std::string SelJsonRecordLine(const SelRecord& record, const SelRow* row) {
  return RecordLine(record.bytes, row);
}

std::string SelJsonTime(uint32_t timestamp) {
  if (timestamp == kTimeUnspecified || timestamp <= kTimeFromStart) return "null";
  const CalendarTime t = CalendarFromSeconds(timestamp);
  char text[32];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02dZ\"", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string SelJsonString(std::u16string_view text) {
  std::string out = "\"";
  size_t run = 0;  // start of the units not yet written
  // Writes the units from run up to end, then skips the unit at end, which the caller escapes. For
  // a"b the quote at 1 flushes a and sets run to 2, and the last call writes b.
  const auto flush = [&](size_t end) {
    if (end > run) out += ConsoleUtf8(text.substr(run, end - run));
    run = end + 1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // Controls and DEL as \u00XX escapes: none reaches a terminal raw.
    if (u != u'"' && u != u'\\' && !IsControlUnit(u)) continue;
    flush(i);
    if (u == u'"') {
      out += "\\\"";
    } else if (u == u'\\') {
      out += "\\\\";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(u));
      out += escape;
    }
  }
  flush(text.size());
  out += '"';
  return out;
}

ErrorCode WriteSelJson(const SelLog& log, std::span<const SelRecord> chain, const SelOutput& output) {
  ErrorCode e = kOk;
  // Memory can run out after some lines have already reached the output, so a failure may leave it
  // with a partial result.
  return MemTry([&] { e = WriteLines(log, chain, output); }) ? e : kErrOutOfMemory;
}

std::string SelJsonInfoLine(const SelInfo& info, size_t records, size_t undecoded) {
  return InfoLine(info, records, undecoded);
}


ErrorCode SaveSelJsonFile(const SelLog& log, std::span<const SelRecord> chain, const char* path) {
  FileReplacement replacement(ReplaceFallback::WriteInPlace);
  if (!replacement.Open(path)) return kErrFileOpen;
  const ErrorCode e =
      WriteSelJson(log, chain, [&](std::string_view bytes) { return replacement.Write(bytes); });
  if (e != kOk) return e;
  return replacement.Commit() ? kOk : kErrFileWrite;
}
