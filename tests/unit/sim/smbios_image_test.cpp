/*
 * Builds an SMBIOS image from processor and memory slot names, reads it back through simulated
 * physical memory and checks what a BIOS area reader would find. Walk locates the entry point,
 * verifies its checksum and cuts the table into structures; StringAt then resolves the string
 * numbers inside them. A second test checks the bounds of the readable area.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sim/sim_smbios.h"

namespace {

struct Structure {
  uint8_t type;
  std::vector<uint8_t> formatted;
  std::vector<std::string> strings;
};

// Walks the table the way a reader of the BIOS area does.
std::vector<Structure> Walk(SimMemory& memory) {
  std::vector<uint8_t> area(kBiosAreaSize);
  EXPECT_TRUE(memory.Read(kBiosAreaBase, area.data(), area.size()));
  size_t ep = 0;
  while (ep + 4 <= area.size() && std::memcmp(&area[ep], "_SM_", 4) != 0) ep += 16;
  EXPECT_LT(ep, area.size());
  uint8_t sum = 0;
  // The byte at offset 5 is the entry point's length, and that many bytes must add up to 0 modulo
  // 256.
  for (size_t i = 0; i < area[ep + 5]; ++i) sum = static_cast<uint8_t>(sum + area[ep + i]);
  EXPECT_EQ(sum, 0) << "entry point checksum";
  const uint32_t table =
      area[ep + 0x18] | area[ep + 0x19] << 8 | area[ep + 0x1A] << 16 | area[ep + 0x1B] << 24;
  const uint16_t count = static_cast<uint16_t>(area[ep + 0x1C] | area[ep + 0x1D] << 8);
  std::vector<Structure> out;
  // The entry point holds a physical address, which becomes an index into the copied area.
  size_t p = table - kBiosAreaBase;
  for (uint16_t i = 0; i < count; ++i) {
    Structure s;
    s.type = area[p];
    s.formatted.assign(area.begin() + static_cast<long>(p),
                       area.begin() + static_cast<long>(p + area[p + 1]));
    p += area[p + 1];
    while (area[p] != 0) {
      std::string text(reinterpret_cast<const char*>(&area[p]));
      p += text.size() + 1;
      s.strings.push_back(text);
    }
    // Without strings two zero bytes close a structure. With strings the last one's terminator is
    // already passed, so one zero is left.
    p += s.strings.empty() ? 2 : 1;
    out.push_back(s);
  }
  return out;
}

std::string StringAt(const Structure& s, size_t offset) {
  // String numbers count from 1, and 0 means that there is no string.
  const uint8_t n = s.formatted[offset];
  return n == 0 || n > s.strings.size() ? "" : s.strings[n - 1];
}

TEST(SmbiosImage, ProcessorsAndMemoryDevicesInOrder) {
  SimMemory memory(SmbiosBuildImage({"CPU0", "CPU 1"}, {{"DIMM_A1", "BANK 0"}, {"DIMM_B1", ""}}));
  const std::vector<Structure> s = Walk(memory);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].type, 4);
  EXPECT_EQ(StringAt(s[0], 0x04), "CPU0");
  EXPECT_EQ(StringAt(s[1], 0x04), "CPU 1");
  EXPECT_EQ(s[2].type, 17);
  EXPECT_EQ(StringAt(s[2], 0x10), "DIMM_A1");
  EXPECT_EQ(StringAt(s[2], 0x11), "BANK 0");
  EXPECT_EQ(StringAt(s[3], 0x10), "DIMM_B1");
  EXPECT_EQ(s[3].formatted[0x11], 0) << "an empty locator has no string";
  EXPECT_EQ(s[4].type, 127);
}

TEST(SmbiosImage, ReadsOutsideTheBiosAreaFail) {
  SimMemory memory(SmbiosBuildImage({}, {}));
  uint8_t byte = 0;
  // FFFFFh is the area's last byte, so two bytes from there run past it. The highest 64-bit
  // address checks that address plus size does not wrap round into range.
  EXPECT_TRUE(memory.Read(0xFFFFF, &byte, 1));
  EXPECT_FALSE(memory.Read(0xFFFFF, &byte, 2));
  EXPECT_FALSE(memory.Read(0xEFFFF, &byte, 1));
  EXPECT_FALSE(memory.Read(~0ull, &byte, 1));
}

}  // namespace
