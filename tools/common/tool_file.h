// File helpers shared by the resource compilers (header only; this folder
// is not a tool of its own).
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"

inline bool ToolReadWhole(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  *text = buf.str();
  return !in.bad();
}

// Writes a new file beside `path` and renames it over the old one, so a
// failed build never leaves half a resource file behind.
inline bool ToolWriteReplacing(const std::string& path, const std::vector<uint8_t>& image) {
  return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}
