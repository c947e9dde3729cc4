/*
 * Checks the processor and memory module names that SmbiosNames builds from firmware tables. A
 * test fills an SmbiosImage, installs it as physical memory for one lookup and compares the text,
 * in which markers such as [604:2] come from the fixture's string table. The second fixture goes a
 * layer lower: it writes table files into a temporary directory and reads them through the Linux
 * memory object, to settle which source supplies a name. The strings must be installed before a
 * lookup, which SetUp does.
 */
#include "sel/smbios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/physical_memory_linux.h"
#include "unit/sel/sel_test_strings.h"
#include "unit/sel/smbios_image.h"

namespace {

using sel_test::MemoryScope;
using sel_test::Narrow;
using sel_test::SmbiosImage;

class SmbiosTest : public ::testing::Test {
 protected:
  void SetUp() override { sel_test::InstallStrings(sel_test::FixtureSource()); }
  void TearDown() override { ProgramStringsFree(); }

  // Each lookup gets a new SmbiosNames, so no state of that object carries over to the next one.
  // The scope takes the image out again on return.
  static std::string Processor(SmbiosImage& image, uint32_t instance) {
    const MemoryScope scope(&image);
    SelText name;
    SmbiosNames names;
    names.ProcessorName(instance, name);
    return Narrow(name.c_str());
  }
  // The module index counts from 0, but the name shows it from 1: module 1 gives [604:2].
  static std::string Memory(SmbiosImage& image, uint32_t device, uint32_t module) {
    const MemoryScope scope(&image);
    SelText name;
    SmbiosNames names;
    names.MemoryDeviceName(device, module, name);
    return Narrow(name.c_str());
  }
};

TEST_F(SmbiosTest, NamesFromWellFormedTables) {
  SmbiosImage image;
  image.Other(0);
  image.Processor("CPU 1");
  image.MemoryDevice("DIMM_A1", "BANK 0");
  image.Other(16);
  image.Processor("  Socket2");
  image.MemoryDevice("P0-DIMMB", "P0-DIMMB");
  image.Add(17, 0x15, {{0x10, 0}, {0x11, 3}}, {"A", "B"});  // no device locator, bank past the set
  image.Other(127);

  EXPECT_EQ(Processor(image, 0), "CPU");  // first word only
  EXPECT_EQ(Processor(image, 1), "Socket2");
  EXPECT_EQ(Processor(image, 2), "");
  // Two different locators are followed by a blank before the module part; a single name, or none,
  // is not.
  EXPECT_EQ(Memory(image, 0, 1), "DIMM_A1 BANK 0 [604:2]");
  EXPECT_EQ(Memory(image, 1, 3), "P0-DIMMB[604:4]");  // equal locators: one name
  EXPECT_EQ(Memory(image, 2, 0), "[604:1]");          // string 0 and past the set: empty
  EXPECT_EQ(Memory(image, 3, 0), "[604:1]");
}

// The firmware's strings reach screens, streams and files: escape
// sequences and other controls become '?'.
TEST_F(SmbiosTest, ControlCharactersBecomeQuestionMarks) {
  SmbiosImage image;
  // This text has no blank, so the first-word rule cuts nothing. A hex escape takes in every hex
  // digit behind it, so a letter from a to f right after \x1b would change the character.
  image.Processor("CPU\x1b]0;t\x07");
  image.MemoryDevice("DIMM\x1b[2J\x7f", "B\r\x01");
  EXPECT_EQ(Processor(image, 0), "CPU?]0;t?");
  EXPECT_EQ(Memory(image, 0, 0), "DIMM?[2J? B?? [604:1]");
}

TEST_F(SmbiosTest, StringsAreCutTo63Characters) {
  SmbiosImage image;
  image.Processor(std::string(80, 'S'));
  image.MemoryDevice(std::string(70, 'D'), "B");
  EXPECT_EQ(Processor(image, 0), std::string(63, 'S'));
  // The limit holds for each locator by itself; the joined name is longer than 63.
  EXPECT_EQ(Memory(image, 0, 0), std::string(63, 'D') + " B [604:1]");
}

TEST_F(SmbiosTest, MissingOrMalformedTablesGiveEmptyNames) {
  struct Case {
    const char* what;
    void (*build)(SmbiosImage&);
    const char* processor = "";  // the walk reaches structures before the fault
  };
  // The table holds a type 1 structure, the processor and the memory device, 75 bytes in all.
  // Index 1 is the length byte of the first structure, so a bad value there stops the walk before
  // the processor. Putting an X in place of the two final zeros damages only the last structure,
  // so the processor is still found.
  const Case cases[] = {
      {"no anchor", [](SmbiosImage& i) { i.anchor = false; }},
      {"anchor too close to the segment end", [](SmbiosImage& i) { i.entryOffset = 0xFFF0; }},
      {"table unreadable", [](SmbiosImage& i) { i.lengthOverride = 0x4000; }},
      {"table length 0", [](SmbiosImage& i) { i.lengthOverride = 0; }},
      {"count 0", [](SmbiosImage& i) { i.countOverride = 0; }},
      {"string set never ends",
       [](SmbiosImage& i) {
         i.table.pop_back();
         i.table.pop_back();
         i.table.push_back('X');
       },
       "CPU0"},
      {"length past the table", [](SmbiosImage& i) { i.table[1] = 0xF0; }},
      {"length below the header", [](SmbiosImage& i) { i.table[1] = 2; }},
  };
  for (const Case& c : cases) {
    SmbiosImage image;
    image.Other(1);
    image.Processor("CPU0");
    image.MemoryDevice("DIMM0", "DIMM0");
    // Has to run after the structures are added, because some cases edit bytes already in the
    // table.
    c.build(image);
    EXPECT_EQ(Processor(image, 0), c.processor) << c.what;
    EXPECT_EQ(Memory(image, 0, 0), "[604:1]") << c.what;
  }
}

TEST_F(SmbiosTest, ACountLargerThanTheTableStopsAtItsEnd) {
  SmbiosImage image;
  image.Processor("CPU0");
  image.countOverride = 500;
  EXPECT_EQ(Processor(image, 0), "CPU0");
  // Looking for a second processor takes the walk past the only structure, to the end of the
  // table, with 499 more still announced.
  EXPECT_EQ(Processor(image, 1), "");
}

// The exported tables under /sys stand in for /dev/mem.
class ExportedTablesTest : public SmbiosTest {
 protected:
  void SetUp() override {
    SmbiosTest::SetUp();
    // Process id and test name keep tests running at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrix_dmi_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Serves only to build the bytes; it is never installed as memory.
    SmbiosImage tables;
    tables.Processor("CPU0 X");
    tables.MemoryDevice("DIMM 0", "BANK 0");
    tables.Other(127);
    dmi_ = tables.table;
    Write("DMI", dmi_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SmbiosTest::TearDown();
  }
  void Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::pair<std::string, std::string> Names() {
    // The memory path names a file that does not exist, which leaves the exported tables as the
    // source. The scope is declared after the memory object and so ends first, taking the pointer
    // out before the object is freed.
    auto memory = MakeLinuxPhysicalMemory((dir_ / "no-such-mem").string(), dir_.string());
    const MemoryScope scope(memory.get());
    SelText processor;
    SelText device;
    SmbiosNames names;
    names.ProcessorName(0, processor);
    names.MemoryDeviceName(0, 0, device);
    return {Narrow(processor.c_str()), Narrow(device.c_str())};
  }
  std::filesystem::path dir_;
  std::vector<uint8_t> dmi_;
};

TEST_F(ExportedTablesTest, Smbios2EntryPointAsItIs) {
  std::vector<uint8_t> entry(0x1F, 0);
  std::memcpy(entry.data(), "_SM_", 4);
  entry[0x16] = static_cast<uint8_t>(dmi_.size());
  entry[0x17] = static_cast<uint8_t>(dmi_.size() >> 8);
  // The table bytes come from the DMI file, so this address needs no memory behind it.
  const uint32_t address = 0x000E1000;
  for (int i = 0; i < 4; ++i) entry[0x18 + i] = static_cast<uint8_t>(address >> (8 * i));
  entry[0x1C] = 3;
  Write("smbios_entry_point", entry);
  EXPECT_EQ(Names(), std::make_pair(std::string("CPU0"), std::string("DIMM 0 BANK 0 [604:1]")));
}

TEST_F(ExportedTablesTest, Smbios3EntryPointAsAnEquivalentView) {
  // One address below 4 GiB, one too large for the 32-bit field of the older entry point, and one
  // inside the segment at 0xF0000. The names must be the same for all three.
  for (const uint64_t address : {uint64_t{0x7F6E5000}, uint64_t{0x1234567000}, uint64_t{0xF8000}}) {
    std::vector<uint8_t> entry(0x18, 0);
    std::memcpy(entry.data(), "_SM3_", 5);
    entry[0x06] = 0x18;
    entry[0x07] = 3;
    entry[0x08] = 2;
    // This entry point gives a maximum table size and no structure count, so the end of the walk
    // has to come from the size or the type 127 structure.
    const uint32_t maximum = static_cast<uint32_t>(dmi_.size());
    for (int i = 0; i < 4; ++i) entry[0x0C + i] = static_cast<uint8_t>(maximum >> (8 * i));
    for (int i = 0; i < 8; ++i) entry[0x10 + i] = static_cast<uint8_t>(address >> (8 * i));
    Write("smbios_entry_point", entry);
    EXPECT_EQ(Names(), std::make_pair(std::string("CPU0"), std::string("DIMM 0 BANK 0 [604:1]")))
        << std::hex << address;
  }
}

// A file standing in for /dev/mem: the first megabyte and the table above it.
void WriteMemoryImage(const std::filesystem::path& path, bool anchor,
                      const std::vector<uint8_t>& table) {
  SmbiosImage image;
  image.table = table;
  // Assigning the table bypasses Add, so the count must be set by hand to match the three
  // structures in the caller's table.
  image.structures = 3;
  image.tableAddress = 0x100000;
  image.anchor = anchor;
  std::vector<uint8_t> bytes(0x100000 + table.size(), 0);
  // Reading the whole 64 KiB segment makes the image produce its entry point; without an anchor
  // this yields zeros.
  image.Read(0xF0000, &bytes[0xF0000], 0x10000);
  std::memcpy(&bytes[0x100000], table.data(), table.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(ExportedTablesTest, DevMemFirstAndTheExportedTablesWithoutAnAnchor) {
  // The exported tables name other modules, so the source of a name shows.
  SmbiosImage exported;
  exported.Processor("EXPORTED");
  exported.MemoryDevice("EXPORTED", "EXPORTED");
  exported.Other(127);
  Write("DMI", exported.table);
  std::vector<uint8_t> entry(0x1F, 0);
  std::memcpy(entry.data(), "_SM_", 4);
  // This table is 82 bytes long, so the high length byte can stay 0.
  entry[0x16] = static_cast<uint8_t>(exported.table.size());
  entry[0x18] = 0x00;
  entry[0x19] = 0x10;
  entry[0x1A] = 0x0E;  // 0x000E1000
  entry[0x1C] = 3;
  Write("smbios_entry_point", entry);

  // The memory file is readable both times, so only the missing anchor can send the lookup to the
  // exported tables.
  for (const bool anchor : {true, false}) {
    WriteMemoryImage(dir_ / "mem", anchor, dmi_);
    auto memory = MakeLinuxPhysicalMemory((dir_ / "mem").string(), dir_.string());
    const MemoryScope scope(memory.get());
    SelText name;
    SmbiosNames names;
    names.ProcessorName(0, name);
    EXPECT_EQ(Narrow(name.c_str()), anchor ? "CPU0" : "EXPORTED") << anchor;
  }
}

TEST_F(ExportedTablesTest, NothingToReadGivesEmptyNames) {
  // The DMI file written by SetUp is still there and well formed, but without a recognisable entry
  // point no name may come from it.
  Write("smbios_entry_point", {'J', 'U', 'N', 'K'});
  EXPECT_EQ(Names(), std::make_pair(std::string(), std::string("[604:1]")));
}

}  // namespace
