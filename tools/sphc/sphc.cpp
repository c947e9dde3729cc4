// sphc: compiles a text picture into a splash file.
//
//   sphc SOURCE OUTPUT
//
// The source, UTF-8; outside the rows of a section '#' starts a comment (in
// the first column, or as a word of its own):
//
//   size 80 25          width and height in cells, decimal, at most 65535 cells
//   clear 17            attribute (hex) that clears the screen first; the
//                       colour of a blank in the colour rows
//   colour Y 1E         palette: letter Y is attribute 1E (yellow on blue)
//   picture             then 25 rows of exactly 80 characters between bars:
//   |  ████ ...     |   the characters, as the code page 437 screen shows them
//   colours             then 25 rows of 80 palette letters between bars:
//   |  YYYY ...     |   one letter per cell, a blank for the clear attribute
//
// Attributes are bits 0-3 foreground and 4-6 background. The bottom-right
// cell of a full-screen picture is never drawn (the screen would scroll).
//
// Exit status 0 on success, 1 on a source error (the message names the line),
// 2 on a usage or file error. The output is replaced only when the whole
// source compiled and the new file is completely written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/tool_file.h"
#include "res/splash_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sphc SOURCE OUTPUT\n");
    return 2;
  }
  std::string source;
  if (!ToolReadWhole(argv[1], &source)) {
    std::fprintf(stderr, "sphc: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!CompileSplashSource(source, &image, &error)) {
    std::fprintf(stderr, "sphc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!ToolWriteReplacing(argv[2], image)) {
    std::fprintf(stderr, "sphc: cannot write %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  return 0;
}
