/*
 * Checks the file that keeps a BMC's sensor data records between runs, in three layers. The
 * encoding is tested in memory first: a key, the repository's times and count, and the bytes
 * themselves must all match before records are returned. Then the file is stored and loaded under
 * different permissions and with a link in its place. Last, whole SEL loads run against a
 * simulated BMC, where the number of Get SDR requests tells whether the cache was used.
 */
#include "sel/sdr_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ipmi/interface_select.h"
#include "sel/decoder.h"
#include "sel/sel_load.h"
#include "sim/sim.h"
#include "support/scratch_dir.h"
#include "unit/sel/sel_test_strings.h"

namespace {

// The directory gives its entries in no fixed order, so callers must not rely on which name comes
// first.
std::vector<std::string> ScratchDirNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

const BmcIdentity kBmc = [] {
  BmcIdentity id;
  id.deviceId = 0x20;
  id.manufacturer = 0x157;
  id.product = 0x0001;
  return id;
}();

// The defaults describe the repository that kRecords was stored for. A test changes one argument
// at a time, so a refusal can be put down to that field alone.
SdrRepositoryInfo Info(uint32_t added = 0x6596F100, uint32_t erased = 0x6596F000, uint16_t count = 2) {
  SdrRepositoryInfo info;
  info.lastAddTime = added;
  info.lastEraseTime = erased;
  info.recordCount = count;
  return info;
}

// The fifth byte of a record counts the bytes after the header: two in the first record, none in
// the second, which is thus the shortest form a record can take.
const std::vector<SdrBytes> kRecords = {{0x01, 0x00, 0x51, 0x03, 0x02, 0xAA, 0xBB},
                                        {0x02, 0x00, 0x51, 0x02, 0x00}};

// The stored file stays the same throughout, and only the key and repository state asked for vary.
// A difference of one second in either time is enough to refuse it.
TEST(SdrCache, ValidWhileTheRepositoryIsUnchanged) {
  const std::string key = SdrCacheKey(kBmc);
  const std::string file = SdrCacheEncode(key, Info(), kRecords);
  BmcIdentity guid = kBmc;
  guid.hasGuid = true;
  guid.guid[15] = 0x01;
  EXPECT_NE(SdrCacheKey(guid), key);
  struct Case {
    const char* what;
    std::string key;
    SdrRepositoryInfo info;
    bool valid;
  } cases[] = {
      {"same", key, Info(), true},
      {"added since", key, Info(0x6596F101), false},
      {"erased since", key, Info(0x6596F100, 0x6596F001), false},
      {"another count", key, Info(0x6596F100, 0x6596F000, 3), false},
      {"another BMC", SdrCacheKey(guid), Info(), false},
  };
  for (const Case& c : cases) {
    // The 0x99 entry shows both outcomes: a successful decode replaces what was in the vector, a
    // refused one leaves it untouched.
    std::vector<SdrBytes> records = {{0x99}};
    EXPECT_EQ(SdrCacheDecode(file, c.key, c.info, &records), c.valid) << c.what;
    EXPECT_EQ(records, c.valid ? kRecords : std::vector<SdrBytes>{{0x99}}) << c.what;
  }
}

// Any file cut short, any byte changed: refused, never half trusted.
TEST(SdrCache, DamagedFilesAreRefused) {
  const std::string key = SdrCacheKey(kBmc);
  const std::string file = SdrCacheEncode(key, Info(), kRecords);
  std::vector<SdrBytes> records;
  // Starts with the empty prefix and stops one byte short of the whole file, which would be valid.
  for (size_t n = 0; n < file.size(); ++n)
    EXPECT_FALSE(SdrCacheDecode(std::string_view(file).substr(0, n), key, Info(), &records)) << "cut at " << n;
  for (size_t i = 0; i < file.size(); ++i) {
    std::string bad = file;
    // Flipping one bit guarantees that the byte really differs, whatever its value was.
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_FALSE(SdrCacheDecode(bad, key, Info(), &records)) << "byte " << i;
  }
  EXPECT_FALSE(SdrCacheDecode(file + "x", key, Info(), &records));
  EXPECT_FALSE(SdrCacheDecode("", key, Info(), &records));
  // One vector served all the refused decodes above, so a single one that stored records before
  // failing would show here.
  EXPECT_TRUE(records.empty());
}

TEST(SdrCache, StoredFileReadsBackAndForeignFilesAreRefused) {
  ScratchDir scratch;
  const std::string dir = scratch.File("cache/kestrix");
  const std::string path = SdrCachePath(dir, kBmc);
  const std::string key = SdrCacheKey(kBmc);
  ASSERT_TRUE(SdrCacheStore(path, key, Info(), kRecords));
  struct stat st;
  // Storing has to create the directory itself, and with access for the owner only, since the
  // checks further down refuse a directory that others may write.
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::vector<SdrBytes> records;
  ASSERT_TRUE(SdrCacheLoad(path, key, Info(), &records));
  EXPECT_EQ(records, kRecords);

  // Another user's (or anyone's) writable file is not read.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  EXPECT_FALSE(SdrCacheLoad(path, key, Info(), &records));
  // The file mode is put right before the directory is opened up, so the next refusal can only
  // come from the directory.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // Nor a file in a directory others may write.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  EXPECT_FALSE(SdrCacheLoad(path, key, Info(), &records));
  EXPECT_FALSE(SdrCacheStore(path, key, Info(), kRecords));
  ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);

  // A link in the file's place is neither followed nor replaced.
  const std::string target = scratch.File("target");
  scratch.Write("target", "keep");
  // The stored file has to go first, because symlink fails when the name already exists.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  EXPECT_FALSE(SdrCacheLoad(path, key, Info(), &records));
  EXPECT_FALSE(SdrCacheStore(path, key, Info(), kRecords));
  EXPECT_EQ(scratch.Read("target"), "keep");

  // A cache directory that cannot be made: nothing written, no failure beyond.
  scratch.Write("file", "");
  EXPECT_FALSE(SdrCacheStore(SdrCachePath(scratch.File("file"), kBmc), key, Info(), kRecords));
}

// The load through the simulated BMC: the second load reads no record, a
// changed or damaged cache is read again and replaced.
class SdrCacheLoadTest : public ::testing::Test {
 protected:
  // The cache directory lies in this fixture's scratch directory and the framework builds a new
  // fixture for each test, so the first load of a test finds no cache.
  void SetUp() override {
    sel_test::InstallShippedStrings();
    layout_.widths = {4, 19, 50, 146, 27};
    options_.cacheDirectory = scratch_.File("kestrix");
  }
  void TearDown() override {
    if (machine_) machine_->Uninstall();
    ProgramStringsFree();
  }
  // Loads from a machine; returns the Get SDR requests the load sent.
  size_t Load(const std::string& machineText) {
    // Each load gets a machine of its own, so the requests counted below belong to that load
    // alone. What carries over from one load to the next is the cache directory and log_.
    if (machine_) machine_->Uninstall();
    std::string error;
    machine_ = SimMachineFromText(machineText, &error);
    // The method returns a count, so only the EXPECT forms can be used here: a failing ASSERT
    // returns without a value and needs a void function.
    EXPECT_TRUE(machine_) << error;
    machine_->Install();
    Bmc bmc;
    EXPECT_EQ(BmcSelectInterface(bmc), TransportResult::Ok);
    BmcSelSource source(bmc, options_);
    Decoder decoder(true);
    EXPECT_EQ(LoadSelText(source, decoder, layout_, &log_, LoadProgress()), kOk);
    size_t n = 0;
    // The second byte of a request is its command. The size is tested first so that a shorter
    // request is not read past its end.
    for (const auto& f : machine_->bmc().Requests()) n += f.size() >= 2 && f[1] == kCmdGetSdr;
    return n;
  }
  std::string Sensor() const { return NarrowFromWide(log_.rows.at(0).cells[2].c_str()); }

  ScratchDir scratch_;
  SdrOptions options_;
  TableLayout layout_;
  SelLog log_;
  std::unique_ptr<SimMachine> machine_;
};

// An event of sensor 30h whose last two bytes are the raw reading 5Ch and the raw threshold 55h.
// The record below converts with M 1 and B 0, so they show as 92 and 85 degrees C.
const std::string kSel = "sel 01 00 02 00 CA 9A 3B 20 00 04 01 30 01 59 5C 55\n";
const std::string kSdr =
    "sdr 01 00 51 01 34 20 00 30 03 01 7F 68 01 01 95 7A 95 7A 3F 3F 00 01 00 00 01 00 00 00 00 00 07 00 00 00 FF "
    "00 5F 55 50 00 00 00 02 02 00 00 00 C9 43 50 55 31 20 54 65 6D 70\n";

TEST_F(SdrCacheLoadTest, SecondLoadComesFromTheCache) {
  EXPECT_EQ(Load(kSel + kSdr), 1u);
  EXPECT_FALSE(log_.sensorsFromCache);
  EXPECT_EQ(Load(kSel + kSdr), 0u);
  EXPECT_TRUE(log_.sensorsFromCache);
  EXPECT_EQ(Sensor(), "Temperature #0x30 CPU1 Temp");
  EXPECT_EQ(NarrowFromWide(log_.rows[0].reading.c_str()), "92 degrees C");
  EXPECT_EQ(NarrowFromWide(log_.rows[0].threshold.c_str()), "85 degrees C");
  EXPECT_EQ(NarrowFromWide(log_.rows[0].cells[3].c_str()),
            "Upper Critical going high, reading 92 degrees C, threshold 85 degrees C - Asserted");

  // Another name in the repository: a new addition time, read again.
  std::string renamed = kSdr;
  // Both strings are 11 characters long, so only the digit in the name changes and the record
  // keeps the length its header gives.
  renamed.replace(renamed.find("43 50 55 31"), 11, "43 50 55 32");
  EXPECT_EQ(Load(kSel + renamed), 1u);
  EXPECT_EQ(Sensor(), "Temperature #0x30 CPU2 Temp");

  // A damaged file is read around and replaced.
  const std::string dir = scratch_.File("kestrix");
  for (const auto& name : ScratchDirNames(dir)) {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << "KXSDRC1\ngarbage";
  }
  EXPECT_EQ(Load(kSel + renamed), 1u);
  // No request this time, which proves that the load before wrote a good file over the garbage.
  EXPECT_EQ(Load(kSel + renamed), 0u);

  // No cache at all: still names.
  options_.cacheDirectory = scratch_.File("not/there/at/all");
  ASSERT_EQ(::mkdir(scratch_.File("not").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(scratch_.File("not").c_str(), 0500), 0);
  options_.useCache = false;
  // The names have to come from the BMC again, at the cost of one request.
  EXPECT_EQ(Load(kSel + renamed), 1u);
  EXPECT_EQ(Sensor(), "Temperature #0x30 CPU2 Temp");
}

TEST_F(SdrCacheLoadTest, WithoutSensorsTheSelLoadsAsWithout) {
  struct Case {
    const char* what;
    std::string machine;
    const char* note;
  } cases[] = {
      {"no SDR", kSel, "Sensor names are not available: the BMC's sensor data repository is empty."},
      {"refused", kSel + kSdr + "fault cc 20 C1\n",
       "Sensor names are not available: the BMC answered command 20h with completion code C1h."},
      {"short answers", kSel + kSdr + "fault short 23\n",
       // The whole record comes short, and so does its header read in pieces.
       "Sensor names are not available: the BMC answered command 23h with 6 data bytes that do not fit."},
  };
  for (const Case& c : cases) {
    // Load itself expects kOk, so each of these failures must leave the SEL load successful. None
    // of them leaves a usable cache for the next case either.
    Load(c.machine);
    EXPECT_EQ(NarrowFromWide(log_.sensorNote.c_str()), c.note) << c.what;
    EXPECT_EQ(Sensor(), "Temperature #0x30") << c.what;
    EXPECT_TRUE(log_.rows[0].reading.empty()) << c.what;
  }
  options_.read = false;  // /nosdr: not one SDR command, and nothing said
  Load(kSel + kSdr);
  // The case before left a note in the same log_, so this also shows that a load clears the old
  // one.
  EXPECT_TRUE(log_.sensorNote.empty());
  EXPECT_EQ(Sensor(), "Temperature #0x30");
  // The upper six bits of the first byte are the network function. SEL commands share the storage
  // function 0Ah with the SDR ones, so the command range 20h to 23h is needed to tell them apart.
  for (const auto& f : machine_->bmc().Requests()) EXPECT_FALSE(f.size() >= 2 && f[1] >= 0x20 && f[1] <= 0x23 && (f[0] >> 2) == 0x0A);
}

}  // namespace
