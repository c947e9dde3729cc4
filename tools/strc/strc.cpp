// strc: compiles a string source (one "NUMBER NAME TEXT" entry a line) into a
// string file, or into the C++ header that names the numbers.
//
//   strc SOURCE OUTPUT
//   strc --ids SOURCE HEADER
//
// Exit status 0 on success, 1 on a source error (the message names the line),
// 2 on a usage or file error. The output is replaced only when the whole
// source compiled and the new file is completely written. The header is
// rewritten only when its text changes, so that a change of wording alone
// recompiles nothing that includes it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "res/string_source.h"

namespace {

bool ReadWhole(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  *text = buf.str();
  return !in.bad();
}

bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& image) {
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  bool ok = true;
  size_t done = 0;
  while (ok && done < image.size()) {
    ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false; else done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

// True when the file at `path` already holds exactly `text`.
bool Holds(const char* path, const std::string& text) {
  std::string current;
  return ReadWhole(path, &current) && current == text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ids = argc == 4 && std::strcmp(argv[1], "--ids") == 0;
  if (argc != 3 && !ids) {
    std::fprintf(stderr, "usage: strc SOURCE OUTPUT\n       strc --ids SOURCE HEADER\n");
    return 2;
  }
  const char* sourcePath = argv[ids ? 2 : 1];
  const char* outputPath = argv[ids ? 3 : 2];
  std::string source;
  if (!ReadWhole(sourcePath, &source)) {
    std::fprintf(stderr, "strc: cannot read %s: %s\n", sourcePath, std::strerror(errno));
    return 2;
  }
  std::vector<uint8_t> image;
  std::vector<StringName> names;
  std::string error;
  if (!CompileStringSource(source, &image, &error, &names)) {
    std::fprintf(stderr, "strc: %s: %s\n", sourcePath, error.c_str());
    return 1;
  }
  bool written = true;
  if (ids) {
    const std::string header = StringIdsHeader(names);
    if (!Holds(outputPath, header))
      written = WriteReplacing(outputPath, std::vector<uint8_t>(header.begin(), header.end()));
  } else {
    written = WriteReplacing(outputPath, image);
  }
  if (!written) {
    std::fprintf(stderr, "strc: cannot write %s: %s\n", outputPath, std::strerror(errno));
    return 2;
  }
  return 0;
}
