// The /watch state file: whatever it holds, a parse that succeeds gives a
// state whose text parses back to the same state.
#include <string>
#include <string_view>

#include "app/watch_state.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The BMC's name is the first line's worth after "bmc ", when there is one.
  std::string bmc = "000157-0001-20";
  if (const size_t at = text.find("\nbmc "); at != std::string_view::npos) {
    const size_t end = text.find('\n', at + 5);
    bmc = std::string(text.substr(at + 5, end == std::string_view::npos ? std::string_view::npos : end - at - 5));
  }
  WatchState state;
  const StateLoad load = ParseWatchState(text, bmc, &state);
  if (load != StateLoad::Ok) return 0;
  FUZZ_CHECK(state.bmc == bmc && state.recent.size() <= kWatchRecentMax);
  const std::string again = WatchStateText(state);
  FUZZ_CHECK(again.size() <= kWatchStateMax);
  WatchState back;
  FUZZ_CHECK(ParseWatchState(again, bmc, &back) == StateLoad::Ok);
  FUZZ_CHECK(WatchStateText(back) == again);
  return 0;
}
