/*
 * Drives the SSIF transport against a simulated SMBus controller, from the PCI scan that finds it
 * to the bytes of a single exchange. Tests load a machine from text and select an interface on it,
 * after which the fixture keeps a typed pointer to the transport inside bmc. Some tests go through
 * bmc.Transact; others call SendRequest and ReceiveResponse separately, because the simulator's
 * fault settings must change between the two halves.
 */
#include "ipmi/ssif.h"

#include <gtest/gtest.h>

#include "ipmi/interface_select.h"
#include "ipmi/pci_config.h"
#include "ipmi/sel_commands.h"
#include "sim_fixture.h"

namespace {

class SsifTest : public SimTest {
 protected:
  void LoadSsif(const std::string& extra = "") {
    Load("interface ssif\n" + Records(3) + extra);
    ASSERT_EQ(Select(), TransportResult::Ok);
    ASSERT_EQ(bmc.Kind(), InterfaceKind::Ssif);
    // The Kind check above is what makes this cast valid. The Bmc keeps ownership, so the pointer
    // is good only until the next Select replaces that Bmc.
    ssif = static_cast<Ssif*>(bmc.Interface());
  }
  static IpmiRequest GetSelInfo() {
    IpmiRequest r{};
    r.rsAddr = 0x20;
    r.netFn = 0x0A;
    r.cmd = 0x40;
    return r;
  }
  Ssif* ssif = nullptr;
};

TEST_F(SsifTest, ScanFindsTheControllerAndItsBase) {
  Load("interface ssif\n");
  PciSmbusMatch match{};
  ASSERT_TRUE(PciFindSmbusController(&match));
  // The id register holds the vendor in its low half and the device in its high half: vendor
  // 0x8086, device 0x24D3.
  EXPECT_EQ(match.id, 0x24D38086u);
  EXPECT_EQ(match.device, 31);
  EXPECT_EQ(match.function, 3);
  uint16_t base = 0;
  ASSERT_TRUE(SmbusLocateBase(&base));
  EXPECT_EQ(base, 0x1100);
}

TEST_F(SsifTest, ControllersTheScanMustNotUse) {
  struct Case {
    const char* name;
    uint8_t device, function;
    uint32_t id;
  } cases[] = {
      {"ServerWorks function ahead of the Intel one", 5, 0, 0x02011166},
      {"unlisted Intel function only", 31, 3, 0x24D48086},
  };
  for (const Case& c : cases) {
    Load("interface none\n");
    // Device 5 comes before device 31 in the scan, so the first case shows that a foreign
    // controller ends the search even though a usable Intel function follows. The second has the
    // right vendor but device 0x24D4.
    machine->pci().Set(c.device, c.function, 0x00, c.id);
    if (c.id != 0x24D48086) {
      machine->pci().Set(31, 3, 0x00, 0x24D38086);
      // Bit 0 marks an I/O space address and is not part of it, so 0x1101 stands for base 0x1100.
      machine->pci().Set(31, 3, 0x20, 0x1101);
    }
    EXPECT_EQ(Select(), TransportResult::NoInterface) << c.name;
    EXPECT_EQ(bmc.Kind(), InterfaceKind::None) << c.name;
    // Starts as a nonzero value so that the check below proves a failed lookup writes 0.
    uint16_t base = 0xFFFF;
    EXPECT_FALSE(SmbusLocateBase(&base)) << c.name;
    EXPECT_EQ(base, 0) << c.name;
  }
}

TEST_F(SsifTest, SelectionAndSelCommandsOverSsif) {
  LoadSsif("ipmi-version 02\n");
  EXPECT_EQ(bmc.IpmiVersion(), 2);
  EXPECT_EQ(ssif->Controller().Base(), 0x1100);
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(GetSelInfo(), response), TransportResult::Ok);
  EXPECT_EQ(response.rsAddr, 0x20);
  EXPECT_EQ(response.netFn, 0x0B);
  SelInfo info{};
  ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok);
  EXPECT_EQ(info.entryCount, 3);
  uint16_t next = 0;
  SelRecord record{};
  // Asking for id 0 returns the first record, whose own id is 1, and next then names record 2.
  ASSERT_EQ(SelReadEntry(bmc, 0, &next, &record), SelResult::Ok);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(record.bytes[0], 1);
  ASSERT_EQ(SelClearAll(bmc), SelResult::Ok);
  EXPECT_TRUE(machine->bmc().Sel().empty());
}

TEST_F(SsifTest, ReadAnnouncingFortyBytesIsCutToThirtyFive) {
  LoadSsif();
  ASSERT_EQ(ssif->SendRequest(GetSelInfo()), TransportResult::Ok);
  // Set after the request has gone out, so that only the read sees it. A frame has three bytes
  // ahead of its data (network function, command, completion code), so 40 cut to 35 leaves 35 - 3
  // = 32.
  machine->ssif().announceCount = 40;
  IpmiResponse response{};
  ASSERT_EQ(ssif->ReceiveResponse(response), TransportResult::Ok);
  EXPECT_EQ(response.dataLength, 32u);
  EXPECT_EQ(response.cmd, 0x40);
}

TEST_F(SsifTest, ShortFramesHaveNoData) {
  // Three bytes are exactly the header, and two are less than it; the length must come out as 0
  // and not wrap below zero.
  for (int announced : {3, 2}) {
    LoadSsif();
    ASSERT_EQ(ssif->SendRequest(GetSelInfo()), TransportResult::Ok);
    machine->ssif().announceCount = announced;
    IpmiResponse response{};
    // A stale length that the receive has to overwrite.
    response.dataLength = 99;
    ASSERT_EQ(ssif->ReceiveResponse(response), TransportResult::Ok);
    EXPECT_EQ(response.dataLength, 0u) << announced;
  }
}

TEST_F(SsifTest, ReadRetriesUpToTenAttempts) {
  struct Case {
    // Nine failures leave the tenth attempt to succeed; ten use up all attempts.
    int failures;
    TransportResult result;
  } cases[] = {{9, TransportResult::Ok}, {10, TransportResult::SsifFailed}};
  for (const Case& c : cases) {
    LoadSsif();
    ASSERT_EQ(ssif->SendRequest(GetSelInfo()), TransportResult::Ok);
    machine->ssif().failReads = c.failures;
    IpmiResponse response{};
    response.dataLength = 99;
    EXPECT_EQ(ssif->ReceiveResponse(response), c.result) << c.failures;
    // A good read gives 17 - 3 = 14 data bytes, while a failed one leaves the caller's length as
    // it was.
    EXPECT_EQ(response.dataLength, c.result == TransportResult::Ok ? 14u : 99u) << c.failures;
  }
}

TEST_F(SsifTest, StuckControllerFailsWithinItsBound) {
  Load("interface ssif\nfault stuck\n");
  EXPECT_EQ(Select(), TransportResult::NoInterface);
  EXPECT_EQ(bmc.Kind(), InterfaceKind::None);
  // Ten write attempts, each ending when the status wait gives up.
  EXPECT_GE(Now(), 10u * kSmbusWaitLimitMs);
  // The 20 ms on top of each wait leaves room for pauses between attempts.
  EXPECT_LE(Now(), 10u * (kSmbusWaitLimitMs + 20));
}

// The controller's registers are written in exactly this order.
TEST_F(SsifTest, RegisterSequenceOfOneExchange) {
  LoadSsif();
  // Installed after selection, so the log holds nothing from the probing.
  RecordingPorts rec(*machine);
  SetPorts(&rec);
  constexpr uint16_t b = 0x1100;
  // Turns ports into offsets from the base, leaves out ports outside the controller, and empties
  // the log, so each call returns only what was written since the last one.
  auto smbusWrites = [&] {
    std::vector<PortWrite> writes;
    for (const PortWrite& w : rec.writes)
      if (w.port >= b && w.port < b + kSmbRegisterSpan) writes.push_back({static_cast<uint16_t>(w.port - b), w.value});
    rec.writes.clear();
    return writes;
  };
  ASSERT_EQ(ssif->SendRequest(GetSelInfo()), TransportResult::Ok);
  // 0x84 is the slave address with the write bit, and the read below uses 0x85. The count is 2:
  // the first byte, 0x28, is netFn 0x0A shifted left by two and is loaded before the start; the
  // second, command 0x40, follows it.
  const std::vector<PortWrite> write{{0, 0xBE}, {2, 0x14}, {4, 0x84}, {3, 0x02}, {5, 2},
                                     {7, 0x28}, {2, 0x54}, {7, 0x40}, {0, 0x80}};
  EXPECT_EQ(smbusWrites(), write);

  IpmiResponse response{};
  ASSERT_EQ(ssif->ReceiveResponse(response), TransportResult::Ok);
  ASSERT_EQ(response.dataLength, 14u);
  // 17 frame bytes: start, then one byte-done acknowledgement after each
  // byte but the last, which is read first (byte 0 is read before the first
  // acknowledgement lets the controller fetch byte 1), the last-byte bit set
  // before the last one.
  std::vector<PortWrite> read{{0, 0xBE}, {2, 0x14}, {4, 0x85}, {3, 0x03}, {2, 0x54}};
  // Sixteen acknowledgements for 17 bytes. At i == 16 the last-byte bit goes in just ahead of the
  // acknowledgement that fetches byte 16.
  for (int i = 1; i < 17; ++i) {
    if (i == 16) read.push_back({2, 0x14 | 0x20});
    read.push_back({0, 0x80});
  }
  EXPECT_EQ(smbusWrites(), read);
}

TEST_F(SsifTest, WriteFrameReachesTheBmcWhole) {
  LoadSsif();
  IpmiRequest add{};
  add.rsAddr = 0x20;
  add.netFn = 0x0A;
  add.cmd = 0x44;
  for (uint8_t i = 0; i < 16; ++i) add.data[i] = static_cast<uint8_t>(0xA0 + i);
  add.dataLength = 16;
  IpmiResponse response{};
  ASSERT_EQ(bmc.Transact(add, response), TransportResult::Ok);
  ASSERT_EQ(response.completionCode, 0);
  const SimFrame& last = machine->bmc().Requests().back();
  // Two header bytes and 16 data bytes make 18, so index 17 holds the last data byte, 0xA0 + 15 =
  // 0xAF.
  ASSERT_EQ(last.size(), 18u);
  EXPECT_EQ(last[0], 0x28);
  EXPECT_EQ(last[1], 0x44);
  EXPECT_EQ(last[17], 0xAF);
  EXPECT_EQ(machine->bmc().Sel().size(), 4u);
}

}  // namespace
