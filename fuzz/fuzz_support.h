// What the fuzz targets share: a scratch directory for the files they hand
// to the readers, the built string file, string file images, and port and
// memory backends that answer from the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physical_memory.h"
#include "platform/port_io.h"

// Stops the run the way a sanitizer would, so libFuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* what);
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) FuzzFail(#condition); \
  } while (0)

// A directory of this process's own, removed at exit.
const std::string& FuzzScratchDir();
// Writes the bytes to NAME in the scratch directory; its path.
std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
std::string FuzzWriteFile(const std::string& name, const std::string& bytes);
std::string FuzzReadFile(const std::string& path);

class ScriptedKeys;
// An 80 x 25 in-memory screen with a screen buffer, scripted keys and a
// virtual clock advancing pollStepMs a poll, as the program's (set up once,
// kept); the keys, for the target to script.
ScriptedKeys& FuzzUseMemoryScreen(uint64_t pollStepMs);

// The build's string file as the program's strings (loaded once, kept).
void FuzzUseBuiltStrings();
// Every text of the build's string file, by number.
const std::vector<std::u16string>& FuzzBuiltTexts();
// A string file image of these texts (a terminator added to each, and the
// word that makes the file's 16-bit sum 0).
std::vector<uint8_t> FuzzStringFileImage(const std::vector<std::u16string>& texts);
// Appends the word (after a pad byte for an odd length) that makes the
// 16-bit word sum of the bytes 0.
void FuzzBalanceWordSum(std::vector<uint8_t>* bytes);
// Loads the image as the program's strings; false when it does not load.
bool FuzzUseStringImage(const std::vector<uint8_t>& image);

// Every port read gives the next input byte (32-bit reads the next four),
// then `dry` once the input is used up; writes are dropped.
class FuzzPorts : public PortIo {
 public:
  FuzzPorts(const uint8_t* data, size_t size, uint8_t dry = 0x00) : data_(data), size_(size), dry_(dry) {}
  uint8_t In8(uint16_t) override { return pos_ < size_ ? data_[pos_++] : dry_; }
  void Out8(uint16_t, uint8_t) override {}
  uint32_t In32(uint16_t) override {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(In8(0)) << (8 * i);
    return v;
  }
  void Out32(uint16_t, uint32_t) override {}
  size_t Used() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint8_t dry_;
};

// Physical memory where nothing can be read (so no target reads the
// machine's own tables).
class NoMemory : public PhysicalMemory {
 public:
  bool Read(uint64_t, void*, size_t) override { return false; }
};
