// The command line: the input split at zero bytes into arguments.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/remote_options.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandLineOptions options{};
  const ErrorCode result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &options);
  // Success, a bad combination, an unknown option, or a refusal of the
  // remote options' own.
  constexpr ErrorCode kResults[] = {kOk,
                                    -26,
                                    -27,
                                    kErrOptionValue,
                                    kErrOptionMissingValue,
                                    kErrPasswordOnCommandLine,
                                    kErrPasswordFileRefused,
                                    kErrPasswordFileUnreadable,
                                    kErrLanNotBuilt,
                                    kErrFleetNeedsSave};
  FUZZ_CHECK(std::find(std::begin(kResults), std::end(kResults), result) != std::end(kResults));
  // --version takes every command line; /y only one that saves.
  FUZZ_CHECK(!options.version || result == kOk);
  FUZZ_CHECK(result != kOk || !options.yes || options.save || options.help || options.version);
  FUZZ_CHECK(std::memchr(options.fileName8, 0, sizeof options.fileName8) != nullptr);
  FUZZ_CHECK(WideLength(options.fileName) < kTextUnits && WideLength(options.badOption) < kTextUnits);
  // The batch save checks the name against the Linux limits and splits it.
  const std::u16string target = WideFromNarrow(options.fileName8);
  CheckPathName(target);
  WideSplitPath(target);
  return 0;
}
