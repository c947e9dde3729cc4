// The SEL as JSON lines for log pipelines: a first object with the SEL
// information, then one object per record, one object a line, UTF-8.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "base/error_codes.h"
#include "ipmi/sel_record.h"
#include "sel/sel_file.h"
#include "sel/sel_log.h"
#include "sel/sel_source.h"

// Hands every read on to `source` and keeps each record it delivers, in
// chain order: also those a text load leaves out.
class RecordingSelSource final : public SelSource {
 public:
  explicit RecordingSelSource(SelSource& source) : source_(source) {}
  ErrorCode ReadInfo(SelInfo* info) override;
  ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) override;
  void ReadSensors(SensorLoad* out, const SdrStop& stop) override { source_.ReadSensors(out, stop); }
  const std::vector<SelRecord>& Records() const { return records_; }

 private:
  SelSource& source_;
  std::vector<SelRecord> records_;
};

// Time stamp as ISO 8601 UTC ("2024-01-05T03:26:54Z"), or "null" when the
// value is unspecified (FFFFFFFFh) or counts from the BMC's start
// (20000000h and below).
std::string SelJsonTime(uint32_t timestamp);

// A JSON string literal, quotes included: units below 80h as they are,
// 80h-FFh as their code page 437 glyphs (as on the screen), others as
// Unicode; quotes, backslashes and control units escaped.
std::string SelJsonString(std::u16string_view text);

// The lines, each ending in LF:
//   {"sel_version":"1.5","entries":N,"free_space":N,"last_add_time":T,
//    "last_erase_time":T,"records":N,"undecoded":N}
//   {"record_id":N,"record_type":N,"raw":"32 hex digits","timestamp":T,
//    "number":S,"time_stamp":S,"sensor":S,"description":S,"generator":S}
// T is SelJsonTime; the five column texts S are the row's whole cells
// ("description" the full event text). `chain` holds every record read
// (RecordingSelSource); a record without a row (one the load left out) has
// null texts and counts as undecoded. An empty chain writes the log's rows
// that hold records. 0, -17 when `output` refused a line, or -5.
ErrorCode WriteSelJson(const SelLog& log, std::span<const SelRecord> chain, const SelOutput& output);

// One record's line as WriteSelJson writes it, LF included; `row` null for
// a record without texts.
std::string SelJsonRecordLine(const SelRecord& record, const SelRow* row);
// The SEL information line with the counts of the records and of those
// without texts, for writers that stream a SEL in parts.
std::string SelJsonInfoLine(const SelInfo& info, size_t records, size_t undecoded);

// WriteSelJson into the file `path`, replaced only once complete: 0, -11
// (cannot be created), -17 or -5.
ErrorCode SaveSelJsonFile(const SelLog& log, std::span<const SelRecord> chain, const char* path);
