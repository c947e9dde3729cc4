/*
 * Gives the fuzz targets files on disk, a string table for the program and a screen in memory. The
 * scratch directory is made on first use, and the file writers put their files there under names
 * the target picks. String images go from a list of texts to bytes, through a scratch file and
 * back in through the program's own loader. The built strings and an image replace each other as
 * the program's strings, with one flag recording which is in place. A failure of the harness
 * itself aborts, so it shows up like a finding.
 */
#include "fuzz_support.h"
#include "ui/screen.h"
#include "platform/test/scripted_keys.h"
#include "platform/test/memory_console.h"
#include "platform/console.h"
#include "platform/clock.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/wide.h"
#include "res/string_table.h"

#ifndef KESTRIX_FUZZ_BUILD_DIR
#error "KESTRIX_FUZZ_BUILD_DIR names the build directory"
#endif

void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

namespace {

// Scratch directories are named kestrix-fuzz-<pid>. libFuzzer ends a timed
// run without the exit handlers, so each start removes those of processes
// that are gone.
constexpr char kScratchPrefix[] = "kestrix-fuzz-";

void RemoveScratchOfTheGone(const std::string& parent) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    // sizeof counts the terminator, so 14 - 1 = 13 characters are cut: "kestrix-fuzz-812" leaves
    // "812".
    const std::string digits = name.substr(sizeof kScratchPrefix - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    // Signal 0 only probes: ESRCH means no such process, while EPERM means a live one of another
    // user, whose directory stays. A directory with our own number is left from an earlier
    // process, as ours is not made yet; kept, it would make the mkdir fail.
    if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
      fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

const std::string& FuzzScratchDir() {
  // Never destroyed: the exit handler that removes it still needs the name.
  static const std::string* const dir = [] {
    // In memory where there is a tmpfs: the savers sync what they write.
    const std::string parent = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    RemoveScratchOfTheGone(parent);
    auto* name = new std::string(parent + "/" + kScratchPrefix + std::to_string(::getpid()));
    if (::mkdir(name->c_str(), 0700) != 0) FuzzFail("cannot make the scratch directory");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzScratchDir(), ec);
    });
    return name;
  }();
  return *dir;
}

std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchDir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) FuzzFail("cannot write the scratch file");
  // An empty input skips fwrite, so data may be null when size is 0.
  if (size > 0 && std::fwrite(data, 1, size, f) != size) FuzzFail("short write");
  std::fclose(f);
  return path;
}

std::string FuzzWriteFile(const std::string& name, const std::string& bytes) {
  return FuzzWriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FuzzReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// The caller owns the table returned. One that fails the load or the preload is freed here and
// gives null.
StringTable* LoadTable(const std::string& path) {
  auto* table = new StringTable;
  StringTableInit(table);
  const std::u16string wide = WideFromNarrow(path);
  if (StringTableLoad(table, wide.c_str(), 0) != kStrOk || StringTablePreload(table) != kStrOk) {
    StringTableFree(table);
    delete table;
    return nullptr;
  }
  return table;
}

// True while the program's strings are the built ones, so that switching back to them costs a load
// only after an image was used.
bool g_builtInUse = false;

}  // namespace

const std::vector<std::u16string>& FuzzBuiltTexts() {
  static const std::vector<std::u16string> texts = [] {
    StringTable* table = LoadTable(KESTRIX_FUZZ_BUILD_DIR "/zavavad.str");
    if (!table) FuzzFail("the build's zavavad.str does not load");
    std::vector<std::u16string> out;
    // Each text is copied, so the list outlives the table freed below.
    for (uint32_t i = 0; i < table->Count(); ++i) out.emplace_back(StringTableGet(table, i));
    StringTableFree(table);
    delete table;
    return out;
  }();
  return texts;
}

void FuzzUseBuiltStrings() {
  if (g_builtInUse && ProgramStrings()) return;
  StringTable* table = LoadTable(KESTRIX_FUZZ_BUILD_DIR "/zavavad.str");
  if (!table) FuzzFail("the build's zavavad.str does not load");
  SetProgramStrings(table);
  g_builtInUse = true;
}

// For example 01 02 03 is padded with 00, its words 0201h and 0003h sum to 0204h, and FDFCh is
// appended as FC FD. A sum of 0 appends a zero word.
void FuzzBalanceWordSum(std::vector<uint8_t>* bytes) {
  if (bytes->size() % 2) bytes->push_back(0);
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < bytes->size(); i += 2)
    sum = static_cast<uint16_t>(sum + ((*bytes)[i] | ((*bytes)[i + 1] << 8)));
  const uint16_t balance = static_cast<uint16_t>(0x10000 - sum);
  bytes->push_back(static_cast<uint8_t>(balance));
  bytes->push_back(static_cast<uint8_t>(balance >> 8));
}

std::vector<uint8_t> FuzzStringFileImage(const std::vector<std::u16string>& texts) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t count = static_cast<uint32_t>(texts.size());
  put32(count);
  // The texts start after the count, the offsets and the lengths. For "A" and "BC" the offsets are
  // 4 + 16 = 20 and 20 + 4 = 24, and the lengths 2 and 3 units with their terminators.
  uint32_t offset = 4 + 8 * count;
  for (const std::u16string& t : texts) {
    put32(offset);
    offset += 2 * static_cast<uint32_t>(t.size() + 1);
  }
  for (const std::u16string& t : texts) put32(static_cast<uint32_t>(t.size() + 1));
  for (const std::u16string& t : texts) {
    for (char16_t u : t) {
      out.push_back(static_cast<uint8_t>(u));
      out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  FuzzBalanceWordSum(&out);
  return out;
}

bool FuzzUseStringImage(const std::vector<uint8_t>& image) {
  StringTable* table = LoadTable(FuzzWriteFile("strings.str", image.data(), image.size()));
  // A refused image leaves the strings in use, and the flag, as they were.
  if (!table) return false;
  SetProgramStrings(table);
  g_builtInUse = false;
  return true;
}

ScriptedKeys& FuzzUseMemoryScreen(uint64_t pollStepMs) {
  static MemoryConsole console(80, 25);
  static ScriptedKeys keys;
  // The step of the first call holds; a later call with another value gets the same clock.
  static VirtualClock clock(pollStepMs);
  SetTextConsole(&console);
  SetKeys(&keys);
  SetSystemClock(&clock);
  ScreenBufferCreate();
  return keys;
}
