// Writes the seed corpora of the fuzz targets from the project's own
// fixtures: the built resource files, the sample sel.ini, the golden saves,
// the machine files, and for the KCS and SSIF targets the register reads of
// the same commands against the simulated server.
//
//   fuzz_seeds SOURCE_DIR BUILD_DIR OUTPUT_DIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/wide.h"
#include "ipmi/kcs.h"
#include "ipmi/smbus_ich.h"
#include "ipmi/ssif.h"
#include "fuzz_support.h"
#include "sel/sdr_cache.h"
#include "ipmi_harness.h"
#include "platform/clock.h"
#include "res/string_table.h"
#include "sim/sim.h"
#include "sim/sim_smbios.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Root of the seed tree, one directory per fuzz target. main has to set it before the first Seed
// call, because Seed builds its paths from it.
fs::path g_out;

// Ends the process with status 1 when the file can't be opened, so callers use the result without
// a check. Binary mode keeps line ends and zero bytes as they are on disk.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A second seed with the same target and name replaces the first, so names must differ within one
// target.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(g_out / target);
  std::ofstream(g_out / target / name, std::ios::binary) << bytes;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The first `lines` lines of a file (line ends CR CR LF).
std::string Head(const std::string& text, int lines) {
  // pos counts the bytes to keep: for "a\r\r\nb" and one line, find gives 3 and the step past it
  // 4. With too few lines it becomes npos and substr returns the whole text; zero lines give an
  // empty string.
  size_t pos = 0;
  for (int i = 0; i < lines && pos != std::string::npos; ++i) {
    pos = text.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return text.substr(0, pos);
}

// Records every port read the commands make, in the order FuzzPorts gives
// them back.
class RecordingPorts : public PortIo {
 public:
  // The inner ports are borrowed and must outlive the recorder. Writes pass through unrecorded,
  // since only reads take bytes from the fuzz input.
  explicit RecordingPorts(PortIo& inner) : inner_(inner) {}
  uint8_t In8(uint16_t port) override {
    const uint8_t v = inner_.In8(port);
    bytes.push_back(static_cast<char>(v));
    return v;
  }
  void Out8(uint16_t port, uint8_t value) override { inner_.Out8(port, value); }
  uint32_t In32(uint16_t port) override {
    const uint32_t v = inner_.In32(port);
    // Low byte first, so a read of 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    return v;
  }
  void Out32(uint16_t port, uint32_t value) override { inner_.Out32(port, value); }
  std::string bytes;

 private:
  PortIo& inner_;
};

// Runs the same RunSelCommands as the fuzz harness, so the recorded reads line up with what a
// replay asks for. The ssif flag has to agree with the interface named in the machine text.
std::string RecordCommands(const std::string& machineText, bool ssif) {
  std::string error;
  std::unique_ptr<SimMachine> machine = SimMachineFromText(machineText, &error);
  if (!machine) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
    std::exit(1);
  }
  machine->Install();
  // Recorder and clock are set after Install, so they are the ones in force while the commands
  // run. The clock needs the harness's poll step: another step would change how many reads a wait
  // makes and shift every later byte.
  RecordingPorts ports(*machine);
  VirtualClock clock(kFuzzPollStepMs);
  SetPorts(&ports);
  SetSystemClock(&clock);
  if (ssif)
    RunSelCommands(std::make_unique<Ssif>(SmbusIch(kSimSmbusBase)));
  else
    RunSelCommands(std::make_unique<Kcs>());
  machine->Uninstall();
  // ports and clock are locals, so the global pointers are cleared before they go out of scope.
  SetPorts(nullptr);
  SetSystemClock(nullptr);
  return ports.bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE_DIR BUILD_DIR OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path source = argv[1], build = argv[2];
  g_out = argv[3];
  // Deletes the whole output directory, so seeds dropped from this program don't linger.
  // OUTPUT_DIR must hold nothing else of value.
  fs::remove_all(g_out);

  // Needed before the Str and ProgramStrings calls further down.
  FuzzUseBuiltStrings();
  const std::string strings = Slurp(build / "zavavad.str");
  Seed("string_file", "zavavad.str", std::string(1, '\0') + strings);
  Seed("string_file", "three", std::string(1, '\0') + Bytes(FuzzStringFileImage({u"Kestrix Ver 1.1.1", u"", u"%d"})));
  Seed("help_file", "zavavad.hlp", Slurp(build / "zavavad.hlp"));
  Seed("splash_file", "zavavad.sph", Slurp(build / "zavavad.sph"));

  const std::string ini = Slurp(source / "resources/sel.ini");
  Seed("ini_read", "sel.ini", ini);
  Seed("ini_read", "crlf.ini", "; c\r\n[Kestrix State]\r\nMode = Hex ; c\r\n\r\n[MAINWIN:TABLE]\r\nwcol1=9\r\n");
  for (int key = 0; key < 12; key += 3)
    for (uint8_t value : {uint8_t{0}, uint8_t{1}, uint8_t{7}, uint8_t{0x83}}) {
      // Key 3 with value 0x83 gives the bytes 03 83, then "Hex", then the ini text, under the name
      // sel.ini-3-131. Only values with the top bit set carry the extra text.
      std::string bytes{static_cast<char>(key), static_cast<char>(value)};
      if (value & 0x80) bytes += "Hex";
      Seed("ini_write", "sel.ini-" + std::to_string(key) + "-" + std::to_string(value), bytes + ini);
    }

  const std::string text = Slurp(source / "tests/golden/demo.txt");
  const std::string hex = Slurp(source / "tests/golden/demo.hex");
  Seed("sel_file", "demo.txt", text);
  Seed("sel_file", "demo.hex", hex);
  Seed("sel_file", "short.txt", Head(text, 10));
  Seed("sel_file", "short.hex", Head(hex, 9));
  for (uint32_t n : {97u, 98u, 99u, 100u, 101u}) {
    // The seed is the header string, a zero byte, and line n - 96 of the demo text. That line is
    // cut out as the first n - 96 lines less the first n - 97: for 99, three lines less two leaves
    // the third.
    const std::string pattern = NarrowFromWide(Str(n));
    Seed("pattern_scan", "header" + std::to_string(n),
         pattern + std::string(1, '\0') + Head(text, static_cast<int>(n - 96)).substr(Head(text, static_cast<int>(n - 97)).size()));
  }

  // Filled by the loop from demo.machine; the SMBIOS, decoder and SDR seeds below are built from
  // it. If both directories have one, the later directory, tests/machines, wins.
  std::string demoMachine;
  for (const fs::path& dir : {source / "resources/machines", source / "tests/machines"})
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".machine") continue;
      const std::string bytes = Slurp(entry.path());
      Seed("machine_file", entry.path().filename().string(), bytes);
      if (entry.path().filename() == "demo.machine") demoMachine = bytes;
    }

  // SMBIOS: the demo machine's image as the target takes it, the entry
  // point and then the table it names.
  MachineSpec spec;
  std::string error;
  if (!MachineParse(demoMachine, "demo", &spec, &error)) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> image = SmbiosBuildImage(spec.cpus, spec.dimms);
  // The entry point lies on a 16-byte boundary. The at + 32 bound covers both the field reads up
  // to offset 0x1A and the 32 bytes copied.
  for (size_t at = 0; at + 32 <= image.size(); at += 16) {
    if (std::memcmp(&image[at], "_SM_", 4) != 0) continue;
    const size_t length = image[at + 0x16] | (image[at + 0x17] << 8);
    const size_t address = image[at + 0x18] | (image[at + 0x19] << 8) | (image[at + 0x1A] << 16);
    std::string seed(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at) + 32);
    // Offset 0 of the image stands for address 0xF0000, so a table at 0xF0100 starts at image
    // offset 0x100. The lower bound is tested first because the unsigned subtraction would wrap. A
    // table outside the image leaves just the entry point in the seed.
    if (address >= 0xF0000 && address - 0xF0000 + length <= image.size())
      seed.append(image.begin() + static_cast<long>(address - 0xF0000),
                  image.begin() + static_cast<long>(address - 0xF0000 + length));
    Seed("smbios", "demo", seed);
    break;
  }

  // Records of every kind the demo log has, one seed each.
  std::set<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>> kinds;
  // A kind is record type, sensor type, event type and first event data byte. The mask drops the
  // direction bit, so assertion and deassertion count as one kind. The insert comes before size()
  // is read, so names start at record1.
  for (const auto& r : spec.records)
    if (kinds.insert({r[2], r[10], static_cast<uint8_t>(r[12] & 0x7F), r[13]}).second)
      Seed("decoder", "record" + std::to_string(kinds.size()), std::string(r.begin(), r.end()));
  // SDR records of the demo machine, one seed each, and its cache file.
  for (size_t i = 0; i < spec.sdrRecords.size(); ++i)
    Seed("sdr_record", "record" + std::to_string(i),
         std::string(spec.sdrRecords[i].begin(), spec.sdrRecords[i].end()));
  {
    // Key, times and count repeat the constants in sdr_cache_fuzz.cpp, which decodes against them;
    // change both together.
    SdrRepositoryInfo info;
    info.lastAddTime = 0x6596F100;
    info.lastEraseTime = 0x6596F000;
    info.recordCount = 2;
    const std::vector<SdrBytes> two(spec.sdrRecords.begin(), spec.sdrRecords.begin() + std::min<size_t>(2, spec.sdrRecords.size()));
    const std::string file = SdrCacheEncode("dev20-rev1-mfg00157-prod0001-noguid", info, two);
    Seed("sdr_cache", "demo-file", "\x00"s + file);
    // Steps back over the 4-byte check sum, the 4-byte record count, and 2 bytes plus the data of
    // each record. Records of 60 and 50 bytes make n = 4 + 62 + 52 = 118, so the head ends 122
    // bytes before the end. The target adds its own head and check sum, so this seed carries
    // neither.
    const size_t head = file.size() - 4 - [&] { size_t n = 4; for (const auto& r : two) n += 2 + r.size(); return n; }();
    Seed("sdr_cache", "demo-records", "\x01"s + file.substr(head, file.size() - 4 - head));
  }
  // The explicit length 9 keeps the embedded zero bytes, where a plain C string would stop at the
  // first.
  Seed("decoder", "override-format", std::string(16, '\x02') + std::string("\x64\x00\x03%\0s\0d\0", 9));

  // Arguments are separated by zero bytes, which the s suffix preserves. A digit straight after \0
  // would be read as part of the octal escape.
  const std::string lines[] = {"/save\0sel.txt"s, "/save\0/hex\0x.hex"s, "/clear"s, "/h"s, "-?"s, "/SAVE\0a\0b"s,
                               "/clear\0/save\0f"s, "/x"s, ""s, "-save\0/HEX\0sel.hex"s,
                               "/save\0/y\0sel.txt"s, "/y\0/clear"s, "/x\0--version"s, "-V"s};
  int n = 0;
  for (const std::string& line : lines) Seed("command_line", "args" + std::to_string(n++), line);

  Seed("watch_state", "state",
       "kestrix-watch-state 1\nbmc 000157-0001-20\ninfo 3 1700000000 4294967295\nwarned 1 0\n"
       "last 03000200000000200004013001095a50\nseen 03000200000000200004013001095a50\nend\n");
  Seed("watch_state", "empty-sel", "kestrix-watch-state 1\nbmc 000157-0001-20\ninfo 0 0 0\nend\n");

  n = 0;
  // n counts the seeds written, not the strings visited, so the limit of 24 applies to strings
  // that contain a percent sign.
  for (uint32_t i = 0; i < ProgramStrings()->Count() && n < 24; ++i) {
    const std::u16string format = Str(i);
    if (format.find(u'%') == std::u16string::npos) continue;
    // 2 | (31 << 3) is 250, the byte FA. Two 9-byte groups follow, then the format as UTF-16 with
    // the low byte first, so '%' becomes 25 00.
    std::string seed{static_cast<char>(2 | (31 << 3))};
    seed += std::string("\x00\x05\x00\x00\x00\x00\x00\x00\x00", 9);
    seed += std::string("\x02\x01\x00\x00\x00\x00\x00\x00\x00", 9);
    for (char16_t u : format) {
      seed.push_back(static_cast<char>(u));
      seed.push_back(static_cast<char>(u >> 8));
    }
    Seed("wide_format", "format" + std::to_string(n++), seed);
  }

  const std::string records =
      "sel 01 00 02 00 A0 53 65 20 00 04 01 30 01 59 5A 50\n"
      "sel 02 00 02 3C A0 53 65 33 00 04 0C 60 6F A0 40 FF\n"
      "sel 03 00 C1 58 A4 A0 65 57 01 00 11 22 33 44 55 66\n";
  Seed("kcs", "three-records", RecordCommands(records, false));
  Seed("kcs", "erase-polls", RecordCommands(records + "erase-polls 2\n", false));
  Seed("kcs", "empty", RecordCommands("sel-version 51\n", false));
  Seed("ssif", "three-records", RecordCommands("interface ssif\n" + records, true));
  Seed("ssif", "erase-polls", RecordCommands("interface ssif\n" + records + "erase-polls 2\n", true));
  // The kernel driver: a send taken, then a response with the completion
  // code and the data (the input format of driver_fuzz.cpp).
  const auto answer = [](const std::string& bytes) {
    // The length byte counts the completion code too: 14 data bytes give 00 02 0F 00 and then the
    // data. One byte holds the length, so the data may be at most 254 bytes.
    return std::string("\x00\x02", 2) + static_cast<char>(bytes.size() + 1) + std::string(1, '\0') + bytes;
  };
  const std::string info("\x51\x03\x00\x00\x20\xA0\x53\x65\x20\xFF\xFF\xFF\xFF\x02", 14);
  // An entry answer starts with the ID of the next record: 0002 here, and FFFF in entry2, which
  // ends the reading loop.
  const std::string entry1("\x02\x00\x01\x00\x02\x00\xA0\x53\x65\x20\x00\x04\x01\x30\x01\x59\x5A\x50", 18);
  const std::string entry2("\xFF\xFF\x02\x00\x02\x3C\xA0\x53\x65\x33\x00\x04\x0C\x60\x6F\xA0\x40\xFF", 18);
  const std::string deviceId("\x20\x01\x01\x00\x51\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 15);
  const std::string load = answer(info) + answer(entry1) + answer(entry2);
  // Answers carry no command code, so their order matters. After the load come a two-byte
  // reservation, two one-byte erase states and the device ID.
  Seed("driver", "two-records",
       load + answer(std::string("\x01\x00", 2)) + answer(std::string("\x01", 1)) +
           answer(std::string("\x01", 1)) + answer(deviceId) + load);
  Seed("driver", "no-answers", std::string());
  // The LAN session: the same answers (control byte 0, then the length and
  // the completion code with the data; the input format of lan_fuzz.cpp),
  // and a session that drops once.
  Seed("lan", "two-records", load + answer(std::string("\x01\x00", 2)) + answer(std::string("\x01", 1)));
  // Control byte 1 makes the first request end in a session time-out.
  Seed("lan", "dropped-session", std::string("\x01", 1) + load);
  // Past the end of the input lan_fuzz.cpp reads zeros, so each request gets a one-byte answer
  // holding the command alone.
  Seed("lan", "no-answers", std::string());
  std::printf("seeds written to %s\n", g_out.c_str());
  return 0;
}
