/*
 * Checks the KCS handshake at the level of single port accesses: presence, sending, receiving,
 * error exit, time limits and the pause after Send Message. The ports are constant values, a KCS
 * model with a chosen answer, or the simulated machine, often behind a recorder. Ports and clock
 * are global, so a test installs both before it drives the Kcs object, and SendRequest has to
 * succeed before ReceiveResponse or Read has an answer to fetch. Time is virtual, so a ten-second
 * limit costs no real waiting.
 */
#include "ipmi/kcs.h"

#include <gtest/gtest.h>

#include <map>

#include "../../programs/kcs_min_exchange.h"
#include "ipmi/delay.h"
#include "ipmi/sel_commands.h"
#include "sim_fixture.h"

namespace {

constexpr uint16_t kData = 0xCA2;
// One address with two roles: reading it gives the status, writing it gives a command.
constexpr uint16_t kCmd = 0xCA3;

// Ports that always read the same values.
class FixedPorts : public PortIo {
 public:
  explicit FixedPorts(std::map<uint16_t, uint8_t> values) : values_(std::move(values)) {}
  uint8_t In8(uint16_t port) override {
    auto it = values_.find(port);
    // A port without an entry reads FFh, as an address with no device behind it does.
    return it == values_.end() ? 0xFF : it->second;
  }
  // Writes are only recorded and never change what In8 returns, so a BMC state set here lasts for
  // the whole test.
  void Out8(uint16_t port, uint8_t value) override { writes.push_back({port, value}); }
  uint32_t In32(uint16_t) override { return 0xFFFFFFFF; }
  void Out32(uint16_t, uint32_t) override {}
  std::vector<PortWrite> writes;

 private:
  std::map<uint16_t, uint8_t> values_;
};

// A KCS BMC whose answers the test chooses; `sabotageAck` turns the host's
// n-th READ acknowledgement into an illegal byte, `stuckAfterWrites` stops
// the BMC taking bytes after that many writes.
class KcsDevice : public PortIo {
 public:
  explicit KcsDevice(std::vector<uint8_t> answer)
      : kcs([answer](const uint8_t*, size_t) { return answer; }, false) {}
  uint8_t In8(uint16_t port) override {
    if (port == kData) return kcs.ReadData();
    if (port == kCmd) return kcs.ReadStatus();
    return 0xFF;
  }
  void Out8(uint16_t port, uint8_t value) override {
    writes.push_back({port, value});
    // The current write is already counted here, so with a limit of 1 the first write gets through
    // and the second finds the BMC stuck.
    if (stuckAfterWrites >= 0 && static_cast<int>(writes.size()) > stuckAfterWrites) kcs.SetStuck(true);
    if (port == kData) {
      // The count starts at 1, so a value of 4 spoils the fourth acknowledgement and -1 spoils
      // none. The write was logged above with its original value, so the log shows 68h even for
      // the spoiled one.
      if (value == kKcsReadByte && ++acks == sabotageAck) value = 0x55;
      kcs.WriteData(value);
    } else if (port == kCmd) {
      kcs.WriteCommand(value);
    }
  }
  uint32_t In32(uint16_t) override { return 0xFFFFFFFF; }
  void Out32(uint16_t, uint32_t) override {}

  SimKcs kcs;
  std::vector<PortWrite> writes;
  int acks = 0;
  int sabotageAck = -1;
  int stuckAfterWrites = -1;
};

IpmiRequest GetDeviceId() {
  IpmiRequest r{};
  r.rsAddr = 0x20;
  r.netFn = 0x06;
  r.cmd = 0x01;
  return r;
}

class KcsTest : public SimTest {
 protected:
  // Each call starts a new clock, so the time limits checked later cover one case and not the ones
  // before it. The ports are not owned and must outlive their use.
  void Use(PortIo& ports) {
    clock_ = std::make_unique<VirtualClock>();
    SetSystemClock(clock_.get());
    SetPorts(&ports);
  }
  std::unique_ptr<VirtualClock> clock_;
  Kcs kcs;
};

TEST_F(KcsTest, PresenceNeedsOneOfTheTwoPortsBelowFF) {
  struct Case {
    uint8_t status, data;
    // Only FFh on both ports counts as absent; one port that reads FFh is not enough.
    bool present;
  } cases[] = {{0xFF, 0xFF, false}, {0xFF, 0x00, true}, {0x00, 0xFF, true}, {0x40, 0x12, true}};
  for (const Case& c : cases) {
    FixedPorts ports({{kCmd, c.status}, {kData, c.data}});
    Use(ports);
    EXPECT_EQ(Kcs::Present(), c.present) << std::hex << int(c.status) << " " << int(c.data);
  }
  // Another pair of ports: the status port is the one above the data port.
  FixedPorts other(std::map<uint16_t, uint8_t>{{0xCA9, 0x00}});
  Use(other);
  // CA8h itself has no entry and reads FFh, so the 00h at CA9h alone makes this pair present. The
  // default pair has no entry at all, hence the false below.
  EXPECT_TRUE(Kcs::Present(0xCA8));
  EXPECT_FALSE(Kcs::Present());
}

TEST_F(KcsTest, TwoByteFrameIsWriteStartFirstByteWriteEndLastByte) {
  Load("interface kcs\n");
  RecordingPorts rec(*machine);
  Use(rec);
  ASSERT_EQ(kcs.SendRequest(GetDeviceId()), TransportResult::Ok);
  // The frame is 06h << 2 = 18h and then 01h. WRITE_END (62h) has to precede the last byte,
  // because it tells the BMC that the next byte completes the request.
  const std::vector<PortWrite> expected{{kCmd, 0x61}, {kData, 0x18}, {kCmd, 0x62}, {kData, 0x01}};
  EXPECT_EQ(rec.WritesTo(kData, kCmd), expected);

  // Dropping the request's writes leaves only the acknowledgements for the check at the end: 3
  // header bytes plus 15 data bytes make 18.
  rec.writes.clear();
  IpmiResponse response{};
  ASSERT_EQ(kcs.ReceiveResponse(response), TransportResult::Ok);
  EXPECT_EQ(response.netFn, 0x07);
  EXPECT_EQ(response.cmd, 0x01);
  EXPECT_EQ(response.completionCode, 0);
  EXPECT_EQ(response.dataLength, 15u);
  // One READ acknowledgement for each of the 18 frame bytes.
  EXPECT_EQ(rec.writes, std::vector<PortWrite>(18, PortWrite{kData, 0x68}));
}

// A response needs netFn, command and completion code, so the data length is the frame length
// minus 3: a frame of 4 bytes gives 1. Anything shorter than 3 bytes, or too long for the buffer,
// is an error that must not write to the caller's response.
TEST_F(KcsTest, ResponseFrameLengths) {
  std::vector<uint8_t> long70(70, 0x11);
  struct Case {
    std::vector<uint8_t> frame;
    TransportResult result;
    uint32_t dataLength;  // 99: the response must stay untouched
  } cases[] = {
      {{0x1C, 0x01, 0x00}, TransportResult::Ok, 0},    {{0x1C, 0x01, 0xC1, 0xAB}, TransportResult::Ok, 1},
      {{0x1C, 0x01}, TransportResult::KcsShortFrame, 99}, {{}, TransportResult::KcsShortFrame, 99},
      {long70, TransportResult::KcsOverflow, 99},
  };
  for (const Case& c : cases) {
    KcsDevice device(c.frame);
    Use(device);
    ASSERT_EQ(kcs.SendRequest(GetDeviceId()), TransportResult::Ok);
    IpmiResponse response{};
    // Marker values that no good answer in the table would produce, so a partial write on failure
    // shows up.
    response.dataLength = 99;
    response.cmd = 0x77;
    EXPECT_EQ(kcs.ReceiveResponse(response), c.result) << c.frame.size();
    EXPECT_EQ(response.dataLength, c.dataLength) << c.frame.size();
    if (c.dataLength == 99) {
      EXPECT_EQ(response.cmd, 0x77);
    }
  }
}

// A frame that fills the buffer exactly fits; a longer one is read out to
// its end (the BMC is idle again for the next request) and reported as too
// long, with the buffer full.
TEST_F(KcsTest, ReadCountsToCapacityAndReadsOutALongerAnswer) {
  // The exact fit, the smallest overflow, and a length that an eight-bit counter could not hold.
  for (size_t length : {64u, 65u, 300u}) {
    KcsDevice device(std::vector<uint8_t>(length, 0x22));
    Use(device);
    ASSERT_EQ(kcs.SendRequest(GetDeviceId()), TransportResult::Ok);
    uint8_t buffer[64];
    size_t count = 0;
    EXPECT_EQ(kcs.Read(buffer, sizeof buffer, &count),
              length == 64 ? TransportResult::Ok : TransportResult::KcsOverflow)
        << length;
    EXPECT_EQ(count, 64u) << length;
    EXPECT_EQ(device.kcs.ReadStatus() & kKcsStateMask, kKcsStateIdle) << length;
  }
}

TEST_F(KcsTest, WrongStateInReadPhaseAbortsAndKeepsTheBytesSoFar) {
  KcsDevice device({0x1C, 0x01, 0x00, 0xAA, 0xBB, 0xCC});
  // The fourth byte, AAh, is stored before its acknowledgement goes wrong. Four bytes minus the 3
  // header bytes leave one data byte, which is enough for an Ok result.
  device.sabotageAck = 4;  // the BMC goes to ERROR after the fourth byte
  Use(device);
  ASSERT_EQ(kcs.SendRequest(GetDeviceId()), TransportResult::Ok);
  IpmiResponse response{};
  EXPECT_EQ(kcs.ReceiveResponse(response), TransportResult::Ok);
  EXPECT_EQ(response.dataLength, 1u);
  EXPECT_EQ(response.data[0], 0xAA);
  // 60h is the GET_STATUS/ABORT command, so finding it proves that the error exit ran.
  EXPECT_NE(std::find(device.writes.begin(), device.writes.end(), PortWrite{kCmd, 0x60}),
            device.writes.end());
  EXPECT_LT(clock_->Milliseconds(), 100u) << "no wait may time out";
}

TEST_F(KcsTest, ErrorExitGivesUpAfterFiveAttempts) {
  // The status holds the ERROR state through every attempt, so only the attempt limit can end the
  // loop.
  FixedPorts ports({{kCmd, kKcsStateError}, {kData, 0x00}});
  Use(ports);
  EXPECT_EQ(kcs.ErrorExit(), TransportResult::KcsWrongState);
  EXPECT_EQ(std::count(ports.writes.begin(), ports.writes.end(), PortWrite{kCmd, 0x60}), 5);
}

TEST_F(KcsTest, ErrorExitOnAnIdleBmc) {
  Load("interface kcs\n");
  RecordingPorts rec(*machine);
  Use(rec);
  EXPECT_EQ(kcs.ErrorExit(), TransportResult::Ok);
  // After the abort comes a 00h data byte, then one READ acknowledgement for the status byte the
  // BMC returns. The whole log is compared, so a write to another port would fail too.
  const std::vector<PortWrite> expected{{kCmd, 0x60}, {kData, 0x00}, {kData, 0x68}};
  EXPECT_EQ(rec.writes, expected);
}

TEST_F(KcsTest, StuckBmcTimesOutAfterTenSeconds) {
  struct Case {
    int stuckAfterWrites;  // 0: never takes a byte
    bool inRead;
    // The request takes four writes: 61h, 18h, 62h, 01h. Limits 1 and 2 block the second and
    // third, so SendRequest itself times out. Limit 3 blocks the last byte, which is noticed only
    // when the answer is awaited, and limit 4 blocks the first READ acknowledgement.
    TransportResult result;
  } cases[] = {{0, false, TransportResult::KcsInputFull},
               {1, false, TransportResult::KcsTimeout},
               {2, false, TransportResult::KcsTimeout},
               {3, true, TransportResult::KcsTimeout},
               {4, true, TransportResult::KcsTimeout}};
  for (const Case& c : cases) {
    KcsDevice device({0x1C, 0x01, 0x00});
    device.stuckAfterWrites = c.stuckAfterWrites;
    // Out8 would set the stuck state only at the first write; here the BMC has to be stuck before
    // the host writes anything.
    if (c.stuckAfterWrites == 0) device.kcs.SetStuck(true);
    Use(device);
    IpmiResponse response{};
    TransportResult r = kcs.SendRequest(GetDeviceId());
    if (c.inRead) {
      ASSERT_EQ(r, TransportResult::Ok);
      r = kcs.ReceiveResponse(response);
    }
    EXPECT_EQ(r, c.result) << c.stuckAfterWrites;
    EXPECT_GE(clock_->Milliseconds(), kKcsTimeoutMs);
    // The small margin leaves no room for a second full wait after the one that timed out.
    EXPECT_LE(clock_->Milliseconds(), kKcsTimeoutMs + 10);
  }
}

TEST_F(KcsTest, SendMessageAnswerIsFollowedBy150Milliseconds) {
  Load("interface kcs\n");
  VirtualClock stopped(0);  // only port 0x61 can end the pause
  SetSystemClock(&stopped);
  SetPorts(machine.get());

  IpmiRequest send{};
  send.rsAddr = 0x20;
  send.netFn = 0x06;
  send.cmd = 0x34;
  const uint8_t bytes[] = {0x00, 0x2C, 0x18, 0xBC, 0x20, 0x06, 0x01, 0xD9};
  std::copy(std::begin(bytes), std::end(bytes), send.data);
  send.dataLength = sizeof bytes;
  // Get Device ID goes first as the counterexample: it must not read the refresh port at all.
  for (const IpmiRequest& request : {GetDeviceId(), send}) {
    const uint64_t before = machine->refreshReads();
    ASSERT_EQ(kcs.SendRequest(request), TransportResult::Ok);
    IpmiResponse response{};
    ASSERT_EQ(kcs.ReceiveResponse(response), TransportResult::Ok);
    const uint64_t reads = machine->refreshReads() - before;
    if (request.cmd == 0x34) {
      EXPECT_EQ(response.completionCode, 0);
      // The pause counts 66 toggles of the refresh bit per millisecond, so 150 ms take 9900 reads;
      // one more is allowed for the read that gets the starting level.
      EXPECT_GE(reads, 150u * 66u);
      EXPECT_LE(reads, 150u * 66u + 1);
    } else {
      EXPECT_EQ(reads, 0u);
    }
  }
}

TEST(DelayMs, EndsByToggleCountOrByClock) {
  VirtualClock clock(1);
  SetSystemClock(&clock);
  // With the toggle count stuck at zero, only the clock can end the delay.
  FixedPorts frozen({{kRefreshPort, 0x00}});  // never toggles
  SetPorts(&frozen);
  DelayMs(0);
  EXPECT_EQ(clock.Milliseconds(), 0u);
  DelayMs(100);
  EXPECT_GE(clock.Milliseconds(), 100u);
  EXPECT_LE(clock.Milliseconds(), 101u);
  // Both objects are locals and this test has no fixture to clean up, so the global pointers must
  // be cleared before they go out of scope.
  SetPorts(nullptr);
  SetSystemClock(nullptr);
}

// Every register access a whole Get SEL Info or Get SEL Entry costs kestrix
// (command layer, interface, handshake) against the minimal reader's
// exchange for the same frame on the same simulated BMC: no extra status
// read, no extra poll.
TEST_F(KcsTest, PortAccessesPerSelCommandEqualTheMinimalReaders) {
  Load("interface kcs\n" + Records(3));
  RecordingPorts counted(*machine);
  Use(counted);
  // Selecting before the first reset keeps the selection's own port accesses out of both counts.
  ASSERT_EQ(Select(), TransportResult::Ok);
  auto accesses = [&] { return counted.reads + static_cast<long>(counted.writes.size()); };
  auto reset = [&] {
    counted.reads = 0;
    counted.writes.clear();
  };
  struct Case {
    const char* what;
    // For Get SEL Entry the bytes after the command are reservation 0, the record id low byte
    // first, offset 0, and FFh for the whole record. Id 0000h asks for the first entry.
    std::vector<uint8_t> frame;  // the minimal reader's request
    uint16_t recordId;           // for Get SEL Entry
  } cases[] = {
      {"Get SEL Info", {0x0A << 2, 0x40}, 0},
      {"Get SEL Entry, first", {0x0A << 2, 0x43, 0, 0, 0x00, 0x00, 0, 0xFF}, 0x0000},
      {"Get SEL Entry, by id", {0x0A << 2, 0x43, 0, 0, 0x02, 0x00, 0, 0xFF}, 0x0002},
      {"Get SEL Entry, last", {0x0A << 2, 0x43, 0, 0, 0x03, 0x00, 0, 0xFF}, 0x0003},
  };
  for (const Case& c : cases) {
    reset();
    uint8_t answer[64];
    const int length = kcs_min::Exchange(counted, c.frame.data(), static_cast<int>(c.frame.size()), answer,
                                         static_cast<int>(sizeof answer));
    // More than 3 bytes means data came back after the completion code; comparing against a failed
    // or empty exchange would prove nothing.
    ASSERT_GT(length, 3) << c.what;
    const long minimal = accesses();

    // Without this second reset the minimal reader's accesses would be added to those of the
    // command layer.
    reset();
    if (c.frame[1] == 0x40) {
      SelInfo info{};
      ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok) << c.what;
    } else {
      uint16_t next = 0;
      SelRecord record{};
      ASSERT_EQ(SelReadEntry(bmc, c.recordId, &next, &record), SelResult::Ok) << c.what;
    }
    EXPECT_EQ(accesses(), minimal) << c.what;
    // Equal counts mean something only if both sides sent the same bytes, so the last frame the
    // BMC received is compared as well.
    EXPECT_EQ(machine->bmc().Requests().back(), SimFrame(c.frame.begin(), c.frame.end())) << c.what;
  }
}

}  // namespace
