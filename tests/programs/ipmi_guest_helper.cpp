// Drives the BMC of the machine it runs on through the program's own
// transports, for the QEMU guest tests (or the simulated server named by
// KESTRIX_SIMULATE). Prints one line per result.
//
//   ipmi_guest_helper select             interface kind and IPMI version
//   ipmi_guest_helper info               SEL entry count
//   ipmi_guest_helper roundtrip N        add N system event records, read them back, compare
//   ipmi_guest_helper add HEX32...       add the given 16-byte records (time stamps kept)
//   ipmi_guest_helper dump               every record, as 32 hex digits
//   ipmi_guest_helper read               every record under one hold of the lock, as kestrix
//                                        loads them; prints only the count (the timing rows)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "ipmi/sel_commands.h"
#include "sim/sim.h"

namespace {

IpmiRequest Storage(uint8_t cmd, const uint8_t* data, uint32_t length) {
  IpmiRequest r{};
  r.rsAddr = kBmcAddress;
  r.netFn = kNetFnStorage;
  r.cmd = cmd;
  std::memcpy(r.data, data, length);
  r.dataLength = length;
  return r;
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool SetSelTime(Bmc& bmc, uint32_t t) {
  const uint8_t d[4] = {static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16),
                        static_cast<uint8_t>(t >> 24)};
  IpmiResponse response{};
  return bmc.Transact(Storage(kCmdSetSelTime, d, 4), response) == TransportResult::Ok && response.completionCode == 0;
}

bool GetSelTime(Bmc& bmc, uint32_t* t) {
  IpmiResponse response{};
  if (bmc.Transact(Storage(kCmdGetSelTime, nullptr, 0), response) != TransportResult::Ok || response.completionCode ||
      response.dataLength != 4)
    return false;
  *t = Le32(response.data);
  return true;
}

// Sets the BMC's clock so that it reads `t`. A BMC that keeps the offset with
// the wrong sign (it then reads 2 * now - value) is set a second time to the
// value it read back, which cancels the error within the same second.
bool PinSelTime(Bmc& bmc, uint32_t t) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint32_t now = 0;
    if (!SetSelTime(bmc, t) || !GetSelTime(bmc, &now)) return false;
    if (now == t) return true;
    if (!SetSelTime(bmc, now) || !GetSelTime(bmc, &now)) return false;
    if (now == t) return true;
  }
  return false;
}

// Adds one record; the BMC stamps records with its clock, so the clock is
// first set to the record's own time stamp. Returns the id, or -1.
int AddRecord(Bmc& bmc, const uint8_t record[16]) {
  IpmiResponse response{};
  const RecordForm form = RecordFormOf(record[2]);
  if ((form == RecordForm::SystemEvent || form == RecordForm::OemTimestamped) &&
      !PinSelTime(bmc, Le32(record + 3)))
    std::printf("note: time stamp %08X not pinned\n", Le32(record + 3));
  if (bmc.Transact(Storage(kCmdAddSelEntry, record, 16), response) != TransportResult::Ok || response.completionCode ||
      response.dataLength != 2)
    return -1;
  return response.data[0] | response.data[1] << 8;
}

bool ReadAll(Bmc& bmc, std::vector<SelRecord>* out) {
  SelInfo info{};
  if (ErrorCode r = SelErrorCode(SelReadInfo(bmc, &info))) {
    std::printf("read-info-failed %d\n", r);
    return false;
  }
  uint16_t id = kSelFirstEntry, next = 0;
  for (int i = 0; i < info.entryCount; ++i) {
    SelRecord record;
    if (ErrorCode r = SelErrorCode(SelReadEntry(bmc, id, &next, &record))) {
      std::printf("read-entry-failed %d id=%04X\n", r, id);
      return false;
    }
    out->push_back(record);
    if (next == kSelLastEntry) break;
    id = next;
  }
  return true;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

bool ParseRecord(const char* text, uint8_t out[16]) {
  if (std::strlen(text) != 32) return false;
  for (int i = 0; i < 16; ++i) {
    char byte[3] = {text[2 * i], text[2 * i + 1], 0};
    char* end = nullptr;
    out[i] = static_cast<uint8_t>(std::strtoul(byte, &end, 16));
    if (*end != '\0') return false;
  }
  return true;
}

int Roundtrip(Bmc& bmc, int count) {
  std::vector<SelRecord> added;
  for (int i = 0; i < count; ++i) {
    // Temperature sensor 30h+i, upper critical going high, 2023-11-14 plus i minutes.
    const uint32_t stamp = 0x65530000u + 60u * static_cast<uint32_t>(i);
    SelRecord r{{0, 0, 0x02, static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8),
                 static_cast<uint8_t>(stamp >> 16), static_cast<uint8_t>(stamp >> 24), 0x20, 0x00, 0x04, 0x01,
                 static_cast<uint8_t>(0x30 + i), 0x01, 0x59, static_cast<uint8_t>(0x50 + i), 0x50}};
    if (AddRecord(bmc, r.bytes) < 0) {
      std::printf("roundtrip add-failed %d\n", i);
      return 1;
    }
    added.push_back(r);
  }
  std::vector<SelRecord> read;
  if (!ReadAll(bmc, &read)) return 1;
  if (read.size() != added.size()) {
    std::printf("roundtrip count-mismatch added=%zu read=%zu\n", added.size(), read.size());
    return 1;
  }
  // Record ids are the BMC's; time stamps only as exact as its clock.
  for (size_t i = 0; i < read.size(); ++i) {
    if (read[i].bytes[2] != added[i].bytes[2] || std::memcmp(read[i].bytes + 7, added[i].bytes + 7, 9) != 0) {
      std::printf("roundtrip data-mismatch %zu %s %s\n", i, Hex(added[i].bytes, 16).c_str(),
                  Hex(read[i].bytes, 16).c_str());
      return 1;
    }
  }
  int pinned = 0;
  for (size_t i = 0; i < read.size(); ++i)
    pinned += std::memcmp(read[i].bytes + 3, added[i].bytes + 3, 4) == 0;
  std::printf("roundtrip ok %zu\n", read.size());
  std::printf("roundtrip time-stamps-kept %d\n", pinned);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s select|info|roundtrip N|add HEX32...|dump|read\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  if (SimInstallFromEnvironment() < 0) return 8;
  Bmc bmc;
  bmc.SetCommandMismatchSink(ReportCommandMismatch);
  const ErrorCode selected = TransportErrorCode(BmcSelectInterface(bmc));
  if (command == "select") {
    std::printf("select rc=%d kind=%d version=%d\n", selected, static_cast<int>(bmc.Kind()), bmc.IpmiVersion());
    return selected == kOk ? 0 : 1;
  }
  if (command == "info") {
    SelInfo info{};
    const ErrorCode r = SelErrorCode(SelReadInfo(bmc, &info));
    std::printf("info rc=%d entries=%d version=%02X\n", r, info.entryCount, info.selVersion);
    return r == kOk ? 0 : 1;
  }
  if (command == "roundtrip" && argc == 3) return Roundtrip(bmc, std::atoi(argv[2]));
  if (command == "add") {
    for (int i = 2; i < argc; ++i) {
      uint8_t record[16];
      if (!ParseRecord(argv[i], record)) {
        std::printf("add bad-record %s\n", argv[i]);
        return 1;
      }
      const int id = AddRecord(bmc, record);
      std::printf("add %s id=%d\n", argv[i], id);
      if (id < 0) return 1;
    }
    return 0;
  }
  if (command == "read") {
    // The whole SEL under one hold of the lock, as kestrix loads it; nothing printed per record.
    std::vector<SelRecord> records;
    {
      const BmcOperation operation(bmc);
      if (!ReadAll(bmc, &records)) return 1;
    }
    std::printf("read entries=%zu\n", records.size());
    return 0;
  }
  if (command == "dump") {
    std::vector<SelRecord> records;
    if (!ReadAll(bmc, &records)) return 1;
    for (const SelRecord& r : records) std::printf("record %s\n", Hex(r.bytes, 16).c_str());
    std::printf("dump entries=%zu\n", records.size());
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
