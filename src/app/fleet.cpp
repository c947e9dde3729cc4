/*
 * Reads the SELs of many hosts in parallel and writes them as JSON lines on standard output or as
 * one file per host in a directory. RunFleet parses the hosts file, fills one FleetRun and starts
 * the workers; each worker draws host indexes from an atomic counter, has ReadHost open a session
 * and load the log, then passes text to Emit, whose lock keeps lines whole. One host's failure
 * becomes a result and does not stop the others. RunFleet joins every thread before the shared
 * state goes out of scope.
 */
#include "app/fleet.h"

#include <functional>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_set>

#include "app/remote_bmc.h"
#include "app/remote_options.h"
#include "app/report.h"
#include "app/table_view.h"
#include "base/clean_text.h"
#include "base/cp437.h"
#include "base/wide.h"
#include "base/wide_format.h"
#include "ipmi/bmc.h"
#include "ipmi/lan.h"
#include "platform/console_print.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "platform/secret_file.h"
#include "platform/std_output.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/decoder.h"
#include "sel/sdr_load.h"
#include "sel/sel_file.h"
#include "sel/sel_json.h"
#include "sel/sel_load.h"
#include "sel/text_buffer.h"
#include "sel/smbios.h"

namespace {

constexpr size_t kTextSize = 512;

std::u16string Wide(const std::string& text) { return WideFromNarrow(CleanedControls(text).c_str()); }

std::u16string LineProblem(const char* path, int line, const char16_t* problem) {
  char16_t text[kTextSize];
  WideFormat(text, kTextSize, Str(S::HostsBadLine), Wide(path), line, problem);
  return text;
}

// One line of the file into its fields, comment dropped.
std::vector<std::string> Fields(std::string line) {
  // The cut is at the first '#', even inside a field: "srv1#rack" leaves "srv1".
  if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    size_t start = i;
    while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    // Trailing blanks bring the loop here with i equal to start, which must not add an empty
    // field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The problem of a host field, or null.
const char16_t* HostProblem(const std::string& host) {
  if (HostPortValid(host)) return nullptr;
  // Tells a bad port from a bad host for a field already rejected. One colon with text before it,
  // as in "srv:x", or a colon after the ']' of a bracketed address blames the port. Several colons
  // without brackets, or a '[' never closed, blame the host.
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && colon > 0 && host.find(':') == colon) return Str(S::HostsBadPort);
  if (host[0] == '[' && colon != std::string::npos && colon > host.find(']')) return Str(S::HostsBadPort);
  return Str(S::HostsBadHost);
}

// ASCII only and independent of the locale; it makes the key by which repeated hosts are found.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// What a fleet run shares between its threads.
struct FleetRun {
  // options and hosts are borrowed and must outlive the threads. Everything here except the
  // counters is set before the first thread starts and only read afterwards.
  const CommandLineOptions* options = nullptr;
  TableLayout layout;
  LanParams base;             // without host; the run's user and password
  std::string directory;      // with its '/', or empty for standard output
  const std::vector<FleetHost>* hosts = nullptr;
  // Runs past the number of hosts, since each worker stops on an index that is too large.
  std::atomic<size_t> next{0};
  // Counts failed hosts too; the summary subtracts them.
  std::atomic<int> done{0};
  std::atomic<int> failed{0};
  std::atomic<int64_t> records{0};
  bool progress = false;
  std::mutex output;  // standard output and standard error
};

std::string JsonText(const std::string& text) { return SelJsonString(Wide(text)); }
std::string JsonText(const std::u16string& text) { return SelJsonString(text); }

// On standard output a failed host still gets a line, so a reader of the JSON can tell it from a
// host that was never listed.
std::string ErrorLine(const std::string& host, const std::u16string& error, ErrorCode code) {
  return "{\"host\":" + JsonText(host) + ",\"error\":" + JsonText(error) + ",\"code\":" + std::to_string(code) +
         "}\n";
}

// Called with run.output held. The counters are loaded one by one while other workers change them,
// so a progress line may mix two moments; the final summary is read after the joins.
void Progress(FleetRun& run) {
  if (!run.progress) return;
  char16_t text[kTextSize];
  WideFormat(text, kTextSize, Str(S::FleetProgress), run.done.load(), static_cast<int>(run.hosts->size()),
             run.failed.load(), static_cast<long long>(run.records.load()));
  // The carriage return goes back to the start of the line and the escape sequence erases the
  // rest, so a shorter text leaves no tail of the last one.
  WriteDiagnostic("\r" + ConsoleUtf8(text) + "\033[K");
}

// Standard output and the progress line, whole lines at a time.
void Emit(FleetRun& run, const std::string& lines, const std::string& diagnostics, bool progress = true) {
  const std::lock_guard<std::mutex> lock(run.output);
  if (!diagnostics.empty()) {
    // Wipes the progress line first, or the message would be printed on the end of it.
    if (run.progress) WriteDiagnostic("\r\033[K");
    WriteDiagnostic(diagnostics);
  }
  if (!lines.empty()) StandardOutputWrite(lines);
  if (progress) Progress(run);
}

// The SEL of one host as the run writes it; the error code and text on a
// failure.
struct HostResult {
  ErrorCode code = kOk;
  std::u16string error;
  // Only the last part of a long log, as full blocks have already gone to Emit; empty when the run
  // writes to a directory.
  std::string lines;  // JSON lines for standard output
  int64_t records = 0;
};

std::string WithHostKey(const std::string& hostKey, std::string_view line) {
  // Every line is an object: the host goes first.
  std::string out;
  // The exact final length: the line's own '{' is dropped, while a new '{' and a comma are added.
  // {"a":1} for host h becomes {"host":"h","a":1}.
  out.reserve(line.size() + hostKey.size() + 1);
  out += '{';
  out += hostKey;
  if (line.size() > 2) out += ',';
  out.append(line.substr(1));
  return out;
}

// Records decoded this many at a time; a host's standard-output lines are
// handed on in blocks of about this many bytes.
constexpr size_t kChunkRecords = 512;
constexpr size_t kOutputBlock = 64 * 1024;
constexpr int32_t kMaxEntryReads = 0x10000;

// A part of the records read, served again to the text load.
class ReplaySource final : public SelSource {
 public:
  // The span is not a copy, so the records must outlive this object. There is no rewind: each
  // decoding of a part needs a new one.
  ReplaySource(const SelInfo& info, std::span<const SelRecord> records) : info_(info), records_(records) {}
  ErrorCode ReadInfo(SelInfo* info) override {
    *info = info_;
    // The load must see the size of this part, not of the whole SEL. A part has at most
    // kChunkRecords records, so the cast loses nothing.
    info->entryCount = static_cast<uint16_t>(records_.size());
    return kOk;
  }
  // The ID asked for is ignored and records come strictly in order. For three records the next IDs
  // are 1, 2 and 0xFFFF: positions in the part, not the SEL's own IDs.
  ErrorCode ReadEntry(uint16_t, uint16_t* nextId, SelRecord* record) override {
    if (next_ >= records_.size()) return kErrSelRead;
    *record = records_[next_++];
    *nextId = next_ < records_.size() ? static_cast<uint16_t>(next_) : 0xFFFF;  // never FFFFh before the end
    return kOk;
  }

 private:
  SelInfo info_;
  std::span<const SelRecord> records_;
  size_t next_ = 0;
};

// A row that carries no record matches nothing.
bool SameRecord(const SelRow& row, const SelRecord& record) {
  return row.hasRecord && std::equal(row.record.begin(), row.record.end(), record.bytes);
}

// The SEL's records, walked as the loads walk them (from the first record
// along the chain to FFFFh, at most as many as the SEL information counts).
ErrorCode ReadRecords(Bmc& bmc, SelInfo* info, std::vector<SelRecord>* records) {
  BmcSelSource source(bmc);
  if (ErrorCode e = source.ReadInfo(info)) return e;
  records->reserve(info->entryCount);
  // ID 0 asks for the first record; later IDs come from the chain.
  uint16_t id = 0, next = 0;
  // The count and the read limit also end a chain that loops back on itself. An empty SEL makes no
  // read and is not an error.
  for (int32_t reads = 0; id != 0xFFFF && records->size() < info->entryCount && reads < kMaxEntryReads; ++reads) {
    SelRecord record{};
    if (ErrorCode e = source.ReadEntry(id, &next, &record)) return e;
    records->push_back(record);
    id = next;
  }
  return kOk;
}

// The JSON lines of a SEL, the same as /save /json writes, decoded a part at
// a time: only the records' bytes are held, not their texts.
ErrorCode StreamJson(const TableLayout& layout, const SelInfo& info, const std::vector<SelRecord>& records,
                     SensorDirectory sensors, const SelOutput& output) {
  // Works in two passes, because the information line comes first and needs the number of
  // undecoded records. Each record is decoded twice so that only one part's rows are in memory at
  // a time.
  Decoder decoder;
  decoder.SetSensors(std::move(sensors));  // read once, for every part
  const auto decodeChunk = [&](size_t start, SelLog* log) {
    // The last part may be short: 1200 records give parts of 512, 512 and 176.
    const size_t count = std::min(kChunkRecords, records.size() - start);
    ReplaySource replay(info, std::span<const SelRecord>(records).subspan(start, count));
    const ErrorCode e = LoadSelText(replay, decoder, layout, log, LoadProgress());
    // Codes above zero are information about the load, not failures; records it skipped are
    // counted by the first pass.
    return e < 0 ? e : kOk;
  };
  size_t undecoded = 0;
  for (size_t start = 0; start < records.size(); start += kChunkRecords) {
    SelLog log;
    if (ErrorCode e = decodeChunk(start, &log)) return e;
    undecoded += std::min(kChunkRecords, records.size() - start) - log.rows.size();
  }
  if (!output(SelJsonInfoLine(info, records.size(), undecoded))) return kErrFileWrite;
  int32_t numbered = 0;  // rows before this part: the number column counts on
  for (size_t start = 0; start < records.size(); start += kChunkRecords) {
    SelLog log;
    if (ErrorCode e = decodeChunk(start, &log)) return e;
    size_t next = 0;
    const size_t end = std::min(start + kChunkRecords, records.size());
    for (size_t i = start; i < end; ++i) {
      SelRow* row = nullptr;
      // Rows keep the order of the records but lack the skipped ones. With records A, B, C and
      // rows A, C, B fails the comparison and is written with a null row, while `next` stays on C
      // for the following record.
      if (next < log.rows.size() && SameRecord(log.rows[next], records[i])) {
        row = &log.rows[next++];
        char16_t text[kSelTextUnits] = {};
        // Each part's load numbers its rows afresh, so the number column is rendered again with
        // the offset: row 1 of a part that follows 512 rows shows 513.
        decoder.ColumnText(text, records[i].bytes, 0, numbered + row->number);
        row->cells[0] = text;
      }
      if (!output(SelJsonRecordLine(records[i], row))) return kErrFileWrite;
    }
    // Adds rows, not records: a skipped record uses up no number.
    numbered += static_cast<int32_t>(log.rows.size());
  }
  return kOk;
}

// One host's file in the run's directory, replaced only once complete:
// `write` gives it every byte; a failure lands in `result`.
void WriteHostFile(const std::string& path, const std::function<ErrorCode(const SelOutput&)>& write,
                   HostResult* result) {
  FileReplacement file(ReplaceFallback::Fail);
  ErrorCode e = kOk;
  if (!file.Open(path)) {
    e = kErrFileOpen;
  } else {
    // Commit is reached only when `write` succeeded, so a half-written log never replaces the
    // earlier file.
    e = write([&](std::string_view bytes) { return file.Write(bytes); });
    if (e == kOk && !file.Commit()) e = kErrFileWrite;
  }
  if (e != kOk) {
    char16_t text[kTextSize];
    WideFormat(text, kTextSize, e == kErrFileOpen ? Str(S::ErrFileOpen) : Str(S::ErrFileWrite), Wide(path));
    result->code = e;
    result->error = text;
  }
}

// Settles the login, opens the session, then takes the JSON path or the text and hex path.
// Failures come back in the result, but exceptions pass through to Worker. Messages are collected
// in `diagnostics` rather than printed, so they appear together under Emit's lock.
HostResult ReadHost(FleetRun& run, const FleetHost& target, std::string* diagnostics) {
  HostResult result;
  LanParams params = run.base;
  params.host = target.host;
  // Fields of the hosts file override the run's own login; an empty one keeps it.
  if (!target.user.empty()) params.user = target.user;
  if (!target.passwordFile.empty()) {
    if (ReadSecretFile(target.passwordFile.c_str(), &params.password) != SecretFileResult::Ok) {
      char16_t text[kTextSize];
      WideFormat(text, kTextSize, Str(S::PasswordFileRefused), Wide(target.passwordFile));
      result.code = kErrPasswordFileRefused;
      result.error = text;
      return result;
    }
  }

  Bmc bmc;
  std::string why;
  const TransportResult opened = BmcSelectLan(
      bmc, params, run.options->cipherGiven != 0,
      [&](uint8_t asked, uint8_t taken) {
        *diagnostics += "kestrix: " + ConsoleUtf8(LanFallbackText(target.host, asked, taken)) + "\n";
      },
      &why);
  // Null when the interface is not a Lan; the failure text below then has no transport cause to
  // name.
  Lan* lan = dynamic_cast<Lan*>(bmc.Interface());
  if (lan)
    lan->SetReconnectNotice([&] { *diagnostics += "kestrix: " + ConsoleUtf8(LanReconnectedText(target.host)) + "\n"; });
  if (opened != TransportResult::Ok) {
    result.code = TransportErrorCode(opened);
    result.error = LanFailureText(opened, target.host, params, why);
    return result;
  }

  const bool hex = run.options->hex != 0;
  const std::string hostKey = "\"host\":" + JsonText(target.host);
  // Prefers the transport's last failure, which says more than a general read error, and falls
  // back to the load's code when the transport reports none.
  const auto failed = [&](ErrorCode code) {
    result.code = code;
    const TransportResult cause = lan ? lan->LastFailure() : TransportResult::Ok;
    if (cause != TransportResult::Ok) {
      result.error = LanFailureText(cause, target.host, params, lan->LastErrorText());
    } else {
      char16_t text[kTextSize];
      WideFormat(text, kTextSize, Str(S::LanReadFailed), Wide(target.host), ErrorMessageText(code, nullptr));
      result.error = text;
    }
    return result;
  };

  // With a directory, /json gives .jsonl, hex gives .hex and neither gives .txt; standard output
  // without hex is JSON even when /json is not set.
  if (!hex && (run.directory.empty() || run.options->json)) {
    // JSON: the records' bytes are read first (a host that fails midway
    // writes nothing), then decoded and written a part at a time.
    SelInfo info{};
    std::vector<SelRecord> records;
    if (ErrorCode e = ReadRecords(bmc, &info, &records); e != kOk) return failed(e);
    result.records = static_cast<int64_t>(records.size());
    // The sensor names, as a load reads them (the SDR cache of each BMC).
    SensorLoad sensors;
    // An empty log has no sensor to name, so the sensor read is spared.
    if (!run.options->noSdr && !records.empty()) {
      BmcSelSource sdrSource(bmc);
      // The return value is not used: the log is written with or without sensor names, and only
      // the note is passed on.
      sdrSource.ReadSensors(&sensors, SdrStop());
      if (!sensors.note.empty())
        *diagnostics += "kestrix: " + CleanedControls(target.host) + ": " + ConsoleUtf8(sensors.note) + "\n";
    }
    if (run.directory.empty()) {
      std::string block;
      const SelOutput output = [&](std::string_view line) {
        block += WithHostKey(hostKey, line);
        // Tested after a whole line is added, so a block may run over the size by part of a line
        // but never splits one. Blocks of different hosts can alternate on standard output; the
        // host key in every line tells them apart.
        if (block.size() >= kOutputBlock) {
          // No progress line here, because this host is not done yet.
          Emit(run, block, std::string(), false);
          block.clear();
        }
        return true;
      };
      if (ErrorCode e = StreamJson(run.layout, info, records, std::move(sensors.sensors), output); e != kOk) {
        // The session is not asked for a cause: all reading is over, so the failure lies in
        // decoding or output.
        result.code = e;
        result.error = ErrorMessageText(e, nullptr);
        return result;
      }
      result.lines = std::move(block);
      return result;
    }
    WriteHostFile(
        run.directory + FleetFileName(target.host, ".jsonl"),
        [&](const SelOutput& output) {
          // The sensors are moved out, which works because WriteHostFile calls this at most once.
          return StreamJson(run.layout, info, records, std::move(sensors.sensors), output);
        },
        &result);
    return result;
  }

  // The text and hex files: the whole log, as /save writes it (their first
  // lines count what follows).
  SdrOptions sdr;
  // The hex form shows no sensor names, so it does not read them.
  sdr.read = !run.options->noSdr && !hex;
  BmcSelSource source(bmc, sdr);
  RecordingSelSource recording(source);
  Decoder decoder(sdr.read);
  SelLog log;
  ErrorCode loaded = hex ? LoadSelHex(recording, run.layout, &log, LoadProgress())
                         : LoadSelText(recording, decoder, run.layout, &log, LoadProgress());
  // Only negative codes are failures; with an information code the file is still written.
  if (loaded < 0) return failed(loaded);
  result.records = static_cast<int64_t>(recording.Records().size());

  WriteHostFile(
      run.directory + FleetFileName(target.host, hex ? ".hex" : ".txt"),
      [&](const SelOutput& output) { return WriteSelFile(log, output, LoadProgress()); }, &result);
  return result;
}

void Worker(FleetRun& run) {
  for (;;) {
    // The atomic step gives each index to exactly one worker, without a lock.
    const size_t index = run.next.fetch_add(1);
    if (index >= run.hosts->size()) return;
    const FleetHost& target = (*run.hosts)[index];
    std::string diagnostics;
    HostResult result;
    // An exception leaving a thread's function would end the whole process.
    try {
      result = ReadHost(run, target, &diagnostics);
    } catch (const std::exception&) {  // no memory for this host: it fails, the others go on
      result = HostResult{};
      result.code = kErrOutOfMemory;
      result.error = u"out of memory";
    }
    std::string lines = std::move(result.lines);
    if (result.code != kOk) {
      ++run.failed;
      lines = ErrorLine(target.host, result.error, result.code);
      // In a directory run the failure goes to standard error and standard output stays empty.
      if (!run.directory.empty()) {
        diagnostics += "kestrix: " + ConsoleUtf8(result.error) + "\n";
        lines.clear();
      }
    }
    // The counters move before Emit, so the progress line it draws includes this host.
    run.records += result.records;
    ++run.done;
    Emit(run, lines, diagnostics);
  }
}

}  // namespace

bool ReadHostsFile(const char* path, std::vector<FleetHost>* hosts, std::vector<HostsFileProblem>* problems) {
  const File file = OpenRegularFile(path);
  if (!file) return false;
  std::unordered_set<std::string> seen;
  std::string line;
  int number = 0;
  char buffer[1024];
  bool atEnd = false;
  while (!atEnd) {
    line.clear();
    // Joins pieces of up to 1023 bytes until a newline, so that a long line is not taken for two.
    for (;;) {
      if (!std::fgets(buffer, sizeof buffer, file.get())) {
        // fgets returns null both at the end and on an error; only the error makes the file
        // unreadable. The vectors may then already hold entries.
        if (std::ferror(file.get())) return false;
        atEnd = true;
        break;
      }
      line += buffer;
      if (!line.empty() && line.back() == '\n') break;
    }
    // A last line without a newline is still parsed, while a final newline does not count as one
    // more line.
    if (atEnd && line.empty()) break;
    // Blank and comment lines count too, so the numbers in messages match the file.
    ++number;
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    if (fields.size() > 3) {
      problems->push_back({number, LineProblem(path, number, Str(S::HostsTooManyFields))});
      continue;
    }
    if (const char16_t* problem = HostProblem(fields[0])) {
      problems->push_back({number, LineProblem(path, number, problem)});
      continue;
    }
    if (fields.size() > 1 && fields[1].size() > 16) {
      problems->push_back({number, LineProblem(path, number, Str(S::HostsTooManyFields))});
      continue;
    }
    // Comes after the checks, so a rejected line does not use up its host's name. The port is part
    // of the key: "bmc1" and "bmc1:623" are two hosts.
    if (!seen.insert(Lowered(fields[0])).second) continue;  // read once
    FleetHost host;
    host.host = fields[0];
    if (fields.size() > 1) host.user = fields[1];
    if (fields.size() > 2) host.passwordFile = fields[2];
    host.line = number;
    hosts->push_back(std::move(host));
  }
  return true;
}

// "[fe80::1]:623" becomes "_fe80__1__623" before the extension.
std::string FleetFileName(const std::string& host, const char* extension) {
  std::string name;
  for (char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    name += plain ? c : '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name + extension;
}

ErrorCode RunFleet(AppState* app) {
  const CommandLineOptions* options = &app->options;
  if (!LanAvailable()) {
    ReportError(kErrLanNotBuilt, app);
    return kErrLanNotBuilt;
  }
  std::vector<FleetHost> hosts;
  std::vector<HostsFileProblem> problems;
  if (!ReadHostsFile(options->hostsFile, &hosts, &problems)) {
    char16_t text[kTextSize];
    WideFormat(text, kTextSize, Str(S::HostsFileUnreadable), Wide(options->hostsFile));
    ConsolePrintf(u"%s\n\n", text);
    return kErrFileOpen;
  }
  // Bad lines do not stop the run; the remaining hosts are read, but the final code is then
  // kErrSelRead.
  for (const HostsFileProblem& p : problems) ConsolePrintf(u"%s\n", p.text);
  if (hosts.empty()) {
    ConsolePrintf(u"%s\n\n", Str(S::HostsFileEmpty));
    return kErrSelRead;
  }

  FleetRun run;
  run.options = options;
  run.layout = ConfiguredLayout(app->config);
  run.base = RemoteSessionParams(options);
  // Fetched once, before any thread starts; each host copies it with the base parameters.
  if (ErrorCode e = RemotePassword(options->passwordFile, &run.base.password); e != kOk) {
    ReportError(e, app);
    return e;
  }
  // An empty directory is what the rest of the run tests for standard output.
  if (std::string(options->fileName8) != "-") run.directory = options->fileName8;
  run.hosts = &hosts;
  run.progress = StdErrIsTerminal();
  // The records come from other machines, which this machine's SMBIOS tables do not describe.
  SmbiosReader::SetLocalTablesUsed(false);
  LanLibraryInit();  // before any thread opens a session
  // Text printed so far must come out before the workers write.
  ConsoleFlush();

  const uint32_t parallel = options->parallel ? options->parallel : kDefaultParallel;
  // No more threads than hosts: 8 asked for 3 hosts starts 3.
  const size_t count = std::min<size_t>(parallel, hosts.size());
  std::vector<std::thread> threads;
  threads.reserve(count);
  // If the exception left this function, destroying threads still running would terminate the
  // process.
  try {
    for (size_t i = 0; i < count; ++i) threads.emplace_back(Worker, std::ref(run));
  } catch (const std::exception&) {
    // Fewer threads than asked for: those that started take every host.
  }
  // Without a single thread, the calling thread reads every host itself.
  if (threads.empty()) Worker(run);
  // The workers use `run` and `hosts`, both local here, so they must finish first.
  for (std::thread& t : threads) t.join();
  // Ends the progress line, so the summary starts on its own.
  if (run.progress) WriteDiagnostic("\n");

  char16_t summary[kTextSize];
  WideFormat(summary, kTextSize, Str(S::FleetSummary), run.done.load() - run.failed.load(), run.failed.load());
  ConsolePrintf(u"%s\n", summary);
  return run.failed.load() == 0 && problems.empty() ? kOk : kErrSelRead;
}
