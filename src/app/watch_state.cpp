/*
 * Turns a WatchState into a line-based text and back, and finds, loads and saves the file that
 * holds it. WatchStateText and ParseWatchState are a pair: a line the first writes must be one the
 * second accepts, because an unknown or malformed line makes the whole text Damaged. Loading
 * checks ownership and size before it parses, and the parser works on a local state that replaces
 * the caller's only once all checks have passed.
 */
#include "app/watch_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "platform/service.h"
#include "platform/user_places.h"

namespace {

// Compared as a whole with the first line, so a file with another number after the name loads as
// Damaged.
constexpr std::string_view kMagic = "kestrix-watch-state 1";

std::string HexOf(const RecordBytes& r) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : r) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

// Takes lower case only, as HexOf writes it; -1 for anything else, 'A' to 'F' included.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A bad digit halfway leaves *out partly overwritten, so callers pass a record they throw away on
// failure.
bool RecordOf(std::string_view hex, RecordBytes* out) {
  if (hex.size() != 2 * kSelRecordSize) return false;
  for (size_t i = 0; i < kSelRecordSize; ++i) {
    const int hi = Digit(hex[2 * i]), lo = Digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    (*out)[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// Ten digits are enough for 0xFFFFFFFF (4294967295) and keep v below 10^10, so the 64-bit sum
// cannot overflow before it is compared with max.
bool NumberOf(std::string_view text, uint64_t max, uint32_t* out) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Runs of spaces give no empty words. The words are views into `line` and live no longer than its
// text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

void WatchState::See(const RecordBytes& record) {
  last = record;
  hasLast = true;
  // A record already kept is not moved to the back, so it ages from when it was first seen. With
  // 256 kept, a new one makes 257 and the oldest goes.
  if (!Seen(record)) recent.push_back(record);
  while (recent.size() > kWatchRecentMax) recent.pop_front();
}

bool WatchState::Seen(const RecordBytes& record) const {
  return std::find(recent.begin(), recent.end(), record) != recent.end();
}

// s.bmc must be one word of printable ASCII: lines are split at spaces when read back.
std::string WatchStateText(const WatchState& s) {
  std::string text(kMagic);
  text += "\nbmc " + s.bmc + "\ninfo " + std::to_string(s.entries) + " " + std::to_string(s.addTime) + " " +
          std::to_string(s.eraseTime) + "\nwarned " + (s.warnedLow ? "1" : "0") + " " +
          (s.warnedFull ? "1" : "0") + "\n";
  // The parser sets hasLast from the presence of this line.
  if (s.hasLast) text += "last " + HexOf(s.last) + "\n";
  for (const RecordBytes& r : s.recent) text += "seen " + HexOf(r) + "\n";
  text += "end\n";
  return text;
}

StateLoad ParseWatchState(std::string_view text, const std::string& bmc, WatchState* state) {
  WatchState s;
  bool sawBmc = false, sawInfo = false, sawEnd = false;
  size_t pos = 0;
  size_t lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return StateLoad::Damaged;  // cut short
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Nothing may follow the end line, not even an empty line.
    if (sawEnd) return StateLoad::Damaged;
    if (lineNumber++ == 0) {
      if (line != kMagic) return StateLoad::Damaged;
      continue;
    }
    const auto w = Words(line);
    if (w.empty()) return StateLoad::Damaged;
    if (w[0] == "bmc" && w.size() == 2 && !sawBmc) {
      // Bytes from 0x80 up fail whether char is signed (below ' ') or unsigned (above '~').
      for (char c : w[1])
        if (c <= ' ' || c > '~') return StateLoad::Damaged;
      s.bmc = std::string(w[1]);
      sawBmc = true;
    } else if (w[0] == "info" && w.size() == 4 && !sawInfo) {
      if (!NumberOf(w[1], 0xFFFF, &s.entries) || !NumberOf(w[2], 0xFFFFFFFF, &s.addTime) ||
          !NumberOf(w[3], 0xFFFFFFFF, &s.eraseTime))
        return StateLoad::Damaged;
      sawInfo = true;
    } else if (w[0] == "warned" && w.size() == 3 && (w[1] == "0" || w[1] == "1") &&
               (w[2] == "0" || w[2] == "1")) {
      s.warnedLow = w[1] == "1";
      s.warnedFull = w[2] == "1";
    } else if (w[0] == "last" && w.size() == 2 && !s.hasLast) {
      if (!RecordOf(w[1], &s.last)) return StateLoad::Damaged;
      s.hasLast = true;
    } else if (w[0] == "seen" && w.size() == 2 && s.recent.size() < kWatchRecentMax) {
      // Pushed directly and not through See, which would change `last`. A 257th seen line fails
      // the size test above and ends as Damaged.
      RecordBytes r{};
      if (!RecordOf(w[1], &r)) return StateLoad::Damaged;
      s.recent.push_back(r);
    } else if (w[0] == "end" && w.size() == 1) {
      sawEnd = true;
    } else {
      return StateLoad::Damaged;
    }
  }
  // The warned, last and seen lines may be missing; their fields then keep the defaults.
  if (!sawBmc || !sawInfo || !sawEnd) return StateLoad::Damaged;
  // Tested after the whole text has parsed, so a damaged file of another BMC is Damaged, not
  // OtherBmc.
  if (s.bmc != bmc) return StateLoad::OtherBmc;
  *state = std::move(s);
  return StateLoad::Ok;
}

std::string WatchStateDirectory() {
  const char* given = std::getenv("STATE_DIRECTORY");
  // Relative values are ignored here and for XDG_STATE_HOME. "/a:/b" gives "/a".
  if (given && given[0] == '/') {
    std::string dir = given;
    const size_t colon = dir.find(':');  // several directories: the first
    if (colon != std::string::npos) dir.resize(colon);
    return dir;
  }
  if (RunningAsRoot()) return "/var/lib/kestrix";
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kestrix";
  const std::string home = HomeDirectory();
  return home.empty() ? "" : home + "/.local/state/kestrix";
}

StateLoad LoadWatchStateFile(const std::string& path, const std::string& bmc, WatchState* state) {
  const TrustedFile trusted = OpenTrustedFile(path.c_str(), kWatchStateMax);
  switch (trusted.problem) {
    case TrustProblem::None: break;
    case TrustProblem::Missing: return StateLoad::Missing;
    case TrustProblem::TooLarge: return StateLoad::Damaged;
    default: return StateLoad::Untrusted;
  }
  std::FILE* file = trusted.file.get();
  // One byte more than the limit, so a file that grew after the size check shows up as n = 65537
  // instead of being cut without notice.
  std::string text(kWatchStateMax + 1, '\0');
  const size_t n = std::fread(text.data(), 1, text.size(), file);
  if (std::ferror(file) || n > kWatchStateMax) return StateLoad::Damaged;
  text.resize(n);
  return ParseWatchState(text, bmc, state);
}

bool SaveWatchStateFile(const std::string& path, const WatchState& state) {
  // Private, whatever the umask: a file others may write is not read back.
  return ReplaceFile(path, WatchStateText(state)) && MakeFilePrivate(path);
}
