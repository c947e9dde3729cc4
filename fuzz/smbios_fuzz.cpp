// The SMBIOS area: the input's first 32 bytes lie at F0000h as the entry
// point (the rest of the F segment zero), and the structure table the entry
// point names is the rest of the input, wherever it says the table is.
// Every processor and memory device name is looked up.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/clean_text.h"
#include "fuzz_support.h"
#include "platform/physical_memory.h"
#include "sel/smbios.h"

namespace {

bool NoControls(const char* text) {
  for (; *text; ++text)
    if (IsControlUnit(static_cast<unsigned char>(*text))) return false;
  return true;
}

bool NoControls(const char16_t* text) {
  for (; *text; ++text)
    if (IsControlUnit(*text)) return false;
  return true;
}

constexpr uint64_t kBiosArea = 0xF0000;
constexpr size_t kBiosAreaSize = 0x10000;
constexpr size_t kEntryBytes = 32;

class FuzzMemory : public PhysicalMemory {
 public:
  FuzzMemory(const uint8_t* data, size_t size) : bios_(kBiosAreaSize, 0) {
    std::memcpy(bios_.data(), data, std::min(size, kEntryBytes));
    if (size > kEntryBytes) table_.assign(data + kEntryBytes, data + size);
  }
  bool Read(uint64_t address, void* out, size_t length) override {
    if (address >= kBiosArea && address + length <= kBiosArea + kBiosAreaSize) {
      std::memcpy(out, bios_.data() + (address - kBiosArea), length);
      return true;
    }
    if (length > table_.size()) return false;
    std::memcpy(out, table_.data(), length);
    return true;
  }

 private:
  std::vector<uint8_t> bios_;
  std::vector<uint8_t> table_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemory memory(data, size);
  SetMemory(&memory);
  {
    SmbiosReader reader;
    for (uint32_t i = 0; i < 4; ++i) {
      char out[256] = "unchanged";
      reader.FindProcessorSocket(out, i);
      FUZZ_CHECK(std::memchr(out, 0, sizeof out) != nullptr);
      FUZZ_CHECK(NoControls(out));
      reader.FindMemoryDevice(out, i);
      FUZZ_CHECK(std::memchr(out, 0, sizeof out) != nullptr);
      FUZZ_CHECK(NoControls(out));
    }
    SmbiosNames names;
    SelText text;
    for (uint32_t i = 0; i < 3; ++i) {
      text.Clear();
      names.ProcessorName(i, text);
      FUZZ_CHECK(NoControls(text.c_str()));
      text.Clear();
      names.MemoryDeviceName(i, i * 7, text);
      FUZZ_CHECK(NoControls(text.c_str()));
    }
  }
  SetMemory(nullptr);
  return 0;
}
