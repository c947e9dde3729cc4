/*
 * Runs the LAN transport against a scripted session instead of a network. A test queues answers
 * and open results in a FakeLanSession, gives the session to a Lan, alone or inside a Bmc, and
 * then compares the returned result with the requests and opens the session recorded. Ownership
 * passes to the Lan, so tests keep a raw pointer that is good only while that Lan lives. The cases
 * cover answer lengths, field mapping, replacing a dropped session, cipher fall-back, and the
 * error codes and workaround names around them.
 */
#include "ipmi/lan.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ipmi/sel_commands.h"
#include "platform/test/fake_lan_session.h"

namespace {

// Value-initialised, so lun and the unused data bytes are zero unless a test sets them. The copy
// has no bound of its own: data must fit in r.data.
IpmiRequest Request(uint8_t rsAddr, uint8_t netFn, uint8_t cmd, std::vector<uint8_t> data = {}) {
  IpmiRequest r{};
  r.rsAddr = rsAddr;
  r.netFn = netFn;
  r.cmd = cmd;
  for (size_t i = 0; i < data.size(); ++i) r.data[i] = data[i];
  r.dataLength = static_cast<uint32_t>(data.size());
  return r;
}

struct LanFixture {
  LanFixture() {
    auto owned = std::make_unique<FakeLanSession>();
    // Taken before the move below, which leaves owned null.
    session = owned.get();
    LanParams params;
    params.host = "bmc1";
    lan = std::make_unique<Lan>(std::move(owned), params);
  }
  FakeLanSession* session;
  std::unique_ptr<Lan> lan;
};

// The result is dataBytes + 2 long, because a session answer starts with the command and the
// completion code. AnswerOf(3) gives 40 00 00 01 02; the counting bytes wrap after 255.
std::vector<uint8_t> AnswerOf(size_t dataBytes, uint8_t cmd = 0x40, uint8_t cc = 0) {
  std::vector<uint8_t> a{cmd, cc};
  for (size_t i = 0; i < dataBytes; ++i) a.push_back(static_cast<uint8_t>(i));
  return a;
}

// The limit is on data bytes, not on the whole answer: 66 bytes in all (64 of data) pass and 67
// overflow. Fewer than two bytes cannot hold a command and a completion code, so they are a short
// answer.
TEST(Lan, AnswerLengths) {
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;
    TransportResult result;
    uint32_t dataLength;
  };
  const Case cases[] = {
      {"nothing", {}, TransportResult::LanShortAnswer, 0},
      {"a command alone", {0x40}, TransportResult::LanShortAnswer, 0},
      {"command and completion code", AnswerOf(0), TransportResult::Ok, 0},
      {"64 data bytes", AnswerOf(64), TransportResult::Ok, 64},
      {"65 data bytes", AnswerOf(65), TransportResult::LanOverflow, 0},
      {"more than the buffer", AnswerOf(300), TransportResult::LanOverflow, 0},
  };
  for (const Case& c : cases) {
    // A new fixture for each row, so no queued answer or spent reconnect carries over from the row
    // before.
    LanFixture f;
    f.session->answers.push_back({LanError::None, c.answer});
    IpmiResponse response{};
    response.dataLength = 99;  // left alone on a failure
    EXPECT_EQ(f.lan->Exchange(Request(0x20, 0x0A, 0x40), response), c.result) << c.what;
    EXPECT_EQ(response.dataLength, c.result == TransportResult::Ok ? c.dataLength : 99u) << c.what;
  }
}

// An error completion code such as C1h is still a successful exchange here; judging it is left to
// the caller. The command goes out as the first byte, ahead of the request data.
TEST(Lan, RequestAndResponseFields) {
  LanFixture f;
  f.session->answers.push_back({LanError::None, {0x43, 0xC1, 0x11, 0x22}});
  IpmiRequest request = Request(0x20, 0x0A, 0x43, {0x00, 0x00, 0x34, 0x12, 0x00, 0xFF});
  request.lun = 1;
  IpmiResponse response{};
  ASSERT_EQ(f.lan->Exchange(request, response), TransportResult::Ok);
  ASSERT_EQ(f.session->sent.size(), 1u);
  const FakeLanSession::Sent& sent = f.session->sent[0];
  EXPECT_FALSE(sent.ipmb);
  EXPECT_EQ(sent.netFn, 0x0A);
  EXPECT_EQ(sent.lun, 1);
  EXPECT_EQ(sent.bytes, (std::vector<uint8_t>{0x43, 0x00, 0x00, 0x34, 0x12, 0x00, 0xFF}));
  EXPECT_EQ(response.cmd, 0x43);
  EXPECT_EQ(response.completionCode, 0xC1);
  // The four answer bytes hold only command, completion code and data, so the address and netFn
  // must come from the request: 0x0A becomes 0x0B, the response number of the pair.
  EXPECT_EQ(response.netFn, 0x0B);
  EXPECT_EQ(response.rsAddr, 0x20);
  ASSERT_EQ(response.dataLength, 2u);
  EXPECT_EQ(response.data[1], 0x22);
}

// Another controller is reached by the BMC's own bridging, not by Send
// Message and Get Message from here.
TEST(Lan, OtherResponderGoesOverTheIpmb) {
  auto owned = std::make_unique<FakeLanSession>();
  FakeLanSession* session = owned.get();
  Bmc bmc(std::make_unique<Lan>(std::move(owned), LanParams{}));
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(Request(0x2C, 0x0A, 0x40), response), TransportResult::Ok);
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_TRUE(session->sent[0].ipmb);
  EXPECT_EQ(session->sent[0].channel, 0);
  EXPECT_EQ(session->sent[0].rsAddr, 0x2C);
  EXPECT_EQ(session->sent[0].bytes, std::vector<uint8_t>{0x40});
  EXPECT_EQ(response.rsAddr, 0x2C);
}

// Both exchanges run without a BmcOperation between them, so they share one allowance. The first
// drop uses it: one notice, one open and the request sent twice. The second drop is returned to
// the caller and nothing more is opened.
TEST(Lan, DroppedSessionIsReplacedOncePerOperation) {
  LanFixture f;
  int notices = 0;
  f.lan->SetReconnectNotice([&] { ++notices; });
  f.session->answers = {{LanError::SessionTimeout, {}}, {LanError::None, AnswerOf(3)}};
  IpmiResponse response{};
  EXPECT_EQ(f.lan->Exchange(Request(0x20, 0x0A, 0x40), response), TransportResult::Ok);
  EXPECT_EQ(notices, 1);
  // The fixture never calls Open, so the replacement is the only entry.
  EXPECT_EQ(f.session->opened.size(), 1u);  // the new session
  EXPECT_EQ(f.session->sent.size(), 2u);    // the request again
  // A second drop in the same run fails.
  f.session->answers = {{LanError::SessionTimeout, {}}, {LanError::None, AnswerOf(3)}};
  EXPECT_EQ(f.lan->Exchange(Request(0x20, 0x0A, 0x40), response), TransportResult::LanSessionTimeout);
  EXPECT_EQ(f.lan->LastFailure(), TransportResult::LanSessionTimeout);
  EXPECT_EQ(f.session->opened.size(), 1u);
}

TEST(Lan, EveryOperationMayReplaceTheSessionOnce) {
  auto owned = std::make_unique<FakeLanSession>();
  FakeLanSession* session = owned.get();
  Bmc bmc(std::make_unique<Lan>(std::move(owned), LanParams{}));
  IpmiResponse response{};
  for (int reload = 0; reload < 3; ++reload) {
    // Creating the operation renews the allowance for one replacement. It is a named object so
    // that it lasts through the Transact below; a temporary would be gone before it.
    const BmcOperation operation(bmc);
    session->answers = {{LanError::SessionTimeout, {}}, {LanError::None, AnswerOf(0)}};
    EXPECT_EQ(bmc.Transact(Request(0x20, 0x0A, 0x40), response), TransportResult::Ok) << reload;
  }
  EXPECT_EQ(session->opened.size(), 3u);
}

// The caller gets the reason the new session did not open, not the time-out that started the
// replacement, and the request is not sent a second time.
TEST(Lan, ReplacementSessionThatDoesNotOpenFails) {
  LanFixture f;
  f.session->answers = {{LanError::SessionTimeout, {}}};
  f.session->opens = {LanError::ConnectionTimeout};
  IpmiResponse response{};
  EXPECT_EQ(f.lan->Exchange(Request(0x20, 0x0A, 0x40), response), TransportResult::LanConnectionTimeout);
  EXPECT_EQ(f.session->sent.size(), 1u);
}

// Only a dropped session is worth replacing: any retry here would show up as an entry in opened.
TEST(Lan, OtherErrorsAreNotRetried) {
  LanFixture f;
  f.session->answers = {{LanError::Failed, {}}};
  IpmiResponse response{};
  EXPECT_EQ(f.lan->Exchange(Request(0x20, 0x0A, 0x40), response), TransportResult::LanFailed);
  EXPECT_TRUE(f.session->opened.empty());
}

// Suite 3 is tried only if the first open fails with Cipher and the caller did not ask for a
// suite. In "not offered", 17 is refused, 3 opens and tried is {17, 3}. A wrong password stops
// after 17, since another suite would not help.
TEST(Lan, CipherFallBackOnlyFromTheDefault) {
  struct Case {
    const char* what;
    bool cipherGiven;
    uint8_t cipher;
    std::deque<LanError> opens;
    TransportResult result;
    std::vector<uint8_t> suitesTried;
  };
  const Case cases[] = {
      {"offered", false, 17, {LanError::None}, TransportResult::Ok, {17}},
      {"not offered", false, 17, {LanError::Cipher, LanError::None}, TransportResult::Ok, {17, 3}},
      {"neither offered", false, 17, {LanError::Cipher, LanError::Cipher}, TransportResult::LanCipher, {17, 3}},
      {"17 asked for", true, 17, {LanError::Cipher}, TransportResult::LanCipher, {17}},
      {"wrong password", false, 17, {LanError::BadPassword}, TransportResult::LanBadPassword, {17}},
      {"3 asked for", true, 3, {LanError::None}, TransportResult::Ok, {3}},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FakeLanSession>();
    FakeLanSession* session = owned.get();
    session->opens = c.opens;
    LanParams params;
    params.cipherSuite = c.cipher;
    Lan lan(std::move(owned), params);
    int notices = 0;
    EXPECT_EQ(lan.Open(c.cipherGiven, [&](uint8_t asked, uint8_t taken) {
      ++notices;
      EXPECT_EQ(asked, 17);
      EXPECT_EQ(taken, 3);
    }), c.result) << c.what;
    // The session records failed opens too, so this list shows each suite tried, in order.
    std::vector<uint8_t> tried;
    for (const LanParams& p : session->opened) tried.push_back(p.cipherSuite);
    EXPECT_EQ(tried, c.suitesTried) << c.what;
    // The notice depends on the second attempt, not on its success: "neither offered" expects one
    // as well.
    EXPECT_EQ(notices, c.suitesTried.size() > 1 ? 1 : 0) << c.what;
  }
}

// The SEL commands judge LAN answers as they judge KCS answers.
TEST(Lan, SelCommandsCheckLanAnswers) {
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;
    SelResult result;
  };
  // 14 data bytes are the full Get SEL Info answer. One byte more or less, or an error code, gives
  // InfoLength; an answer without a completion code or for another command gives InfoFailed.
  std::vector<uint8_t> good = AnswerOf(14);
  good[0] = 0x40;
  std::vector<uint8_t> errorCode = good;
  errorCode[1] = 0xC1;
  const Case cases[] = {
      {"good", good, SelResult::Ok},
      {"error completion code", errorCode, SelResult::InfoLength},
      {"short", AnswerOf(13), SelResult::InfoLength},
      {"long", AnswerOf(15), SelResult::InfoLength},
      {"no completion code", {0x40}, SelResult::InfoFailed},
      {"another command", AnswerOf(14, 0x41), SelResult::InfoFailed},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FakeLanSession>();
    owned->answers.push_back({LanError::None, c.answer});
    Bmc bmc(std::make_unique<Lan>(std::move(owned), LanParams{}));
    SelInfo info{};
    EXPECT_EQ(SelReadInfo(bmc, &info), c.result) << c.what;
  }
}

// The numbers are written out so that reordering either enum cannot shift a code unnoticed. The
// last two results are checked directly, as no LanError in the table leads to them.
TEST(Lan, SessionErrorsHaveTheirOwnCodes) {
  const std::pair<LanError, ErrorCode> cases[] = {
      {LanError::BadUser, -411},           {LanError::BadPassword, -412},      {LanError::Privilege, -413},
      {LanError::Cipher, -414},            {LanError::ConnectionTimeout, -415}, {LanError::SessionTimeout, -416},
      {LanError::BadHost, -417},           {LanError::Failed, -418},
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(TransportErrorCode(LanResult(error)), code);
  EXPECT_EQ(TransportErrorCode(TransportResult::LanShortAnswer), -419);
  EXPECT_EQ(TransportErrorCode(TransportResult::LanOverflow), -420);
}

TEST(LanWorkarounds, Names) {
  uint32_t flags = 0;
  std::string bad;
  EXPECT_TRUE(LanWorkaroundFlags("", &flags, &bad));
  EXPECT_EQ(flags, 0u);
  EXPECT_TRUE(LanWorkaroundFlags("OpenSessPriv", &flags, &bad));
  EXPECT_NE(flags, 0u);
  uint32_t two = 0;
  EXPECT_TRUE(LanWorkaroundFlags("opensesspriv,intel20", &two, &bad));
  EXPECT_NE(two, flags);
  // Names match in either case and their flags are combined: the pair must contain the bit found
  // for the first name alone, plus something more.
  EXPECT_EQ(two & flags, flags);
  EXPECT_FALSE(LanWorkaroundFlags("opensesspriv,nosuch", &flags, &bad));
  EXPECT_EQ(bad, "nosuch");
}

}  // namespace
