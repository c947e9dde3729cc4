/*
 * Checks how a request travels through Bmc and what the caller gets back. A request for address
 * 20h goes straight to the interface; one for another address is wrapped in a Send Message
 * command, and its answer is fetched with Get Message, each tried up to three times. The first
 * tests run against the simulated machine and show the frames that reach it. Later ones script
 * every reply through FakeInterface to reach each outcome. The last tests pin the error numbers
 * and the checksum arithmetic.
 */
#include "ipmi/bmc.h"

#include <gtest/gtest.h>

#include <utility>

#include "fake_interface.h"
#include "ipmi/interface_select.h"
#include "ipmi/ipmb_bridge.h"
#include "ipmi/sel_commands.h"
#include "sim_fixture.h"

namespace {

// Starts from zeros, so LUN, data and data length are 0 unless a test sets them afterwards.
IpmiRequest Request(uint8_t rsAddr, uint8_t netFn, uint8_t cmd) {
  IpmiRequest r{};
  r.rsAddr = rsAddr;
  r.netFn = netFn;
  r.cmd = cmd;
  return r;
}

using SelectionTest = SimTest;

TEST_F(SelectionTest, IpmiVersionFromGetDeviceId) {
  struct Case {
    const char* version;
    // The expected version is the low digit of the byte: 51h gives 1 and 02h gives 2. 20h has a
    // low digit of 0, so the version is 0, yet the selection itself still succeeds.
    uint8_t expected;
  } cases[] = {{"51", 1}, {"02", 2}, {"20", 0}};
  for (const Case& c : cases) {
    Load(std::string("ipmi-version ") + c.version + "\n");
    EXPECT_EQ(Select(), TransportResult::Ok);
    EXPECT_EQ(bmc.Kind(), InterfaceKind::Kcs);
    EXPECT_EQ(bmc.IpmiVersion(), c.expected) << c.version;
  }
}

TEST_F(SelectionTest, SecondSelectionDoesNoIo) {
  Load("interface kcs\n");
  ASSERT_EQ(Select(), TransportResult::Ok);
  // The recorder goes in after the first selection, so it counts only the accesses of the second,
  // and there must be none.
  RecordingPorts rec(*machine);
  SetPorts(&rec);
  EXPECT_EQ(BmcSelectInterface(bmc), TransportResult::Ok);
  EXPECT_EQ(rec.reads, 0);
  EXPECT_TRUE(rec.writes.empty());
}

TEST_F(SelectionTest, NoInterfaceFailsEveryLaterRequestAtOnce) {
  Load("interface none\n");
  EXPECT_EQ(Select(), TransportResult::NoInterface);
  EXPECT_EQ(bmc.Kind(), InterfaceKind::None);
  // The clock has to read the same after both requests: without an interface nothing may wait or
  // retry.
  const uint64_t before = Now();
  IpmiResponse response{};
  SelInfo info{};
  EXPECT_EQ(SelReadInfo(bmc, &info), SelResult::InfoFailed);
  EXPECT_EQ(bmc.Transact(Request(0x20, 0x06, 0x01), response), TransportResult::NoInterface);
  EXPECT_EQ(Now(), before);
}

// An interface that is found but does not respond is kept, so the caller sees the specific KCS
// result rather than NoInterface. The version stays 0 because it comes from an answer that never
// arrived.
TEST_F(SelectionTest, StuckKcsStaysSelectedWithItsOwnResult) {
  Load("fault stuck\n");
  EXPECT_EQ(Select(), TransportResult::KcsInputFull);
  EXPECT_EQ(bmc.Kind(), InterfaceKind::Kcs);
  EXPECT_EQ(bmc.IpmiVersion(), 0);
}

TEST_F(SelectionTest, AnswerForAnotherCommandGoesToTheSinkNotTheConsole) {
  Load("fault wrong-cmd 40 43\n");
  ASSERT_EQ(Select(), TransportResult::Ok);
  std::vector<std::pair<int, int>> told;
  bmc.SetCommandMismatchSink([&](uint8_t sent, uint8_t received) { told.emplace_back(sent, received); });
  IpmiResponse response{};
  EXPECT_EQ(bmc.Transact(Request(0x20, 0x0A, 0x40), response), TransportResult::WrongCommand);
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0x40, 0x43}}));
  EXPECT_EQ(out.text, "") << "the transport layer prints nothing";
  // The response is filled in even on a mismatch and shows the command that was received.
  EXPECT_EQ(response.cmd, 0x43);

  // An empty sink has to be accepted: the mismatch is then reported by the result alone.
  bmc.SetCommandMismatchSink(nullptr);
  EXPECT_EQ(bmc.Transact(Request(0x20, 0x0A, 0x40), response), TransportResult::WrongCommand);
}

// Ok means only that an answer to this command arrived. Callers have to look at the completion
// code themselves.
TEST_F(SelectionTest, CompletionCodeIsNoErrorAtThisLevel) {
  Load("fault cc 40 C1\n");
  ASSERT_EQ(Select(), TransportResult::Ok);
  IpmiResponse response{};
  EXPECT_EQ(bmc.Transact(Request(0x20, 0x0A, 0x40), response), TransportResult::Ok);
  EXPECT_EQ(response.completionCode, 0xC1);
  EXPECT_EQ(response.dataLength, 0u);
}

class BridgeTest : public SimTest {
 protected:
  // ASSERT leaves only this helper when it fails. The test is marked as failed but still goes on.
  void Start(const std::string& text = "") {
    Load("interface kcs\n" + text);
    ASSERT_EQ(Select(), TransportResult::Ok);
  }
  // In a request frame byte 0 holds network function and LUN, and byte 1 the command. Only the
  // command is compared, and shorter frames are passed over.
  std::vector<SimFrame> RequestsFor(uint8_t cmd) {
    std::vector<SimFrame> found;
    for (const SimFrame& f : machine->bmc().Requests())
      if (f.size() >= 2 && f[1] == cmd) found.push_back(f);
    return found;
  }
};

TEST_F(BridgeTest, GetDeviceIdOfTheSatellite) {
  Start();
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::Ok);
  const auto sends = RequestsFor(0x34);
  ASSERT_EQ(sends.size(), 1u);
  // After function, command and channel comes the wrapped message. BCh brings 2Ch + 18h to 100h,
  // and D9h does the same for 20h + 06h + 01h. The 06h is sequence number 1 shifted left by two,
  // with 2 in the LUN bits.
  const SimFrame expected{0x18, 0x34, 0x00, 0x2C, 0x18, 0xBC, 0x20, 0x06, 0x01, 0xD9};
  EXPECT_EQ(sends[0], expected);
  EXPECT_EQ(RequestsFor(0x33).size(), 1u);
  EXPECT_EQ(response.rsAddr, 0x2C);
  EXPECT_EQ(response.netFn, 0x07);
  EXPECT_EQ(response.cmd, 0x01);
  EXPECT_EQ(response.completionCode, 0);
  EXPECT_EQ(response.dataLength, 15u);
  EXPECT_EQ(response.data[0], 0x2C);
  // Numbering starts at 1, so one bridged request leaves 2 as the next number.
  EXPECT_EQ(bmc.IpmbSequence(), 2);
}

TEST_F(BridgeTest, SequenceWrapsFrom63To1) {
  Start();
  bmc.SetIpmbSequence(63);
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::Ok);
  // Byte 7 of the frame carries the sequence number in its upper six bits: 63 gives FEh. Zero is
  // skipped on the wrap.
  EXPECT_EQ(RequestsFor(0x34)[0][7], (63 << 2) | 2);
  EXPECT_EQ(bmc.IpmbSequence(), 1);
}

TEST_F(BridgeTest, ThreeNaksAreRefused) {
  Start();
  IpmiResponse response{};
  // The simulator has nothing at 30h, so each Send Message is answered with a NAK. Three tries are
  // made, no answer is fetched, and together they use up a single sequence number.
  EXPECT_EQ(bmc.Transact(Request(0x30, 0x06, 0x01), response), TransportResult::BridgeRefused);
  EXPECT_EQ(RequestsFor(0x34).size(), 3u);
  EXPECT_TRUE(RequestsFor(0x33).empty());
  EXPECT_EQ(bmc.IpmbSequence(), 2);
}

// Only a NAK is worth another try. With any of these codes the bridge gives up after one Send
// Message and never asks for an answer.
TEST_F(BridgeTest, AnyOtherSendMessageErrorCodeIsRefusedAtOnce) {
  for (const char* cc : {"C0", "C1", "CC", "FF", "01"}) {
    Start(std::string("fault cc 34 ") + cc + "\n");
    IpmiResponse response{};
    EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::BridgeRefused) << cc;
    EXPECT_EQ(RequestsFor(0x34).size(), 1u) << cc;
    EXPECT_TRUE(RequestsFor(0x33).empty()) << cc;
  }
}

TEST_F(BridgeTest, GetMessageForAnotherCommandLeavesTheSendMessageAnswer) {
  Start();
  // Three stale messages for command 02h wait ahead of the real answer.
  const std::vector<uint8_t> stale{0x00, 0x1C, 0xC4, 0x2C, 0x06, 0x02, 0x00, 0xCC};
  // Three stale messages use up all three Get Message tries, so the real answer behind them is not
  // reached. The result is still Ok, and the caller learns from the command 34h in the response
  // that it holds the Send Message answer.
  for (int i = 0; i < 3; ++i) machine->bmc().QueueMessage(stale);
  IpmiResponse response{};
  EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::Ok);
  EXPECT_EQ(RequestsFor(0x33).size(), 3u);
  EXPECT_EQ(response.cmd, 0x34);
  EXPECT_EQ(response.dataLength, 0u);
  EXPECT_EQ(response.rsAddr, 0x20);
}

TEST_F(BridgeTest, GetMessageErrorCodeOnEveryAttemptFails) {
  // The second fault sends data along with the error code. The code has to count first, so that
  // data is not taken for a message.
  for (const char* fault : {"fault cc 33 80\n", "fault cc-with-data 33 C3\n"}) {
    Start(fault);
    IpmiResponse response{};
    EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::BridgeRefused) << fault;
    EXPECT_EQ(RequestsFor(0x33).size(), 3u) << fault;
  }
}

// The Bmc's own logic over a scripted interface.
class FakeBmcTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, which leaves the owner empty. The Bmc then owns the
  // fake, and the pointer is valid only until the next SetUp replaces that Bmc.
  void SetUp() override {
    auto owned = std::make_unique<FakeInterface>();
    fake = owned.get();
    bmc = Bmc(std::move(owned), 2);
  }
  // Counts everything since the last SetUp, so separate cases need a fresh fake.
  size_t Count(uint8_t cmd) const {
    size_t n = 0;
    for (const IpmiRequest& r : fake->requests) n += r.cmd == cmd;
    return n;
  }
  FakeInterface* fake = nullptr;
  Bmc bmc;
};

// A Get Message answer from the satellite at 2Ch for `cmd`, carrying `data`.
FakeInterface::Reply Message(uint8_t cmd, std::vector<uint8_t> data) {
  // The bytes are channel, function 07h, checksum, address, sequence with LUN, command and
  // completion code. The checksums are plain zeros and 05h always means sequence 1 with LUN 1,
  // whatever the request used. If the bridge began to compare these, this helper would have to
  // follow.
  std::vector<uint8_t> m{0x00, 0x1C, 0x00, 0x2C, 0x05, cmd, 0x00};
  m.insert(m.end(), data.begin(), data.end());
  m.push_back(0x00);
  return FakeInterface::Answer(kCmdGetMessage, 0x00, m);
}

TEST_F(FakeBmcTest, RequestForTheBmcGoesStraightThrough) {
  IpmiRequest request = Request(0x20, 0x0A, 0x40);
  request.data[0] = 0x5A;
  request.dataLength = 1;
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(request, response), TransportResult::Ok);
  ASSERT_EQ(fake->requests.size(), 1u);
  EXPECT_EQ(fake->requests[0].cmd, 0x40);
  EXPECT_EQ(fake->requests[0].data[0], 0x5A);
  EXPECT_EQ(bmc.IpmbSequence(), 1) << "only bridged requests take a sequence number";
  EXPECT_EQ(bmc.IpmiVersion(), 2);
}

// Whatever way a bridged request ends, its sequence number is used up exactly once, and retries
// repeat the same number.
TEST_F(FakeBmcTest, BridgeOutcomesEachTakeOneSequenceNumber) {
  using R = FakeInterface::Reply;
  const R ok = FakeInterface::Answer(kCmdSendMessage, 0x00);
  const R nak = FakeInterface::Answer(kCmdSendMessage, kCcIpmbNak);
  const R timeout = FakeInterface::Failure(TransportResult::KcsTimeout);
  // Seven bytes, one fewer than the shortest whole message, because the closing checksum is
  // absent.
  const R shortMessage = FakeInterface::Answer(kCmdGetMessage, 0x00, {0x00, 0x1C, 0x00, 0x2C, 0x05, 0x01, 0x00});
  const R sendRefused = FakeInterface::Answer(kCmdSendMessage, 0xC0);
  const R queueEmpty = FakeInterface::Answer(kCmdGetMessage, kCcNoMessage);
  // A whole message for the command, but under an error code.
  R messageWithError = Message(0x01, {0xAB});
  // Command and data would match, so only the completion code can keep this from being taken as
  // the answer.
  messageWithError.response.completionCode = 0xD5;
  // When all three Get Message tries are used up, the last one decides the result: a message for
  // another command gives Ok even after two error codes, while a final error code gives
  // BridgeRefused. The response then still holds the Send Message answer. Its command is 0 only
  // where no answer came at all.
  struct Case {
    const char* name;
    std::vector<R> script;
    TransportResult result;
    size_t sends, gets;
    uint8_t cmd;  // of the caller's response
  } cases[] = {
      {"Send Message does not get through", {timeout}, TransportResult::KcsTimeout, 1, 0, 0x00},
      {"three NAKs", {nak, nak, nak}, TransportResult::BridgeRefused, 3, 0, kCmdSendMessage},
      {"two NAKs, then the answer", {nak, nak, ok, Message(0x01, {0xAB})}, TransportResult::Ok, 3, 1, 0x01},
      {"Get Message fails three times", {ok, timeout, timeout, timeout}, TransportResult::KcsTimeout, 1, 3,
       kCmdSendMessage},
      {"a failed Get Message, then the answer", {ok, timeout, Message(0x01, {})}, TransportResult::Ok, 1, 2, 0x01},
      {"answers too short to carry a message", {ok, shortMessage, shortMessage, shortMessage}, TransportResult::Ok,
       1, 3, kCmdSendMessage},
      {"Send Message error code", {sendRefused}, TransportResult::BridgeRefused, 1, 0, kCmdSendMessage},
      {"a NAK, then another error code", {nak, sendRefused}, TransportResult::BridgeRefused, 2, 0,
       kCmdSendMessage},
      {"Get Message error codes", {ok, queueEmpty, messageWithError, queueEmpty}, TransportResult::BridgeRefused,
       1, 3, kCmdSendMessage},
      {"queue empty, then the answer", {ok, queueEmpty, Message(0x01, {})}, TransportResult::Ok, 1, 2, 0x01},
      {"error codes, then another command", {ok, queueEmpty, queueEmpty, Message(0x02, {})}, TransportResult::Ok,
       1, 3, kCmdSendMessage},
  };
  for (const Case& c : cases) {
    // Called by hand so that each case starts with a new fake, an empty request list and a new
    // Bmc.
    SetUp();
    bmc.SetIpmbSequence(7);
    fake->replies.assign(c.script.begin(), c.script.end());
    IpmiResponse response{};
    EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), c.result) << c.name;
    EXPECT_EQ(Count(kCmdSendMessage), c.sends) << c.name;
    EXPECT_EQ(Count(kCmdGetMessage), c.gets) << c.name;
    EXPECT_EQ(response.cmd, c.cmd) << c.name;
    EXPECT_EQ(bmc.IpmbSequence(), 8) << c.name;
    for (const IpmiRequest& r : fake->requests) {
      EXPECT_EQ(r.rsAddr, 0x20) << c.name << ": bridge commands go to the BMC";
      if (r.cmd == kCmdSendMessage) {
        // Byte 5 of the data is byte 7 of the whole frame, since function and command are not part
        // of the data. For 7 the value is 1Eh, the same on every retry.
        EXPECT_EQ(r.data[5], (7 << 2) | 2) << c.name;
      }
    }
  }
}

TEST_F(FakeBmcTest, BridgedAnswerFillsTheResponse) {
  fake->replies = {FakeInterface::Answer(kCmdSendMessage, 0x00), Message(0x01, {0x11, 0x22, 0x33})};
  IpmiRequest request = Request(0x2C, 0x06, 0x01);
  request.lun = 1;
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(request, response), TransportResult::Ok);
  const IpmiRequest& send = fake->requests[0];
  const std::vector<uint8_t> head(send.data, send.data + send.dataLength);
  // LUN 1 changes the function byte from 18h to 19h, and with it the first checksum from BCh to
  // BBh. The second half does not depend on the LUN and keeps D9h.
  const std::vector<uint8_t> expected{0x00, 0x2C, 0x19, 0xBB, 0x20, 0x06, 0x01, 0xD9};
  EXPECT_EQ(head, expected);
  // Each checksum covers its own run: bytes 1 to 3 and bytes 4 to 7. The channel in byte 0 belongs
  // to neither.
  EXPECT_TRUE(ZeroSumValid(send.data + 1, 3));
  EXPECT_TRUE(ZeroSumValid(send.data + 4, 4));
  EXPECT_EQ(response.rsAddr, 0x2C);
  EXPECT_EQ(response.netFn, 0x07);
  EXPECT_EQ(response.lun, 1);
  EXPECT_EQ(response.cmd, 0x01);
  // The message has eleven bytes. Seven bytes of header and the closing checksum are taken off,
  // which leaves the three data bytes.
  EXPECT_EQ(response.dataLength, 3u);
  EXPECT_EQ(response.data[2], 0x33);
}

TEST_F(FakeBmcTest, SequenceRunsThroughOneToSixtyThree) {
  std::vector<int> seen;
  for (int i = 0; i < 64; ++i) {
    // An error code other than a NAK ends the request after one Send Message, so one scripted
    // reply is enough per round. The Bmc is kept across rounds, which lets its numbering run on to
    // the wrap.
    fake->replies = {FakeInterface::Answer(kCmdSendMessage, kCcInvalidCommand)};
    IpmiResponse response{};
    ASSERT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::BridgeRefused);
    seen.push_back(fake->requests.back().data[5] >> 2);
  }
  for (int i = 0; i < 63; ++i) EXPECT_EQ(seen[i], i + 1);
  EXPECT_EQ(seen[63], 1);
  // Numbers outside 1 to 63 are replaced by 1 when they are set, so they can't reach the six-bit
  // field.
  for (uint8_t bad : {uint8_t{0}, uint8_t{64}, uint8_t{255}}) {
    bmc.SetIpmbSequence(bad);
    EXPECT_EQ(bmc.IpmbSequence(), 1) << int(bad);
  }
}

TEST_F(FakeBmcTest, MismatchInsideTheBridgeIsReportedOnce) {
  fake->replies = {FakeInterface::Answer(0x35, 0x00)};
  int told = 0;
  // Send Message itself passes through the same mismatch check as a direct request. The outer
  // bridged request must not report the mismatch a second time.
  bmc.SetCommandMismatchSink([&](uint8_t sent, uint8_t received) {
    ++told;
    EXPECT_EQ(sent, kCmdSendMessage);
    EXPECT_EQ(received, 0x35);
  });
  IpmiResponse response{};
  EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::WrongCommand);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(bmc.IpmbSequence(), 2);
}

// A default-constructed Bmc has no interface behind it, and both the direct and the bridged path
// have to notice that before using one.
TEST(BmcWithoutInterface, EveryRequestEndsAtOnce) {
  Bmc bmc;
  IpmiResponse response{};
  EXPECT_EQ(bmc.Kind(), InterfaceKind::None);
  EXPECT_EQ(bmc.Transact(Request(0x20, 0x06, 0x01), response), TransportResult::NoInterface);
  EXPECT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::NoInterface);
}

TEST(ResultMappings, TransportResultsToErrorCodes) {
  // The numbers are written out so that a change to a code shows up here. The loop covers only
  // what the table lists, so a new result needs a row of its own.
  const std::pair<TransportResult, ErrorCode> table[] = {
      {TransportResult::Ok, 0},
      {TransportResult::NoInterface, -400},
      {TransportResult::KcsInputFull, -401},
      {TransportResult::KcsTimeout, -402},
      {TransportResult::KcsWrongState, -403},
      {TransportResult::KcsOverflow, -404},
      {TransportResult::KcsShortFrame, -405},
      {TransportResult::SsifFailed, -406},
      {TransportResult::LockBusy, -407},
      {TransportResult::BridgeRefused, -504},
      {TransportResult::WrongCommand, -505},
  };
  for (const auto& [result, code] : table) {
    EXPECT_EQ(TransportErrorCode(result), code) << static_cast<int>(result);
    // A link failure must never read as an informational result (1 to 5).
    if (result != TransportResult::Ok) {
      EXPECT_LT(TransportErrorCode(result), 0);
    }
  }
}

TEST(ResultMappings, SelResultsToErrorCodes) {
  const std::pair<SelResult, ErrorCode> table[] = {
      {SelResult::Ok, 0},
      {SelResult::InfoFailed, kErrSelInfo},
      {SelResult::ReserveFailed, kErrSelReserve},
      {SelResult::ClearFailed, kErrSelClear},
      {SelResult::EntryFailed, kErrSelRead},
      {SelResult::InfoLength, -22},
      {SelResult::ReserveLength, -23},
      {SelResult::ClearLength, -24},
      {SelResult::EntryLength, -25},
  };
  for (const auto& [result, code] : table) EXPECT_EQ(SelErrorCode(result), code) << static_cast<int>(result);
  // The table compares four results with named constants, which would follow a renumbering
  // unnoticed. These two lines tie two of the names to their numbers.
  EXPECT_EQ(kErrSelInfo, -18);
  EXPECT_EQ(kErrSelRead, -21);
}

TEST(IpmbChecksum, SumsToZero) {
  const uint8_t run[] = {0x2C, 0x18, 0xBC};
  // 2Ch + 18h = 44h, and BCh brings that to 100h, whose low byte is 0. An empty run already sums
  // to zero and needs 00h, and without its checksum the run sums to 44h and is refused.
  EXPECT_EQ(IpmbChecksum(run, 2), 0xBC);
  EXPECT_EQ(IpmbChecksum(run, 0), 0x00);
  EXPECT_TRUE(ZeroSumValid(run, 3));
  EXPECT_FALSE(ZeroSumValid(run, 2));
}

}  // namespace
