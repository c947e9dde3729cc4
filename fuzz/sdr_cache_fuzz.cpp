// The cached SDR repository file. Byte 0 bit 0 set: the rest follows a
// valid file head for a fixed BMC and repository state and gets its check
// sum fixed, so that the record fields are reached; clear: the rest is the
// whole file as found on disk. Whatever is accepted holds records that fit
// their headers, and reads back the same once stored again.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "sel/sdr_cache.h"

namespace {
uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string key = "dev20-rev1-mfg00157-prod0001-noguid";
  SdrRepositoryInfo info;
  info.lastAddTime = 0x6596F100;
  info.lastEraseTime = 0x6596F000;
  info.recordCount = 2;
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    const std::string head = SdrCacheEncode(key, info, {});
    file = head.substr(0, head.size() - 8) + file;  // the head without its record count and check sum
    const uint32_t sum = Fnv1a(file);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(sum >> (8 * i)));
  }
  std::vector<SdrBytes> records;
  if (!SdrCacheDecode(file, key, info, &records)) {
    if (!records.empty()) std::abort();
    return 0;
  }
  if (records.empty()) std::abort();
  for (const SdrBytes& r : records)
    if (r.size() < kSdrHeaderSize || r.size() != kSdrHeaderSize + r[4]) std::abort();
  std::vector<SdrBytes> again;
  if (!SdrCacheDecode(SdrCacheEncode(key, info, records), key, info, &again) || again != records) std::abort();
  return 0;
}
