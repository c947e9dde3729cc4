// kestrix /watch: polls the SEL and sends every new entry on, once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/watch_metrics.h"
#include "app/watch_output.h"
#include "app/watch_state.h"
#include "sel/decoder.h"
#include "sel/sel_source.h"

inline constexpr uint32_t kWatchIntervalMin = 5;
inline constexpr uint32_t kWatchIntervalMax = 86400;
inline constexpr uint32_t kWatchIntervalDefault = 60;

struct WatchSettings {
  bool all = false;          // the first start sends the entries already there
  std::string statePath;     // empty: no state file
  std::string archiveDir;    // empty: no archive
  TableLayout layout;        // for the archive's texts
  bool readSensors = true;   // names and readings from the SDR (false: /nosdr)
};

enum class PollOutcome {
  Done,         // the poll ran; what was new has been sent
  Unreachable,  // the BMC did not answer
  OutputGone,   // the output cannot be written any more
  Stopped,      // a stop request arrived while records were sent
};

class SelWatcher {
 public:
  // `clear` erases the SEL (the archive's last step); true on success.
  SelWatcher(SelSource& source, std::function<bool()> clear, WatchSink& sink, std::string bmc,
             WatchSettings settings);

  // Reads the state file; a damaged one, or one of another BMC, is noted
  // once and replaced at the first poll.
  void Start();
  PollOutcome Poll();

  const WatchMetrics& Metrics() const { return metrics_; }
  const WatchState& State() const { return state_; }
  uint64_t EventsSent() const { return sent_; }

 private:
  // The whole chain from the first record; false when the BMC failed.
  bool ReadWhole(uint32_t entries, std::vector<SelRecord>* chain);
  // The records after the last one seen; false when the BMC failed.
  bool ReadNew(const SelInfo& info, std::vector<SelRecord>* fresh);
  // Sends `records`, the last of which lies at `lastNumber` in the SEL.
  PollOutcome Send(const std::vector<SelRecord>& records, uint32_t lastNumber);
  void CheckSpace(const SelInfo& info);
  PollOutcome Archive(const SelInfo& info);
  void Reachable(bool up);
  void SaveState();
  void TakeInfo(const SelInfo& info);

  SelSource& source_;
  std::function<bool()> clear_;
  WatchSink& sink_;
  std::string bmc_;
  WatchSettings settings_;
  Decoder decoder_;
  bool sensorsRead_ = false;  // the SDR is read once, at the first poll that reaches the BMC
  WatchState state_;
  bool stateReady_ = false;  // state_ matches the BMC (read, or made at a first poll)
  bool dirty_ = false;
  bool outage_ = false;
  bool archiveFailing_ = false;
  bool stateFailing_ = false;
  uint64_t sent_ = 0;
  WatchMetrics metrics_;
};

// The BMC's name for the state and the KESTRIX_BMC field: its device GUID,
// else its device id, manufacturer and product; empty when it does not
// answer.
std::string WatchBmcIdentity(Bmc& bmc);

// The length of one second of the interval: 1000 ms, less for tests
// (KESTRIX_WATCH_SECOND_MS, 1 to 1000).
uint64_t WatchSecondMs();

// The batch flow: runs until SIGTERM or SIGINT (result 0) or until the
// output cannot be written (-17).
ErrorCode RunWatch(AppState* app);
