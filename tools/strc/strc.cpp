// strc: compiles a string source (one "NUMBER TEXT" entry a line) into a
// string file.
//
//   strc SOURCE OUTPUT
//
// Exit status 0 on success, 1 on a source error (the message names the line),
// 2 on a usage or file error. The output is replaced only when the whole
// source compiled and the new file is completely written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"
#include "res/string_table.h"

namespace {

bool ReadWhole(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  *text = buf.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: strc SOURCE OUTPUT\n");
    return 2;
  }
  std::string source;
  if (!ReadWhole(argv[1], &source)) {
    std::fprintf(stderr, "strc: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!CompileStringSource(source, &image, &error)) {
    std::fprintf(stderr, "strc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!ReplaceFile(argv[2], std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
    std::fprintf(stderr, "strc: cannot write %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  return 0;
}
