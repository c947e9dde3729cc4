/*
 * Reads a splash file into cells and header fields, and builds the same byte layout in memory.
 * SplashLoad checks the header piece by piece before it allocates, and hands over its results only
 * once the last cell has been read.
 */
#include "res/splash_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/regular_file.h"
#include "res/resource_path.h"

namespace {

constexpr char kMagic[8] = {'*', 'S', 'P', 'L', 'A', 'S', 'H', '*'};

bool ReadExactly(std::FILE* file, void* into, size_t count) {
  return std::fread(into, 1, count, file) == count;
}

// The low byte comes first: 0x2C 0x01 gives 0x012C, that is 300.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

int32_t SplashLoad(const char16_t* path, std::vector<uint8_t>* cells, uint8_t* colour, uint16_t* width,
                   uint16_t* height) {
  std::string narrow;
  if (!path || !NarrowExact(path, &narrow)) return kSplashReadError;
  const File owned = OpenTrustedFile(narrow.c_str(), kResourceMaxBytes).file;
  std::FILE* file = owned.get();
  if (!file) return kSplashReadError;

  char magic[sizeof kMagic];
  if (!ReadExactly(file, magic, sizeof magic)) return kSplashReadError;
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return kSplashBadFile;
  uint8_t version = 0;
  if (!ReadExactly(file, &version, 1)) return kSplashReadError;
  if (version != kSplashVersion) return kSplashBadVersion;
  // The magic and version took 9 of the 16 header bytes, so these 7 start at file offset 9 and
  // fields[4] is the colour at offset 13.
  uint8_t fields[kSplashHeaderBytes - 9];  // width, height, colour, reserved
  if (!ReadExactly(file, fields, sizeof fields)) return kSplashReadError;
  const uint16_t w = U16(fields), h = U16(fields + 2);
  // The cast keeps the product unsigned: even 65535 x 65535 = 4294836225 fits 32 bits, where the
  // promoted int would overflow. A 300 x 300 picture gives 90000 cells and is refused below.
  const uint32_t n = static_cast<uint32_t>(w) * h;
  if (n == 0 || n > kSplashMaxCells) return kSplashBadFile;

  std::vector<uint8_t> read;
  if (!MemTry([&] { read.resize(static_cast<size_t>(n) * kSplashCellBytes); })) return kSplashNoMemory;
  if (!ReadExactly(file, read.data(), read.size())) return kSplashReadError;
  // Nothing can fail from here on, so the outputs change together or not at all.
  cells->swap(read);
  *colour = fields[4];
  *width = w;
  *height = h;
  return kSplashOk;
}

std::vector<uint8_t> SplashFileBuild(uint16_t width, uint16_t height, uint8_t colour,
                                     const std::vector<uint8_t>& cells) {
  // The zero fill is what sets the reserved bytes 14 and 15; the assignments below stop at 13.
  std::vector<uint8_t> b(kSplashHeaderBytes + cells.size(), 0);
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  b[8] = kSplashVersion;
  b[9] = static_cast<uint8_t>(width);
  b[10] = static_cast<uint8_t>(width >> 8);
  b[11] = static_cast<uint8_t>(height);
  b[12] = static_cast<uint8_t>(height >> 8);
  b[13] = colour;
  // An empty vector may have a null data pointer, which memcpy must not be given even for a count
  // of 0.
  if (!cells.empty()) std::memcpy(b.data() + kSplashHeaderBytes, cells.data(), cells.size());
  return b;
}
