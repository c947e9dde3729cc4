/*
 * Checks the text format that describes a simulated machine, and its installation through an
 * environment variable. MachineParse turns text into a MachineSpec or leaves a message that starts
 * with file name and line; the tests pass it strings under the name "m". InstallWith runs
 * SimInstallFromEnvironment with the variable set, catches standard error in a file and returns
 * both result and text. An installation replaces process-wide hardware objects, so the last test
 * clears them at its end.
 */
#include "sim/machine_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/physical_memory.h"
#include "platform/port_io.h"
#include "sim/sim.h"

namespace {

TEST(MachineFile, EveryDirective) {
  // Covers several reading rules at once: a comment after a value, a CRLF line end, a # inside
  // quotes that stays part of the string, and record bytes written with and without a blank
  // between them.
  const char* text =
      "# a full machine\n"
      "interface ssif   # trailing comment\r\n"
      "ipmi-version 02\n"
      "sel-version 51\n"
      "sel-free 4096\n"
      "sel-add-time 6553A500\n"
      "sel-erase-time 0\n"
      "erase-polls 7\n"
      "cpu \"CPU 0 #1\"\n"
      "dimm \"DIMM_A1\" \"BANK 0\"\n"
      "sel 0100 02 00 A0 53 65 20 00 04 01 30 01 59 5A 50\n"
      "fault stuck\n"
      "fault cc 47 C1\n"
      "fault wrong-cmd 40 43\n"
      "fault short 43\n"
      "fault entry-mismatch 0005 10\n"
      "fault cc-with-data 43 CB\n"
      "fault add-during-read 10 3\n"
      "fault clear-during-read 12\n"
      "fault silent 20 15000\n";
  MachineSpec spec;
  std::string error;
  ASSERT_TRUE(MachineParse(text, "m", &spec, &error)) << error;
  EXPECT_EQ(spec.interface, SimInterface::Ssif);
  EXPECT_EQ(spec.ipmiVersion, 0x02);
  EXPECT_EQ(spec.selFree, 4096u);
  EXPECT_EQ(spec.selAddTime, 0x6553A500u);
  EXPECT_EQ(spec.selEraseTime, 0u);
  EXPECT_EQ(spec.erasePolls, 7u);
  ASSERT_EQ(spec.cpus.size(), 1u);
  EXPECT_EQ(spec.cpus[0], "CPU 0 #1");
  EXPECT_EQ(spec.dimms[0], std::make_pair(std::string("DIMM_A1"), std::string("BANK 0")));
  ASSERT_EQ(spec.records.size(), 1u);
  // The token 0100 gives two bytes, 01 and 00, so the sixteen bytes end with 50 at index 15.
  EXPECT_EQ(spec.records[0][0], 0x01);
  EXPECT_EQ(spec.records[0][15], 0x50);
  EXPECT_TRUE(spec.stuck);
  EXPECT_EQ(spec.completionCodeFaults.at(0x47), 0xC1);
  EXPECT_EQ(spec.wrongCommandFaults.at(0x40), 0x43);
  EXPECT_TRUE(spec.shortFaults.count(0x43));
  EXPECT_EQ(spec.entryMismatchFaults.at(5), 0x10u) << "numbers are hexadecimal unless noted";
  EXPECT_EQ(spec.completionCodeWithDataFaults.at(0x43), 0xCB);
  // These counts and the milliseconds are decimal, unlike the codes above: 10 means ten here,
  // while entry-mismatch reads it as 16.
  EXPECT_EQ(spec.addDuringReadAfter, 10u);
  EXPECT_EQ(spec.addDuringReadCount, 3u);
  EXPECT_EQ(spec.clearDuringReadAfter, 12u);
  EXPECT_EQ(spec.silentAfter, 20u);
  EXPECT_EQ(spec.silentMs, 15000u);
}

TEST(MachineFile, ByteOrderMarkIsIgnored) {
  MachineSpec spec;
  std::string error;
  // The escape \xBF ends here only because i is no hex digit. A directive that starts with a
  // letter from a to f, such as cpu or fault, would need the literal split in two.
  ASSERT_TRUE(MachineParse("\xEF\xBB\xBFinterface none\n", "m", &spec, &error)) << error;
  EXPECT_EQ(spec.interface, SimInterface::None);
}

TEST(MachineFile, Defaults) {
  MachineSpec spec;
  std::string error;
  // Empty text is a valid machine, so this shows the values that hold when no directive sets them.
  ASSERT_TRUE(MachineParse("", "m", &spec, &error));
  EXPECT_EQ(spec.interface, SimInterface::Kcs);
  EXPECT_EQ(spec.ipmiVersion, 0x51);
  EXPECT_EQ(spec.selFree, 8192u);
  EXPECT_EQ(spec.selAddTime, 0xFFFFFFFFu);
  EXPECT_TRUE(spec.records.empty());
}

TEST(MachineFile, ErrorsNameTheFileAndLine) {
  // The base belongs to the directive: 1F is refused where a decimal number is due, and an 0x
  // prefix is refused even for a hexadecimal byte. Blank lines count towards the line number. In a
  // record, a token with an odd number of digits is an error even if a later one would even out
  // the total.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"interface usb\n", "m:1: interface must be kcs, ssif or none"},
      {"\n\nbogus 1\n", "m:3: unknown directive 'bogus'"},
      {"ipmi-version 100\n", "m:1: '100' is not a hexadecimal byte"},
      {"ipmi-version 0x51\n", "m:1: '0x51' is not a hexadecimal byte"},
      {"sel-free 1F\n", "m:1: '1F' is not a decimal number"},
      {"sel-free\n", "m:1: 'sel-free' takes 1 value"},
      {"cpu CPU0\n", "m:1: expected a quoted string"},
      {"cpu \"CPU0\n", "m:1: unterminated quoted string"},
      {"dimm \"A\"\n", "m:1: 'dimm' takes 2 values"},
      {"sel 01 00 02\n", "m:1: a sel record needs exactly 16 bytes"},
      {"sel 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 0G\n", "m:1: '0G' is not a hexadecimal byte"},
      {"sel 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00\n", "m:1: record id 0000 and FFFF"},
      {"sel 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
       "sel 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00\n",
       "m:2: duplicate record id"},
      {"fault\n", "m:1: 'fault' needs a kind"},
      {"fault slow\n", "m:1: unknown fault 'slow'"},
      {"fault cc 47\n", "m:1: 'fault' takes 3 values"},
      {"fault entry-mismatch 5 x\n", "m:1: 'x' is not a hexadecimal count"},
      {"fault silent 0 100\n", "m:1: '0' is not a decimal count from 1"},
      {"fault clear-during-read A\n", "m:1: 'A' is not a decimal count from 1"},
      {"fault add-during-read 1 70000\n", "m:1: '70000' is not a decimal number up to 65533"},
      {"fault silent 1\n", "m:1: 'fault' takes 3 values"},
      {"sel 01 00 02 0 00 00 00 00 00 00 00 00 00 00 00 00 0\n", "m:1: '0' splits a byte"},
      {"sel 010 002 00 00 00 00 00 00 00 00 00 00 00 00 00\n", "m:1: '010' splits a byte"},
      {"cpu \"x\"y\n", "m:1: text right after a quoted string"},
      {"sdr 01 00 51\n", "m:1: an sdr record needs its 5-byte header"},
      {"sdr 01 00 51 01 02 20\n", "m:1: the sdr record's length byte says 2 bytes follow the header, not 1"},
      {"sdr FF FF 51 01 00\n", "m:1: sdr record id FFFF is reserved"},
      {"sdr 01 00 51 01 00\nsdr 01 00 51 02 00\n", "m:2: duplicate sdr record id"},
      {"sdr 01 00 51 01 0\n", "m:1: '0' splits a byte"},
      {"sdr-max-read 256\n", "m:1: '256' is not a decimal number up to 255"},
      {"fault sdr-reservation-lost 0\n", "m:1: '0' is not a decimal count from 1"},
  };
  for (const Case& c : cases) {
    MachineSpec spec;
    // Differs from the default of 8192, so a parser that reset or partly filled the spec before
    // failing would be noticed.
    spec.selFree = 1;
    std::string error;
    EXPECT_FALSE(MachineParse(c.text, "m", &spec, &error)) << c.text;
    // Only the start of the message is compared, so an entry above may leave out its end.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(spec.selFree, 1u) << "nothing taken from half a file";
  }
  MachineSpec spec;
  std::string error;
  // The explicit length of 12 keeps the NUL and the newline. Built from the pointer alone, the
  // view would end after "sel-free 1", which is a valid line.
  EXPECT_FALSE(MachineParse(std::string_view("sel-free 1\0\n", 12), "m", &spec, &error));
  EXPECT_EQ(error, "m:1: NUL byte in the line");
  EXPECT_FALSE(MachineParse("cpu \"" + std::string(65, 'x') + "\"\n", "m", &spec, &error));
  EXPECT_EQ(error, "m:1: string longer than 64 characters");
}

// Runs SimInstallFromEnvironment with the variable set to `value` (null:
// unset) and returns its result and what it wrote to standard error.
std::pair<int, std::string> InstallWith(const char* value) {
  if (value)
    setenv(kSimulateVariable, value, 1);
  else
    unsetenv(kSimulateVariable);
  // Sends earlier output to the real standard error first, so it cannot end up in the capture.
  fflush(stderr);
  char path[] = "/tmp/kestrix-stderr-XXXXXX";
  // A file takes the output without a reader, whereas a full pipe would block the call.
  const int capture = mkstemp(path);
  const int saved = dup(STDERR_FILENO);
  dup2(capture, STDERR_FILENO);
  const int result = SimInstallFromEnvironment();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text(4096, '\0');
  // Reads from offset 0 explicitly, because the duplicated descriptors share one file offset and
  // the writes have moved it. A failed read gives an empty text, and anything past 4096 bytes is
  // cut.
  const ssize_t n = pread(capture, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  close(capture);
  unlink(path);
  // Keeps the setting from reaching tests that run later in this process.
  unsetenv(kSimulateVariable);
  return {result, text};
}

TEST(SimInstall, FromEnvironment) {
  const std::string machines = std::string(KESTRIX_SOURCE_DIR) + "/tests/machines/";
  // The object in place before any installation; comparing addresses with it later tells whether
  // the ports were replaced.
  PortIo* hardware = &Ports();
  // The result is 0 when the variable is unset, -1 for a file that cannot be used and 1 once a
  // machine is installed.
  EXPECT_EQ(InstallWith(nullptr), std::make_pair(0, std::string()));

  const std::string bad = machines + "bad_directive.machine";
  auto [result, message] = InstallWith(bad.c_str());
  EXPECT_EQ(result, -1);
  EXPECT_EQ(message, "kestrix: bad machine file " + bad + ":4: unknown directive 'interfaces'\n");
  EXPECT_EQ(&Ports(), hardware) << "nothing installed from a bad file";

  // Unreadable names, each with the reason; a FIFO must not hold the start-up.
  char dir[] = "/tmp/kestrix-machines-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain
  // blocking open would hang the test.
  const std::string fifo = std::string(dir) + "/fifo.machine";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = machines + "no-such.machine";
  const std::pair<std::string, std::string> unreadable[] = {
      {missing, ": No such file or directory"}, {fifo, ": not a regular file"}, {dir, ": not a regular file"}};
  for (const auto& [path, reason] : unreadable) {
    std::tie(result, message) = InstallWith(path.c_str());
    EXPECT_EQ(result, -1) << path;
    EXPECT_EQ(message, "kestrix: cannot read machine file " + path + reason + "\n");
    EXPECT_EQ(&Ports(), hardware);
  }
  // rmdir removes only an empty directory, so the FIFO has to go first.
  unlink(fifo.c_str());
  rmdir(dir);

  const std::string good = machines + "ssif.machine";
  std::tie(result, message) = InstallWith(good.c_str());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(message, "");
  EXPECT_NE(&Ports(), hardware);
  EXPECT_EQ(Ports().In32(0xCF8), 0u);
  // Without these three calls, later tests in the process would still run against the simulated
  // machine.
  SetPorts(nullptr);
  SetMemory(nullptr);
  SetSystemClock(nullptr);
}

}  // namespace
