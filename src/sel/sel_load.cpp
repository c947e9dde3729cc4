#include "sel/sel_load.h"

#include <functional>
#include <new>

#include "platform/clock.h"
#include "sel/hex_view.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint16_t kEndOfChain = 0xFFFF;
// A chain of 16-bit ids longer than this runs in a circle.
constexpr int32_t kMaxEntryReads = 0x10000;

// Fills row from a record; false when the record makes no row.
using MakeRow = std::function<bool(const SelRecord& record, int32_t number, SelRow* row)>;

// The frame of both loads.
ErrorCode LoadRows(SelSource& source, TableForm form, const TableLayout& layout, SelLog* log,
                   const LoadProgress& progress, const LoadStop& stop, const MakeRow& make) {
  Clock& clock = SystemClock();
  *log = SelLog{};
  log->form = form;
  log->layout = layout;
  if (ErrorCode r = source.ReadInfo(&log->info)) return r;
  // From the SEL information's answer: the text load's SDR read, bounded by
  // its own deadline, comes before.
  const uint64_t started = clock.Milliseconds();
  const int32_t n = log->info.entryCount;
  if (n == 0) return kInfoSelEmpty;
  const uint64_t deadline = started + kLoadBaseMs + kLoadPerEntryMs * static_cast<uint64_t>(n > 0 ? n : 0);
  bool pending = false;  // the last row is being made
  try {
    log->rows.reserve(static_cast<size_t>(n));
    uint16_t recordId = 0;
    uint16_t nextId = 0;
    for (int32_t reads = 0; recordId != kEndOfChain && static_cast<int32_t>(log->rows.size()) < n &&
                            reads < kMaxEntryReads;
         ++reads) {
      const int32_t made = static_cast<int32_t>(log->rows.size());
      ReportProgress(progress, made + 1, n);
      if (clock.Milliseconds() > deadline || (stop && stop())) return kErrSelRead;
      SelRecord record{};
      if (ErrorCode r = source.ReadEntry(recordId, &nextId, &record)) return r;
      // Made in place: kept when the record makes a row, dropped when not.
      SelRow& row = log->rows.emplace_back();
      pending = true;
      if (make(record, made + 1, &row)) {
        row.recordId = static_cast<uint16_t>(record.bytes[0] | record.bytes[1] << 8);
        row.number = made + 1;
        std::copy(record.bytes, record.bytes + kSelRecordSize, row.record.begin());
        row.hasRecord = true;
      } else {
        log->rows.pop_back();
      }
      pending = false;
      recordId = nextId;
    }
  } catch (const std::bad_alloc&) {
    if (pending) log->rows.pop_back();  // the rows made so far stay, whole
    return kErrOutOfMemory;
  }
  return kOk;
}

// False when the record is skipped (and counted).
bool Decodable(const SelRecord& record, SkipCounts* skipped) {
  const uint8_t type = record.bytes[2];
  const RecordForm form = RecordFormOf(type);
  if (form == RecordForm::Unknown) {
    ++skipped->unknownType;
    skipped->lastType = type;
    return false;
  }
  if (form == RecordForm::SystemEvent) {
    const uint8_t revision = record.bytes[9];
    if (revision != 3 && revision != 4) {
      ++skipped->unknownRevision;
      skipped->lastRevision = revision;
      return false;
    }
  }
  return true;
}

}  // namespace

ErrorCode LoadSelText(SelSource& source, Decoder& decoder, const TableLayout& layout, SelLog* log,
                      const LoadProgress& progress, const LoadStop& stop) {
  SkipCounts skipped;
  // The SDR is read once, right after a SEL information that got through: a
  // BMC that cannot be reached is not waited for twice.
  SensorLoad sensors;
  class SensorsAfterInfo final : public SelSource {
   public:
    SensorsAfterInfo(SelSource& inner, Decoder& decoder, SensorLoad& sensors, const LoadStop& stop)
        : inner_(inner), decoder_(decoder), sensors_(sensors), stop_(stop) {}
    ErrorCode ReadInfo(SelInfo* info) override {
      const ErrorCode r = inner_.ReadInfo(info);
      if (r == kOk && decoder_.ReadsSensors()) {
        inner_.ReadSensors(&sensors_, stop_);
        decoder_.SetSensors(std::move(sensors_.sensors));
      }
      return r;
    }
    ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) override {
      return inner_.ReadEntry(recordId, nextId, record);
    }

   private:
    SelSource& inner_;
    Decoder& decoder_;
    SensorLoad& sensors_;
    const LoadStop& stop_;
  } withSensors(source, decoder, sensors, stop);
  const ErrorCode result = LoadRows(
      withSensors, TableForm::Text, layout, log, progress, stop,
      [&](const SelRecord& record, int32_t number, SelRow* row) {
        if (!Decodable(record, &skipped)) return false;
        SelText text;
        for (int c = 0; c < kColumnCount; ++c) {
          decoder.ColumnText(text, record.bytes, c, number);
          row->cells[c].assign(text.view());
        }
        if (!decoder.Sensors().Empty()) {
          SensorFacts facts = decoder.Facts(record.bytes);
          row->sensorName = std::move(facts.name);
          row->reading = std::move(facts.reading);
          row->threshold = std::move(facts.threshold);
          row->unit = std::move(facts.unit);
        }
        return true;
      });
  log->skipped = skipped;
  log->sensorNote = std::move(sensors.note);
  log->sensorsFromCache = sensors.fromCache;
  return result != kOk ? result : skipped.Result();
}

ErrorCode LoadSelHex(SelSource& source, const TableLayout& layout, SelLog* log,
                     const LoadProgress& progress, const LoadStop& stop) {
  return LoadRows(source, TableForm::Hex, layout, log, progress, stop,
                  [](const SelRecord& record, int32_t, SelRow* row) {
                    char16_t line[kSelTextUnits] = {};
                    HexLineText(line, kSelTextUnits, record.bytes);
                    row->hex = line;
                    return true;
                  });
}
