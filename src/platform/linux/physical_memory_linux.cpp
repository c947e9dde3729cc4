/*
 * Answers reads of physical memory from /dev/mem or from an image built out of the SMBIOS tables
 * the kernel exports. The first read settles which sources are usable, and that choice holds for
 * the life of the object. After that a read goes to /dev/mem if its F segment carried an anchor,
 * and otherwise, or when that fails, to the image. The image has two parts, a 64 KB segment with
 * the entry point and the structure table at the address the entry point names. An object given to
 * SetMemory takes the place of all this.
 */
#include "platform/linux/physical_memory_linux.h"
#include "base/byte_order.h"
#include "base/checksum.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/regular_file.h"

namespace {

constexpr uint64_t kSegmentStart = 0xF0000;
constexpr size_t kSegmentSize = 0x10000;
constexpr size_t kLastAnchorOffset = 0xFFF0;
constexpr size_t kEntryPointLength = 0x1F;
// Where a table above 4 GB (or one in the F segment) is shown instead.
constexpr uint32_t kRelocatedTable = 0x00100000;
// Type number of the structure that closes the table.
constexpr uint8_t kEndOfTable = 127;
// Bounds for the exported files: an entry point is 24 or 31 bytes; the
// table's length field is 32 bits wide, but no firmware comes near this.
constexpr uint64_t kEntryPointMaxBytes = 0x100;
constexpr uint64_t kTableMaxBytes = 16u << 20;

bool HasAnchor(const std::vector<uint8_t>& segment) {
  for (size_t i = 0; i <= kLastAnchorOffset && i + 4 <= segment.size(); ++i)
    if (std::memcmp(&segment[i], "_SM_", 4) == 0) return true;
  return false;
}

// Only a complete read within maxBytes counts; anything else makes Load fail.
bool ReadExported(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* out) {
  const File file = OpenRegularFile(path.c_str());
  return ReadWholeFile(file.get(), maxBytes, out) == WholeFile::Read;
}

// Structures in the first `limit` bytes of a table, and the largest one.
void CountStructures(const std::vector<uint8_t>& table, size_t limit, uint16_t* count,
                     uint16_t* largest) {
  *count = 0;
  *largest = 0;
  size_t pos = 0;
  // Four bytes are the header every structure begins with, so its length byte can be read. The
  // count stops at what a 16-bit field holds.
  while (pos + 4 <= limit && *count < 0xFFFF) {
    const size_t length = table[pos + 1];
    // A length below the header's own size, or one running past the limit, means the table can't
    // be followed further; what was counted so far stands.
    if (length < 4 || pos + length > limit) break;
    // The strings follow the formatted part and end with two zero bytes. A structure of length 4
    // without strings thus takes 6 bytes: end starts at 4, finds the zeros there and moves to 6.
    size_t end = pos + length;
    while (end + 1 < limit && !(table[end] == 0 && table[end + 1] == 0)) ++end;
    // The closing zeros are missing within the limit, so this structure is cut off and not
    // counted.
    if (end + 1 >= limit) break;
    end += 2;
    ++*count;
    if (end - pos > *largest) *largest = static_cast<uint16_t>(end - pos);
    // The end marker itself is counted; bytes after it are padding.
    if (table[pos] == kEndOfTable) break;
    pos = end;
  }
}

// The exported tables laid out as the F segment and the structure table.
class ExportedTables {
 public:
  // Accepts both kinds of entry point: a 32-bit one is copied into the segment, a 64-bit one is
  // rewritten in the 32-bit form. False means a file could not be read or neither anchor matched.
  bool Load(const std::string& dir) {
    std::vector<uint8_t> entry;
    if (!ReadExported(dir + "/smbios_entry_point", kEntryPointMaxBytes, &entry) ||
        !ReadExported(dir + "/DMI", kTableMaxBytes, &table_))
      return false;
    segment_.assign(kSegmentSize, 0);
    if (entry.size() >= kEntryPointLength && std::memcmp(entry.data(), "_SM_", 4) == 0) {
      std::memcpy(segment_.data(), entry.data(), std::min(entry.size(), size_t{0x20}));
      tableAddress_ = Le32(&entry[0x18]);
      if (Overlaps(tableAddress_)) Relocate();
      return true;
    }
    if (entry.size() >= 0x18 && std::memcmp(entry.data(), "_SM3_", 5) == 0) {
      const uint64_t address = Le64(&entry[0x10]);
      // The 32-bit entry point has 16 bits for the table length. Of a 70,000-byte table only the
      // first 65,535 are counted and announced.
      const size_t limit = std::min<size_t>(table_.size(), 0xFFFF);
      // An address that needs more than 32 bits can't be written into the entry point: 0x100000000
      // is shown at 0x00100000 instead.
      tableAddress_ = address <= 0xFFFFFFFFull ? static_cast<uint32_t>(address) : kRelocatedTable;
      if (Overlaps(tableAddress_)) tableAddress_ = kRelocatedTable;
      uint16_t count = 0;
      uint16_t largest = 0;
      CountStructures(table_, limit, &count, &largest);
      uint8_t* ep = segment_.data();
      std::memcpy(ep, "_SM_", 4);
      ep[0x05] = kEntryPointLength;
      ep[0x06] = entry[0x07];  // major version
      ep[0x07] = entry[0x08];  // minor version
      PutLe16(ep + 0x08, largest);
      std::memcpy(ep + 0x10, "_DMI_", 5);
      PutLe16(ep + 0x16, static_cast<uint16_t>(limit));
      PutLe32(ep + 0x18, tableAddress_);
      PutLe16(ep + 0x1C, count);
      // Major and minor version share this byte, a nibble each: 3.2 gives 0x32.
      ep[0x1E] = static_cast<uint8_t>(((entry[0x07] & 0x0F) << 4) | (entry[0x08] & 0x0F));
      // The inner checksum covers 0x10 to 0x1E and lies inside the range of the outer one, so it
      // must be set first. Both need the other fields final and their own byte still zero.
      ep[0x15] = ZeroSumChecksum(ep + 0x10, 0x0F);
      ep[0x04] = ZeroSumChecksum(ep, kEntryPointLength);
      return true;
    }
    return false;
  }

  // The range must lie wholly in the segment or wholly in the table; one that crosses an edge
  // fails. The segment is asked first and would hide a table lying beneath it.
  bool Read(uint64_t address, void* out, size_t length) const {
    if (Within(address, length, kSegmentStart, segment_.size())) {
      std::memcpy(out, &segment_[address - kSegmentStart], length);
      return true;
    }
    if (Within(address, length, tableAddress_, table_.size())) {
      std::memcpy(out, &table_[address - tableAddress_], length);
      return true;
    }
    return false;
  }

 private:
  // Compares offsets instead of address + length, which could overflow; length <= size must hold
  // before the subtraction. With size 0x1000, offset 0xFF0 and length 0x10 fit, length 0x11 does
  // not.
  static bool Within(uint64_t address, size_t length, uint64_t start, size_t size) {
    return address >= start && length <= size && address - start <= size - length;
  }
  // A table at 0xEF000 of 0x2000 bytes ends at 0xF1000 and overlaps; one starting at 0x100000 does
  // not. The 64-bit parameter keeps the sum from wrapping.
  bool Overlaps(uint64_t address) const {
    return address < kSegmentStart + kSegmentSize && address + table_.size() > kSegmentStart;
  }
  void Relocate() {
    tableAddress_ = kRelocatedTable;
    PutLe32(&segment_[0x18], tableAddress_);
  }

  std::vector<uint8_t> segment_;
  std::vector<uint8_t> table_;
  uint32_t tableAddress_ = 0;  // below 4 GiB: the entry point holds 32 bits
};

class LinuxPhysicalMemory : public PhysicalMemory {
 public:
  LinuxPhysicalMemory(std::string devMem, std::string dmiDir)
      : devMemPath_(std::move(devMem)), dmiDir_(std::move(dmiDir)) {}

  // Once Decide has turned /dev/mem down, it is not tried again for other ranges either.
  bool Read(uint64_t address, void* out, size_t length) override {
    if (!decided_) Decide();
    if (length == 0) return true;
    if (useDevMem_ && DevMemRead(address, out, length)) return true;
    return haveExported_ && exported_.Read(address, out, length);
  }

 private:
  void Decide() {
    // Set first and never reset, so a failed attempt is remembered as well.
    decided_ = true;
    std::vector<uint8_t> segment(kSegmentSize);
    // The buffer is searched only when the whole segment was read.
    useDevMem_ = DevMemRead(kSegmentStart, segment.data(), segment.size()) && HasAnchor(segment);
    haveExported_ = exported_.Load(dmiDir_);
    // With an anchor in the real F segment the exported copy only fills in
    // ranges /dev/mem refuses; without one it stands in for everything.
  }

  bool DevMemRead(uint64_t address, void* out, size_t length) const {
    const int fd = ::open(devMemPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const long page = ::sysconf(_SC_PAGESIZE);
    // mmap takes only page-aligned offsets, so the mapping starts at the page below and is longer
    // by the difference. With 4 KB pages, 16 bytes at 0xF0010 map 0x20 bytes from 0xF0000.
    const uint64_t base = address - address % static_cast<uint64_t>(page);
    const size_t span = static_cast<size_t>(address - base) + length;
    // A mapping outlives its descriptor, which is why the descriptor can be closed before the
    // result is looked at.
    void* map = ::mmap(nullptr, span, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(base));
    ::close(fd);
    if (map == MAP_FAILED) return false;
    std::memcpy(out, static_cast<const uint8_t*>(map) + (address - base), length);
    ::munmap(map, span);
    return true;
  }

  std::string devMemPath_;
  std::string dmiDir_;
  bool decided_ = false;
  bool useDevMem_ = false;
  bool haveExported_ = false;
  ExportedTables exported_;
};

PhysicalMemory* g_override = nullptr;

PhysicalMemory& MachineMemory() {
  // Built on the first call that needs it, and not at all while an override is in place from the
  // start.
  static std::unique_ptr<PhysicalMemory> machine =
      MakeLinuxPhysicalMemory("/dev/mem", "/sys/firmware/dmi/tables");
  return *machine;
}
}  // namespace

std::unique_ptr<PhysicalMemory> MakeLinuxPhysicalMemory(std::string devMemPath,
                                                        std::string dmiTablesDir) {
  return std::make_unique<LinuxPhysicalMemory>(std::move(devMemPath), std::move(dmiTablesDir));
}

PhysicalMemory& Memory() { return g_override ? *g_override : MachineMemory(); }
// Null returns to the machine's memory. The object is not owned and must outlive its use here.
void SetMemory(PhysicalMemory* memory) { g_override = memory; }
