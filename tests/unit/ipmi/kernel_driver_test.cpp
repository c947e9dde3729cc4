// The kernel driver as the system interface, against a fake device: how a
// request goes out and its answer comes back, the message ids, the wait,
// and the choice of the interface when a driver is there.
#include "ipmi/kernel_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "ipmi/sel_commands.h"
#include "platform/linux/ipmi_device_linux.h"
#include "platform/test/fake_ipmi_device.h"
#include "sim_fixture.h"

namespace {

IpmiRequest Request(uint8_t rsAddr, uint8_t netFn, uint8_t cmd, std::vector<uint8_t> data = {}, uint8_t lun = 0) {
  IpmiRequest r{};
  r.rsAddr = rsAddr;
  r.netFn = netFn;
  r.lun = lun;
  r.cmd = cmd;
  for (size_t i = 0; i < data.size(); ++i) r.data[i] = data[i];
  r.dataLength = static_cast<uint32_t>(data.size());
  return r;
}

// The response record a failed exchange must leave alone.
IpmiResponse Marked() {
  IpmiResponse r{};
  r.cmd = 0x99;
  r.completionCode = 0x77;
  r.dataLength = 3;
  return r;
}

class KernelDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSystemClock(&clock); }
  void TearDown() override { SetSystemClock(nullptr); }

  // A driver over a fake device that answers with `responder`.
  KernelDriver& Driver(FakeIpmiDevice::Responder responder) {
    auto owned = std::make_unique<FakeIpmiDevice>(std::move(responder));
    device = owned.get();
    driver = std::make_unique<KernelDriver>(std::move(owned));
    return *driver;
  }

  VirtualClock clock{0};
  FakeIpmiDevice* device = nullptr;
  std::unique_ptr<KernelDriver> driver;
};

// Each request goes to the system interface of the BMC or to its IPMB
// address, with the caller's LUN and bytes; the answer's completion code
// and data land in the response, the responder's address in rsAddr.
TEST_F(KernelDriverTest, RequestAndAnswerFraming) {
  struct Case {
    IpmiRequest request;
    bool ipmb;
    uint8_t slave, lun;
    uint8_t cc;
    std::vector<uint8_t> answer;
  } cases[] = {
      {Request(0x20, 0x0A, 0x43, {0, 0, 0x34, 0x12, 0, 0xFF}), false, 0, 0, 0x00, {0xFF, 0xFF, 1, 2, 3}},
      {Request(0x20, 0x06, 0x01, {}, 2), false, 0, 2, 0x00, {0x20, 0x01, 0x00, 0x02, 0x51}},
      {Request(0x2C, 0x06, 0x01), true, 0x2C, 0, 0x00, {0x2C, 0x81}},
      {Request(0x20, 0x0A, 0x40), false, 0, 0, 0xC1, {}},
  };
  for (const Case& c : cases) {
    const uint8_t cc = c.cc;
    const std::vector<uint8_t> answer = c.answer;
    KernelDriver& d = Driver([&](const IpmiDeviceRequest& r, FakeIpmiDevice& f) { f.Deliver(f.AnswerTo(r, cc, answer)); });
    IpmiResponse response = Marked();
    ASSERT_EQ(d.Exchange(c.request, response), TransportResult::Ok);

    ASSERT_EQ(device->sent.size(), 1u);
    const IpmiDeviceRequest& sent = device->sent[0];
    EXPECT_EQ(sent.address.ipmb, c.ipmb);
    EXPECT_EQ(sent.address.channel, 0);
    EXPECT_EQ(sent.address.slaveAddress, c.slave);
    EXPECT_EQ(sent.address.lun, c.lun);
    EXPECT_EQ(sent.netFn, c.request.netFn);
    EXPECT_EQ(sent.cmd, c.request.cmd);
    EXPECT_EQ(std::vector<uint8_t>(sent.data, sent.data + sent.length),
              std::vector<uint8_t>(c.request.data, c.request.data + c.request.dataLength));

    EXPECT_EQ(response.rsAddr, c.ipmb ? c.slave : 0x20);
    EXPECT_EQ(response.netFn, c.request.netFn + 1);
    EXPECT_EQ(response.lun, c.lun);
    EXPECT_EQ(response.cmd, c.request.cmd);
    EXPECT_EQ(response.completionCode, c.cc);
    EXPECT_EQ(std::vector<uint8_t>(response.data, response.data + response.dataLength), c.answer);
  }
}

// Late answers to an earlier request and messages that are not answers at
// all (events) are passed over; the answer with the request's id is taken.
TEST_F(KernelDriverTest, OnlyTheAnswerWithTheRequestsIdIsTaken) {
  KernelDriver& d = Driver([](const IpmiDeviceRequest& r, FakeIpmiDevice& f) {
    IpmiDeviceMessage late = f.AnswerTo(r, 0x00, {0xEE});
    late.msgid = r.msgid - 1;
    IpmiDeviceMessage event = f.AnswerTo(r, 0x00, {0xDD});
    event.kind = IpmiDeviceMessageKind::Other;
    f.Deliver(late);
    f.Deliver(event);
    f.Deliver(f.AnswerTo(r, 0x00, {static_cast<uint8_t>(r.msgid)}));
  });
  std::vector<long> ids;
  for (int i = 0; i < 3; ++i) {
    IpmiResponse response{};
    ASSERT_EQ(d.Exchange(Request(0x20, 0x06, 0x01), response), TransportResult::Ok);
    ASSERT_EQ(response.dataLength, 1u);
    EXPECT_EQ(response.data[0], static_cast<uint8_t>(device->sent.back().msgid));
    ids.push_back(device->sent.back().msgid);
    EXPECT_TRUE(device->queue.empty());
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_EQ(clock.Milliseconds(), 0u) << "answers that are there are taken without waiting";
}

// One driver for a run: its request and message buffers serve every
// exchange, so nothing of an earlier request (address, bytes) or answer may
// reach the next; an answer that is there costs one wait.
TEST_F(KernelDriverTest, ConsecutiveExchangesCarryOnlyTheirOwnBytes) {
  KernelDriver& d = Driver([](const IpmiDeviceRequest& r, FakeIpmiDevice& f) {
    std::vector<uint8_t> echo(r.data, r.data + r.length);
    f.Deliver(f.AnswerTo(r, 0x00, echo));
  });
  const IpmiRequest requests[] = {
      Request(0x2C, 0x06, 0x01, {1, 2, 3, 4, 5, 6, 7, 8}, 1),  // IPMB, long
      Request(0x20, 0x0A, 0x43, {9, 9}),                        // the BMC, short
      Request(0x20, 0x0A, 0x40),                                // no data
      Request(0x2C, 0x06, 0x01, {7}),
  };
  size_t waits = 0;
  for (const IpmiRequest& request : requests) {
    IpmiResponse response = Marked();
    ASSERT_EQ(d.Exchange(request, response), TransportResult::Ok);
    const IpmiDeviceRequest& sent = device->sent.back();
    EXPECT_EQ(sent.address.ipmb, request.rsAddr != 0x20);
    EXPECT_EQ(sent.address.slaveAddress, request.rsAddr != 0x20 ? request.rsAddr : 0);
    EXPECT_EQ(sent.address.lun, request.lun);
    const std::vector<uint8_t> bytes(request.data, request.data + request.dataLength);
    EXPECT_EQ(std::vector<uint8_t>(sent.data, sent.data + sent.length), bytes);
    EXPECT_EQ(std::vector<uint8_t>(response.data, response.data + response.dataLength), bytes);
    EXPECT_EQ(device->waits.size(), ++waits);
    EXPECT_EQ(device->waits.back(), kDriverAnswerTimeoutMs);
  }
}

// No answer: the exchange ends after the one wait of 10 s, also when the
// device keeps bringing messages that are not the answer.
TEST_F(KernelDriverTest, TimeOut) {
  struct Case {
    const char* what;
    int strangers;  // messages for other ids before the device goes quiet
  } cases[] = {{"silent device", 0}, {"only late answers", 3}, {"a flood of late answers", 1000}};
  for (const Case& c : cases) {
    clock = VirtualClock(0);
    const int strangers = c.strangers;
    KernelDriver& d = Driver([strangers](const IpmiDeviceRequest& r, FakeIpmiDevice& f) {
      for (int i = 0; i < strangers; ++i) {
        IpmiDeviceMessage m = f.AnswerTo(r, 0x00);
        m.msgid = r.msgid + 1;
        f.Deliver(m);
      }
    });
    IpmiResponse response = Marked();
    EXPECT_EQ(d.Exchange(Request(0x20, 0x0A, 0x40), response), TransportResult::DriverTimeout) << c.what;
    EXPECT_LE(clock.Milliseconds(), kDriverAnswerTimeoutMs) << c.what;
    if (strangers < 100) {
      EXPECT_EQ(clock.Milliseconds(), kDriverAnswerTimeoutMs) << c.what;
    }
    EXPECT_EQ(response.cmd, 0x99) << c.what << ": the response is left alone";
    EXPECT_EQ(response.dataLength, 3u) << c.what;
    for (uint32_t wait : device->waits) EXPECT_LE(wait, kDriverAnswerTimeoutMs) << c.what;
  }
}

// What the device or its answer gets wrong ends the exchange with its own
// result and leaves the response alone; 64 data bytes still fit.
TEST_F(KernelDriverTest, DeviceFailuresAndBadAnswers) {
  struct Case {
    const char* what;
    IpmiDeviceResult send, receive;
    size_t length;  // of the answer, completion code included
    bool truncated;
    TransportResult result;
  } cases[] = {
      {"send refused", IpmiDeviceResult::Failed, IpmiDeviceResult::Ok, 4, false, TransportResult::DriverFailed},
      {"receive fails", IpmiDeviceResult::Ok, IpmiDeviceResult::Failed, 4, false, TransportResult::DriverFailed},
      {"no completion code", IpmiDeviceResult::Ok, IpmiDeviceResult::Ok, 0, false, TransportResult::DriverFailed},
      {"65 data bytes", IpmiDeviceResult::Ok, IpmiDeviceResult::Ok, 66, false, TransportResult::DriverOverflow},
      {"cut by the driver", IpmiDeviceResult::Ok, IpmiDeviceResult::Ok, 4, true, TransportResult::DriverOverflow},
      {"64 data bytes", IpmiDeviceResult::Ok, IpmiDeviceResult::Ok, 65, false, TransportResult::Ok},
  };
  for (const Case& c : cases) {
    const Case k = c;
    KernelDriver& d = Driver([k](const IpmiDeviceRequest& r, FakeIpmiDevice& f) {
      IpmiDeviceMessage m = f.AnswerTo(r, 0x00, std::vector<uint8_t>(k.length > 1 ? k.length - 1 : 0, 0xAB));
      m.length = k.length;
      m.truncated = k.truncated;
      f.Deliver(m);
    });
    device->sendResult = c.send;
    device->receiveResult = c.receive;
    IpmiResponse response = Marked();
    EXPECT_EQ(d.Exchange(Request(0x20, 0x0A, 0x43), response), c.result) << c.what;
    if (c.result == TransportResult::Ok) {
      EXPECT_EQ(response.dataLength, 64u);
      EXPECT_EQ(response.data[63], 0xAB);
    } else {
      EXPECT_EQ(response.cmd, 0x99) << c.what;
      EXPECT_EQ(response.dataLength, 3u) << c.what;
    }
    if (c.send != IpmiDeviceResult::Ok) {
      EXPECT_TRUE(device->waits.empty()) << c.what << ": nothing to wait for";
    }
  }
}

TEST(DriverResults, ErrorCodes) {
  const std::pair<TransportResult, ErrorCode> table[] = {
      {TransportResult::DriverFailed, -408},
      {TransportResult::DriverTimeout, -409},
      {TransportResult::DriverOverflow, -410},
  };
  for (const auto& [result, code] : table) EXPECT_EQ(TransportErrorCode(result), code);
}

// The simulated BMC behind a fake device: what the driver would bring
// back from the machine's BMC. The satellite at 2Ch answers Get Device ID.
FakeIpmiDevice::Responder BmcBehindDevice(SimMachine& machine) {
  return [&machine](const IpmiDeviceRequest& r, FakeIpmiDevice& f) {
    if (r.address.ipmb) {
      f.Deliver(f.AnswerTo(r, 0x00, {0x2C, 0x81, 0x01, 0x02, 0x51}));
      return;
    }
    std::vector<uint8_t> frame = {static_cast<uint8_t>(r.netFn << 2 | r.address.lun), r.cmd};
    frame.insert(frame.end(), r.data, r.data + r.length);
    const SimFrame answer = machine.bmc().Handle(frame.data(), frame.size());
    IpmiDeviceMessage m = f.AnswerTo(r, answer.size() > 2 ? answer[2] : 0xFF,
                                     answer.size() > 3 ? std::vector<uint8_t>(answer.begin() + 3, answer.end())
                                                       : std::vector<uint8_t>{});
    m.netFn = static_cast<uint8_t>(answer[0] >> 2);
    m.cmd = answer[1];
    f.Deliver(m);
  };
}

class DriverSelectionTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    SetIpmiDevices(&devices);
  }
  void TearDown() override {
    SetIpmiDevices(nullptr);
    SimTest::TearDown();
  }
  // The machine behind recording ports, so a test sees every port touched.
  void Start(const std::string& text) {
    Load(text);
    ports = std::make_unique<RecordingPorts>(*machine);
    SetPorts(ports.get());
    devices.responder = BmcBehindDevice(*machine);
  }
  bool PortsUntouched() const { return ports->reads == 0 && ports->writes.empty(); }

  FakeIpmiDevices devices;
  std::unique_ptr<RecordingPorts> ports;
};

// With the device open every exchange goes through it, even where KCS would
// answer: the SEL reads and clears the same, the satellite is reached by
// its IPMB address, no port is touched and no exchange lock is taken.
TEST_F(DriverSelectionTest, TheDriverServesEveryRequestAndNoPortIsTouched) {
  Start("ipmi-version 02\n" + Records(5));
  devices.state = IpmiDeviceState::Opened;
  ASSERT_EQ(Select(), TransportResult::Ok);
  EXPECT_EQ(bmc.Kind(), InterfaceKind::Driver);
  EXPECT_EQ(bmc.IpmiVersion(), 2);
  EXPECT_EQ(BmcAccessRefusal(&bmc), "");
  ASSERT_EQ(devices.device->sent.size(), 1u);
  EXPECT_EQ(devices.device->sent[0].cmd, kCmdGetDeviceId);

  SelInfo info{};
  ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok);
  EXPECT_EQ(info.entryCount, 5);
  std::vector<std::array<uint8_t, 16>> read;
  uint16_t id = 0, next = 0;
  while (read.size() < info.entryCount) {
    SelRecord record{};
    ASSERT_EQ(SelReadEntry(bmc, id, &next, &record), SelResult::Ok);
    std::array<uint8_t, 16> bytes{};
    std::copy(record.bytes, record.bytes + 16, bytes.begin());
    read.push_back(bytes);
    if (next == 0xFFFF) break;
    id = next;
  }
  EXPECT_EQ(read, machine->bmc().Sel());

  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(Request(0x2C, 0x06, 0x01), response), TransportResult::Ok);
  EXPECT_EQ(response.rsAddr, 0x2C);
  EXPECT_TRUE(devices.device->sent.back().address.ipmb);
  EXPECT_EQ(devices.device->sent.back().address.slaveAddress, 0x2C);
  EXPECT_EQ(bmc.IpmbSequence(), 1) << "the driver numbers its own IPMB messages";
  for (const IpmiDeviceRequest& r : devices.device->sent)
    EXPECT_TRUE(r.cmd != kCmdSendMessage && r.cmd != kCmdGetMessage) << "no bridge of our own";

  ASSERT_EQ(SelClearAll(bmc), SelResult::Ok);
  EXPECT_TRUE(machine->bmc().Sel().empty());
  EXPECT_TRUE(PortsUntouched());
  EXPECT_EQ(devices.driverQueries, 0) << "an open device needs no more looking";
}

// What `run` writes to standard error (a pipe in its place meanwhile).
template <class Run>
std::string StandardErrorOf(Run run) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(fds[1], STDERR_FILENO);
  ::close(fds[1]);
  run();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  return text;
}

// A kernel driver that owns the BMC keeps the ports closed: the selection
// ends without an interface and one line says what is needed.
TEST_F(DriverSelectionTest, RefusalsLeaveThePortsAlone) {
  struct Case {
    const char* what;
    InterfaceChoice choice;
    IpmiDeviceState state;
    bool asRoot, si, ssif;
    std::vector<std::string> said;  // parts of the line
  } cases[] = {
      {"device denied to a user", InterfaceChoice::Any, IpmiDeviceState::Denied, false, true, false,
       {"no permission for /dev/ipmi0", "run as root", "read-write access to /dev/ipmi0"}},
      {"device denied to root", InterfaceChoice::Any, IpmiDeviceState::Denied, true, true, false,
       {"/dev/ipmi0 cannot be opened (Permission denied)"}},
      {"device fails", InterfaceChoice::Any, IpmiDeviceState::Failed, true, false, false,
       {"/dev/ipmi0 cannot be opened (Permission denied)"}},
      {"ipmi_si without its device", InterfaceChoice::Any, IpmiDeviceState::Absent, true, true, false,
       {"ipmi_si driver drives the BMC", "modprobe ipmi_devintf"}},
      {"kcs asked for while ipmi_si is loaded", InterfaceChoice::Kcs, IpmiDeviceState::Opened, true, true, false,
       {"KESTRIX_INTERFACE=kcs refused", "ipmi_si", "leave KESTRIX_INTERFACE unset"}},
      {"kcs asked for, ipmi_si without device", InterfaceChoice::Kcs, IpmiDeviceState::Absent, true, true, false,
       {"KESTRIX_INTERFACE=kcs refused"}},
      {"ssif asked for while ipmi_ssif is loaded", InterfaceChoice::Ssif, IpmiDeviceState::Opened, true, false, true,
       {"KESTRIX_INTERFACE=ssif refused", "ipmi_ssif"}},
      {"driver asked for, none there", InterfaceChoice::Driver, IpmiDeviceState::Absent, true, false, false,
       {"KESTRIX_INTERFACE=driver", "/dev/ipmi0, /dev/ipmi/0, /dev/ipmidev/0"}},
      {"driver asked for, denied", InterfaceChoice::Driver, IpmiDeviceState::Denied, false, false, false,
       {"run as root", "read-write access to /dev/ipmi0"}},
  };
  for (const Case& c : cases) {
    Start("interface kcs\n");
    devices.state = c.state;
    devices.reason = "Permission denied";
    devices.asRoot = c.asRoot;
    devices.drivers = {c.si, c.ssif};
    devices.opens = 0;
    bmc = Bmc{};
    const std::string line = StandardErrorOf([&] {
      EXPECT_EQ(BmcSelectInterface(bmc, c.choice), TransportResult::NoInterface) << c.what;
    });
    EXPECT_EQ(bmc.Kind(), InterfaceKind::None) << c.what;
    EXPECT_TRUE(PortsUntouched()) << c.what;
    // The reason is kept bare; standard error has it as one line.
    const std::string& reason = BmcAccessRefusal(&bmc);
    EXPECT_EQ(line, "kestrix: " + reason + "\n") << c.what;
    EXPECT_EQ(reason.find("kestrix"), std::string::npos) << c.what << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what << ": " << reason;
    for (const std::string& part : c.said)
      EXPECT_NE(reason.find(part), std::string::npos) << c.what << ": " << reason;
    if (c.choice == InterfaceChoice::Kcs || c.choice == InterfaceChoice::Ssif) {
      EXPECT_EQ(devices.opens, 0) << c.what << ": the device is not needed for that";
    }
  }
}

// Where no kernel driver owns the registers asked for, the ports are used
// as before: KCS, else SSIF, or the one interface KESTRIX_INTERFACE names.
TEST_F(DriverSelectionTest, ThePortsWhereNoDriverOwnsThem) {
  struct Case {
    const char* what;
    const char* machine;
    InterfaceChoice choice;
    IpmiDeviceState state;
    bool si, ssif;
    TransportResult result;
    InterfaceKind kind;
    const char* said;  // part of the line, or null for none
  } cases[] = {
      {"no driver", "interface kcs\n", InterfaceChoice::Any, IpmiDeviceState::Absent, false, false,
       TransportResult::Ok, InterfaceKind::Kcs, nullptr},
      {"no driver, SSIF machine", "interface ssif\n", InterfaceChoice::Any, IpmiDeviceState::Absent, false, false,
       TransportResult::Ok, InterfaceKind::Ssif, nullptr},
      {"ipmi_ssif has the SMBus, KCS is free", "interface kcs\n", InterfaceChoice::Any, IpmiDeviceState::Absent,
       false, true, TransportResult::Ok, InterfaceKind::Kcs, nullptr},
      {"ipmi_ssif has the SMBus of an SSIF machine", "interface ssif\n", InterfaceChoice::Any,
       IpmiDeviceState::Absent, false, true, TransportResult::NoInterface, InterfaceKind::None,
       "ipmi_ssif driver drives the BMC"},
      {"kcs asked for beside a device of ipmi_ssif", "interface kcs\n", InterfaceChoice::Kcs,
       IpmiDeviceState::Opened, false, true, TransportResult::Ok, InterfaceKind::Kcs, nullptr},
      {"ssif asked for on an SSIF machine", "interface ssif\n", InterfaceChoice::Ssif, IpmiDeviceState::Absent,
       true, false, TransportResult::Ok, InterfaceKind::Ssif, nullptr},
      {"kcs asked for on an SSIF machine", "interface ssif\n", InterfaceChoice::Kcs, IpmiDeviceState::Absent, false,
       false, TransportResult::NoInterface, InterfaceKind::None, "no KCS interface answers"},
      {"ssif asked for on a KCS machine", "interface kcs\n", InterfaceChoice::Ssif, IpmiDeviceState::Absent, false,
       false, TransportResult::NoInterface, InterfaceKind::None, "no known SMBus host controller"},
  };
  for (const Case& c : cases) {
    Start(c.machine);
    devices.state = c.state;
    devices.drivers = {c.si, c.ssif};
    bmc = Bmc{};
    EXPECT_EQ(BmcSelectInterface(bmc, c.choice), c.result) << c.what;
    EXPECT_EQ(bmc.Kind(), c.kind) << c.what;
    if (c.said) {
      EXPECT_NE(BmcAccessRefusal(&bmc).find(c.said), std::string::npos) << c.what << ": " << BmcAccessRefusal(&bmc);
    } else {
      EXPECT_EQ(BmcAccessRefusal(&bmc), "") << c.what;
    }
  }
}

// A device that opens but does not answer stays selected, like a KCS that
// does not answer; the ports are not tried instead.
TEST_F(DriverSelectionTest, ASilentDeviceStaysSelected) {
  Start("interface kcs\n");
  devices.state = IpmiDeviceState::Opened;
  devices.responder = nullptr;
  EXPECT_EQ(Select(), TransportResult::DriverTimeout);
  EXPECT_EQ(bmc.Kind(), InterfaceKind::Driver);
  EXPECT_EQ(bmc.IpmiVersion(), 0);
  EXPECT_TRUE(PortsUntouched());
}

TEST(InterfaceChoiceText, Names) {
  struct Case {
    const char* text;
    bool valid;
    InterfaceChoice choice;
  } cases[] = {
      {nullptr, true, InterfaceChoice::Any},     {"", true, InterfaceChoice::Any},
      {"driver", true, InterfaceChoice::Driver}, {"KCS", true, InterfaceChoice::Kcs},
      {"Ssif", true, InterfaceChoice::Ssif},     {"kcs ", false, InterfaceChoice::Any},
      {"auto", false, InterfaceChoice::Any},     {"ipmi0", false, InterfaceChoice::Any},
  };
  for (const Case& c : cases) {
    InterfaceChoice choice = InterfaceChoice::Kcs;
    EXPECT_EQ(InterfaceChoiceFromText(c.text, &choice), c.valid) << (c.text ? c.text : "null");
    EXPECT_EQ(choice, c.choice) << (c.text ? c.text : "null");
  }
}

// The Linux backend: the nodes in their order, only a character device
// will do, the modules from their directory; and nothing at all while a
// simulated machine stands in for the ports.
TEST(LinuxIpmiDevices, NodesModulesAndTheSimulatedMachine) {
  char dir[] = "/tmp/kestrix-ipmi-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  const std::string missing = d + "/ipmi0", plain = d + "/ipmidev0", modules = d + "/module";
  std::FILE* f = std::fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(mkdir(modules.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((modules + "/ipmi_si").c_str(), 0700), 0);

  SetPorts(nullptr);  // the machine's own ports
  auto devices = MakeLinuxIpmiDevices({missing, plain}, modules);
  IpmiDeviceOpening opening = devices->Open();
  EXPECT_EQ(opening.state, IpmiDeviceState::Failed);
  EXPECT_EQ(opening.path, plain) << "the first node that exists";
  EXPECT_EQ(opening.reason, "not a character device");
  EXPECT_FALSE(opening.device);
  EXPECT_TRUE(devices->LoadedDrivers().si);
  EXPECT_FALSE(devices->LoadedDrivers().ssif);

  auto none = MakeLinuxIpmiDevices({missing}, d + "/nothing");
  opening = none->Open();
  EXPECT_EQ(opening.state, IpmiDeviceState::Absent);
  EXPECT_EQ(opening.path, missing);
  EXPECT_FALSE(none->LoadedDrivers().si);

  std::string error;
  auto machine = SimMachineFromText("", &error);
  ASSERT_TRUE(machine);
  machine->Install();
  opening = devices->Open();
  EXPECT_EQ(opening.state, IpmiDeviceState::Absent) << "a simulated machine has no kernel driver";
  EXPECT_FALSE(devices->LoadedDrivers().si);
  machine.reset();
  SetPorts(nullptr);
  SetSystemClock(nullptr);

  rmdir((modules + "/ipmi_si").c_str());
  rmdir(modules.c_str());
  unlink(plain.c_str());
  rmdir(dir);
}

}  // namespace
