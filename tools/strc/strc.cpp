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

#include "platform/replace_file.h"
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
      written = ReplaceFile(outputPath, header);
  } else {
    written = ReplaceFile(outputPath, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  }
  if (!written) {
    std::fprintf(stderr, "strc: cannot write %s: %s\n", outputPath, std::strerror(errno));
    return 2;
  }
  return 0;
}
