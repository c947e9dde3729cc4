/*
 * Polls the BMC from the keyboard's idle hook and brings the table up to date. A poll first
 * compares the entry count and the two SEL times with those in app->log.info and stops when they
 * agree. Otherwise it walks the chain on from the last loaded record and appends what follows, or
 * loads the whole SEL again when that record no longer marks the place. On the append path the new
 * information is stored after the rows, so a walk that breaks off never passes for a finished one.
 */
#include "app/watch_viewer.h"

#include <algorithm>
#include <vector>

#include "app/main_screen.h"
#include "app/table_view.h"
#include "app/watch.h"
#include "app/watch_output.h"
#include "base/wide_format.h"
#include "ipmi/bmc.h"
#include "ipmi/sel_commands.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/hex_view.h"
#include "sel/sel_load.h"
#include "sel/text_buffer.h"
#include "ui/keyboard.h"
#include "ui/list_box.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/menu_bar.h"

namespace {

constexpr uint16_t kEndOfChain = 0xFFFF;
// Ends the walk on a chain that loops: 65536 reads, one for each 16-bit ID.
constexpr int32_t kMaxEntryReads = 0x10000;

bool SameBytes(const SelRow& row, const SelRecord& record) {
  return std::equal(row.record.begin(), row.record.end(), record.bytes);
}

// The row of the record read last (the highest load number): where the
// walk goes on, whatever the sort.
const SelRow* LastLoaded(const SelLog& log) {
  // Stays null when no row carries record bytes. The result points into log.rows, so adding rows
  // can invalidate it.
  const SelRow* last = nullptr;
  for (const SelRow& row : log.rows)
    if (row.hasRecord && (!last || row.number > last->number)) last = &row;
  return last;
}

// The records after `last` along the chain; false when `last` is gone or
// the BMC failed.
bool ReadAfter(SelSource& source, const SelRow& last, std::vector<SelRecord>* fresh) {
  uint16_t next = last.recordId;
  SelRecord r{};
  // Reading the known record again yields the ID after it, and the byte comparison shows it is
  // still the same record: after a clear, its ID may belong to another one.
  if (source.ReadEntry(last.recordId, &next, &r) != kOk || !SameBytes(last, r)) return false;
  for (int32_t reads = 0; next != kEndOfChain && reads < kMaxEntryReads; ++reads) {
    const uint16_t id = next;
    // `fresh` may hold part of the chain by now; the caller must not use it after false.
    if (source.ReadEntry(id, &next, &r) != kOk) return false;
    fresh->push_back(r);
  }
  return true;
}

// Lays the table's lines out anew, keeping the selection, or moving it to
// the last line when it was there.
void ShowGrown(AppState* app, uint32_t added) {
  Window* table = app->tableWindow.get();
  const bool hadLines = table->lineCount > 0;
  const uint32_t oldCount = table->lineCount;
  const uint32_t top = table->topLine;
  const int32_t row = table->selectedRow;
  // With top 10, row 4 and 15 lines, 10 + 4 + 1 = 15: the selection is on the last line. A table
  // without lines counts as at the end too.
  const bool atEnd = !hadLines || (row >= 0 && top + static_cast<uint32_t>(row) + 1 == oldCount);
  // A table that had no lines is built from scratch, as is one that ShowInTable could not fill.
  if (!hadLines || ShowInTable(app->log, table) != kOk) {
    if (RebuildTableWindow(app) != kOk) return;
  } else {
    table->topLine = top;
    table->selectedRow = row;
  }
  const uint32_t count = table->lineCount;
  // Scrolls just far enough to show the last line. With 10 rows, first 5 and 17 lines, last is 16,
  // first becomes 16 - 10 + 1 = 7 and the selected row 9.
  if (count > 0 && atEnd && added > 0 && table->rows > 0) {
    const uint32_t last = count - 1;
    uint32_t first = table->topLine;
    if (last >= first + table->rows) first = last - table->rows + 1;
    table->topLine = first;
    table->selectedRow = static_cast<int32_t>(last - first);
  }
  WindowShow(table);
  if (Screen()->activeWindow == table) WindowDrawFrame(table, true);
  FollowRow(app, true);
  UpdateMenuStates(app);
}

}  // namespace

void LiveSelAttach(AppState* app) {
  // The hook keeps the bare pointer, so it must be taken off with a null `app` before the state
  // goes away.
  if (app) Keyboard().SetIdleHook(LivePollIntervalMs(), [app] { LiveSelPoll(app); });
  else Keyboard().SetIdleHook(0, nullptr);
}

uint32_t LivePollIntervalMs() { return static_cast<uint32_t>(10 * WatchSecondMs()); }

void LiveSelPoll(AppState* app) {
  if (app->fileLoaded || !app->reloaded || !app->bmc || !app->tableWindow || MenuBarPullDownShown(app->menuBar.get())) return;
  const bool readSdr = !app->options.noSdr;
  SdrOptions sdr;
  sdr.read = readSdr;
  BmcSelSource source(app->bmc, sdr);
  const BmcOperation operation(app->bmc);
  SelInfo info{};
  if (source.ReadInfo(&info) != kOk) return;
  const SelInfo& shown = app->log.info;
  if (info.entryCount == shown.entryCount && info.lastAddTime == shown.lastAddTime &&
      info.lastEraseTime == shown.lastEraseTime)
    return;

  std::vector<SelRecord> fresh;
  const SelRow* last = LastLoaded(app->log);
  // The order matters: the chain is walked only when the time and the count show no clear. A read
  // that fails during the walk also leads to a full load. The result is kept in a bool because
  // `shown` refers to app->log.info, which the load may change.
  const bool cleared = info.lastEraseTime != shown.lastEraseTime || info.entryCount < shown.entryCount ||
                       (last && !ReadAfter(source, *last, &fresh)) || (!last && !app->log.rows.empty());
  if (cleared || !last) {
    // Loaded anew, as a reload does, with a note instead of a box.
    const TableLayout layout = ConfiguredLayout(app->config);
    Decoder decoder(readSdr);
    const ErrorCode r = app->textMode ? LoadSelText(source, decoder, layout, &app->log, {})
                                      : LoadSelHex(source, layout, &app->log, {});
    // Positive codes are informational, so the table is still rebuilt for them.
    if (r < 0) return;
    if (RebuildTableWindow(app) != kOk) return;
    WindowShow(app->tableWindow.get());
    if (Screen()->activeWindow == app->tableWindow.get()) WindowDrawFrame(app->tableWindow.get(), true);
    FollowRow(app, false);
    UpdateMenuStates(app);
    StatusLineShow(cleared ? Str(S::ViewerSelReloaded)
                           : WideFormatString(Str(S::ViewerNewEvents), static_cast<int32_t>(app->log.rows.size()))
                                 .c_str());
    return;
  }

  // The new rows are named as the load named the others (the SDR comes from
  // its cache while the repository is unchanged).
  Decoder decoder(readSdr);
  if (readSdr && app->textMode) {
    SensorLoad sensors;
    source.ReadSensors(&sensors, {});
    decoder.SetSensors(std::move(sensors.sensors));
  }
  // Copied before the loop, since push_back may move the rows and leave `last` dangling.
  int32_t number = last->number;
  uint32_t added = 0;
  for (const SelRecord& record : fresh) {
    SelRow row;
    // Counts skipped records too: after row 7, a skipped record takes 8 and the next row gets 9.
    ++number;
    if (app->textMode) {
      const WatchEvent event = MakeWatchEvent(decoder, record, number);
      if (!event.decoded) {
        ++(record.bytes[2] == 0x02 ? app->log.skipped.unknownRevision : app->log.skipped.unknownType);
        continue;
      }
      row = event.row;
    } else {
      char16_t line[kSelTextUnits] = {};
      HexLineText(line, kSelTextUnits, record.bytes);
      row.hex = line;
      // The ID is stored low byte first: 0x34, 0x12 gives 0x1234.
      row.recordId = static_cast<uint16_t>(record.bytes[0] | record.bytes[1] << 8);
      row.number = number;
      std::copy(record.bytes, record.bytes + kSelRecordSize, row.record.begin());
      row.hasRecord = true;
    }
    app->log.rows.push_back(std::move(row));
    ++added;
  }
  // Stored even when every new record was skipped, or each later poll would walk the chain again.
  app->log.info = info;
  if (added == 0) return;
  ShowGrown(app, added);
  if (added == 1)
    StatusLineShow(Str(S::ViewerNewEvent));
  else
    StatusLineShow(WideFormatString(Str(S::ViewerNewEvents), added).c_str());
}
