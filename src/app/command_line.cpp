#include "app/command_line.h"

#include <cstring>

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

}  // namespace

bool IsStandardOutputName(const char* fileName) { return std::strcmp(fileName, "-") == 0; }

bool CommandLineNamesStandardOutput(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i)
    if (IsStandardOutputName(argv[i])) return true;
  return false;
}

ErrorCode ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options) {
  if (argc >= 1) options->batch = 1;
  if (argc < 1 && !options->batch) return kOk;
  options->clear = options->hex = options->save = options->help = options->fileNameGiven = 0;
  options->json = 0;
  options->fileNameTooLong = 0;
  options->yes = options->version = 0;
  for (int i = 0; i < argc; ++i)
    if (AsksForVersion(argv[i])) {
      options->version = 1;
      return kOk;
    }

  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (IsOption(arg)) {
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
  if (options->clear) return argc > 1 ? kErrBadCombination : kOk;
  if (!options->fileNameGiven || !options->save) return kErrBadCombination;
  if (options->json && options->hex) return kErrBadCombination;  // one form at a time
  return kOk;
}
