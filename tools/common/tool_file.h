// File helpers shared by the resource compilers (header only; this folder
// is not a tool of its own).
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  bool ok = true;
  size_t done = 0;
  while (ok && done < image.size()) {
    const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}
