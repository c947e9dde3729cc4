/*
 * Runs interface selection, the transact path and the IPMB bridge against a simulated BMC whose
 * interface and faults come from a short script text. Load sets up the machine, BmcSelectInterface
 * fills the global state that Bmc() returns, and each test selects before it calls IpmiTransact.
 * The bridge tests read the simulator's request log to see which Send Message (34h) and Get
 * Message (33h) frames went out.
 */
#include "ipmi/ipmi_transact.h"

#include <gtest/gtest.h>

#include "ipmi/ipmb_bridge.h"
#include "ipmi/sel_commands.h"
#include "sim_fixture.h"

namespace {

IpmiRequest Request(uint8_t rsAddr, uint8_t netFn, uint8_t cmd) {
  IpmiRequest r{};
  r.rsAddr = rsAddr;
  r.netFn = netFn;
  r.cmd = cmd;
  return r;
}

using SelectionTest = SimTest;

TEST_F(SelectionTest, IpmiVersionFromGetDeviceId) {
  // The low digit of the version byte is the major version: 51h is IPMI 1.5 and gives 1, 02h is
  // 2.0 and gives 2, 20h gives 0.
  struct Case {
    const char* version;
    uint8_t expected;
  } cases[] = {{"51", 1}, {"02", 2}, {"20", 0}};
  for (const Case& c : cases) {
    // A selection is remembered, so without the reset the second and third case would still see
    // the first one's version.
    BmcReset();
    Load(std::string("ipmi-version ") + c.version + "\n");
    EXPECT_EQ(BmcSelectInterface(), kOk);
    EXPECT_EQ(Bmc().interfaceKind, kInterfaceKcs);
    EXPECT_EQ(Bmc().ipmiVersion, c.expected) << c.version;
  }
}

TEST_F(SelectionTest, SecondSelectionDoesNoIo) {
  Load("interface kcs\n");
  ASSERT_EQ(BmcSelectInterface(), kOk);
  // The recorder goes in after the first selection, so its counters hold the second one alone.
  RecordingPorts rec(*machine);
  SetPorts(&rec);
  EXPECT_EQ(BmcSelectInterface(), kOk);
  EXPECT_EQ(rec.reads, 0);
  EXPECT_TRUE(rec.writes.empty());
}

TEST_F(SelectionTest, NoInterfaceFailsEveryLaterRequestAtOnce) {
  Load("interface none\n");
  EXPECT_EQ(BmcSelectInterface(), kErrNoInterface);
  EXPECT_EQ(Bmc().interfaceKind, kInterfaceNone);
  // An unchanged clock shows that neither call below waits for a BMC that is not there.
  const uint64_t before = Now();
  IpmiResponse response{};
  SelInfo info{};
  EXPECT_EQ(SelReadInfo(&info, response), kErrSelInfo);
  EXPECT_EQ(IpmiTransact(Request(0x20, 0x06, 0x01), response), kErrNoInterface);
  EXPECT_EQ(Now(), before);
}

TEST_F(SelectionTest, StuckKcsStaysSelectedWithItsOwnResult) {
  Load("fault stuck\n");
  EXPECT_EQ(BmcSelectInterface(), 1);
  EXPECT_EQ(Bmc().interfaceKind, kInterfaceKcs);
  EXPECT_EQ(Bmc().ipmiVersion, 0);
}

TEST_F(SelectionTest, AnswerForAnotherCommandPrintsTheConsoleLine) {
  Load("fault wrong-cmd 40 43\n");
  ASSERT_EQ(BmcSelectInterface(), kOk);
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x20, 0x0A, 0x40), response), kErrWrongCommand);
  EXPECT_EQ(out.text, "s CMD:40 != r CMD:43 \n");
  // The mismatching answer is still handed to the caller along with the error.
  EXPECT_EQ(response.cmd, 0x43);
}

TEST_F(SelectionTest, CompletionCodeIsNoErrorAtThisLevel) {
  Load("fault cc 40 C1\n");
  ASSERT_EQ(BmcSelectInterface(), kOk);
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x20, 0x0A, 0x40), response), kOk);
  EXPECT_EQ(response.completionCode, 0xC1);
  EXPECT_EQ(response.dataLength, 0u);
}

class BridgeTest : public SimTest {
 protected:
  void SetUp() override { SimTest::SetUp(); }
  void Start(const std::string& text = "") {
    Load("interface kcs\n" + text);
    ASSERT_EQ(BmcSelectInterface(), kOk);
  }
  // Byte 1 of a logged frame is the command, after the netFn/LUN byte. Filtering by it keeps the
  // selection's own requests out of the counts.
  std::vector<SimFrame> RequestsFor(uint8_t cmd) {
    std::vector<SimFrame> out;
    for (const SimFrame& f : machine->bmc().Requests())
      if (f.size() >= 2 && f[1] == cmd) out.push_back(f);
    return out;
  }
};

TEST_F(BridgeTest, GetDeviceIdOfTheSatellite) {
  Start();
  IpmiResponse response{};
  ASSERT_EQ(IpmiTransact(Request(0x2C, 0x06, 0x01), response), kOk);
  const auto sends = RequestsFor(0x34);
  ASSERT_EQ(sends.size(), 1u);
  // The outer header and channel 0 come first, then the IPMB message. Its header checksum is 100h
  // - (2Ch + 18h) = BCh, 06h is sequence 1 shifted left by 2 plus LUN 2, and the last checksum is
  // 100h - (20h + 06h + 01h) = D9h.
  const SimFrame expected{0x18, 0x34, 0x00, 0x2C, 0x18, 0xBC, 0x20, 0x06, 0x01, 0xD9};
  EXPECT_EQ(sends[0], expected);
  EXPECT_EQ(RequestsFor(0x33).size(), 1u);
  EXPECT_EQ(response.rsAddr, 0x2C);
  EXPECT_EQ(response.netFn, 0x07);
  EXPECT_EQ(response.cmd, 0x01);
  EXPECT_EQ(response.completionCode, 0);
  EXPECT_EQ(response.dataLength, 15u);
  EXPECT_EQ(response.data[0], 0x2C);
  EXPECT_EQ(Bmc().ipmbSequence, 2);
}

TEST_F(BridgeTest, SequenceWrapsFrom63To1) {
  Start();
  Bmc().ipmbSequence = 63;
  IpmiResponse response{};
  ASSERT_EQ(IpmiTransact(Request(0x2C, 0x06, 0x01), response), kOk);
  // Sequence 63 is the largest that fits six bits, giving FEh here; the next one is 1, so 0 is
  // skipped.
  EXPECT_EQ(RequestsFor(0x34)[0][7], (63 << 2) | 2);
  EXPECT_EQ(Bmc().ipmbSequence, 1);
}

TEST_F(BridgeTest, ThreeNaksAreRefused) {
  Start();
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x30, 0x06, 0x01), response), kErrBridgeRefused);
  EXPECT_EQ(RequestsFor(0x34).size(), 3u);
  EXPECT_TRUE(RequestsFor(0x33).empty());
  // The three attempts share one sequence number, as it moves only from 1 to 2.
  EXPECT_EQ(Bmc().ipmbSequence, 2);
}

TEST_F(BridgeTest, OtherSendMessageCompletionCodeEndsWithItsAnswer) {
  Start("fault cc 34 C0\n");
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x2C, 0x06, 0x01), response), kOk);
  EXPECT_EQ(response.cmd, 0x34);
  EXPECT_EQ(response.completionCode, 0xC0);
  // Unlike a NAK, this completion code is not retried, and no Get Message follows.
  EXPECT_EQ(RequestsFor(0x34).size(), 1u);
  EXPECT_TRUE(RequestsFor(0x33).empty());
}

TEST_F(BridgeTest, GetMessageForAnotherCommandLeavesTheSendMessageAnswer) {
  Start();
  // Three stale messages for command 02h wait ahead of the real answer.
  const std::vector<uint8_t> stale{0x00, 0x1C, 0xC4, 0x2C, 0x06, 0x02, 0x00, 0xCC};
  // Each stale message has valid checksums and sequence 1, the one this request uses, so only the
  // command byte tells it from the real answer. Three of them use up the three Get Message
  // attempts, and the real answer is not reached.
  for (int i = 0; i < 3; ++i) machine->bmc().QueueMessage(stale);
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x2C, 0x06, 0x01), response), kOk);
  EXPECT_EQ(RequestsFor(0x33).size(), 3u);
  EXPECT_EQ(response.cmd, 0x34);
  EXPECT_EQ(response.dataLength, 0u);
  EXPECT_EQ(response.rsAddr, 0x20);
}

TEST_F(BridgeTest, EmptyReceiveQueueIsNoAnswer) {
  // Completion code 80h of Get Message means that no message is waiting.
  Start("fault cc 33 80\n");
  IpmiResponse response{};
  EXPECT_EQ(IpmiTransact(Request(0x2C, 0x06, 0x01), response), kOk);
  EXPECT_EQ(RequestsFor(0x33).size(), 3u);
  EXPECT_EQ(response.cmd, 0x34);
}

TEST(IpmbChecksum, SumsToZero) {
  const uint8_t run[] = {0x2C, 0x18};
  EXPECT_EQ(IpmbChecksum(run, 2), 0xBC);
  EXPECT_EQ(IpmbChecksum(run, 0), 0x00);
}

}  // namespace
