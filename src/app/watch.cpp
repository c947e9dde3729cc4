/*
 * Polls a BMC's SEL and passes records not yet reported to a sink, keeping a state from which a
 * restart can read on. RunWatch chooses the sink, waits until the BMC can be named, then calls
 * Start once and Poll in a loop. A poll compares the SEL information with that of the state, reads
 * and sends what is new, checks the free space and, with an archive directory set, may save and
 * clear the SEL. Records are marked as seen only after the sink took them, and the SEL information
 * is stored only after all of them went out.
 */
#include "app/watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/table_view.h"
#include "base/wide_format.h"
#include "ipmi/bmc.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/sel_commands.h"
#include "platform/clock.h"
#include "platform/console_print.h"
#include "platform/file_system.h"
#include "platform/journal.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "platform/service.h"
#include "platform/std_output.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/sel_json.h"
#include "sel/sel_load.h"
#include "sel/column_text.h"

namespace {

constexpr uint16_t kEndOfChain = 0xFFFF;
// Record ids have 16 bits, so a chain cannot hold more different records than this; the bound ends
// a chain that runs in a circle.
constexpr int32_t kMaxEntryReads = 0x10000;

// The id is stored low byte first: 34h 12h gives 1234h.
uint16_t IdOf(const uint8_t* r) { return static_cast<uint16_t>(r[0] | r[1] << 8); }

RecordBytes BytesOf(const SelRecord& r) {
  RecordBytes b{};
  std::copy(r.bytes, r.bytes + kSelRecordSize, b.begin());
  return b;
}

// An entry takes 16 bytes: 100 entries and 14784 free bytes make 16384. The ull factor makes the
// sum 64 bits wide.
uint64_t Capacity(const SelInfo& info) { return info.freeSpace + 16ull * info.entryCount; }

// "20261225T174501Z"
std::string UtcStamp(int64_t seconds) {
  const CalendarTime t = CalendarFromSeconds(static_cast<uint32_t>(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// The BMC's name as a piece of a file name.
std::string FileNamePiece(const std::string& name) {
  // Characters other than ASCII letters, digits and '-' become '_', so that the result adds no
  // path separator: "rack/2.a" gives "rack_2_a".
  std::string out;
  for (char c : name)
    out.push_back((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ? c : '_');
  return out;
}

// Whether the file at `path` holds exactly `bytes`.
bool FileHolds(const std::string& path, const std::string& bytes) {
  const File file = OpenRegularFile(path.c_str());
  std::string back;
  return ReadWholeFile(file.get(), bytes.size(), &back) == WholeFile::Read && back == bytes;
}

}  // namespace

SelWatcher::SelWatcher(SelSource& source, std::function<bool()> clear, WatchSink& sink, std::string bmc,
                       WatchSettings settings)
    : source_(source),
      clear_(std::move(clear)),
      sink_(sink),
      bmc_(std::move(bmc)),
      settings_(std::move(settings)),
      decoder_(settings_.readSensors) {
  state_.bmc = bmc_;
}

void SelWatcher::Start() {
  if (settings_.statePath.empty()) return;
  // Loaded into a local, so that only a complete state replaces state_. After any other result
  // stateReady_ stays false and the first poll builds a state from the SEL.
  WatchState loaded;
  switch (LoadWatchStateFile(settings_.statePath, bmc_, &loaded)) {
    case StateLoad::Ok:
      state_ = std::move(loaded);
      stateReady_ = true;
      break;
    case StateLoad::Missing: break;
    case StateLoad::Damaged:
      sink_.Note(kPriorityWarning, WideFormatString(Str(S::WatchStateDamaged), settings_.statePath.c_str()));
      break;
    case StateLoad::OtherBmc:
      sink_.Note(kPriorityWarning, WideFormatString(Str(S::WatchStateOtherBmc), settings_.statePath.c_str()));
      break;
    case StateLoad::Untrusted:
      sink_.Note(kPriorityWarning, WideFormatString(Str(S::WatchStateUntrusted), settings_.statePath.c_str()));
      break;
  }
}

void SelWatcher::Reachable(bool up) {
  metrics_.bmcUp = up;
  // Notes go out only on a change. outage_ starts false, so a BMC that answers from the start
  // causes none.
  if (up == !outage_) return;
  outage_ = !up;
  sink_.Note(up ? kPriorityNotice : kPriorityWarning, Str(up ? S::WatchBmcBack : S::WatchBmcUnreachable));
}

void SelWatcher::SaveState() {
  // dirty_ is cleared only by a successful write, so a failed one is tried again at the next poll.
  // stateFailing_ limits the note to the first failure of a row.
  if (!dirty_ || settings_.statePath.empty()) return;
  if (SaveWatchStateFile(settings_.statePath, state_)) {
    dirty_ = false;
    stateFailing_ = false;
  } else if (!stateFailing_) {
    stateFailing_ = true;
    sink_.Note(kPriorityErr, WideFormatString(Str(S::WatchStateNotWritten), settings_.statePath.c_str()));
  }
}

// Makes `info` the base for the next poll's comparison. It must follow ReadNew, which needs the
// old values, and a completed Send; earlier, an interrupted poll would make unsent records look
// handled.
void SelWatcher::TakeInfo(const SelInfo& info) {
  if (state_.entries != info.entryCount || state_.addTime != info.lastAddTime ||
      state_.eraseTime != info.lastEraseTime)
    dirty_ = true;
  state_.entries = info.entryCount;
  state_.addTime = info.lastAddTime;
  state_.eraseTime = info.lastEraseTime;
}

bool SelWatcher::ReadWhole(uint32_t entries, std::vector<SelRecord>* chain) {
  chain->clear();
  if (entries == 0) return true;
  // Id 0 asks for the first record; from then on each answer names the next one, up to FFFFh.
  uint16_t id = 0, next = 0;
  for (int32_t reads = 0; id != kEndOfChain && reads < kMaxEntryReads; ++reads) {
    SelRecord r{};
    const ErrorCode e = source_.ReadEntry(id, &next, &r);
    // An entry that is not there (an answer, but no record): the SEL changed
    // under the read; what was read stands, the next poll reads on.
    if (e == kErrSelEntryLength) return true;
    // The callers give up the poll here and use nothing of the partial chain.
    if (e != kOk) return false;
    chain->push_back(r);
    id = next;
  }
  return true;
}

bool SelWatcher::ReadNew(const SelInfo& info, std::vector<SelRecord>* fresh) {
  fresh->clear();
  // An erase since the last poll: the record that looks like the last one
  // seen may be a new one with the same id, time and bytes.
  const bool erased = info.lastEraseTime != state_.eraseTime || info.entryCount < state_.entries;
  // The short way: read the last record seen again and follow the chain from there. A smaller
  // entry count also counts as an erase, even with an unchanged erase time.
  if (state_.hasLast && !erased) {
    const uint16_t lastId = IdOf(state_.last.data());
    uint16_t next = lastId;  // not 0: the answer must be that record
    SelRecord r{};
    ErrorCode e = source_.ReadEntry(lastId, &next, &r);
    // All 16 bytes must agree, since an id alone can be used again after a clear. If this record
    // is still the last, `next` is FFFFh, the loop does not run and `fresh` stays empty.
    if (e == kOk && BytesOf(r) == state_.last) {
      for (int32_t reads = 0; next != kEndOfChain && reads < kMaxEntryReads; ++reads) {
        const uint16_t id = next;
        e = source_.ReadEntry(id, &next, &r);
        if (e != kOk) break;
        fresh->push_back(r);
      }
      if (e == kOk) return true;
    }
    // A missing record, or one with other bytes, leads on to the full read below. Any other error
    // ends the poll, so that a silent BMC is not taken for a restarted SEL.
    if (e != kOk && e != kErrSelEntryLength) return false;  // the BMC, not the record
  }
  if (state_.hasLast && info.entryCount > 0) sink_.Note(kPriorityNotice, Str(S::WatchSelRestarted));
  // The last record seen is gone (a clear, a wrap) or there was none: the
  // whole SEL, without what was reported already.
  std::vector<SelRecord> chain;
  if (!ReadWhole(info.entryCount, &chain)) return false;
  // Drops what the short way gathered before its chain broke off; those records are in the full
  // chain too and would otherwise go out twice.
  fresh->clear();
  for (const SelRecord& r : chain)
    if (!state_.Seen(BytesOf(r))) fresh->push_back(r);
  return true;
}

// Sends in SEL order and marks each record right after the sink took it. After a refusal or a
// stop, the state thus ends exactly at the last record sent.
PollOutcome SelWatcher::Send(const std::vector<SelRecord>& records, uint32_t lastNumber) {
  const uint32_t count = static_cast<uint32_t>(records.size());
  for (uint32_t k = 0; k < count; ++k) {
    // Counts back from the last number: three records ending at 10 get 8, 9 and 10. If the SEL
    // information named fewer entries than were read, say 2 for three records, they get 1, 2 and 3
    // instead of wrapping below zero.
    const int32_t number = static_cast<int32_t>(lastNumber >= count ? lastNumber - (count - 1 - k) : k + 1);
    const WatchEvent event = MakeWatchEvent(decoder_, records[k], number);
    if (!sink_.Event(event)) return PollOutcome::OutputGone;
    ++sent_;
    // The mask keeps the index within the eight counters.
    ++metrics_.eventsByPriority[static_cast<size_t>(event.priority) & 7];
    state_.See(BytesOf(records[k]));
    dirty_ = true;
    // After the last record a stop request is left to the wait between polls, so that this poll
    // can finish and store its SEL information.
    if (ServiceStopRequested() && k + 1 < count) return PollOutcome::Stopped;
  }
  return PollOutcome::Done;
}

void SelWatcher::CheckSpace(const SelInfo& info) {
  const uint64_t capacity = Capacity(info);
  // Low means under a tenth free, reckoned without division: of 16384 bytes, 1638 free is low
  // (16380 < 16384) and 1639 is not. Full means no room for one more 16-byte record.
  const bool low = capacity > 0 && info.freeSpace * 10ull < capacity;
  const bool full = info.freeSpace < 16;
  if (low && !state_.warnedLow)
    sink_.Note(kPriorityWarning, WideFormatString(Str(S::WatchSelLow), static_cast<uint32_t>(info.freeSpace),
                                                   static_cast<uint64_t>(capacity)));
  if (full && !state_.warnedFull) sink_.Note(kPriorityWarning, Str(S::WatchSelFull));
  if (low != state_.warnedLow || full != state_.warnedFull) dirty_ = true;
  // The flags follow the present condition, so a SEL that gained space and fills up again is noted
  // again.
  state_.warnedLow = low;
  state_.warnedFull = full;
}

PollOutcome SelWatcher::Archive(const SelInfo& info) {
  const uint64_t capacity = Capacity(info);
  // Due at exactly a tenth as well, where CheckSpace is not yet low: 1600 free of 16000 starts an
  // archive without a low note. An empty SEL is never due.
  const bool due = info.entryCount > 0 && (info.freeSpace * 10ull <= capacity || info.freeSpace < 16);
  if (settings_.archiveDir.empty() || !due) return PollOutcome::Done;

  // The whole SEL, as /save /json writes it.
  RecordingSelSource recording(source_);
  SelLog log;
  Decoder decoder(settings_.readSensors);
  const ErrorCode loaded = LoadSelText(recording, decoder, settings_.layout, &log, {});
  if (loaded < 0) return PollOutcome::Unreachable;
  // The raw records of the same pass that filled `log`, so the texts and bytes in the file belong
  // together.
  const std::vector<SelRecord>& chain = recording.Records();

  // Entries that arrived since the poll go out before the SEL is cleared.
  std::vector<SelRecord> fresh;
  for (const SelRecord& r : chain)
    if (!state_.Seen(BytesOf(r))) fresh.push_back(r);
  // Nothing is saved or cleared unless all of these went out. The missing records are numbered
  // from the end of the chain: two in a chain of 50 get 49 and 50.
  if (PollOutcome o = Send(fresh, static_cast<uint32_t>(chain.size())); o != PollOutcome::Done) return o;

  const std::string path =
      settings_.archiveDir + "/sel-" + FileNamePiece(bmc_) + "-" + UtcStamp(UtcSecondsNow()) + ".jsonl";
  std::string bytes;
  const ErrorCode written = WriteSelJson(log, chain, [&](std::string_view line) {
    bytes.append(line);
    return true;
  });
  // The SEL is cleared only if every step held: the text was made, the directory is there, the
  // file was replaced and it reads back byte for byte. A failed step skips those after it.
  const bool saved = written == kOk && PathKindOf(settings_.archiveDir.c_str()) == PathKind::Directory &&
                     ReplaceFile(path, bytes) && FileHolds(path, bytes);
  if (!saved) {
    // Noted once for a row of failures. The SEL stays untouched and a later poll tries again while
    // it is due.
    if (!archiveFailing_)
      sink_.Note(kPriorityErr, WideFormatString(Str(S::WatchArchiveFailed), path.c_str()));
    archiveFailing_ = true;
    return PollOutcome::Done;
  }
  archiveFailing_ = false;
  sink_.Note(kPriorityNotice,
             WideFormatString(Str(S::WatchArchiveSaved), static_cast<uint64_t>(chain.size()), path.c_str()));
  // If the clear fails, the saved file stays and so does the state; the records are already marked
  // and are not sent again.
  if (!clear_ || !clear_()) {
    sink_.Note(kPriorityErr, WideFormatString(Str(S::WatchArchiveClearFailed), path.c_str()));
    return PollOutcome::Done;
  }
  sink_.Note(kPriorityNotice, WideFormatString(Str(S::WatchArchiveCleared), path.c_str()));
  // An empty SEL: the next poll reads whatever arrives from its start.
  state_.hasLast = false;
  // A cleared SEL is neither low nor full; resetting the flags lets the next filling be noted.
  state_.warnedLow = state_.warnedFull = false;
  SelInfo after{};
  // The clear changes the count and the erase time. Taking the new values here keeps the next poll
  // from seeing that as a change made elsewhere.
  if (source_.ReadInfo(&after) == kOk) {
    TakeInfo(after);
    metrics_.entries = after.entryCount;
    metrics_.freeBytes = after.freeSpace;
    metrics_.capacityBytes = Capacity(after);
  } else {
    // With zeros as the base, any entry the next poll finds differs in the count and starts a
    // read.
    state_.entries = state_.addTime = state_.eraseTime = 0;
  }
  dirty_ = true;
  return PollOutcome::Done;
}

PollOutcome SelWatcher::Poll() {
  const uint64_t started = RealClock().Milliseconds();
  // Each way out goes through here, so a poll that stopped half way still saves the records it
  // marked. The time includes that saving: 1250 ms gives 1.25.
  const auto finish = [&](PollOutcome outcome) {
    if (outcome == PollOutcome::Unreachable) Reachable(false);
    SaveState();
    metrics_.pollSeconds = static_cast<double>(RealClock().Milliseconds() - started) / 1000.0;
    return outcome;
  };
  // Comes before the BMC is asked, so that waiting output moves on during an outage too.
  sink_.Retry();
  SelInfo info{};
  if (source_.ReadInfo(&info) != kOk) return finish(PollOutcome::Unreachable);
  Reachable(true);
  // Must come before the first record is decoded, so that the first events can already carry
  // sensor names.
  if (decoder_.ReadsSensors() && !sensorsRead_) {
    SensorLoad sensors;
    source_.ReadSensors(&sensors, {});
    decoder_.SetSensors(std::move(sensors.sensors));
    if (!sensors.note.empty()) sink_.Note(kPriorityNotice, sensors.note);
    sensorsRead_ = true;
  }
  metrics_.selKnown = true;
  metrics_.entries = info.entryCount;
  metrics_.freeBytes = info.freeSpace;
  metrics_.capacityBytes = Capacity(info);
  metrics_.lastAddTime = info.lastAddTime;

  if (!stateReady_) {
    // A first start: what is there now counts as seen, and is sent only
    // with /all.
    std::vector<SelRecord> chain;
    // Read before the state is reset; on failure stateReady_ stays false and the next poll starts
    // over.
    if (!ReadWhole(info.entryCount, &chain)) return finish(PollOutcome::Unreachable);
    state_ = WatchState{};
    state_.bmc = bmc_;
    // If Send is cut short, the return skips TakeInfo. The saved state then holds the last record
    // sent but not this SEL information.
    if (settings_.all) {
      if (PollOutcome o = Send(chain, static_cast<uint32_t>(chain.size())); o != PollOutcome::Done)
        return finish(o);
    } else {
      for (const SelRecord& r : chain) state_.See(BytesOf(r));
    }
    stateReady_ = true;
    dirty_ = true;
    TakeInfo(info);
  } else if (info.entryCount != state_.entries || info.lastAddTime != state_.addTime ||
             info.lastEraseTime != state_.eraseTime) {
    // Reached only if the count, the add time or the erase time changed; an idle SEL costs no
    // entry reads.
    std::vector<SelRecord> fresh;
    if (!ReadNew(info, &fresh)) return finish(PollOutcome::Unreachable);
    // Stopped half way: the SEL information stays the old one, so that the
    // next start reads on from the last record sent.
    if (PollOutcome o = Send(fresh, info.entryCount); o != PollOutcome::Done) return finish(o);
    TakeInfo(info);
  }
  // Follows the sending, so that space notes come after the events that used the space.
  CheckSpace(info);
  // Comes last because it may clear the SEL and with it the warning flags that CheckSpace has just
  // set.
  return finish(Archive(info));
}

std::string WatchBmcIdentity(Bmc& bmc) {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnApp;
  request.cmd = kCmdGetDeviceGuid;
  IpmiResponse response{};
  if (bmc.Transact(request, response) == TransportResult::Ok && response.completionCode == kCcOk &&
      response.dataLength == 16) {
    // Sent least significant byte first.
    static constexpr int kOrder[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // The dashes after bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 digit groups.
    std::string guid;
    for (int i = 0; i < 16; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", response.data[kOrder[i]]);
      guid += hex;
      if (i == 3 || i == 5 || i == 7 || i == 9) guid += '-';
    }
    // All zeros or all ones is no GUID.
    if (guid.find_first_not_of("0-") != std::string::npos && guid.find_first_not_of("f-") != std::string::npos)
      return guid;
  }
  // Also reached when the GUID command worked but its answer was blank or of another length. The
  // text below reads up to d[10], hence the minimum of 11 bytes.
  request.cmd = kCmdGetDeviceId;
  response = IpmiResponse{};
  if (bmc.Transact(request, response) != TransportResult::Ok || response.completionCode != kCcOk ||
      response.dataLength < 11)
    return "";
  const uint8_t* d = response.data;
  char id[48];
  // Multi-byte values arrive low byte first and are turned round: d[6..8] = 12 34 56, d[9..10] =
  // 78 9a and d[0] = 20 give "563412-9a78-20".
  std::snprintf(id, sizeof id, "%02x%02x%02x-%02x%02x-%02x", d[8], d[7], d[6], d[10], d[9], d[0]);
  return id;
}

namespace {

}  // namespace

uint64_t WatchSecondMs() {
  const char* value = std::getenv("KESTRIX_WATCH_SECOND_MS");
  if (!value || !*value) return 1000;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  // The whole text must be a number in range: "50" gives 50, while "50ms", "0" and "5000" give
  // 1000.
  return *end == 0 && n >= 1 && n <= 1000 ? static_cast<uint64_t>(n) : 1000;
}

namespace {

// Waits `ms`, reopening the sink's files on SIGHUP meanwhile; false when a
// stop request arrived.
bool WaitForNextPoll(uint64_t ms, WatchSink& sink) {
  // The end is fixed once, so that waking early for a signal does not lengthen the wait.
  const uint64_t until = RealClock().Milliseconds() + ms;
  for (;;) {
    // Tested before the time, so a stop that came during the poll ends the loop even if no wait is
    // left.
    if (ServiceStopRequested()) return false;
    if (ServiceTakeReopenRequest()) sink.Reopen();
    const uint64_t now = RealClock().Milliseconds();
    if (now >= until) return true;
    ServiceWait(until - now);
  }
}

void Say(const std::u16string& text) {
  ConsolePrintf(u"%s\n", text);
  ConsoleFlush();
}

}  // namespace

ErrorCode RunWatch(AppState* app) {
  const CommandLineOptions& o = app->options;
  // Installed before the first wait, so that a stop request also ends the search for the BMC's
  // name.
  ServiceSignalsInstall();
  const uint64_t second = WatchSecondMs();
  const uint32_t interval = o.intervalSeconds ? o.intervalSeconds : kWatchIntervalDefault;

  // Declared before `sink`, whose functions hold a plain pointer to it; locals go in reverse
  // order, so the file outlives the sink.
  std::unique_ptr<AppendFile> file;
  std::unique_ptr<WatchSink> sink;
  JournalSink* journal = nullptr;
  if (o.json && IsStandardOutputName(o.fileName8)) {
    sink = std::make_unique<JsonSink>([](std::string_view line) { return StandardOutputWrite(line); });
  } else if (o.json) {
    file = std::make_unique<AppendFile>();
    if (!file->Open(o.fileName8)) return kErrFileOpen;  // reported with the file's name
    AppendFile* f = file.get();
    sink = std::make_unique<JsonSink>([f](std::string_view line) { return f->Write(line); },
                                      [f] { f->Reopen(); });
  } else {
    // Starts with an empty BMC name, since notes may be needed before the name is known. SetBmc
    // fills it in before the first event.
    auto j = std::make_unique<JournalSink>(SystemJournal(), "");
    journal = j.get();
    sink = std::move(j);
    if (!SystemJournal().Structured()) {
      Say(Str(S::WatchSyslogOnly));
      sink->Note(kPriorityNotice, Str(S::WatchSyslogOnly));
    }
  }

  // The BMC's name, which the state and the events carry; tried again with
  // a growing pause while the BMC does not answer.
  std::string bmcName;
  // The pauses double up to the interval: for 60 they are 1, 2, 4, 8, 16, 32, 60 and then 60
  // again, in units of `second`.
  uint64_t backoff = 1;
  bool noted = false;
  for (;;) {
    if (app->bmc) {
      // Ends with this block, so that the operation does not last through the pause.
      const BmcOperation operation(app->bmc);
      bmcName = WatchBmcIdentity(*app->bmc);
    }
    if (!bmcName.empty()) break;
    if (!noted) sink->Note(kPriorityWarning, Str(S::WatchBmcUnreachable));
    noted = true;
    if (!WaitForNextPoll(backoff * second, *sink)) return kOk;
    backoff = std::min<uint64_t>(backoff * 2, interval);
  }
  if (noted) sink->Note(kPriorityNotice, Str(S::WatchBmcBack));
  if (journal) journal->SetBmc(bmcName);

  WatchSettings settings;
  settings.all = o.all != 0;
  settings.readSensors = !o.noSdr;
  settings.archiveDir = o.archiveDir;
  settings.layout = ConfiguredLayout(app->config);
  const std::string stateDir = WatchStateDirectory();
  if (stateDir.empty()) {
    Say(Str(S::WatchNoStateDirectory));
  } else {
    // A remote BMC keeps a state of its own beside the local one's.
    settings.statePath = stateDir + "/" +
                         (o.host[0] ? "watch-" + FileNamePiece(o.host) + ".state" : std::string(kWatchStateName));
    MakeDirectories(stateDir, 0700);
  }
  // Only a note: Archive tests the directory at each attempt, so one that is made later is used.
  if (!settings.archiveDir.empty() && PathKindOf(settings.archiveDir.c_str()) != PathKind::Directory)
    sink->Note(kPriorityErr, WideFormatString(Str(S::WatchArchiveNotDirectory), o.archiveDir));

  SdrOptions sdr;
  sdr.read = !o.noSdr;
  BmcSelSource source(app->bmc, sdr);
  Bmc* bmc = app->bmc;
  // Archive calls this within Poll, while the loop's own BmcOperation is open, so the two
  // operations nest.
  SelWatcher watcher(source, [bmc] {
    if (!bmc) return false;
    const BmcOperation operation(*bmc);
    return SelClearAll(*bmc) == SelResult::Ok;
  }, *sink, bmcName, settings);
  watcher.Start();
  Say(WideFormatString(Str(S::WatchStarted), bmcName.c_str(), interval));

  bool metricsFailing = false;
  backoff = 1;
  for (;;) {
    PollOutcome outcome;
    {
      const BmcOperation operation(app->bmc);
      outcome = watcher.Poll();
    }
    // Written before the outcome is acted on, so that an outage and the last poll before an end
    // show up in the file too.
    if (o.metricsFile[0]) {
      const bool written = ReplaceFile(o.metricsFile, WatchMetricsText(watcher.Metrics()));
      if (!written && !metricsFailing)
        sink->Note(kPriorityErr, WideFormatString(Str(S::WatchMetricsNotWritten), o.metricsFile));
      metricsFailing = !written;
    }
    if (outcome == PollOutcome::OutputGone) return kErrFileWrite;
    if (outcome == PollOutcome::Stopped) break;
    uint64_t wait = interval;
    if (outcome == PollOutcome::Unreachable) {
      // An unreachable BMC is asked again after 1, 2, 4 and more seconds, up to the interval; the
      // first poll that reaches it resets the pause.
      wait = std::min<uint64_t>(backoff, interval);
      backoff = std::min<uint64_t>(backoff * 2, interval);
    } else {
      backoff = 1;
    }
    if (!WaitForNextPoll(wait * second, *sink)) break;
  }
  Say(WideFormatString(Str(S::WatchEnded), static_cast<uint64_t>(watcher.EventsSent())));
  return kOk;
}
