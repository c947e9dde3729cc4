/*
 * Builds the BIOS image in memory and serves bounded reads from it. Structures are first collected
 * in a TableWriter, which assigns handles and tracks the count and largest size; the image builder
 * then copies the table and fills the entry point from those totals. The checksums come last
 * because they cover the finished fields.
 */
#include "sim/sim_smbios.h"

#include <algorithm>
#include <cstring>

#include "base/checksum.h"

namespace {

class TableWriter {
 public:
  // Appends a structure: formatted area (type, length, handle filled in) and strings.
  void Add(std::vector<uint8_t> formatted, const std::vector<std::string>& strings) {
    // The caller supplies at least the 4 header bytes and at most 255 in all, since the length
    // must fit one byte. It excludes the strings that follow.
    formatted[1] = static_cast<uint8_t>(formatted.size());
    formatted[2] = static_cast<uint8_t>(handle_);
    formatted[3] = static_cast<uint8_t>(handle_ >> 8);
    ++handle_;
    const size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), formatted.begin(), formatted.end());
    for (const std::string& s : strings) {
      bytes_.insert(bytes_.end(), s.begin(), s.end());
      bytes_.push_back(0);
    }
    // The string set ends with an extra zero, and a structure without strings needs two: the
    // 4-byte end marker takes 6 bytes.
    if (strings.empty()) bytes_.push_back(0);
    bytes_.push_back(0);
    maxSize_ = std::max(maxSize_, bytes_.size() - start);
    ++count_;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t count() const { return count_; }
  size_t maxSize() const { return maxSize_; }

 private:
  std::vector<uint8_t> bytes_;
  uint16_t handle_ = 0x0400;
  size_t count_ = 0;
  size_t maxSize_ = 0;
};

// Stores the low 16 bits, low byte first; higher bits are lost.
void Put16(uint8_t* p, size_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A string number, or 0 for an empty text (an empty string would end the set).
uint8_t Ref(const std::vector<std::string>& strings, size_t index) {
  // The number counts from 1 and holds only if no earlier string is empty, because NonEmpty closes
  // the gaps. Callers correct for that themselves.
  return strings[index].empty() ? 0 : static_cast<uint8_t>(index + 1);
}

std::vector<std::string> NonEmpty(std::vector<std::string> strings) {
  std::vector<std::string> out;
  for (auto& s : strings)
    if (!s.empty()) out.push_back(std::move(s));
  return out;
}

}  // namespace

std::vector<uint8_t> SmbiosBuildImage(const std::vector<std::string>& cpus,
                                      const std::vector<std::pair<std::string, std::string>>& dimms) {
  TableWriter table;
  for (const std::string& socket : cpus) {
    // Processor information (SMBIOS 2.6 layout).
    std::vector<uint8_t> f(0x2A, 0);
    f[0] = 4;
    const std::vector<std::string> all{socket, "Intel(R) Corporation", "Intel(R) Xeon(R) CPU"};
    f[0x04] = Ref(all, 0);
    f[0x05] = 0x03;  // central processor
    f[0x06] = 0xB3;  // Xeon
    // With an empty socket name the other two strings move up from 2 and 3 to 1 and 2.
    f[0x07] = socket.empty() ? 1 : 2;
    f[0x10] = socket.empty() ? 2 : 3;
    f[0x11] = 0x8C;  // 1.2 V
    Put16(&f[0x12], 100);
    Put16(&f[0x14], 4000);
    Put16(&f[0x16], 2400);
    f[0x18] = 0x41;  // populated, enabled
    f[0x19] = 0x01;
    Put16(&f[0x1A], 0xFFFF);
    Put16(&f[0x1C], 0xFFFF);
    Put16(&f[0x1E], 0xFFFF);
    f[0x23] = f[0x24] = f[0x25] = 8;  // cores, enabled cores, threads
    Put16(&f[0x26], 0x00FC);
    Put16(&f[0x28], 0xB3);
    table.Add(std::move(f), NonEmpty(all));
  }
  for (const auto& [device, bank] : dimms) {
    // Memory device (SMBIOS 2.3 layout): 16 GB DDR4 DIMM.
    std::vector<uint8_t> f(0x1B, 0);
    f[0] = 17;
    const std::vector<std::string> all{device, bank};
    Put16(&f[0x04], 0xFFFE);
    Put16(&f[0x06], 0xFFFE);
    // Total width against 64 data bits: the 8 extra bits carry error correction.
    Put16(&f[0x08], 72);
    Put16(&f[0x0A], 64);
    Put16(&f[0x0C], 16384);
    f[0x0E] = 0x09;  // DIMM
    f[0x10] = Ref(all, 0);
    // An empty device name makes the bank string number 1 instead of 2; if both are empty the
    // reference is 0.
    f[0x11] = device.empty() ? (bank.empty() ? 0 : 1) : Ref(all, 1);
    f[0x12] = 0x1A;  // DDR4
    Put16(&f[0x13], 0x0080);
    Put16(&f[0x15], 2666);
    table.Add(std::move(f), NonEmpty(all));
  }
  // The end-of-table structure is included in the structure count.
  table.Add({127, 0, 0, 0}, {});

  std::vector<uint8_t> image(kBiosAreaSize, 0);
  const size_t tableOffset = kSmbiosTableAddress - kBiosAreaBase;
  const std::vector<uint8_t>& t = table.bytes();
  // The table starts 1000h into the image, so at most F000h bytes are copied and the write stays
  // inside the buffer.
  const size_t length = std::min(t.size(), image.size() - tableOffset);
  std::memcpy(image.data() + tableOffset, t.data(), length);

  uint8_t* ep = image.data() + (kSmbiosEntryAddress - kBiosAreaBase);
  std::memcpy(ep, "_SM_", 4);
  ep[5] = 0x1F;
  ep[6] = 2;
  ep[7] = 8;
  Put16(ep + 8, table.maxSize());
  std::memcpy(ep + 0x10, "_DMI_", 5);
  Put16(ep + 0x16, length);
  const uint32_t address = static_cast<uint32_t>(kSmbiosTableAddress);
  // Low byte first: F1000h is stored as 00 10 0F 00.
  for (int i = 0; i < 4; ++i) ep[0x18 + i] = static_cast<uint8_t>(address >> (8 * i));
  Put16(ep + 0x1C, table.count());
  ep[0x1E] = 0x28;
  // The inner checksum must precede the outer one, whose 1Fh bytes include it.
  ep[0x15] = ZeroSumChecksum(ep + 0x10, 0x0F);
  ep[4] = ZeroSumChecksum(ep, 0x1F);
  return image;
}

bool SimMemory::Read(uint64_t address, void* out, size_t length) {
  // The length is tested before the subtraction, which would otherwise wrap. At FFFF0h a read of
  // 16 bytes passes and 17 fails; a refused read leaves the output untouched.
  if (address < kBiosAreaBase || length > bios_.size() || address - kBiosAreaBase > bios_.size() - length)
    return false;
  std::memcpy(out, bios_.data() + (address - kBiosAreaBase), length);
  return true;
}
