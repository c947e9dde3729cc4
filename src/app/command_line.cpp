#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

#include "app/remote_options.h"
#include "base/name_text.h"
#include "base/wide.h"

namespace {

struct OptionName {
  const char* name;
  uint8_t CommandLineOptions::*flag;
};

constexpr OptionName kOptions[] = {
    {"clear", &CommandLineOptions::clear}, {"hex", &CommandLineOptions::hex},
    {"save", &CommandLineOptions::save},   {"h", &CommandLineOptions::help},
    {"?", &CommandLineOptions::help},      {"json", &CommandLineOptions::json},
    // Scripts: the answer to the overwrite question.
    {"y", &CommandLineOptions::yes},
};

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// --version and /v (-v) ask for the version whatever else the command line
// holds.
bool AsksForVersion(const char* arg) {
  return (arg[0] == '/' || arg[0] == '-') &&
         (EqualsIgnoringCase(arg + 1, "v") || EqualsIgnoringCase(arg, "--version"));
}

// On Linux an absolute path starts with '/': an argument that holds a
// further '/' after its first character is a file name, not an option. A
// lone '-' is the file name of standard output.
bool IsOption(const char* arg) {
  if (IsStandardOutputName(arg)) return false;
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  return std::strchr(arg + 1, '/') == nullptr;
}

// /watch and its options: 1 or 2 arguments taken (an option and its
// value), 0 for an argument that is none of them, -1 for a bad value.
int ParseWatchOption(int argc, const char* const* argv, int i, CommandLineOptions* options) {
  const char* name = argv[i] + 1;
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  const auto copyValue = [&](char* to) {
    if (!value || !*value || IsStandardOutputName(value) || std::strlen(value) >= kFileName8Size) return -1;
    std::strcpy(to, value);
    return 2;
  };
  if (EqualsIgnoringCase(name, "watch")) return options->watch = 1;
  if (EqualsIgnoringCase(name, "all")) return options->all = 1;
  if (EqualsIgnoringCase(name, "archive")) return copyValue(options->archiveDir);
  if (EqualsIgnoringCase(name, "metrics")) return copyValue(options->metricsFile);
  if (!EqualsIgnoringCase(name, "interval")) return 0;
  if (!value || !*value || std::strlen(value) > 5) return -1;
  uint32_t n = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    n = n * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (n < 5 || n > 86400) return -1;
  options->intervalSeconds = n;
  return 2;
}

// The combinations of /watch: alone or with its options, and with /json
// FILE (or -); its options need it.
ErrorCode CheckWatchOptions(const CommandLineOptions* o) {
  const bool watchOptions = o->all || o->intervalSeconds || o->archiveDir[0] || o->metricsFile[0];
  if (!o->watch) return watchOptions ? kErrBadCombination : kOk;
  if (o->clear || o->save || o->hex || o->yes) return kErrBadCombination;
  if (o->json != o->fileNameGiven) return kErrBadCombination;  // /json FILE, or neither
  if (o->fileNameTooLong) return kErrBadCombination;
  return kOk;
}

}  // namespace

bool IsStandardOutputName(const char* fileName) { return std::strcmp(fileName, "-") == 0; }

bool CommandLineNamesStandardOutput(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i)
    if (IsStandardOutputName(argv[i])) return true;
  return false;
}

// /nosdr: the SDR is not read. Alone it runs the viewer, not the batch mode;
// the other checks count the arguments without it.
static bool IsNoSdr(const char* arg) { return IsOption(arg) && EqualsIgnoringCase(arg + 1, "nosdr"); }

ErrorCode ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options) {
  int noSdrCount = 0;
  for (int i = 0; i < argc; ++i) noSdrCount += IsNoSdr(argv[i]) ? 1 : 0;
  options->noSdr = noSdrCount > 0 ? 1 : 0;
  if (argc >= 1 && noSdrCount == argc) {
    options->batch = 0;
    return kOk;
  }
  if (argc >= 1) options->batch = 1;
  if (argc < 1 && !options->batch) return kOk;
  options->clear = options->hex = options->save = options->help = options->fileNameGiven = 0;
  options->json = 0;
  options->fileNameTooLong = 0;
  options->watch = options->all = 0;
  options->intervalSeconds = 0;
  options->archiveDir[0] = options->metricsFile[0] = 0;
  options->yes = options->version = 0;
  for (int i = 0; i < argc; ++i)
    if (AsksForVersion(argv[i])) {
      options->version = 1;
      return kOk;
    }
  RemoteOptionsReset(options);
  int remoteArguments = 0;  // the remote options and their values

  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (IsNoSdr(arg)) continue;
    if (IsOption(arg)) {
      const int taken = RemoteOptionParse(argc - i, argv + i, options);
      if (taken < 0) return taken;
      if (taken > 0) {
        remoteArguments += taken;
        i += taken - 1;
        continue;
      }
      if (const int watchTaken = ParseWatchOption(argc, argv, i, options)) {
        if (watchTaken < 0) return kErrBadCombination;
        i += watchTaken - 1;
        continue;
      }
      bool known = false;
      for (const OptionName& option : kOptions) {
        if (EqualsIgnoringCase(arg + 1, option.name)) {
          options->*option.flag = 1;
          known = true;
          break;
        }
      }
      if (!known) {
        WideFromNarrow(options->badOption, kTextUnits, arg);
        return kErrUnknownOption;
      }
    } else {
      if (options->fileNameGiven) return kErrBadCombination;
      options->fileNameGiven = 1;
      // A name longer than any Linux path is never cut to another file's
      // name: it is kept out, and the save says which limit it breaks.
      size_t n = std::strlen(arg);
      options->fileNameTooLong = n >= sizeof options->fileName8 ? 1 : 0;
      if (options->fileNameTooLong) n = 0;
      std::memcpy(options->fileName8, arg, n);
      options->fileName8[n] = 0;
      // The name as messages show it: its UTF-8 characters.
      WideCopyN(options->fileName, kTextUnits, NameForScreen(WideFromNarrow(arg)).c_str());
    }
  }

  if (options->help) return kOk;
  // Remote options alone (and /nosdr) open the viewer on that BMC.
  if (remoteArguments > 0 && remoteArguments + noSdrCount == argc && !options->hostsGiven) {
    options->batch = 0;
    return kOk;
  }
  if (ErrorCode e = RemoteOptionsCheck(options); e != kOk) return e;
  if (options->watch || options->all || options->intervalSeconds || options->archiveDir[0] ||
      options->metricsFile[0])
    return CheckWatchOptions(options);
  if (options->clear)
    return argc - noSdrCount - remoteArguments > 1 || options->hostsGiven ? kErrBadCombination : kOk;
  if (!options->fileNameGiven || !options->save) return kErrBadCombination;
  if (options->json && options->hex) return kErrBadCombination;  // one form at a time
  return kOk;
}
