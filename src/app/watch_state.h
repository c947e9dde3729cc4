// What /watch remembers between runs: the BMC it watched, the SEL
// information of the last poll, and the records it reported last, so that
// a restart sends only what is new.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "ipmi/sel_record.h"

using RecordBytes = std::array<uint8_t, kSelRecordSize>;

// Reported records kept for the look after a clear or a wrap.
inline constexpr size_t kWatchRecentMax = 256;
// A state file is never longer than this.
inline constexpr size_t kWatchStateMax = 64 * 1024;

struct WatchState {
  std::string bmc;
  // The SEL information the state matches; a poll that sees another one
  // reads the new entries.
  uint32_t entries = 0;
  uint32_t addTime = 0;
  uint32_t eraseTime = 0;
  bool hasLast = false;  // false: nothing seen yet (an empty SEL)
  RecordBytes last{};    // the last record seen, in chain order
  std::deque<RecordBytes> recent;  // reported or seen records, oldest first
  bool warnedLow = false;   // the under-10 % warning was given
  bool warnedFull = false;  // the full warning was given

  // Marks `record` as seen: the last one, and among the recent.
  void See(const RecordBytes& record);
  bool Seen(const RecordBytes& record) const;
};

std::string WatchStateText(const WatchState& state);

// Untrusted: not a regular file of this user or root, or one its group or
// others may write (it could claim events as sent).
enum class StateLoad { Ok, Missing, Damaged, OtherBmc, Untrusted };
// Ok fills *state; anything else leaves it alone.
StateLoad ParseWatchState(std::string_view text, const std::string& bmc, WatchState* state);

// Where the state lives: $STATE_DIRECTORY (as a service manager gives it),
// else /var/lib/kestrix as root, else $XDG_STATE_HOME/kestrix (by default
// ~/.local/state/kestrix); empty when none can be told.
std::string WatchStateDirectory();
inline constexpr const char* kWatchStateName = "watch.state";

// Reads the file; Missing when there is none.
StateLoad LoadWatchStateFile(const std::string& path, const std::string& bmc, WatchState* state);
// Writes it through the atomic writer; false on failure.
bool SaveWatchStateFile(const std::string& path, const WatchState& state);
