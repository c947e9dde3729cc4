/*
 * Serialises the sensor records of a BMC into one checksummed file and takes them back only if the
 * stored key and repository state equal the caller's. The bytes run: magic, key length and key,
 * add and erase times, announced record count, number of records, length-prefixed records,
 * checksum. SdrCacheEncode and SdrCacheDecode must agree on that order, so a change to one needs
 * the same change in the other. SdrCacheLoad and SdrCacheStore wrap the two with file access.
 */
#include "sel/sdr_cache.h"

#include <cstdio>

#include "base/byte_order.h"
#include "platform/cache_files.h"
#include "platform/replace_file.h"

namespace {

constexpr std::string_view kMagic = "KXSDRC1\n";
constexpr size_t kMaxFile = 24u << 20;  // more than 65535 records of the largest size
constexpr size_t kMaxKey = 255;
constexpr size_t kMaxRecord = 5 + 255;

// 32-bit FNV-1a, whose unsigned product wraps modulo 2^32. Encoder and decoder both run it over
// everything that precedes the checksum.
uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Low byte first, the order Le16 reads back: 0x1234 becomes 34 12.
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// Reads fields front to back; every read past the end fails.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool Take(size_t n, const uint8_t** p) {
    // pos_ never passes the size, so this subtraction cannot wrap. A failed take leaves pos_ where
    // it was.
    if (b_.size() - pos_ < n) return false;
    *p = reinterpret_cast<const uint8_t*>(b_.data() + pos_);
    pos_ += n;
    return true;
  }
  bool U8(uint8_t* v) {
    const uint8_t* p;
    if (!Take(1, &p)) return false;
    *v = p[0];
    return true;
  }
  bool U16(uint16_t* v) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *v = Le16(p);
    return true;
  }
  bool U32(uint32_t* v) {
    const uint8_t* p;
    if (!Take(4, &p)) return false;
    *v = Le32(p);
    return true;
  }
  size_t Left() const { return b_.size() - pos_; }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

}  // namespace

std::string SdrCacheKey(const BmcIdentity& id) {
  char text[96];
  std::snprintf(text, sizeof text, "dev%02x-rev%x-mfg%05x-prod%04x-", id.deviceId, id.deviceRevision,
                static_cast<unsigned>(id.manufacturer), id.product);
  std::string key = text;
  if (!id.hasGuid) return key + "noguid";
  for (uint8_t b : id.guid) {
    std::snprintf(text, sizeof text, "%02x", b);
    key += text;
  }
  return key;
}

std::string SdrCachePath(const std::string& directory, const BmcIdentity& identity) {
  return directory + "/sdr-" + SdrCacheKey(identity) + ".cache";
}

std::string SdrCacheEncode(const std::string& key, const SdrRepositoryInfo& info, const std::vector<SdrBytes>& records) {
  std::string out(kMagic);
  out.push_back(static_cast<char>(key.size()));
  out += key.substr(0, kMaxKey);
  Put32(out, info.lastAddTime);
  Put32(out, info.lastEraseTime);
  Put16(out, info.recordCount);
  // Stored apart from info.recordCount: the decoder compares that one with the repository's state
  // and loops over this one.
  Put32(out, static_cast<uint32_t>(records.size()));
  for (const SdrBytes& r : records) {
    Put16(out, static_cast<uint16_t>(r.size()));
    out.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  // The hash is computed before Put32 appends to out, so it covers all bytes up to but not
  // including itself.
  Put32(out, Fnv1a(out));
  return out;
}

bool SdrCacheDecode(std::string_view bytes, const std::string& key, const SdrRepositoryInfo& info,
                    std::vector<SdrBytes>* records) {
  // The size test comes first, so that taking the four checksum bytes off the end cannot wrap
  // below zero.
  if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  if (Le32(reinterpret_cast<const uint8_t*>(bytes.data() + body.size())) != Fnv1a(body)) return false;
  Reader r(body.substr(kMagic.size()));
  uint8_t keyLength;
  const uint8_t* keyBytes;
  if (!r.U8(&keyLength) || !r.Take(keyLength, &keyBytes)) return false;
  if (std::string_view(reinterpret_cast<const char*>(keyBytes), keyLength) != key) return false;
  uint32_t added, erased, count;
  uint16_t recordCount;
  if (!r.U32(&added) || !r.U32(&erased) || !r.U16(&recordCount) || !r.U32(&count)) return false;
  if (added != info.lastAddTime || erased != info.lastEraseTime || recordCount != info.recordCount) return false;
  // A record takes at least 7 bytes, 2 of length and 5 of header, so a count the remaining bytes
  // cannot hold is refused before reserve allocates for it: 70 bytes left allow at most 10.
  if (count == 0 || count > kSdrMaxRecords || count > r.Left() / 7) return false;
  std::vector<SdrBytes> out;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t length;
    const uint8_t* p;
    if (!r.U16(&length) || length < kSdrHeaderSize || length > kMaxRecord || !r.Take(length, &p)) return false;
    // The length prefix must agree with the record's own length byte, or the next record would be
    // read from the wrong place.
    if (length != kSdrHeaderSize + p[4]) return false;
    out.emplace_back(p, p + length);
  }
  if (r.Left() != 0) return false;
  *records = std::move(out);
  return true;
}

bool SdrCacheLoad(const std::string& path, const std::string& key, const SdrRepositoryInfo& info,
                  std::vector<SdrBytes>* records) {
  std::string bytes;
  return ReadPrivateFile(path, kMaxFile, &bytes) && SdrCacheDecode(bytes, key, info, records);
}

bool SdrCacheStore(const std::string& path, const std::string& key, const SdrRepositoryInfo& info,
                   const std::vector<SdrBytes>& records) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || !MakePrivateDirectory(path.substr(0, slash))) return false;
  if (!MayReplacePrivateFile(path)) return false;
  return ReplaceFile(path, SdrCacheEncode(key, info, records));
}
